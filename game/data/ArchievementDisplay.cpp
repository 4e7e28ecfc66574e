/*
 * Turns one catalogue entry and its progress record into a visible row. SetEntry does the work in
 * one pass: it sets the picture, asks for the two texts, reads the record and ends in SetFill. The
 * texts arrive through callbacks, LocalizeTitleText and LocalizeDescText, when their lookups
 * complete. Each handle is tested before use, so a row lacking a part still shows the others.
 */
#include "game/data/ArchievementDisplay.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "game/data/ArchievementProgress.h"
#include "game/data/DataManager.h"

#include <algorithm>
#include <set>

namespace game {
namespace {

// A picture that cannot be loaded is reported once per run, not on every rebuild.
void ReportMissingPicture(const ArchievementInfo& archievement, const std::string& error) {
    // The set is keyed by the picture's name, and insert tells whether the name is new. Two
    // entries sharing one broken picture give one message, with the first entry's asset name.
    static std::set<std::string> reported;
    if (reported.insert(archievement.Sprite).second) {
        engine::Log::Failure(archievement.AssetName + ": the picture \"" + archievement.Sprite +
                             "\" cannot be shown: " + error);
    }
}

} // namespace

// No other method here assigns these handles; they get their objects through the visitor.
void ArchievementDisplay::VisitFields(engine::FieldVisitor& v) {
    v.Field("_titleText", _titleText);
    v.Field("_descText", _descText);
    v.Field("_progressText", _progressText);
    v.Field("_mainImage", _mainImage);
    v.Field("_medalImage", _medalImage);
    v.Field("_bgFillTransform", _bgFillTransform);
}

void ArchievementDisplay::SetEntry(const ArchievementInfo& archievement) {
    _entry = archievement.eID;
    // Pictures are drawn by the render system; without one (tests) the template's stays.
    if (!archievement.Sprite.empty() && _mainImage && engine::RenderSystem::Current()) {
        auto [sprite, error] = engine::Assets::Load<engine::Sprite>(archievement.Sprite);
        if (sprite) {
            _mainImage->SetSprite(*sprite);
        } else {
            ReportMissingPicture(archievement, error);
        }
    }
    archievement.Title.GetLocalizedStringAsync().OnCompleted(
        [this](const engine::LocalizedStringOperation& handle) { LocalizeTitleText(handle); },
        this);
    archievement.Description.GetLocalizedStringAsync().OnCompleted(
        [this](const engine::LocalizedStringOperation& handle) { LocalizeDescText(handle); }, this);

    const ArchievementProgress& record = DataManager::GetArchievementProgress(archievement.eID);
    // Without a counter the fill is all or nothing; a counter replaces this value below.
    float fill = record.bCleared ? 1.0f : 0.0f;
    if (_mainImage) {
        // Set in both cases, so a row given a second entry does not keep the earlier one's tint.
        _mainImage->Tint = record.bCleared ? engine::Color::White() : NOT_CLEARED_COLOR;
    }
    if (_medalImage) {
        _medalImage->SetActive(record.bCleared);
    }
    const int total = ArchievementProgress::GetTotalProgress(record.eID);
    if (total <= 0) {
        if (_progressText) {
            _progressText->GetGameObject().SetActive(false);
        }
    } else {
        if (_progressText) {
            _progressText->SetText(std::to_string(record.CurrentProgress) + " / " +
                                   std::to_string(total));
            // Undoes the hiding above, for a row that held an entry without a counter before.
            _progressText->GetGameObject().SetActive(true);
        }
        // The casts keep the fraction: 12 of 50 gives 0.24, where integer division would give 0.
        // This branch has a total above zero, so the division is defined.
        fill = static_cast<float>(record.CurrentProgress) / static_cast<float>(total);
    }
    SetFill(fill);
}

void ArchievementDisplay::SetFill(float fill) {
    // Stored before the check, so Fill() answers also for a row without a backdrop.
    _fill = fill;
    if (!_bgFillTransform) {
        return;
    }
    // The bar grows from the row's left edge: its right anchor and its horizontal scale
    // follow the fill (a stored progress above the total, or below zero, is drawn inside
    // the row).
    _bgFillTransform->AnchorMin.x = 0.0f;
    _bgFillTransform->AnchorMax.x = std::clamp(fill, 0.0f, 1.0f);
    engine::Transform& transform = _bgFillTransform->GetTransform();
    engine::Vector3 scale = transform.LocalScale();
    scale.x = fill;
    transform.SetLocalScale(scale);
}

void ArchievementDisplay::LocalizeTitleText(const engine::LocalizedStringOperation& handle) {
    if (_titleText) {
        _titleText->SetText(handle.Result());
    }
}

void ArchievementDisplay::LocalizeDescText(const engine::LocalizedStringOperation& handle) {
    if (_descText) {
        _descText->SetText(handle.Result());
    }
}

} // namespace game
