// The stage manager's spawner: it keeps the street populated, one character every
// NPC_SPAWN_DELAY seconds of game time, each kind at most once at a time, the kinds
// taking turns evenly, and the pursuer once the player has collected enough candies.

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/round/StageManager.h"
#include "game/round/StreetEvents.h"
#include "game/round/TemplateKind.h"

#include <algorithm>
#include <limits>
#include <set>

namespace game {
namespace {

constexpr float FAR_SPAWN_FACTOR = 3.0f;
constexpr int PLUMKIN_POINT_WHEN_PLAYER_RIGHT = 0;
constexpr int PLUMKIN_POINT_WHEN_PLAYER_LEFT = 1;
constexpr int PLUMKIN_POINT_COUNT = 2;

// Kinds that walk in from three times as far out as the spawn points.
bool SpawnsFar(NPC::EID kind) {
    return kind == NPC::EID::Torvane || kind == NPC::EID::Quesk;
}

// A character spawned right of the middle walks left, and the other way round.
DirectionX TowardMiddle(float x) {
    return x > 0.0f ? DirectionX::Left : DirectionX::Right;
}

} // namespace

// Attempts keep to a fixed grid of game time from the routine's start, so the cadence
// does not drift with the frame length (at fifty times speed a frame is most of a
// second): the preparation's fifty seconds hold fourteen attempts.
engine::Routine StageManager::E_SpawnNPC() {
    double nextAttempt = engine::Time::NowPrecise();
    while (true) {
        if (IsFeyrickDue()) {
            engine::Log::Info("Feyrick is coming...");
            if (SpawnNPC(_feyrickTemplate)) {
                ++StreetEvents::Run().PursuerAppearances;
            }
            _isFeyrickSpawned = true; // sent, even if it could not be placed: random picks go on
        } else {
            SpawnNPC(engine::TemplateRef{});
        }
        nextAttempt += NPC_SPAWN_DELAY;
        co_await engine::WaitUntil{
            [nextAttempt] { return engine::Time::NowPrecise() >= nextAttempt; }};
    }
}

// A stage without a pursuer template never sends one: the attempt stays a random pick
// instead of turning into an endless "sent" state with nothing on the street.
bool StageManager::IsFeyrickDue() const {
    return _feyrickTemplate && CollectedCandyCount >= FEYRICK_APPEAR_CANDY_COUNT &&
           !_isFeyrickSpawned && engine::Time::Now() >= _feyrickSpawnTime;
}

void StageManager::OnFeyrickRemoved() {
    _isFeyrickSpawned = false;
    _feyrickSpawnTime = engine::Time::Now() + FEYRICK_RESPAWN_DELAY;
}

NPC* StageManager::SpawnNPC(const engine::TemplateRef& npc) {
    if (_spawnPoints.empty()) {
        engine::Log::Error("SpawnNPC failed: the stage has no spawn points");
        return nullptr;
    }
    const engine::TemplateRef* chosen = npc ? &npc : PickNPCTemplate();
    if (!chosen) {
        engine::Log::Error("SpawnNPC failed: npc is null!");
        return nullptr;
    }

    const NPC::EID kind = TemplateKind(*chosen).value_or(NPC::EID::None);
    const std::optional<engine::Vector3> position = SpawnPosition(kind);
    if (!position) {
        return nullptr;
    }

    engine::GameObject& object = engine::Instantiate(*chosen, *position, 0.0f);
    NPC* instance = object.GetComponent<NPC>();
    if (!instance) {
        engine::Log::Error("SpawnNPC failed: template '" + chosen->Name + "' has no NPC");
        engine::Destroy(object);
        return nullptr;
    }

    // The character's own kind is what it takes out of the set when it is destroyed.
    NPCInstances.emplace_back(instance);
    SpawnedUniqueNPCSet.insert(instance->UniqueID);
    ++StreetEvents::Run().Spawns[instance->UniqueID];
    StreetEvents::Run().KindNames[instance->UniqueID] = chosen->Name;
    if (instance->FaceDirection != DirectionX::None) {
        instance->FaceDirection = TowardMiddle(position->x);
    }
    instance->OnSpawn();
    return instance;
}

// The least-picked kinds among those not alive now, in template order; one of them at
// random. Taking the smallest count among the available kinds is the same as trying
// each count level from the smallest until one has an available kind.
const engine::TemplateRef* StageManager::PickNPCTemplate() {
    std::vector<const engine::TemplateRef*> candidates;
    int lowestCount = std::numeric_limits<int>::max();
    std::set<NPC::EID> seen; // a second template of a kind is never picked
    for (const engine::TemplateRef& npcTemplate : _npcTemplates) {
        const NPC::EID kind = TemplateKind(npcTemplate).value_or(NPC::EID::None);
        if (!seen.insert(kind).second) {
            continue;
        }
        const auto frequency = _frequencies.find(kind);
        if (!npcTemplate || frequency == _frequencies.end() || SpawnedUniqueNPCSet.contains(kind)) {
            continue;
        }
        if (frequency->second < lowestCount) {
            lowestCount = frequency->second;
            candidates.clear();
        }
        if (frequency->second == lowestCount) {
            candidates.push_back(&npcTemplate);
        }
    }
    if (candidates.empty()) {
        return nullptr;
    }
    const int k = engine::Random::Range(0, static_cast<int>(candidates.size()));
    const engine::TemplateRef* chosen = candidates[static_cast<size_t>(k)];
    ++_frequencies[TemplateKind(*chosen).value_or(NPC::EID::None)];
    return chosen;
}

std::optional<engine::Vector3> StageManager::SpawnPosition(NPC::EID kind) const {
    const int index = engine::Random::Range(0, static_cast<int>(_spawnPoints.size()));
    if (kind == NPC::EID::Plumkin) {
        return PlumkinSpawnPosition();
    }
    const engine::GameObject* point = _spawnPoints[static_cast<size_t>(index)].Get();
    if (!point) {
        engine::Log::Error("SpawnNPC failed: spawn point " + std::to_string(index) + " is not set");
        return std::nullopt;
    }
    engine::Vector3 position = point->GetTransform().Position();
    if (SpawnsFar(kind)) {
        position.x *= FAR_SPAWN_FACTOR;
    }
    return position;
}

// The plush character appears on the player's side: point 0 when the player stands
// right of the middle, point 1 when left, either at random exactly in the middle (or
// with no player on the stage).
std::optional<engine::Vector3> StageManager::PlumkinSpawnPosition() const {
    const float playerX = _playerObject ? _playerObject->GetTransform().Position().x : 0.0f;
    int index = 0;
    if (playerX > 0.0f) {
        index = PLUMKIN_POINT_WHEN_PLAYER_RIGHT;
    } else if (playerX < 0.0f) {
        index = PLUMKIN_POINT_WHEN_PLAYER_LEFT;
    } else {
        index = engine::Random::Range(0, PLUMKIN_POINT_COUNT);
    }
    const engine::GameObject* point = static_cast<size_t>(index) < _plumkinSpawnPoints.size()
                                          ? _plumkinSpawnPoints[static_cast<size_t>(index)].Get()
                                          : nullptr;
    if (!point) {
        engine::Log::Error("SpawnNPC failed: plush spawn point " + std::to_string(index) +
                           " is not set");
        return std::nullopt;
    }
    return point->GetTransform().Position();
}

} // namespace game
