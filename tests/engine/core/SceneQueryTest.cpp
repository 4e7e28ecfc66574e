// Scenes keep the lists FindObjectsOfType hands out between changes: through any mix of new
// objects, new components, destruction and switching they must equal, in order, what a
// walk over every object finds.

#include "support/EngineFixture.h"

#include "engine/core/Component.h"

#include <random>
#include <vector>

using namespace engine;

namespace {

// Beacon derives from Glow, so a query for Glow must list beacons as well, while a query for
// Beacon must leave plain glows out.
struct Glow : Component {};
struct Beacon : Glow {};
// Not a Component itself, so asking for it checks that a query also works for an interface that
// some component, here Ear, happens to implement.
struct Listener {
    virtual ~Listener() = default;
};
struct Ear : Component, Listener {};

// The expected answer, built without any kept list: objects in scene order, and within one object
// its components in the order GetComponents gives. Objects being destroyed are left out as soon as
// they are marked, before the frame ends.
template <class T>
std::vector<T*> Walk(const Scene& scene) {
    std::vector<T*> out;
    for (const auto& o : scene.Objects()) {
        if (!o->IsDestroying()) {
            for (T* c : o->GetComponents<T>()) {
                out.push_back(c);
            }
        }
    }
    return out;
}

using SceneQueryTest = testing_support::EngineFixture;

TEST_F(SceneQueryTest, KeptListsEqualAWalkOverEveryObject) {
    // A fixed seed gives the same sequence on each run, so the change number printed by a failure
    // can be reached again.
    std::mt19937 random(3);
    std::vector<Handle<GameObject>> objects;
    std::vector<Handle<Component>> components;
    // Handles of destroyed objects stay in the list, so this gives null for a dead pick as well as
    // for an empty list.
    auto anyObject = [&]() -> GameObject* {
        return objects.empty() ? nullptr : objects[random() % objects.size()].Get();
    };
    for (int change = 0; change < 2000; ++change) {
        GameObject* o = anyObject();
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
            if (o) {
                components.emplace_back(o->AddComponent<Beacon>());
            }
            break;
        case 4:
            if (o) {
                components.emplace_back(o->AddComponent<Ear>());
            }
            break;
        case 5:
            if (o && random() % 3 == 0) {
                Destroy(*o);
            } else if (!components.empty()) {
                if (Component* c = components[random() % components.size()].Get()) {
                    Destroy(*c);
                }
            }
            break;
        case 6:
            if (o) {
                o->SetActive(!o->ActiveSelf());
            }
            break;
        default:
            Step();
            break;
        }
        // Compared after each single change, so a list left stale by one kind of change shows at
        // that change and not some steps later.
        ASSERT_EQ(GetScene().FindObjectsOfType<Glow>(), Walk<Glow>(GetScene())) << change;
        ASSERT_EQ(GetScene().FindObjectsOfType<Beacon>(), Walk<Beacon>(GetScene())) << change;
        ASSERT_EQ(GetScene().FindObjectsOfType<Listener>(), Walk<Listener>(GetScene())) << change;
        std::vector<Glow*> visited;
        GetScene().ForEachObjectOfType<Glow>([&visited](Glow& g) { visited.push_back(&g); });
        ASSERT_EQ(visited, Walk<Glow>(GetScene())) << change;
        const std::vector<Ear*> ears = Walk<Ear>(GetScene());
        // The single-object query must agree with the front of the walk, and give null when there
        // is no Ear.
        ASSERT_EQ(GetScene().FindObjectOfType<Ear>(), ears.empty() ? nullptr : ears.front())
            << change;
    }
    EXPECT_FALSE(Walk<Glow>(GetScene()).empty()) << "the walk found something to compare";
}

} // namespace
