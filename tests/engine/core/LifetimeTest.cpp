/*
 * Checks when objects and components really go away, what is left of the handles and transforms
 * that refer to them, and what destruction callbacks can see and do. Destroy only marks its
 * target, or sets a time for it; the target goes at the end of a frame, so tests look once before
 * Step and once after. Replacing the scene destroys its objects at once. Marker reports each
 * destruction through pointers to the test's own variables.
 */
#include "support/EngineFixture.h"

#include "engine/core/Component.h"

#include <vector>

using namespace engine;

namespace {

struct Marker : Component {
    // Both pointers may stay null. Where a test sets one to a local variable, the component has to
    // be destroyed before the test body ends, or a later OnDestroy would write to a variable that
    // is gone.
    bool* UnloadSeen = nullptr;
    int* Destroyed = nullptr;
    void OnDestroy() override {
        if (Destroyed) {
            ++*Destroyed;
        }
        if (UnloadSeen) {
            *UnloadSeen = IsSceneUnloading();
        }
    }
};

using LifetimeTest = testing_support::EngineFixture;

TEST_F(LifetimeTest, HandlesTurnEmptyWhenTheTargetIsGone) {
    GameObject& o = GetScene().CreateObject("o");
    Marker& m = o.AddComponent<Marker>();
    Handle<GameObject> object(o);
    Handle<Marker> component(m);
    std::vector<Handle<GameObject>> list{object, Handle<GameObject>(), object};

    Destroy(o);
    EXPECT_TRUE(object.Exists()) << "still there until the end of the frame";
    // The last use of o itself: after Step the reference dangles, and only the handles may be
    // asked.
    EXPECT_TRUE(o.IsDestroying());
    Step();
    EXPECT_FALSE(object.Exists());
    EXPECT_FALSE(component.Exists());
    EXPECT_EQ(component.Get(), nullptr);
    EXPECT_FALSE(list[0]);
    EXPECT_EQ(list[0], list[2]) << "dead handles to one object stay equal";
    // Neither handle has a target now, yet they differ: equality goes by which object a handle was
    // made for, not by what it finds.
    EXPECT_FALSE(list[0] == list[1]);
}

TEST_F(LifetimeTest, ChildrenGoWithTheirParentAndDelayedDestructionUsesGameTime) {
    int destroyed = 0;
    GameObject& parent = GetScene().CreateObject("parent");
    GameObject& child = GetScene().CreateObject("child", &parent.GetTransform());
    parent.AddComponent<Marker>().Destroyed = &destroyed;
    child.AddComponent<Marker>().Destroyed = &destroyed;
    Handle<GameObject> childHandle(child);

    Destroy(parent, 1.0f);
    // With the scale at 0, 120 frames pass 2 s of frame time but no game time, so the one-second
    // delay must not have moved. It then runs out between 0.98 and 1.02 s on the game clock.
    Eng().GetClock().SetTimeScale(0.0f);
    Step(120);
    EXPECT_TRUE(childHandle.Exists());
    Eng().GetClock().SetTimeScale(1.0f);
    StepUntil(0.98);
    EXPECT_TRUE(childHandle.Exists());
    StepUntil(1.02);
    EXPECT_FALSE(childHandle.Exists());
    EXPECT_EQ(destroyed, 2);
}

TEST_F(LifetimeTest, RemovingAComponentAtRunTimeKeepsTheObject) {
    GameObject& o = GetScene().CreateObject("o");
    int destroyed = 0;
    Marker& m = o.AddComponent<Marker>();
    m.Destroyed = &destroyed;
    Destroy(m);
    // Until the frame ends the component can still be found; after Step, m dangles and must not be
    // used.
    EXPECT_EQ(o.GetComponent<Marker>(), &m);
    Step();
    EXPECT_EQ(o.GetComponent<Marker>(), nullptr);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(GetScene().Objects().size(), 1u);
}

TEST_F(LifetimeTest, UnloadingTheSceneRunsDestructionStepsThatKnowIt) {
    bool duringUnload = false;
    // Each flag starts as the opposite of what is expected, so an OnDestroy that never ran fails
    // the test too.
    bool duringFrame = true;
    GetScene().CreateObject("a").AddComponent<Marker>().UnloadSeen = &duringUnload;
    GameObject& b = GetScene().CreateObject("b");
    b.AddComponent<Marker>().UnloadSeen = &duringFrame;
    Destroy(b);
    Step();
    EXPECT_FALSE(duringFrame);
    // No Step follows: the old scene's objects are destroyed inside SetScene, and the unloading
    // mark is taken back before it returns.
    Eng().SetScene(std::make_unique<Scene>("Next"));
    EXPECT_TRUE(duringUnload);
    EXPECT_FALSE(Component::IsSceneUnloading());
}

TEST_F(LifetimeTest, ObjectsMadeByDestructionStepsGoWithTheirSceneOrTheirParent) {
    struct MakesMore : Component {
        bool bAsChild = false;
        int* Destroyed = nullptr;
        bool* UnloadSeen = nullptr;
        void OnDestroy() override {
            // The choice sets who must clean up the new object: a child goes with the dying
            // parent, one without a parent with the scene.
            Transform* parent = bAsChild ? &GetTransform() : nullptr;
            Marker& late =
                GetGameObject().GetScene().CreateObject("late", parent).AddComponent<Marker>();
            late.Destroyed = Destroyed;
            late.UnloadSeen = UnloadSeen;
        }
    };
    int destroyed = 0;
    bool unloadSeen = false;
    // Under a parent that is being destroyed: the new child goes too.
    auto& parent = GetScene().CreateObject("parent").AddComponent<MakesMore>();
    parent.bAsChild = true;
    parent.Destroyed = &destroyed;
    Destroy(parent.GetGameObject());
    Step();
    EXPECT_EQ(GetScene().Find("late"), nullptr);
    EXPECT_EQ(destroyed, 1);

    // While the scene unloads: the new object is unloaded with it, and knows it.
    auto& leaver = GetScene().CreateObject("leaver").AddComponent<MakesMore>();
    leaver.Destroyed = &destroyed;
    leaver.UnloadSeen = &unloadSeen;
    Eng().SetScene(std::make_unique<Scene>("Next"));
    // The count carries on from the first half: 1 for the late child there, and 1 for the late
    // object here.
    EXPECT_EQ(destroyed, 2);
    EXPECT_TRUE(unloadSeen);
}

TEST_F(LifetimeTest, TransformsComposeAndReparentingKeepsTheWorldPosition) {
    GameObject& parent = GetScene().CreateObject("parent");
    parent.GetTransform().SetLocalPosition({10, 0, 1});
    parent.GetTransform().SetLocalRotation(90);
    parent.GetTransform().SetLocalScale({2, 2, 1});
    GameObject& child = GetScene().CreateObject("child", &parent.GetTransform());
    child.GetTransform().SetLocalPosition({1, 0, 0.5f});
    // The child's offset is scaled, turned and then moved: (1, 0) times 2 is (2, 0), turned by 90
    // degrees (0, 2), plus (10, 0) gives (10, 2). For z, 1 + 0.5 = 1.5.
    const Vector3 p = child.GetTransform().Position();
    EXPECT_NEAR(p.x, 10, 1e-5);
    EXPECT_NEAR(p.y, 2, 1e-5);
    EXPECT_NEAR(p.z, 1.5, 1e-5);
    EXPECT_NEAR(child.GetTransform().Rotation(), 90, 1e-5);

    child.GetTransform().SetParent(nullptr);
    EXPECT_NEAR(child.GetTransform().Position().x, 10, 1e-5);
    EXPECT_NEAR(child.GetTransform().Position().y, 2, 1e-5);

    child.GetTransform().SetParent(&parent.GetTransform());
    child.GetTransform().SetPosition({12, 0, 0});
    // Setting a world position runs the same steps backwards: (12, 0) - (10, 0) = (2, 0), turned
    // back by 90 degrees (0, -2), divided by 2 gives (0, -1).
    EXPECT_NEAR(child.GetTransform().LocalPosition().y, -1, 1e-5);
    EXPECT_EQ(parent.FindChild("child"), &child);
    EXPECT_EQ(GetScene().Find("parent/child"), &child);
}

TEST_F(LifetimeTest, AnyReparentingChangesTheVersionThatTellsAMove) {
    // A parent moved once, then its child leaves it without keeping its world place: the
    // child has moved, whatever the versions along the old chain added up to.
    GameObject& parent = GetScene().CreateObject("parent");
    parent.GetTransform().SetLocalPosition({5, 0, 0});
    GameObject& child = GetScene().CreateObject("child", &parent.GetTransform());
    GameObject& grandchild = GetScene().CreateObject("grandchild", &child.GetTransform());
    const unsigned childBefore = child.GetTransform().Version();
    const unsigned grandchildBefore = grandchild.GetTransform().Version();
    // False keeps the local position, so the child jumps from x = 5 to x = 0 in the world. The
    // grandchild's own transform is not touched, but it moves along and its version has to rise as
    // well.
    child.GetTransform().SetParent(nullptr, false);
    EXPECT_GT(child.GetTransform().Version(), childBefore);
    EXPECT_GT(grandchild.GetTransform().Version(), grandchildBefore);
    const unsigned detached = child.GetTransform().Version();
    child.GetTransform().SetParent(&parent.GetTransform(), false);
    // Going back to the old parent must give a higher version again, or code that compares
    // versions would miss the second move.
    EXPECT_GT(child.GetTransform().Version(), detached);
}

} // namespace
