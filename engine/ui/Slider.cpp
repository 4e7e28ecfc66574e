/*
 * Turns pointer positions and left or right steps into one stored number and draws it as a track,
 * a fill and a handle. Pointer input goes through ValueAt and key input through OnMove, and both
 * end in SetValue, which constrains the number before comparing it with the stored one. Drawing
 * reads the number back as a fraction through NormalizedValue.
 */
#include "engine/ui/Slider.h"

#include "engine/core/Fields.h"
#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr int KEY_STEPS = 10; // a key press moves a tenth of the range (or one whole number)

} // namespace

void Slider::VisitFields(FieldVisitor& v) {
    v.Field("MinValue", MinValue);
    v.Field("MaxValue", MaxValue);
    v.Field("IsWholeNumbers", IsWholeNumbers);
    v.Field("Value", _value);
    v.Field("TrackColor", TrackColor);
    v.Field("FillColor", FillColor);
    v.Field("HandleColor", HandleColor);
    VisitSelectableFields(v);
    VisitGraphicFields(v);
    OnValueChanged.VisitFields(v, "onValueChanged");
}

float Slider::Constrain(float value) const {
    const float lo = std::min(MinValue, MaxValue);
    const float hi = std::max(MinValue, MaxValue);
    // NaN and both infinities become the lower bound, so even positive infinity lands at the low
    // end.
    if (!std::isfinite(value)) {
        value = lo;
    }
    value = Mathf::Clamp(value, lo, hi);
    // Rounding can leave a fractional range, hence the second clamp: with bounds 0 and 2.6, a
    // value of 2.6 rounds to 3 and is brought back to 2.
    return IsWholeNumbers ? Mathf::Clamp(std::round(value), std::ceil(lo), std::floor(hi)) : value;
}

void Slider::SetValue(float value) {
    const float constrained = Constrain(value);
    if (constrained != _value) {
        _value = constrained;
        OnValueChanged.Invoke(_value);
    }
}

float Slider::NormalizedValue() const {
    const float span = MaxValue - MinValue;
    // The zero check prevents a division by zero. Reversed bounds still work because both signs
    // flip: from 10 to 0, a value of 4 gives -6 / -10 = 0.6.
    return span == 0.0f ? 0.0f : Mathf::Clamp01((_value - MinValue) / span);
}

float Slider::ValueAt(Vector2 p) const {
    const UiRect rect = Rect();
    const float t = rect.Size.x > 0.0f ? Mathf::Clamp01((p.x - rect.Min.x) / rect.Size.x) : 0.0f;
    return MinValue + (MaxValue - MinValue) * t;
}

// A purely vertical direction returns false and leaves the value alone. A horizontal one returns
// true even at the end of the range, where SetValue changes nothing.
bool Slider::OnMove(Vector2 direction) {
    if (direction.x == 0.0f) {
        return false;
    }
    const float step = IsWholeNumbers ? 1.0f : (MaxValue - MinValue) / KEY_STEPS;
    SetValue(_value + (direction.x > 0.0f ? step : -step));
    return true;
}

void Slider::AppendUi(UiDrawContext& ctx) {
    const UiRect rect = Rect();
    const float trackHeight = rect.Size.y * 0.3f;
    const UiRect track{{rect.Min.x, rect.Center().y - trackHeight * 0.5f},
                       {rect.Size.x, trackHeight}};
    const Color state = DrawColor();
    UiMesh::AddRect(ctx, track, TrackColor * state);
    const float x = rect.Min.x + rect.Size.x * NormalizedValue();
    UiMesh::AddRect(ctx, {track.Min, {x - rect.Min.x, trackHeight}}, FillColor * state);
    const float handle = rect.Size.y;
    // The handle is half as wide as it is tall and centred on x, so at either end a quarter of its
    // height sticks out of the rectangle: 10 pixels for a height of 40.
    UiMesh::AddRect(ctx, {{x - handle * 0.25f, rect.Min.y}, {handle * 0.5f, handle}},
                    HandleColor * state);
}

} // namespace engine
