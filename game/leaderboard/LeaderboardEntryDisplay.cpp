/*
 * Fills one leaderboard row: SetEntry formats an entry's rank, score and upload time into the
 * labels, shows its name and unit picture, and tints the row if the entry is the player's own.
 * DateCulture picks the culture for the time text.
 */
#include "game/leaderboard/LeaderboardEntryDisplay.h"

#include "engine/core/GameObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "game/leaderboard/DeviceEntryTag.h"
#include "game/leaderboard/RankText.h"
#include "game/leaderboard/UploadTimeText.h"
#include "game/round/StageManager.h"
#include "game/settings/PlayerPrefKeys.h"

namespace game {
namespace {

void SetText(const engine::Handle<engine::UIText>& label, const std::string& text) {
    // An empty handle is passed over, so a row may lack some of its labels.
    if (label) {
        label->SetText(text);
    }
}

// The index a locale code has in the game's list (the stored "Language" counts the same).
int LanguageOfCode(const std::string& code) {
    if (code == "ko") {
        return static_cast<int>(C::ELanguage::Korean);
    }
    if (code == "ja") {
        return static_cast<int>(C::ELanguage::Japanese);
    }
    // The match is exact, so "fr" gives English, and so does "KO".
    return static_cast<int>(C::ELanguage::English);
}

} // namespace

void LeaderboardEntryDisplay::VisitFields(engine::FieldVisitor& v) {
    v.Field("_rankText", _rankText);
    v.Field("_usernameText", _usernameText);
    v.Field("_scoreText", _scoreText);
    v.Field("_timeText", _timeText);
    v.Field("_unitImage", _unitImage);
}

const char* LeaderboardEntryDisplay::DateCulture() {
    // The override wins over the stored setting; with neither, index 0 is used.
    if (StageManager::LanguageOverride) {
        return CultureForLanguage(LanguageOfCode(*StageManager::LanguageOverride));
    }
    return CultureForLanguage(engine::PlayerPrefs::GetInt(PlayerPrefKeys::LANGUAGE, 0));
}

void LeaderboardEntryDisplay::SetEntry(const platform::LeaderboardEntry& entry,
                                       const engine::Sprite* unitImageSprite) {
    SetText(_rankText, OrdinalRank(entry.Rank));
    SetText(_usernameText, entry.UserName);
    SetText(_scoreText, std::to_string(entry.Score));
    SetText(_timeText, FormatUploadTime(entry.UploadTime, DateCulture()));
    if (unitImageSprite && _unitImage) {
        _unitImage->SetSprite(*unitImageSprite);
    }
    // The tag also finds entries this device uploaded under an earlier leaderboard identity. It is
    // computed only when IsCurrentPlayer is false.
    if (entry.IsCurrentPlayer || entry.Extra == DeviceEntryTag()) {
        if (auto* background = GetGameObject().GetComponent<engine::UIImage>()) {
            background->Tint = MINE_COLOR;
        }
    }
}

} // namespace game
