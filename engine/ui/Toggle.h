#pragma once
// An on/off box. A click or Enter flips it and fires OnValueChanged(isOn) ("onValueChanged"
// in scenes); SetIsOnWithoutNotify changes it silently (restoring stored settings).

#include "engine/core/SceneEvent.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Toggle final : public Selectable {
public:
    Color BoxColor{0.15f, 0.12f, 0.25f, 1.0f};
    Color CheckColor{1.0f, 0.62f, 0.1f, 1.0f};
    Event<bool> OnValueChanged;

    void VisitFields(FieldVisitor& v) override;

    bool IsOn() const { return _isOn; }
    void SetIsOn(bool bOn);
    void SetIsOnWithoutNotify(bool bOn) { _isOn = bOn; }

    void OnClick(Vector2) override { SetIsOn(!_isOn); }
    void OnSubmit() override { SetIsOn(!_isOn); }
    void AppendUi(UiDrawContext& ctx) override;

private:
    bool _isOn = false;
};

} // namespace engine
