#pragma once
// A horizontal chooser: "<  option  >". A press on the left or right quarter (or Left/Right
// while focused) steps to the previous or next option, wrapping around with IsWrapping.
// OnValueChanged(index) ("onValueChanged" in scenes) fires on a change; SetValueWithoutNotify
// changes it silently.

#include "engine/core/SceneEvent.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TextPainter.h"

#include <string>
#include <vector>

namespace engine {

class OptionSelector final : public Selectable {
public:
    std::vector<std::string> Options;
    bool IsWrapping = true;
    Color BoxColor{0.15f, 0.12f, 0.25f, 1.0f};
    Color ArrowColor{1.0f, 0.62f, 0.1f, 1.0f};
    Color TextColor = Color::White();
    int FontSize = 32;
    Event<int> OnValueChanged;

    void VisitFields(FieldVisitor& v) override;

    // The chosen index, within the options (-1 when there are none).
    int Value() const { return Clamp(_value); }
    void SetValue(int index);
    void SetValueWithoutNotify(int index) { _value = Clamp(index); }
    void Next() { Step(1); }
    void Previous() { Step(-1); }

    // The arrows' areas (the outer quarters).
    UiRect LeftArrowRect() const;
    UiRect RightArrowRect() const;

    void OnClick(Vector2 p) override;
    bool OnMove(Vector2 direction) override;
    void AppendUi(UiDrawContext& ctx) override;

private:
    int Clamp(int index) const;
    void Step(int delta);

    int _value = 0;
    TextPainter _label;
};

} // namespace engine
