// World positions and the active state are kept between changes: after any mix of moves,
// turns, scalings, re-parentings, switches and destruction they must equal, bit for bit,
// what walking the parent chain from scratch gives.

#include "support/EngineFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

using namespace engine;

namespace {

// The chain walked from scratch, in the order the engine has always used.
Affine2D ChainLocalToWorld(const Transform& t) {
    // The parent's matrix stands on the left, so a point goes through the local matrix first and
    // then up the chain. Float products depend on grouping, so another grouping could differ in
    // the last bits and fail the exact comparisons.
    const Affine2D local =
        Affine2D::TRS(t.LocalPosition().XY(), t.LocalRotation(), t.LocalScale().XY());
    return t.Parent() ? ChainLocalToWorld(*t.Parent()) * local : local;
}
// Only x and y go through the parent's matrix. Depth is a plain sum up the chain, untouched by
// scale: a parent at z 3 and a child at local z 2 give 5 even if the parent is scaled by 2. A root
// returns its local position as it stands, with no matrix involved.
Vector3 ChainPosition(const Transform& t) {
    if (!t.Parent()) {
        return t.LocalPosition();
    }
    const Vector2 xy = ChainLocalToWorld(*t.Parent()).Apply(t.LocalPosition().XY());
    return {xy.x, xy.y, ChainPosition(*t.Parent()).z + t.LocalPosition().z};
}
// Angles are added from the root downwards and not wrapped, so 300 under a parent at 90 gives 390.
// The order of the additions matters, since the results are compared by their bits.
float ChainRotation(const Transform& t) {
    return t.Parent() ? ChainRotation(*t.Parent()) + t.LocalRotation() : t.LocalRotation();
}
// One switched-off object anywhere from here up to the root is enough to make this one inactive.
bool ChainActive(const GameObject& o) {
    for (const Transform* t = &o.GetTransform(); t; t = t->Parent()) {
        if (!t->GetGameObject().ActiveSelf()) {
            return false;
        }
    }
    return true;
}

using TransformCacheTest = testing_support::EngineFixture;

TEST_F(TransformCacheTest, CachedWorldValuesEqualTheChainAfterEveryChange) {
    std::mt19937 random(7);
    std::vector<Handle<GameObject>> objects;
    for (int i = 0; i < 12; ++i) {
        objects.emplace_back(GetScene().CreateObject("o" + std::to_string(i)));
    }
    // Tries again when a handle is dead, and gives up with null after 20 draws so that it cannot
    // loop forever.
    auto pick = [&]() -> GameObject* {
        for (int tries = 0; tries < 20; ++tries) {
            if (GameObject* o = objects[random() % objects.size()].Get()) {
                return o;
            }
        }
        return nullptr;
    };
    // Used inside braces below, where C++ evaluates from left to right, so x, y and z take their
    // draws in a fixed order.
    auto value = [&] { return std::uniform_real_distribution<float>(-50.0f, 50.0f)(random); };
    int changes = 0;
    for (int change = 0; change < 3000; ++change, ++changes) {
        // Dead handles go first and the list is then filled up to 12 again, so destruction cannot
        // run the test out of objects. Replacements may start under a living parent, which also
        // puts newly made children on chains whose values are already kept.
        std::erase_if(objects, [](const Handle<GameObject>& h) { return !h.Exists(); });
        while (objects.size() < 12) {
            GameObject* under = objects.empty() ? nullptr : pick();
            objects.emplace_back(
                GetScene().CreateObject("new", under ? &under->GetTransform() : nullptr));
        }
        GameObject* o = pick();
        GameObject* other = pick();
        if (!o || !other) {
            // Leaves the loop without running its increment, so changes stays below 3000 and the
            // last check of the test fails.
            break;
        }
        Transform& t = o->GetTransform();
        switch (random() % 10) {
        case 0:
            t.SetLocalPosition({value(), value(), value()});
            break;
        case 1:
            // Angles between -350 and 350, so both directions and more than half a turn occur.
            t.SetLocalRotation(value() * 7.0f);
            break;
        case 2:
            // Factors from -2 to 2 bring in mirrored and nearly flat parents as well as ordinary
            // ones.
            t.SetLocalScale({value() / 25.0f, value() / 25.0f, 1.0f});
            break;
        case 3:
            t.SetPosition({value(), value(), value()});
            break;
        case 4:
            // The two picks are independent, so the new parent asked for may be the object itself
            // or one of its own descendants.
            t.SetParent(&other->GetTransform(), random() % 2 == 0);
            break;
        case 5:
            t.SetParent(nullptr);
            break;
        case 6:
            o->SetActive(!o->ActiveSelf());
            break;
        case 7:
            Destroy(*o); // with its children, at the end of the frame
            break;
        case 8:
            // The two zeros compare equal but differ in their sign bit. A setter or cache that
            // takes them for the same value could keep the wrong one, which the bit comparisons
            // below would show.
            t.SetLocalRotation(random() % 2 == 0 ? 0.0f : -0.0f); // upright, either zero
            break;
        default:
            Step();
            break;
        }
        // World values are read in either order: a root answers its position and rotation
        // without working out its matrix, which must then still come out right.
        const bool matrixFirst = random() % 2 == 0;
        // Each object is checked and not just the changed one, since a change has to reach the
        // kept values of everything below it.
        for (const Handle<GameObject>& h : objects) {
            const GameObject* g = h.Get();
            if (!g) {
                continue;
            }
            const Transform& gt = g->GetTransform();
            // Taken before this object's matrix is asked for, and compared further down with the
            // same chain values as the later reading.
            const Vector3 early = gt.Position();
            const float earlyRotation = gt.Rotation();
            if (matrixFirst) {
                (void)gt.LocalToWorld();
            }
            const Affine2D cached = gt.LocalToWorld();
            const Affine2D chain = ChainLocalToWorld(gt);
            // ASSERT_EQ on floats is exact, with no tolerance, though it takes 0 and -0 for equal.
            // Where the sign of a zero must match too, the values are compared as integers
            // instead.
            ASSERT_EQ(cached.A, chain.A) << change;
            ASSERT_EQ(cached.B, chain.B) << change;
            ASSERT_EQ(cached.C, chain.C) << change;
            ASSERT_EQ(cached.D, chain.D) << change;
            ASSERT_EQ(cached.Tx, chain.Tx) << change;
            ASSERT_EQ(cached.Ty, chain.Ty) << change;
            const Vector3 p = gt.Position();
            const Vector3 q = ChainPosition(gt);
            ASSERT_EQ(p.x, q.x) << change;
            ASSERT_EQ(p.y, q.y) << change;
            ASSERT_EQ(p.z, q.z) << change;
            ASSERT_EQ(std::bit_cast<std::uint32_t>(early.x), std::bit_cast<std::uint32_t>(q.x))
                << change;
            ASSERT_EQ(std::bit_cast<std::uint32_t>(early.y), std::bit_cast<std::uint32_t>(q.y))
                << change;
            ASSERT_EQ(gt.Rotation(), ChainRotation(gt)) << change;
            ASSERT_EQ(std::bit_cast<std::uint32_t>(earlyRotation),
                      std::bit_cast<std::uint32_t>(ChainRotation(gt)))
                << change;
            ASSERT_EQ(g->ActiveInHierarchy(), ChainActive(*g)) << change;
        }
    }
    EXPECT_EQ(changes, 3000) << "every change was made and checked";
}

// The physics reads a part's chain below its body's object, and its scale, in one walk: it must
// say what Version() less the other's Version() and LossyScale() say, for an ancestor or not,
// after moves, scalings and re-parentings anywhere on the chain.
TEST_F(TransformCacheTest, AChainReadBelowAnotherTransformIsItsVersionsAndScaleReadApart) {
    std::mt19937 random(19);
    // Plain pointers will do here because this test destroys nothing.
    std::vector<Transform*> all;
    for (int i = 0; i < 10; ++i) {
        // The first object is a root. Later ones become roots one time in four and otherwise hang
        // under an earlier object, which gives chains of several levels.
        Transform* under = all.empty() || random() % 4 == 0 ? nullptr : all[random() % all.size()];
        all.push_back(&GetScene().CreateObject("o" + std::to_string(i), under).GetTransform());
    }
    auto value = [&] { return std::uniform_real_distribution<float>(0.3f, 3.0f)(random); };
    int ancestorsRead = 0;
    for (int change = 0; change < 600; ++change) {
        Transform& t = *all[random() % all.size()];
        switch (random() % 4) {
        case 0:
            t.SetLocalPosition({value(), value(), 0.0f});
            break;
        case 1:
            t.SetLocalScale({value(), value(), 1.0f});
            break;
        case 2:
            t.SetParent(all[random() % all.size()], random() % 2 == 0);
            break;
        default:
            t.SetParent(nullptr);
            break;
        }
        for (const Transform* part : all) {
            // Each ordered pair is read, so a body may be above the part, below it or on another
            // chain altogether.
            for (const Transform* body : all) {
                if (part == body) {
                    continue;
                }
                const Transform::ChainReading chain = part->ReadChainBelow(*body);
                // If the part's Version() is 12 and the body's is 5, the reading must say 7,
                // whether or not the body is an ancestor.
                ASSERT_EQ(chain.VersionBelow, part->Version() - body->Version()) << change;
                // The scale covers the part's whole chain up to the root, not just the stretch
                // below the body, so it must be the same for each body asked about.
                const Vector2 scale = part->LossyScale();
                ASSERT_EQ(std::bit_cast<std::uint32_t>(chain.LossyScale.x),
                          std::bit_cast<std::uint32_t>(scale.x))
                    << change;
                ASSERT_EQ(std::bit_cast<std::uint32_t>(chain.LossyScale.y),
                          std::bit_cast<std::uint32_t>(scale.y))
                    << change;
                ancestorsRead += part->IsChildOf(*body) ? 1 : 0;
            }
        }
    }
    // Ten objects make 90 ordered pairs, and 600 changes make 54000 readings. More than 2000 of
    // them must have a real ancestor as the body, or the main case would hardly have been tried.
    EXPECT_GT(ancestorsRead, 2000) << "chains deep enough to read below their ancestors";
}

// The signs are easy to lose. At 0 degrees with sy 1 the sine is 0, so C is -0; at -0 degrees the
// sine is -0, so C is 0 and B, with sx 1, is -0. A shortcut that writes a plain 0 for both would
// fail.
TEST(AffineTest, AnUprightMatrixHasTheBitsTheLibrarysSineAndCosineGive) {
    // Upright matrices skip the sine and cosine; each zero and scale sign must still give
    // what the library's values give, down to the sign of every zero.
    const auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
    for (const float degrees : {0.0f, -0.0f}) {
        for (const float sx : {1.0f, -1.0f, 0.0f, -0.0f, 2.5f}) {
            for (const float sy : {1.0f, -1.0f, -0.0f, 0.75f}) {
                const Affine2D m = Affine2D::TRS({3.0f, -4.0f}, degrees, {sx, sy});
                const float rad = degrees * Mathf::DEG_TO_RAD;
                const float c = std::cos(rad);
                const float s = std::sin(rad);
                EXPECT_EQ(bits(m.A), bits(c * sx)) << degrees << " " << sx << " " << sy;
                EXPECT_EQ(bits(m.B), bits(s * sx)) << degrees << " " << sx << " " << sy;
                EXPECT_EQ(bits(m.C), bits(-s * sy)) << degrees << " " << sx << " " << sy;
                EXPECT_EQ(bits(m.D), bits(c * sy)) << degrees << " " << sx << " " << sy;
            }
        }
    }
    // A turned matrix still turns.
    const Affine2D turned = Affine2D::TRS({0.0f, 0.0f}, 90.0f, {1.0f, 1.0f});
    // A tolerance is needed here because a quarter turn in radians has no exact float, so the
    // cosine comes out close to zero but not equal to it.
    EXPECT_NEAR(turned.A, 0.0f, 1e-6f);
    EXPECT_NEAR(turned.B, 1.0f, 1e-6f);
}

TEST_F(TransformCacheTest, LeavingAnInactiveParentSwitchesTheChildOnAndMovesIt) {
    GameObject& parent = GetScene().CreateObject("parent");
    parent.GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
    parent.SetActive(false);
    GameObject& child = GetScene().CreateObject("child", &parent.GetTransform());
    child.GetTransform().SetLocalPosition({1.0f, 2.0f, 0.0f});
    // The child's own switch is still on. It is inactive through its parent alone, so leaving that
    // parent has to be enough to bring it back.
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_EQ(child.GetTransform().Position().x, 11.0f);

    // Passing false keeps the local position and lets the world position change: x goes from 10 +
    // 1 = 11 to 1. The values read just above are already kept, so they must be dropped here.
    child.GetTransform().SetParent(nullptr, false);
    EXPECT_TRUE(child.ActiveInHierarchy());
    EXPECT_EQ(child.GetTransform().Position().x, 1.0f);
}

} // namespace
