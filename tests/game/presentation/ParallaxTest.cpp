/*
 * Checks how a background layer scrolls and jumps back by its own width so that the scroll never
 * ends. MakeLayer loads a fresh scene with one layer and starts it without a fixed step, after
 * which tests either call FixedUpdate by hand or let the engine's clock drive it. The last test
 * hangs the layer under a camera to check that wrapping follows the local position.
 */
#include "PresentationFixture.h"

#include "game/presentation/CameraController.h"

#include <string>
#include <vector>

using namespace engine;
using game::Parallax;

namespace {

class ParallaxTest : public presentation_test::PresentationFixture {
protected:
    // A background layer 20 units wide.
    Parallax& MakeLayer(float x, float speed) {
        LoadSceneText(R"({"objects": [{"name": "Layer", "position": [)" + std::to_string(x) +
                      R"(, 2, 5], "components": [
            {"type": "SpriteRenderer", "DrawMode": 1, "Size": [20, 4]},
            {"type": "Parallax", "Speed": )" +
                      std::to_string(speed) + "}]}]}");
        Step(1, 0.0); // start step, no fixed step yet
        return *GetScene().Find("Layer")->GetComponent<Parallax>();
    }
    float X(const char* path = "Layer") { return GetScene().Find(path)->GetTransform().Position().x; }
};

TEST_F(ParallaxTest, WrapsByItsWidthUsingXBeforeTheMove) {
    struct Case {
        float startX;
        float speed;
        std::vector<float> xs; // after each fixed step
    };
    // The width is tested on x before the move: 19.95 is still below 20 and moves to 20.05, and
    // only the next step wraps it, to 20.05 - 20 + 0.1 = 0.15.
    const std::vector<Case> cases = {
        {19.85f, 0.1f, {19.95f, 20.05f, 0.15f, 0.25f}},
        {-19.85f, -0.1f, {-19.95f, -20.05f, -0.15f, -0.25f}},
        {20.0f, 0.1f, {0.1f}},  // at the width exactly it wraps
        {-20.0f, 0.1f, {0.1f}}, // and at minus the width
        {5.0f, -0.5f, {4.5f, 4.0f}},
    };
    for (const Case& c : cases) {
        Parallax& layer = MakeLayer(c.startX, c.speed);
        for (size_t i = 0; i < c.xs.size(); ++i) {
            layer.FixedUpdate();
            EXPECT_NEAR(X(), c.xs[i], 1e-4) << c.startX << " step " << i;
        }
        const Vector3 p = GetScene().Find("Layer")->GetTransform().Position();
        EXPECT_EQ(p.y, 2.0f);
        EXPECT_EQ(p.z, 5.0f);
    }
}

TEST_F(ParallaxTest, MovesOncePerFixedStepAndNeverPassesItsWidthByMoreThanAStep) {
    MakeLayer(0.0f, 0.1f);
    // Steps are counted by the clock, because a frame of 0.02 s need not give exactly one fixed
    // step.
    const auto steps = Eng().GetClock().FixedStepCount();
    float highest = 0.0f;
    for (int i = 0; i < 600; ++i) {
        Step(1, 0.02);
        highest = std::max(highest, X());
    }
    const auto taken = Eng().GetClock().FixedStepCount() - steps;
    EXPECT_LE(highest, 20.1f + 1e-3f);
    // 0.1 per step, wrapped by 20 each time the layer reached its width.
    const float travelled = 0.1f * static_cast<float>(taken);
    // X can rest just above the width until the next step, such as at 20.05, so both sides are
    // reduced by 20 before comparing.
    EXPECT_NEAR(std::fmod(travelled, 20.0f), std::fmod(X(), 20.0f), 0.01f);
}

TEST_F(ParallaxTest, ALayerRidingWithTheCameraStaysInViewAtTheEndOfTheStreet) {
    LoadSceneText(R"({"objects": [{"name": "Camera", "position": [90, 0, -10], "children": [
        {"name": "Layer", "position": [3, 2, 100], "components": [
            {"type": "SpriteRenderer", "DrawMode": 1, "Size": [20, 4]},
            {"type": "Parallax", "Speed": -0.1}]}]}]})");
    Step(1, 0.0);
    Parallax& layer = *GetScene().Find("Camera/Layer")->GetComponent<Parallax>();
    // 400 steps of -0.1 are 40 units, enough for more than one wrap. The layer's world x starts at
    // 93, already beyond its width, so wrapping on world x would drag it out of view.
    for (int i = 0; i < 400; ++i) {
        layer.FixedUpdate();
        const float offset = X("Camera/Layer") - 90.0f;
        ASSERT_GT(offset, -20.2f) << "step " << i;
        ASSERT_LT(offset, 20.2f) << "step " << i;
    }
}

} // namespace
