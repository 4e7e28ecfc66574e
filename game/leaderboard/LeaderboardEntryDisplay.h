#pragma once
// One row of the leaderboard browser: rank with its ordinal ("1st", "22nd"), user name,
// score with its unit picture, and when it was uploaded. Rows of the device's own entries
// (uploaded under the current leaderboard identity, or carrying the device entry tag) get
// their background tinted MINE_COLOR.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/math/Color.h"
#include "game/platform/LeaderboardClient.h"

namespace engine {
struct Sprite;
class UIImage;
class UIText;
} // namespace engine

namespace game {

class LeaderboardEntryDisplay : public engine::Component {
public:
    static constexpr engine::Color MINE_COLOR{100 / 255.0f, 100 / 255.0f, 200 / 255.0f,
                                              100 / 255.0f};

    void VisitFields(engine::FieldVisitor& v) override;

    // unitImageSprite: the score's unit picture, or null to keep the template's.
    void SetEntry(const platform::LeaderboardEntry& entry, const engine::Sprite* unitImageSprite);

    // The culture the dates are written in: the shown language's (the stored "Language",
    // or --language for this run).
    static const char* DateCulture();

private:
    engine::Handle<engine::UIText> _rankText;
    engine::Handle<engine::UIText> _usernameText;
    engine::Handle<engine::UIText> _scoreText;
    engine::Handle<engine::UIText> _timeText;
    engine::Handle<engine::UIImage> _unitImage;
};

} // namespace game
