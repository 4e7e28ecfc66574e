#pragma once
// A device that draws nothing and remembers every call, so tests can check what would be
// drawn, in which order and where, without SDL or a display.

#include "engine/render/RenderDevice.h"

#include <string>
#include <vector>

namespace engine {

class RecordingRenderDevice final : public RenderDevice {
public:
    struct DrawCall {
        std::uint32_t TextureId = 0; // 0 for untextured geometry
        std::vector<ScreenVertex> Vertices;
        std::vector<int> Indices;
        std::optional<ScreenRect> Clip;
    };

    explicit RecordingRenderDevice(int width = 1920, int height = 1080)
        : _output{0, 0, width, height} {}

    void BeginFrame(Color clear) override;
    void FillRect(const ScreenRect& rect, Color color) override;
    void SetClipRect(std::optional<ScreenRect> rect) override { _clip = rect; }
    void DrawGeometry(const Texture* texture, std::span<const ScreenVertex> vertices,
                      std::span<const int> indices) override;
    Image ReadPixels() override;
    RenderResult<TexturePtr> CreateTexture(const Image& image) override;
    bool NeedsPixels() const override { return false; }
    void Present() override { ++PresentCount; }
    ScreenRect OutputRect() const override { return _output; }
    void SetOutputSize(int width, int height) { _output = {0, 0, width, height}; }

    std::vector<DrawCall> Calls;
    std::vector<Color> Clears;
    std::vector<std::pair<ScreenRect, Color>> Fills;
    int PresentCount = 0;
    int TexturesCreated = 0;

private:
    ScreenRect _output;
    std::optional<ScreenRect> _clip;
    std::uint32_t _nextId = 1;
};

} // namespace engine
