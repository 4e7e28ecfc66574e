/*
 * Writes the version, the stored high score and a round's counts into text labels. TitlePanel
 * fills its labels once, in Awake, while StatPanel waits for a caller to hand the counts to
 * UpdateTexts. Both go through SetText, which skips a label that is not set.
 */
#include "game/leaderboard/StatPanel.h"

#include "engine/core/Engine.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/UIText.h"
#include "game/round/C.h"

#include <string>

namespace game {

namespace {

std::string VersionText() {
    return std::string("v") + engine::Application::Version();
}

std::string HighScoreText() {
    // Gives 0 when no score is stored. The score is read on each call, so a label shows what was
    // stored when its panel was last filled.
    return std::to_string(engine::PlayerPrefs::GetInt(C::HIGH_SCORE_1_2, 0));
}

void SetText(const engine::Handle<engine::UIText>& label, const std::string& text) {
    if (label) {
        label->SetText(text);
    }
}

} // namespace

void TitlePanel::VisitFields(engine::FieldVisitor& v) {
    v.Field("_versionText", _versionText);
    v.Field("_highScoreText", _highScoreText);
}

void TitlePanel::Awake() {
    SetText(_versionText, VersionText());
    SetText(_highScoreText, HighScoreText());
}

void StatPanel::VisitFields(engine::FieldVisitor& v) {
    v.Field("_versionText", _versionText);
    v.Field("_surpriseCountText", _surpriseCountText);
    v.Field("_hitCountText", _hitCountText);
    v.Field("_collectedCandyCountText", _collectedCandyCountText);
    v.Field("_hobbrinSizeText", _hobbrinSizeText);
    v.Field("_highScoreText", _highScoreText);
}

// The counts are not kept: a later change in the round shows only after another call.
void StatPanel::UpdateTexts(int surpriseCount, int hitCount, int collectedCandyCount,
                            int hobbrinSize) {
    SetText(_versionText, VersionText());
    SetText(_surpriseCountText, std::to_string(surpriseCount));
    SetText(_hitCountText, std::to_string(hitCount));
    SetText(_collectedCandyCountText, std::to_string(collectedCandyCount));
    SetText(_hobbrinSizeText, std::to_string(hobbrinSize));
    SetText(_highScoreText, HighScoreText());
}

} // namespace game
