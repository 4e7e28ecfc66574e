/*
 * Shows one of two wordings, for desktop or touch, in a set of labels and passes the text to
 * listeners. The play style is shared by all instances, while each remembers the style it last
 * loaded for. A load starts at Start, on a locale change and when the shared style differs from
 * the remembered one; its completion writes the text.
 */
#include "game/settings/LocalizeStringPCMobileEvent.h"

#include "engine/input/InputSystem.h"
#include "engine/localization/Localization.h"
#include "engine/ui/UIText.h"

namespace game {
namespace {

using PlayStyle = LocalizeStringPCMobileEvent::EPlayStyle;

PlayStyle& SharedPlayStyle() {
    static PlayStyle style = PlayStyle::Desktop;
    return style;
}

} // namespace

LocalizeStringPCMobileEvent::EPlayStyle LocalizeStringPCMobileEvent::CurrentPlayStyle() {
    return SharedPlayStyle();
}

void LocalizeStringPCMobileEvent::SetPlayStyle(EPlayStyle style) {
    SharedPlayStyle() = style;
}

bool LocalizeStringPCMobileEvent::FollowInput(const engine::Input& input) {
    using Type = engine::InputEvent::Type;
    const PlayStyle before = SharedPlayStyle();
    // The last matching event wins: a finger and then a button in one frame gives Desktop. The
    // result compares only the styles before and after the loop.
    for (const engine::InputEvent& event : input.CurrentFrame().Events) {
        if (event.Kind == Type::FingerDown) {
            SharedPlayStyle() = PlayStyle::Touch;
        } else if (event.Kind == Type::ButtonDown) {
            SharedPlayStyle() = PlayStyle::Desktop;
        }
    }
    return SharedPlayStyle() != before;
}

void LocalizeStringPCMobileEvent::VisitFields(engine::FieldVisitor& v) {
    v.Field("_pcLocalizedString", _pcLocalizedString);
    v.Field("_mobileLocalizedString", _mobileLocalizedString);
    v.Field("_updateString", _updateString);
}

void LocalizeStringPCMobileEvent::Start() {
    LoadString();
    _subscription = engine::Localization::Current().SelectedLocaleChanged().Subscribe(
        [this](const engine::Locale& locale) { LoadString(locale); }, this);
}

void LocalizeStringPCMobileEvent::Update() {
    FollowInput(engine::GetInput());
    // Compares with this instance's own style, not FollowInput's result: the first instance to
    // update changes the shared style, and the others would then get false and keep the old
    // wording.
    if (CurrentPlayStyle() != _shownStyle) {
        LoadString();
    }
}

void LocalizeStringPCMobileEvent::OnDestroy() {
    // The subscribed callback captures this, so it must not outlive the component.
    engine::Localization::Current().SelectedLocaleChanged().Unsubscribe(_subscription);
    _subscription = 0;
}

void LocalizeStringPCMobileEvent::LoadString() {
    // Noted before the empty check, so a missing wording is not tried again every frame.
    _shownStyle = CurrentPlayStyle();
    const engine::LocalizedString& wording =
        _shownStyle == PlayStyle::Touch ? _mobileLocalizedString : _pcLocalizedString;
    if (wording.IsEmpty()) {
        return;
    }
    wording.GetLocalizedStringAsync().OnCompleted(
        [this](const engine::LocalizedStringOperation& handle) { OnOperationComplete(handle); },
        this);
}

void LocalizeStringPCMobileEvent::LoadString(const engine::Locale&) {
    LoadString();
}

void LocalizeStringPCMobileEvent::OnOperationComplete(
    const engine::LocalizedStringOperation& handle) {
    const std::string& text = handle.Result();
    for (const auto& label : _updateString) {
        if (label) {
            label->SetText(text);
        }
    }
    OnLocalizationLoadComplete.Invoke(text);
}

} // namespace game
