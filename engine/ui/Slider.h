#pragma once
// A horizontal slider between MinValue and MaxValue: press or drag on it to set the value,
// or Left/Right while focused. OnValueChanged(value) ("onValueChanged" in scenes) fires when
// the value actually changes; SetValueWithoutNotify changes it silently. The value is always
// kept in range (and whole with IsWholeNumbers).

#include "engine/core/SceneEvent.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Slider final : public Selectable {
public:
    float MinValue = 0.0f;
    float MaxValue = 1.0f;
    bool IsWholeNumbers = false;
    Color TrackColor{0.15f, 0.12f, 0.25f, 1.0f};
    Color FillColor{1.0f, 0.62f, 0.1f, 1.0f};
    Color HandleColor = Color::White();
    Event<float> OnValueChanged;

    void VisitFields(FieldVisitor& v) override;
    void Awake() override { _value = Constrain(_value); }

    float Value() const { return _value; }
    void SetValue(float value);
    void SetValueWithoutNotify(float value) { _value = Constrain(value); }
    // 0 at MinValue, 1 at MaxValue.
    float NormalizedValue() const;
    float Constrain(float value) const;

    bool WantsDrag() const override { return true; }
    void OnPointerDown(Vector2 p) override { SetValue(ValueAt(p)); }
    void OnDrag(Vector2 p) override { SetValue(ValueAt(p)); }
    bool OnMove(Vector2 direction) override;
    void AppendUi(UiDrawContext& ctx) override;

private:
    float ValueAt(Vector2 p) const;

    float _value = 0.0f;
};

} // namespace engine
