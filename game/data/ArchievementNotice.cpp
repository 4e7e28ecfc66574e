/*
 * Shows cleared achievements one at a time from a queue. The clear event reaches Show, which
 * starts a notice only if none is up; Update moves on to the next when the time is over. ShowNext
 * alone changes _shown, where None means idle.
 */
#include "game/data/ArchievementNotice.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "game/data/ArchievementManager.h"
#include "game/round/StageManager.h"

namespace game {

void ArchievementNotice::VisitFields(engine::FieldVisitor& v) {
    v.Field("_box", _box);
    v.Field("_image", _image);
    v.Field("_titleText", _titleText);
    v.Field("_playingTop", _playingTop);
    v.Field("_idleTop", _idleTop);
}

void ArchievementNotice::Awake() {
    if (_box) {
        _box->GetGameObject().SetActive(false);
    }
    _subscription = DataManager::ArchievementClearEvent().Subscribe(
        [this](ArchievementInfo::EID id) { Show(id); }, this);
}

void ArchievementNotice::OnDestroy() {
    DataManager::ArchievementClearEvent().Unsubscribe(_subscription);
}

void ArchievementNotice::Show(ArchievementInfo::EID eID) {
    _queue.push_back(eID);
    if (_shown == ArchievementInfo::EID::None) {
        ShowNext();
    }
}

void ArchievementNotice::Update() {
    if (_shown != ArchievementInfo::EID::None && engine::Time::NowPrecise() >= _hideAt) {
        ShowNext();
    }
}

void ArchievementNotice::ShowNext() {
    _shown = ArchievementInfo::EID::None;
    const ArchievementInfo* entry = nullptr;
    // Identifiers the catalogue lacks are passed over, so one of them does not hold up the queue.
    while (!_queue.empty() && !entry) {
        entry = ArchievementManager::Find(_queue.front());
        _queue.pop_front();
    }
    if (!entry || !_box) {
        if (_box) {
            _box->GetGameObject().SetActive(false);
        }
        return;
    }
    _shown = entry->eID;
    // A notice put up at 10.0 gives way in the first Update at or after 13.5.
    _hideAt = engine::Time::NowPrecise() + NOTICE_SECONDS;
    const StageManager* stage = StageManager::Instance.Get();
    // Chosen once per notice, so a round that ends meanwhile does not move the box.
    _box->AnchoredPosition.y = -(stage && stage->IsPlaying ? _playingTop : _idleTop);
    _box->GetGameObject().SetActive(true);
    if (_image && !entry->Sprite.empty() && engine::RenderSystem::Current()) {
        if (auto [sprite, error] = engine::Assets::Load<engine::Sprite>(entry->Sprite); sprite) {
            _image->SetSprite(*sprite);
        }
    }
    if (_titleText) {
        // Emptied first, so the previous title does not stay up until the lookup completes.
        _titleText->SetText("");
        entry->Title.GetLocalizedStringAsync().OnCompleted(
            [this, id = entry->eID](const engine::LocalizedStringOperation& handle) {
                // A lookup can complete after its notice has gone. If A's title arrives while B is
                // up, _shown is B and the text is dropped.
                if (_shown == id && _titleText) {
                    _titleText->SetText(handle.Result());
                }
            },
            this);
    }
}

} // namespace game
