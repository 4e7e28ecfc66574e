#pragma once
// A box showing the chosen option; a click (or Enter) opens the list of options below it
// (above it when there is no room below), drawn over the rest of the canvas. Choosing an
// option closes the list and fires OnValueChanged(index) ("onValueChanged" in scenes) when
// the index changed; Escape or a press outside closes it unchanged. While open, Up/Down
// move the highlight and Enter picks it.

#include "engine/core/SceneEvent.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TextPainter.h"

#include <string>
#include <vector>

namespace engine {

class Dropdown final : public Selectable {
public:
    std::vector<std::string> Options;
    Color BoxColor{0.15f, 0.12f, 0.25f, 1.0f};
    Color ListColor{0.1f, 0.08f, 0.18f, 1.0f};
    Color HighlightColor{1.0f, 0.62f, 0.1f, 1.0f};
    Color TextColor = Color::White();
    int FontSize = 32;
    Event<int> OnValueChanged;

    void VisitFields(FieldVisitor& v) override;

    // The chosen index, within the options (-1 when there are none).
    int Value() const { return Clamp(_value); }
    void SetValue(int index);
    // Clamped to the options; -1 when there are none.
    void SetValueWithoutNotify(int index);
    void SetOptions(std::vector<std::string> options);
    const std::string& CaptionText() const;

    bool IsOpen() const { return _isOpen; }
    void Open();
    void Close() { _isOpen = false; }
    int HighlightedIndex() const { return _highlighted; }
    // The rectangle of option i in the open list.
    UiRect OptionRect(int index) const;
    // The option under p in the open list, or -1.
    int OptionAt(Vector2 p) const;

    void OnClick(Vector2) override;
    void OnSubmit() override;
    bool OnCancel() override;
    bool OnMove(Vector2 direction) override;
    void OnFocusChanged(bool bFocused) override;
    void AppendUi(UiDrawContext& ctx) override;
    void AppendOverlay(UiDrawContext& ctx) override;

private:
    int Clamp(int index) const;

    int _value = 0;
    bool _isOpen = false;
    int _highlighted = 0;
    TextPainter _caption;
    std::vector<TextPainter> _rows;
};

} // namespace engine
