/*
 * Loads a small stage built from JSON text and checks which characters its spawner sends, when,
 * where and facing which way. A StageSetup becomes scene text, Load starts it, and a SpawnProbe
 * made from one of the templates adds a SpawnRecord to gSpawns when it is told it was spawned. The
 * tests then move game time on with RunUntil and compare the records, the pick counts and the
 * captured log. The records and SeedOverride are global and outlive a scene, so a test that loads
 * several times clears the one and sets the other before Load.
 */
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "game/GameModule.h"
#include "game/npc/NPC.h"
#include "game/round/StageManager.h"
#include "support/EngineFixture.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using game::DirectionX;
using game::NPC;
using game::StageManager;
using EID = NPC::EID;

// What a stand-in character saw when it was told it had been spawned.
struct SpawnRecord {
    EID Kind = EID::None;
    float X = 0.0f;
    DirectionX Face = DirectionX::None;
    double Time = 0.0;
    bool IsListed = false; // already in NPCInstances and SpawnedUniqueNPCSet
    std::string Template;  // the name of the object it was made from
};

// Filled in spawn order, so an index is also the number of the successful spawn: entry 0 comes
// from the attempt made at load.
std::vector<SpawnRecord> gSpawns;

// A character that stands still and records its spawn.
class SpawnProbe : public NPC {
public:
    void OnSpawn() override {
        StageManager* stage = StageManager::Instance.Get();
        const engine::Handle<NPC> self(this);
        // True when the kind is in the set and this very object is in the list. It is evaluated
        // during the call, so it shows that the stage registers a character before telling it
        // about the spawn.
        const bool isListed = stage && stage->SpawnedUniqueNPCSet.contains(UniqueID) &&
                              std::find(stage->NPCInstances.begin(), stage->NPCInstances.end(),
                                        self) != stage->NPCInstances.end();
        gSpawns.push_back({UniqueID, GetTransform().Position().x, FaceDirection,
                           engine::Time::NowPrecise(), isListed, GetGameObject().Name});
    }
};

// Name serves as both the template key and the object name, which is how a record can tell two
// templates with the same Id apart.
struct Kind {
    std::string Name;
    EID Id;
    DirectionX Face = DirectionX::Left;
};

struct StageSetup {
    std::vector<Kind> Kinds = {{"A", EID::Elspar}, {"B", EID::Pellicor}, {"C", EID::Wextra}};
    std::vector<float> SpawnX = {40.0f};
    float PlayerX = 5.0f;
    bool HasPursuer = false;
    bool IsPursuerBroken = false; // its template makes no character
};

// Gives one "name": {...} entry for the scene's template map. The enums are written as their
// integer values, and _shouldMove is off so that a character stays where it was placed.
std::string Template(const Kind& kind) {
    return R"(")" + kind.Name + R"(": {"name": ")" + kind.Name +
           R"(", "components": [{"type": "SpawnProbe", "UniqueID": )" +
           std::to_string(static_cast<int>(kind.Id)) +
           R"(, "_shouldMove": false, "FaceDirection": )" +
           std::to_string(static_cast<int>(kind.Face)) + "}]}";
}

// std::to_string writes six decimals, so 0.1f becomes 0.100000 and stays just right of the middle.
std::string PointObject(const std::string& name, float x) {
    return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) + ", -3, 0]}";
}

// The pursuer's template is always written first, so each kind after it can be added with a plain
// leading comma. Whether the stage uses it depends on _feyrickTemplate further down.
std::string SceneText(const StageSetup& setup) {
    std::string templates = setup.IsPursuerBroken
                                ? std::string(R"("Pursuer": {"name": "Pursuer", "components": []})")
                                : Template({"Pursuer", EID::Feyrick});
    std::string kinds;
    for (const Kind& kind : setup.Kinds) {
        templates += "," + Template(kind);
        kinds += std::string(kinds.empty() ? "" : ",") + R"({"template": ")" + kind.Name + R"("})";
    }
    std::string points;
    std::string pointRefs;
    // Points are named P0, P1 and so on. The object text always takes a leading comma because it
    // follows PlushLeft, while the reference list takes one between entries, so an empty SpawnX
    // still yields valid JSON.
    for (size_t i = 0; i < setup.SpawnX.size(); ++i) {
        const std::string name = "P" + std::to_string(i);
        points += "," + PointObject(name, setup.SpawnX[i]);
        pointRefs += std::string(pointRefs.empty() ? "" : ",") + R"({"ref": ")" + name + R"("})";
    }
    // Without a pursuer the field is left out altogether, so the stage keeps its default for it.
    const std::string pursuer =
        setup.HasPursuer ? R"(, "_feyrickTemplate": {"template": "Pursuer"})" : "";
    return R"({"templates": {)" + templates + R"(},
      "objects": [
        {"name": "Stage", "components": [{"type": "StageManager",
          "PlayerController": {"ref": "Player"},
          "_spawnPoints": [)" +
           pointRefs + R"(],
          "_plumkinSpawnPoints": [{"ref": "PlushRight"}, {"ref": "PlushLeft"}],
          "_npcTemplates": [)" +
           kinds + "]" + pursuer + R"(}]},
        {"name": "Player", "position": [)" +
           std::to_string(setup.PlayerX) + R"(, -3, 0]},
        )" +
           PointObject("PlushRight", 30.0f) + "," + PointObject("PlushLeft", -30.0f) + points +
           "]}";
}

// Times in the tests count from the last load. The engine's clock is not assumed to restart with a
// new scene, so _loadTime holds the offset that RunUntil adds.
class SpawnerTest : public testing_support::EngineFixture {
protected:
    static constexpr double QUARTER = 0.25; // 3.75 s is exactly fifteen such frames

    void SetUp() override {
        EngineFixture::SetUp();
        gSpawns.clear();
        game::RegisterRoundComponents();
        game::RegisterNpcComponents();
        engine::ComponentRegistry::Global().Register<SpawnProbe>("SpawnProbe");
        // A fixed seed makes the random picks repeat from run to run. Tests about chance replace
        // it before they load.
        StageManager::SeedOverride = 7;
    }
    void TearDown() override {
        StageManager::SeedOverride.reset();
        EngineFixture::TearDown();
        // The stage's preparation switches logging off for the whole process, so it is turned on
        // again for whatever runs next.
        engine::Log::SetEnabled(true);
    }

    // Loads the stage and runs its start at game time 0, where the first attempt
    // happens; then leaves the preparation's fifty-times speed so frames are exact.
    void Load(const StageSetup& setup = {}) {
        LoadSceneText(SceneText(setup));
        // A failed assertion leaves this helper and not the test that called it.
        ASSERT_TRUE(StageManager::Instance);
        // A frame of zero length runs the start without moving the clock, which is why the first
        // spawn is stamped exactly 0.
        Step(1, 0.0);
        _loadTime = Now();
        Eng().GetClock().SetTimeScale(1.0f);
        // Tests count captured errors, and the preparation has just silenced the log.
        engine::Log::SetEnabled(true);
    }
    StageManager& Stage() { return *StageManager::Instance; }
    // Steps quarter seconds until the game time since the last load reaches the time.
    void RunUntil(double gameTime) { StepUntil(_loadTime + gameTime, QUARTER); }
    std::vector<EID> SpawnedKinds() const {
        std::vector<EID> kinds;
        for (const SpawnRecord& record : gSpawns) {
            kinds.push_back(record.Kind);
        }
        return kinds;
    }
    // Removes a character by destroying its object, without going through the stage. The
    // zero-length frame afterwards lets the stage drop it from its list and set while the spawn
    // clock stands still.
    void DestroyKind(EID kind) {
        for (const auto& npc : Stage().NPCInstances) {
            if (npc && npc->UniqueID == kind) {
                engine::Destroy(npc->GetGameObject());
            }
        }
        Step(1, 0.0);
    }
    // Compares the whole message and the level, so a warning with the same words or a longer error
    // does not count.
    int ErrorCount(const std::string& message) const {
        return static_cast<int>(
            std::count_if(engine::Log::Captured().begin(), engine::Log::Captured().end(),
                          [&](const engine::LogEntry& e) {
                              return e.Level == engine::LogLevel::Error && e.Message == message;
                          }));
    }

    double _loadTime = 0.0;
};

TEST_F(SpawnerTest, FirstAttemptAtOnceThenOneEvery3_75SecondsOfGameTime) {
    Load();
    ASSERT_EQ(gSpawns.size(), 1u);
    EXPECT_DOUBLE_EQ(gSpawns[0].Time, 0.0);

    // 3.5 s is the last quarter-second frame before the attempt is due.
    RunUntil(3.5);
    EXPECT_EQ(gSpawns.size(), 1u);
    RunUntil(3.75);
    ASSERT_EQ(gSpawns.size(), 2u);
    EXPECT_DOUBLE_EQ(gSpawns[1].Time, 3.75);
    RunUntil(7.5);
    ASSERT_EQ(gSpawns.size(), 3u);
    EXPECT_DOUBLE_EQ(gSpawns[2].Time, 7.5);

    // Every kind is alive now: the next attempts find nothing and say so.
    RunUntil(15.0);
    EXPECT_EQ(gSpawns.size(), 3u);
    // The two empty attempts are those at 11.25 s and 15 s.
    EXPECT_EQ(ErrorCount("SpawnNPC failed: npc is null!"), 2);
}

TEST_F(SpawnerTest, PausedGameSpawnsNothingAndResumesOnTheSameGrid) {
    Load({.Kinds = {
              {"A", EID::Elspar}, {"B", EID::Pellicor}, {"C", EID::Wextra}, {"D", EID::Tubrik}}});
    RunUntil(2.0);
    Stage().StartGame(); // only a round pauses
    Stage().PauseGame(true);
    ASSERT_TRUE(Stage().IsPaused);
    // These are fifty seconds of frames, enough for thirteen attempts if the pause did not stop
    // game time.
    Step(200, QUARTER);
    EXPECT_EQ(gSpawns.size(), 1u);
    Stage().PauseGame(false);
    // Game time was 2 s when the pause began, so 1.75 s more reaches the attempt where it would
    // have been without a pause.
    RunUntil(3.75);
    EXPECT_EQ(gSpawns.size(), 2u);
}

TEST_F(SpawnerTest, PreparationAtFiftyTimesSpeedHoldsFourteenAttempts) {
    std::vector<Kind> many;
    // Twenty kinds are more than the attempts that fit, so none of them fails for want of a kind
    // that is not yet alive.
    for (int i = 0; i < 20; ++i) {
        many.push_back({"K" + std::to_string(i), static_cast<EID>(1000 + i)});
    }
    // Bypasses Load on purpose, since that would set the speed back to normal.
    LoadSceneText(SceneText({.Kinds = many}));
    Step(62, 1.0 / 60.0); // one real second and two frames, at the preparation's speed
    EXPECT_EQ(Eng().GetClock().TimeScale(), 1.0f);
    // Fifty game seconds hold thirteen full intervals of 3.75 s, the last ending at 48.75 s. The
    // attempt at time 0 makes fourteen.
    EXPECT_EQ(gSpawns.size(), 14u);
}

TEST_F(SpawnerTest, KindsComeEvenlyAndOnlyOneOfEachIsAlive) {
    Load();
    RunUntil(7.5);
    const std::vector<EID> first = SpawnedKinds();
    ASSERT_EQ(first.size(), 3u);
    // Three records and three different kinds mean that none came twice.
    EXPECT_EQ(std::set<EID>(first.begin(), first.end()).size(), 3u);
    for (const SpawnRecord& record : gSpawns) {
        EXPECT_TRUE(record.IsListed);
    }
    EXPECT_EQ(Stage().NPCInstances.size(), 3u);

    // The first kind leaves: it is the only one not alive, so it comes again although
    // it was picked more often than the others.
    const EID a = first[0];
    DestroyKind(a);
    EXPECT_FALSE(Stage().SpawnedUniqueNPCSet.contains(a));
    EXPECT_EQ(Stage().NPCInstances.size(), 2u);
    RunUntil(11.25);
    ASSERT_EQ(gSpawns.size(), 4u);
    EXPECT_EQ(gSpawns[3].Kind, a);
    EXPECT_EQ(Stage().Frequencies().at(a), 2);

    // With the first kind (picked twice) and a second (once) both gone, the level of
    // one pick comes first.
    const EID b = first[1];
    DestroyKind(a);
    DestroyKind(b);
    RunUntil(15.0);
    ASSERT_EQ(gSpawns.size(), 5u);
    EXPECT_EQ(gSpawns[4].Kind, b);
    // The second kind is alive again and the third never left, so the first is the one kind free
    // to come, whatever its count.
    RunUntil(18.75);
    ASSERT_EQ(gSpawns.size(), 6u);
    EXPECT_EQ(gSpawns[5].Kind, a);
}

// Clearing the street before each attempt makes all five kinds available, so the counts alone
// decide who comes next.
TEST_F(SpawnerTest, CountsNeverDriftApartWhenEveryoneLeavesAtOnce) {
    Load({.Kinds = {{"A", EID::Elspar},
                    {"B", EID::Pellicor},
                    {"C", EID::Wextra},
                    {"D", EID::Tubrik},
                    {"E", EID::Obsel}}});
    for (int attempt = 1; attempt < 40; ++attempt) {
        for (const auto& npc : Stage().NPCInstances) {
            // The frames run by RunUntil below complete the removal before the next attempt falls
            // due.
            engine::Destroy(npc->GetGameObject());
        }
        RunUntil(attempt * StageManager::NPC_SPAWN_DELAY);
        int low = 1 << 30;
        int high = 0;
        for (const auto& [kind, count] : Stage().Frequencies()) {
            low = std::min(low, count);
            high = std::max(high, count);
        }
        // A kind may be picked again once all the others have caught up. After attempt 4 there
        // have been five spawns and all counts are 1; attempt 5 raises one of them to 2, a gap of
        // 1.
        ASSERT_LE(high - low, 1) << "after attempt " << attempt;
    }
    // One spawn at load and one for each of the 39 attempts in the loop.
    EXPECT_EQ(gSpawns.size(), 40u);
}

// At load all three kinds have a count of zero, so the first pick is a pure tie. Twelve seeds
// between them must bring each kind first at least once, which a fixed order of templates could
// not do.
TEST_F(SpawnerTest, TiesAreBrokenByTheEngineGenerator) {
    std::set<EID> firstKinds;
    for (std::uint32_t seed = 0; seed < 12; ++seed) {
        gSpawns.clear();
        StageManager::SeedOverride = seed;
        Load();
        ASSERT_FALSE(gSpawns.empty());
        firstKinds.insert(gSpawns[0].Kind);
    }
    EXPECT_EQ(firstKinds.size(), 3u);
}

TEST_F(SpawnerTest, FarKindsStandThreeTimesAsFarOutAndEveryoneFacesTheMiddle) {
    struct Case {
        EID Id;
        float SpawnX;
        float ExpectedX;
        DirectionX TemplateFace;
        DirectionX ExpectedFace;
    };
    // The first two rows show the tripling: 40 becomes 120 and -40 becomes -120, while the other
    // kind stays at its point. At exactly 0 a character faces right, and at 0.1 already left. A
    // template without a direction is not given one.
    const Case cases[] = {
        {EID::Torvane, 40.0f, 120.0f, DirectionX::Left, DirectionX::Left},
        {EID::Quesk, -40.0f, -120.0f, DirectionX::Left, DirectionX::Right},
        {EID::Elspar, 40.0f, 40.0f, DirectionX::Right, DirectionX::Left},
        {EID::Elspar, -40.0f, -40.0f, DirectionX::Left, DirectionX::Right},
        {EID::Elspar, 0.0f, 0.0f, DirectionX::Left, DirectionX::Right},
        {EID::Elspar, 0.1f, 0.1f, DirectionX::Right, DirectionX::Left},
        {EID::Elspar, 40.0f, 40.0f, DirectionX::None, DirectionX::None},
    };
    for (const Case& c : cases) {
        gSpawns.clear();
        // One kind and one point leave nothing to chance, so the result depends on the row alone.
        Load({.Kinds = {{"A", c.Id, c.TemplateFace}}, .SpawnX = {c.SpawnX}});
        ASSERT_EQ(gSpawns.size(), 1u);
        EXPECT_FLOAT_EQ(gSpawns[0].X, c.ExpectedX) << static_cast<int>(c.Id) << " at " << c.SpawnX;
        // Recorded in OnSpawn, so the character was turned before it was told.
        EXPECT_EQ(gSpawns[0].Face, c.ExpectedFace) << static_cast<int>(c.Id) << " at " << c.SpawnX;
    }
}

TEST_F(SpawnerTest, PlushKindAppearsOnThePlayersSide) {
    struct Case {
        float PlayerX;
        float ExpectedX;
        DirectionX ExpectedFace;
    };
    for (const Case& c :
         {Case{5.0f, 30.0f, DirectionX::Left}, Case{-5.0f, -30.0f, DirectionX::Right}}) {
        gSpawns.clear();
        // The ordinary points at 80 and -80 are there to be ignored: this kind must use the plush
        // points at 30 and -30.
        Load({.Kinds = {{"Plush", EID::Plumkin}}, .SpawnX = {80.0f, -80.0f}, .PlayerX = c.PlayerX});
        ASSERT_EQ(gSpawns.size(), 1u);
        EXPECT_FLOAT_EQ(gSpawns[0].X, c.ExpectedX);
        EXPECT_EQ(gSpawns[0].Face, c.ExpectedFace);
    }

    std::set<float> atMiddle;
    for (std::uint32_t seed = 0; seed < 16; ++seed) {
        gSpawns.clear();
        StageManager::SeedOverride = seed;
        Load({.Kinds = {{"Plush", EID::Plumkin}}, .SpawnX = {80.0f}, .PlayerX = 0.0f});
        ASSERT_EQ(gSpawns.size(), 1u);
        atMiddle.insert(gSpawns[0].X);
    }
    // With the player exactly in the middle neither side is preferred, so sixteen seeds must
    // produce both.
    EXPECT_EQ(atMiddle, (std::set<float>{-30.0f, 30.0f}));
}

TEST_F(SpawnerTest, PursuerComesAt150CandiesInsteadOfAPickAndAgain20SecondsAfterRemoval) {
    Load({.Kinds = {{"A", EID::Elspar},
                    {"B", EID::Pellicor},
                    {"C", EID::Wextra},
                    {"D", EID::Tubrik},
                    {"E", EID::Obsel},
                    {"F", EID::Kravo}},
          .HasPursuer = true});
    Stage().CollectedCandyCount = 149;
    RunUntil(3.75);
    ASSERT_EQ(gSpawns.size(), 2u);
    EXPECT_NE(gSpawns[1].Kind, EID::Feyrick);

    Stage().CollectedCandyCount = 150;
    // A copy taken before the pursuer's attempt. Its arrival must not count as a pick, or it would
    // shift the turns of the ordinary kinds.
    const std::map<EID, int> countsBefore = Stage().Frequencies();
    RunUntil(7.5);
    ASSERT_EQ(gSpawns.size(), 3u);
    EXPECT_EQ(gSpawns[2].Kind, EID::Feyrick);
    EXPECT_TRUE(gSpawns[2].IsListed);
    EXPECT_TRUE(Stage().IsFeyrickSpawned());
    EXPECT_EQ(Stage().Frequencies(), countsBefore);
    EXPECT_TRUE(engine::Log::Contains("Feyrick is coming..."));

    // While it is out, the attempts go back to picked kinds.
    RunUntil(11.25);
    ASSERT_EQ(gSpawns.size(), 4u);
    EXPECT_NE(gSpawns[3].Kind, EID::Feyrick);

    // Removed at 12 s: not before 32 s, then at the first attempt from there on.
    RunUntil(12.0);
    DestroyKind(EID::Feyrick);
    // Destroying the object does not go through the stage's own removal, so the test reports the
    // removal itself to start the twenty seconds.
    Stage().OnFeyrickRemoved();
    EXPECT_FALSE(Stage().IsFeyrickSpawned());
    // The attempt at 30 s still falls inside the wait, since 12 + 20 = 32.
    RunUntil(30.0);
    for (size_t i = 3; i < gSpawns.size(); ++i) {
        EXPECT_NE(gSpawns[i].Kind, EID::Feyrick) << "at " << gSpawns[i].Time;
    }
    // Attempts keep to the 3.75 s grid, so the first one from 32 s on is the ninth interval, at
    // 33.75 s.
    RunUntil(33.75);
    EXPECT_EQ(gSpawns.back().Kind, EID::Feyrick);
    EXPECT_DOUBLE_EQ(gSpawns.back().Time, 33.75);
}

TEST_F(SpawnerTest, BelowThe150thCandyOrWithoutATemplateThePursuerNeverComes) {
    struct Case {
        int Candies;
        bool HasPursuer;
    };
    // One case is a single candy short with a template present, the other far past the limit with
    // no template.
    for (const Case& c : {Case{149, true}, Case{500, false}}) {
        gSpawns.clear();
        Load({.Kinds = {{"A", EID::Elspar}, {"B", EID::Pellicor}}, .HasPursuer = c.HasPursuer});
        Stage().CollectedCandyCount = c.Candies;
        for (int i = 0; i < 10; ++i) {
            // Two kinds would fill the street after two spawns, so it is cleared before each
            // attempt. That gives eleven spawns: one at load and ten in the loop.
            for (const auto& npc : Stage().NPCInstances) {
                engine::Destroy(npc->GetGameObject());
            }
            RunUntil((i + 1) * StageManager::NPC_SPAWN_DELAY);
        }
        const std::vector<EID> kinds = SpawnedKinds();
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), EID::Feyrick), 0);
        EXPECT_EQ(gSpawns.size(), 11u);
        EXPECT_FALSE(Stage().IsFeyrickSpawned());
    }
}

TEST_F(SpawnerTest, APursuerThatCannotBePlacedCountsAsSentAndTheStreetFillsOn) {
    Load({.Kinds = {{"A", EID::Elspar}, {"B", EID::Pellicor}},
          .HasPursuer = true,
          .IsPursuerBroken = true});
    Stage().CollectedCandyCount = 150;
    const size_t before = gSpawns.size();
    RunUntil(3.75);
    EXPECT_TRUE(engine::Log::Contains("Feyrick is coming..."));
    // The flag is set although no character exists. If it stayed false, each later attempt would
    // go to the pursuer again and the street would stop filling.
    EXPECT_TRUE(Stage().IsFeyrickSpawned());
    EXPECT_EQ(gSpawns.size(), before) << "this attempt was the pursuer's";
    RunUntil(7.5);
    EXPECT_EQ(gSpawns.size(), before + 1) << "the next one is a random pick again";
}

TEST_F(SpawnerTest, OfTwoTemplatesOfOneKindOnlyTheFirstIsEverSpawned) {
    // The twin has a different name but the same UniqueID, so the two can be told apart only by
    // the recorded object name.
    Load({.Kinds = {{"A", EID::Elspar}, {"A twin", EID::Elspar}, {"B", EID::Pellicor}}});
    EXPECT_TRUE(engine::Log::Contains("only the first is spawned"));
    for (int i = 0; i < 12; ++i) {
        for (const auto& npc : Stage().NPCInstances) {
            engine::Destroy(npc->GetGameObject());
        }
        RunUntil((i + 1) * StageManager::NPC_SPAWN_DELAY);
    }
    ASSERT_EQ(gSpawns.size(), 13u);
    int firsts = 0;
    for (const SpawnRecord& record : gSpawns) {
        EXPECT_NE(record.Template, "A twin");
        firsts += record.Template == "A" ? 1 : 0;
    }
    // Thirteen spawns shared evenly by two kinds give each six or seven, so five is a loose lower
    // limit.
    EXPECT_GE(firsts, 5) << "the kind still takes its turns";
}

TEST_F(SpawnerTest, BadSceneDataIsReportedAndSkipped) {
    Load({.SpawnX = {}});
    EXPECT_TRUE(gSpawns.empty());
    // The first attempt runs at load and reports one error. The attempt at 3.75 s adds the second.
    EXPECT_EQ(ErrorCount("SpawnNPC failed: the stage has no spawn points"), 1);
    RunUntil(3.75);
    EXPECT_TRUE(gSpawns.empty());
    EXPECT_EQ(ErrorCount("SpawnNPC failed: the stage has no spawn points"), 2);
    for (const auto& [kind, count] : Stage().Frequencies()) {
        // An attempt that fails for want of a point must not use up a kind's turn.
        EXPECT_EQ(count, 0);
    }
}

} // namespace
