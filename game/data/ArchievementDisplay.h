#pragma once
// One row of the achievement screen: the achievement's picture (tinted dark until it is
// cleared), its localized title and description, the medal once cleared, and for
// achievements with a counter "current / total"; the row's backdrop fills from the left
// as far as the progress has come.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/localization/LocalizationOperation.h"
#include "engine/math/Color.h"
#include "game/data/ArchievementInfo.h"

namespace engine {
class GameObject;
class RectTransform;
class UIImage;
class UIText;
} // namespace engine

namespace game {

class ArchievementDisplay : public engine::Component {
public:
    static constexpr engine::Color NOT_CLEARED_COLOR{0.0f, 0.0f, 0.0f, 0.3f};

    void VisitFields(engine::FieldVisitor& v) override;

    // Fills the row from one catalogue entry and its progress record.
    void SetEntry(const ArchievementInfo& archievement);
    void LocalizeTitleText(const engine::LocalizedStringOperation& handle);
    void LocalizeDescText(const engine::LocalizedStringOperation& handle);

    // What the row shows (tests, the screen).
    ArchievementInfo::EID Entry() const { return _entry; }
    // The backdrop's horizontal extent, 0 to 1.
    float Fill() const { return _fill; }

private:
    void SetFill(float fill);

    engine::Handle<engine::UIText> _titleText;
    engine::Handle<engine::UIText> _descText;
    engine::Handle<engine::UIText> _progressText;
    engine::Handle<engine::UIImage> _mainImage;
    engine::Handle<engine::GameObject> _medalImage;
    engine::Handle<engine::RectTransform> _bgFillTransform;

    ArchievementInfo::EID _entry = ArchievementInfo::EID::None;
    float _fill = 0.0f;
};

} // namespace game
