// A reader that keeps what it learnt of each object and brings it up to date from the
// scene's record of structure changes must, through any mix of new objects, new and
// destroyed components, moves between parents and destruction, know exactly what a walk
// over every object finds.

#include "support/EngineFixture.h"

#include "engine/core/Component.h"

#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <span>
#include <vector>

using namespace engine;

namespace {

struct Glow : Component {};

// What the reader remembers of one object. Other objects are held by serial and not by pointer, so
// a remembered entry can still be compared after those objects are gone.
struct Known {
    std::uint64_t Parent = 0; // the parent's serial, 0 for none
    std::size_t Components = 0;
    // Kept as a vector because the order of siblings counts: the same children in another order
    // make two entries unequal.
    std::vector<std::uint64_t> Children;
    bool Destroying = false;
    bool operator==(const Known&) const = default;
};

Known Read(const GameObject& o) {
    Known k;
    const Transform* parent = o.GetTransform().Parent();
    k.Parent = parent ? parent->GetGameObject().Serial() : 0;
    k.Components = o.Components().size();
    for (const Transform* child : o.GetTransform().Children()) {
        k.Children.push_back(child->GetGameObject().Serial());
    }
    k.Destroying = o.IsDestroying();
    return k;
}

// Unlike a type query, this keeps objects that are being destroyed, with Destroying set. An object
// leaves the map when the scene's own list drops it.
std::map<std::uint64_t, Known> Walk(const Scene& scene) {
    std::map<std::uint64_t, Known> all;
    for (const auto& o : scene.Objects()) {
        all[o->Serial()] = Read(*o);
    }
    return all;
}

// Only what the changes name is read again.
struct Reader {
    // A reader starts at 0, which the scene is expected to answer with false, so the first Update
    // takes the full walk.
    std::uint64_t Version = 0;
    std::map<std::uint64_t, Known> All;
    // Counts the full walks. Without it the test could pass with a scene that refuses each request
    // and makes the reader start over.
    int Afresh = 0;

    void Update(const Scene& scene) {
        std::span<const Scene::StructureChange> changes;
        if (!scene.ChangesSince(Version, changes)) {
            All = Walk(scene);
            ++Afresh;
        } else {
            // Removals are gathered before anything is read, because one object may be recorded as
            // changed and later as removed. With entries "7 changed, 7 removed", the first pass
            // erases 7 and the second skips both entries. A single pass in order would go through
            // the Object of the first entry after that object has left the scene.
            std::set<std::uint64_t> removed;
            for (const auto& c : changes) {
                if (c.Removed) {
                    removed.insert(c.Serial);
                    All.erase(c.Serial);
                }
            }
            for (const auto& c : changes) {
                if (!removed.contains(c.Serial)) {
                    // Reads the state as it is now, not as it was when the change was recorded, so
                    // an object named several times ends up the same after each reading.
                    All[c.Serial] = Read(*c.Object);
                }
            }
        }
        // Taken after the changes are applied, so the next request begins where this one ended.
        Version = scene.StructureVersion();
    }
};

using StructureChangesTest = testing_support::EngineFixture;

TEST_F(StructureChangesTest, AReaderSeesEveryObjectMadeMovedChangedAndRemoved) {
    std::mt19937 random(5);
    std::vector<Handle<GameObject>> objects;
    std::vector<Handle<Component>> components;
    auto anyObject = [&]() -> GameObject* {
        return objects.empty() ? nullptr : objects[random() % objects.size()].Get();
    };
    Reader reader;
    int moves = 0;
    int removals = 0;
    for (int change = 0; change < 3000; ++change) {
        GameObject* o = anyObject();
        // May be null or the same object as o. A null pick makes the move below go to the root.
        GameObject* other = anyObject();
        switch (random() % 8) {
        case 0:
        case 1:
            objects.emplace_back(
                GetScene().CreateObject("o", o && random() % 2 ? &o->GetTransform() : nullptr));
            break;
        case 2:
            if (o) {
                components.emplace_back(o->AddComponent<Glow>());
            }
            break;
        case 3:
            if (o && !o->IsDestroying()) {
                const bool root = random() % 4 == 0;
                o->GetTransform().SetParent(root || !other ? nullptr : &other->GetTransform(),
                                            random() % 2 == 0);
                // Counts calls, including those that ask for the parent the object already has.
                ++moves;
            }
            break;
        case 4:
            if (o && random() % 2 == 0) {
                Destroy(*o);
                ++removals;
            } else if (!components.empty()) {
                if (Component* c = components[random() % components.size()].Get()) {
                    Destroy(*c);
                }
            }
            break;
        // Three of the eight draws end up here, so frames pass often enough for destruction to be
        // carried out among the other changes.
        default:
            Step();
            break;
        }
        // Readers come by at any moment, or only now and then.
        if (random() % 3 == 0) {
            // With a one in three chance per change, several changes usually pile up between two
            // readings, and the reader has to catch up on them together.
            reader.Update(GetScene());
            ASSERT_EQ(reader.All, Walk(GetScene())) << change;
        }
    }
    reader.Update(GetScene());
    EXPECT_EQ(reader.All, Walk(GetScene()));
    // The first Update starts from version 0 and walks everything. Each later one must be served
    // from the record, which means the record has to reach back over the gaps between readings.
    EXPECT_EQ(reader.Afresh, 1) << "only the first look is at everything";
    EXPECT_GT(moves, 100);
    EXPECT_GT(removals, 100);
}

TEST_F(StructureChangesTest, AnswersOnlyForItsOwnVersionsAndThoseItStillKeeps) {
    Scene other("other");
    other.CreateObject("there");
    std::span<const Scene::StructureChange> changes;
    // Versions must tell scenes apart: a number taken from one scene may not be accepted by
    // another, or a reader would apply changes to the wrong objects.
    EXPECT_FALSE(GetScene().ChangesSince(other.StructureVersion(), changes))
        << "another scene's version";
    GetScene().CreateObject("here");
    const std::uint64_t version = GetScene().StructureVersion();
    // Being up to date is a success with an empty span, which differs from the false that tells a
    // reader to start over.
    ASSERT_TRUE(GetScene().ChangesSince(version, changes));
    EXPECT_TRUE(changes.empty());
    // Enough creations to push the version taken above out of the record. The scene must then say
    // false and not hand out a list with its beginning cut off.
    for (int i = 0; i < 10000; ++i) {
        GetScene().CreateObject("more");
    }
    EXPECT_FALSE(GetScene().ChangesSince(version, changes)) << "too long ago";
    // Dropping old entries must not spoil newer versions: a single creation after this point gives
    // exactly one entry, naming the new object.
    const std::uint64_t later = GetScene().StructureVersion();
    GameObject& last = GetScene().CreateObject("last");
    ASSERT_TRUE(GetScene().ChangesSince(later, changes));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].Object, &last);
    EXPECT_EQ(changes[0].Serial, last.Serial());
    EXPECT_FALSE(changes[0].Removed);
}

} // namespace
