#pragma once
// A localized text with two wordings, one for desktop play and one for touch play, written
// into the labels the scene names (_updateString) and written again whenever the language
// changes. The desktop wording shows while the player uses keyboard, mouse or gamepad; the
// touch wording from the first touch on, until a key, mouse button or gamepad is used again.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneEvent.h"
#include "engine/localization/LocalizationOperation.h"
#include "engine/localization/LocalizedString.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Input;
class UIText;
} // namespace engine

namespace game {

class LocalizeStringPCMobileEvent : public engine::Component {
public:
    // What the player plays with, as far as the wording goes; shared by every instance.
    enum class EPlayStyle { Desktop, Touch };
    static EPlayStyle CurrentPlayStyle();
    // Follows the frame's input: a touch means touch play, a key, mouse button or gamepad
    // means desktop play. Returns true when the style changed.
    static bool FollowInput(const engine::Input& input);
    static void SetPlayStyle(EPlayStyle style);

    void VisitFields(engine::FieldVisitor& v) override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Resolves the wording for the current play style and, when it arrives, shows it.
    void LoadString();
    // Handler of the selected-locale-changed event; the locale itself is not needed.
    void LoadString(const engine::Locale& locale);
    void OnOperationComplete(const engine::LocalizedStringOperation& handle);

    // Listeners in code (the scene's labels are written first).
    engine::Event<const std::string&> OnLocalizationLoadComplete;

private:
    engine::LocalizedString _pcLocalizedString;
    engine::LocalizedString _mobileLocalizedString;
    std::vector<engine::Handle<engine::UIText>> _updateString;

    engine::LocaleChangedEvent::Subscription _subscription = 0;
    EPlayStyle _shownStyle = EPlayStyle::Desktop;
};

} // namespace game
