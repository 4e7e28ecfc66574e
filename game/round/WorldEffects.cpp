// The stage manager's world effects: the stopped round clock, the mirrored and reversed
// world, and the removal of a character from the street. Characters start them; the
// stage's fixed step ends a time stop and its frame step the reversed music.

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/ui/UIText.h"
#include "game/data/DataManager.h"
#include "game/round/StageLinks.h"
#include "game/round/StageManager.h"
#include "game/round/StreetEvents.h"

#include <algorithm>

namespace game {

void StageManager::StopTime(float duration) {
    const float end = engine::Time::Now() + duration;
    if (_isTimeStopped) {
        // A stop during a stop lengthens it, and the round's end moves by as much, so
        // the countdown goes on from where it froze when the clock runs again.
        if (end > _timeStopEndTime) {
            _roundEndTime += end - _timeStopEndTime;
            _timeStopEndTime = end;
        }
    } else {
        _isTimeStopped = true;
        _timeStopEndTime = end;
        _roundEndTime += duration;
    }
    if (_remainingTimeText) {
        _remainingTimeText->FontName = _halloweenFontAsset;
    }
    if (const auto& slow = StageLinks::Current().SetBGMSlowed) {
        slow(true);
    }
    ++StreetEvents::Run().TimeStops;
}

void StageManager::EndTimeStopWhenDue() {
    if (!_isTimeStopped || engine::Time::Now() < _timeStopEndTime) {
        return;
    }
    _isTimeStopped = false;
    if (_remainingTimeText) {
        _remainingTimeText->FontName = _normalFontAsset;
    }
    if (const auto& slow = StageLinks::Current().SetBGMSlowed) {
        slow(false);
    }
}

void StageManager::ReversePower(float duration) {
    _isReversed = true;
    _reverseEndTime = engine::Time::Now() + duration;
    const StageLinks& links = StageLinks::Current();
    if (links.FlipCamera) {
        links.FlipCamera(duration);
    }
    if (links.MakeDizzy && PlayerController) {
        links.MakeDizzy(*PlayerController, duration);
    }
    if (links.SetBGMReversed) {
        links.SetBGMReversed(true);
    }
    ++StreetEvents::Run().Reversals;
}

void StageManager::EndReversalWhenDue() {
    if (!_isReversed || engine::Time::Now() < _reverseEndTime) {
        return;
    }
    _isReversed = false;
    if (const auto& reverse = StageLinks::Current().SetBGMReversed) {
        reverse(false);
    }
}

bool StageManager::Exterminate(NPC* npc) {
    const auto listed = std::find(NPCInstances.begin(), NPCInstances.end(), npc);
    // A character already on its way out (past a border, or a second ball in the same
    // frame) is gone as far as the street is concerned.
    if (!npc || listed == NPCInstances.end() || npc->GetGameObject().IsDestroying()) {
        return false;
    }
    using A = ArchievementInfo::EID;
    if (npc->UniqueID == NPC::EID::Cadmire) {
        DataManager::ClearArchievement(A::JiangshiExtermination, false);
    } else if (npc->UniqueID == NPC::EID::Feyrick) {
        OnFeyrickRemoved();
        DataManager::ClearArchievement(A::MikoExtermination, false);
    }
    if (npc->DropCandiesAtOnce) {
        npc->DropCandies();
    }
    NPCInstances.erase(listed);
    engine::Destroy(npc->GetGameObject());
    ++StreetEvents::Run().Exterminations;
    return true;
}

} // namespace game
