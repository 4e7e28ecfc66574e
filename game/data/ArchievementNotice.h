#pragma once
// The notice that an achievement has just been cleared: a small box with its picture and
// title at the top of the screen for NOTICE_SECONDS of game time (it waits while the game
// is paused). During a round it sits just below the countdown, clear of the counters and
// the controls; after a round, above the result panel. Several cleared together show one
// after another. It never takes the pointer.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/localization/LocalizationOperation.h"
#include "game/data/DataManager.h"

#include <deque>

namespace engine {
class RectTransform;
class UIImage;
class UIText;
} // namespace engine

namespace game {

class ArchievementNotice : public engine::Component {
public:
    static constexpr float NOTICE_SECONDS = 3.5f;

    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // Queues the notice of an achievement (the store's clear event calls it).
    void Show(ArchievementInfo::EID eID);
    // What is on screen now (None when nothing is).
    ArchievementInfo::EID Shown() const { return _shown; }

private:
    void ShowNext();

    engine::Handle<engine::RectTransform> _box;
    engine::Handle<engine::UIImage> _image;
    engine::Handle<engine::UIText> _titleText;
    // The box's top edge below the top of the screen: during a round, and otherwise.
    float _playingTop = 150.0f;
    float _idleTop = 24.0f;

    DM_ArchievementClearEvent::Subscription _subscription = 0;
    std::deque<ArchievementInfo::EID> _queue;
    ArchievementInfo::EID _shown = ArchievementInfo::EID::None;
    double _hideAt = 0.0;
};

} // namespace game
