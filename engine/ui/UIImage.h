#pragma once
// A picture or a plain colour filling its rectangle. A sprite comes from a sprite sheet
// (Sheet + Frame, e.g. "art/ui/sheet.json" + "panel") or a whole picture (ImagePath);
// nine-sliced sprites keep their borders when stretched. Without any, it fills with Tint.

#include "engine/render/Sprite.h"
#include "engine/ui/UiGraphic.h"

#include <functional>
#include <optional>
#include <string>

namespace engine {

class UIImage final : public UiGraphic {
public:
    // Finds pictures for images named in scenes; set by the render system. Returns null when
    // there is nothing of that name (the image then draws its plain colour).
    using SpriteSource =
        std::function<const Sprite*(const std::string& sheet, const std::string& frame)>;
    static void SetSpriteSource(SpriteSource source);

    std::string Sheet;
    std::string Frame;
    bool IsNineSliced = false;

    void VisitFields(FieldVisitor& v) override;
    bool SetAnimatedFrame(std::string_view frame) override;

    // A sprite set by code wins over Sheet/Frame.
    void SetSprite(const Sprite& sprite) { _sprite = sprite; }
    void ClearSprite() { _sprite.reset(); }
    // The sprite set by code, if any.
    const Sprite* SpriteOverride() const { return _sprite ? &*_sprite : nullptr; }

    void AppendUi(UiDrawContext& ctx) override;

private:
    const Sprite* CurrentSprite();

    std::optional<Sprite> _sprite;
};

} // namespace engine
