/*
 * Checks how the camera follows the player along the street and how it mirrors the picture for a
 * limited time. MakeStreet loads a scene with a player and a camera and fills the pointers the
 * other helpers use, so it has to run before them. Tests place the player, step the engine and
 * compare the camera's position, or start a flip and compare the projection with the one saved at
 * load. Flip tests step in frames of 1/64 s so that the ramp's end falls on a known frame.
 */
#include "PresentationFixture.h"

#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/presentation/CameraController.h"

#include <string>
#include <vector>

using namespace engine;
using game::CameraController;

namespace {

class CameraControllerTest : public presentation_test::PresentationFixture {
protected:
    // A camera following a player-like object whose sprite child shows its facing.
    void MakeStreet(const std::string& controllerFields = "", bool bNameSprite = true) {
        // The extra fields are pasted behind the controller's last field, so the text passed in
        // must begin with a comma.
        LoadSceneText(
            R"({"objects": [
            {"name": "Player", "position": [0, 0, 0], "children": [
                {"name": "Sprite", "components": [{"type": "SpriteRenderer"}]}]},
            {"name": "Main Camera", "position": [0, 0, -10], "components": [
                {"type": "Camera"},
                {"type": "CameraController", "_target": {"ref": "Player"})" +
            std::string(bNameSprite ? R"(, "_targetSprite": {"ref": "Player/Sprite"})" : "") +
            controllerFields + "}]}]}");
        player = GetScene().Find("Player");
        sprite = GetScene().Find("Player/Sprite")->GetComponent<SpriteRenderer>();
        GameObject* cameraObject = GetScene().Find("Main Camera");
        camera = cameraObject->GetComponent<Camera>();
        controller = cameraObject->GetComponent<CameraController>();
        // Saved before any flip, so ProjectionScaleX reads 1 for the normal picture and -1 for the
        // full mirror.
        original = camera->GetProjectionMatrix();
    }
    void PlacePlayer(float x, bool bFacingRight, float y = 0.0f) {
        player->GetTransform().SetPosition({x, y, 0.0f});
        // A set FlipX means facing right here, which puts the camera's goal to the right of the
        // player.
        sprite->FlipX = bFacingRight;
    }
    Vector3 CameraPosition() const { return camera->GetTransform().Position(); }
    // The x scale the projection carries on top of the scene's own projection.
    float ProjectionScaleX() const { return camera->GetProjectionMatrix()(0, 0) / original(0, 0); }

    GameObject* player = nullptr;
    SpriteRenderer* sprite = nullptr;
    Camera* camera = nullptr;
    CameraController* controller = nullptr;
    Matrix4x4 original;
};

TEST_F(CameraControllerTest, SettlesAheadOfThePlayerWithinTheStreet) {
    MakeStreet();
    struct Case {
        float playerX;
        bool bFacingRight;
        float cameraX;
    };
    // The goal is the player's x plus or minus 0.5, limited to -95..95. The limit comes after the
    // look-ahead: 94.8 + 0.5 = 95.3 becomes 95.
    const std::vector<Case> cases = {
        {10.0f, true, 10.5f},    {10.0f, false, 9.5f},     {100.0f, true, 95.0f},
        {-100.0f, true, -95.0f}, {-100.0f, false, -95.0f}, {94.8f, true, 95.0f},
    };
    // The rows share one scene, so the camera starts where the last row left it; the longest trip,
    // from 95 to -95, must also settle within 30 frames.
    for (const Case& c : cases) {
        PlacePlayer(c.playerX, c.bFacingRight);
        Step(30);
        EXPECT_NEAR(CameraPosition().x, c.cameraX, 1e-3) << c.playerX << " " << c.bFacingRight;
    }
}

TEST_F(CameraControllerTest, WithoutANamedSpriteTheFacingComesFromTheSpriteChild) {
    // No sprite is named in the controller's fields, so it has to find the renderer on the
    // player's child by itself.
    MakeStreet("", false);
    PlacePlayer(10.0f, true);
    Step(30);
    EXPECT_NEAR(CameraPosition().x, 10.5f, 1e-3);
    PlacePlayer(10.0f, false);
    Step(30);
    EXPECT_NEAR(CameraPosition().x, 9.5f, 1e-3);
}

TEST_F(CameraControllerTest, CriticallyDampedGlideFromRest) {
    MakeStreet();
    PlacePlayer(9.5f, true); // the goal jumps from 0 to 10
    std::vector<float> fractions;
    for (int i = 0; i < 3; ++i) {
        Step();
        // Dividing by the goal of 10 gives the share of the way covered after each frame.
        fractions.push_back(CameraPosition().x / 10.0f);
    }
    EXPECT_NEAR(fractions[0], 0.56f, 0.01f);
    EXPECT_NEAR(fractions[1], 0.89f, 0.01f);
    EXPECT_NEAR(fractions[2], 0.98f, 0.01f);
    for (int i = 0; i < 20; ++i) {
        Step();
        EXPECT_LE(CameraPosition().x, 10.0f) << "never overshoots";
    }
    EXPECT_NEAR(CameraPosition().x, 10.0f, 1e-3);

    Time::SetTimeScale(0.0f);
    // This moves the goal to -20 - 0.5 = -20.5, so a camera that still followed would leave 10 at
    // once.
    PlacePlayer(-20.0f, false);
    Step(10);
    EXPECT_NEAR(CameraPosition().x, 10.0f, 1e-3) << "a paused game holds the camera";
}

TEST_F(CameraControllerTest, HeightAndDepthStayFixedWhateverTheOffset) {
    MakeStreet(R"(, "_offset": [2, 3, 4], "_foreViewMultiplier": 1.5)");
    PlacePlayer(5.0f, false, 6.0f);
    Step(40);
    // Facing left, the look-ahead is subtracted: 5 + 2 - 1.5 = 5.5. The player's height of 6 and
    // the offset's 3 and 4 have no effect on y and z.
    EXPECT_NEAR(CameraPosition().x, 5.0f + 2.0f - 1.5f, 1e-3);
    EXPECT_EQ(CameraPosition().y, 0.0f);
    EXPECT_EQ(CameraPosition().z, -10.0f);
}

TEST_F(CameraControllerTest, FlippingRampsIntoTheMirrorHoldsItAndRampsBack) {
    MakeStreet();
    Step(1, EXACT_FRAME);
    // Taken in the same frame as the flip, so the mirrored state has to end at start + 5.
    const double start = Now();
    controller->FlipHorizontally(5.0f);
    EXPECT_TRUE(controller->IsFlipped());
    EXPECT_FLOAT_EQ(ProjectionScaleX(), 1.0f) << "the ramp starts where the picture was";

    std::vector<float> ramp;
    // 33 frames reach one past the jump: ramp[30] is 1 - 62/64 = 0.03125 and ramp[31], at 0.5 s,
    // is -1.
    for (int i = 0; i < 33; ++i) {
        Step(1, EXACT_FRAME);
        ramp.push_back(ProjectionScaleX());
    }
    // The blend is the elapsed seconds: 1 - 2t while t < 0.5, then the jump to -1.
    EXPECT_FLOAT_EQ(ramp[0], 1.0f - 2.0f / 64.0f);
    EXPECT_NEAR(ramp[30], 0.0f, 0.05f);
    EXPECT_FLOAT_EQ(ramp[31], -1.0f);
    EXPECT_EQ(camera->GetProjectionMatrix()(1, 1), original(1, 1)) << "only x is mirrored";

    StepUntil(start + 5.0 - 0.1, EXACT_FRAME);
    EXPECT_TRUE(controller->IsFlipped());
    EXPECT_FLOAT_EQ(ProjectionScaleX(), -1.0f) << "fully mirrored until the end time";

    StepUntil(start + 5.0, EXACT_FRAME);
    // The flag drops at the end time while the picture is still fully mirrored; the way back takes
    // another 0.5 s.
    EXPECT_FALSE(controller->IsFlipped());
    EXPECT_FLOAT_EQ(ProjectionScaleX(), -1.0f) << "the way back starts from the mirror";
    Step(31, EXACT_FRAME);
    EXPECT_NEAR(ProjectionScaleX(), 0.0f, 0.05f);
    Step(1, EXACT_FRAME);
    EXPECT_FLOAT_EQ(ProjectionScaleX(), 1.0f);
    // Exact equality: the ramp back must leave no rounding error in the projection.
    EXPECT_EQ(camera->GetProjectionMatrix(), original);
}

TEST_F(CameraControllerTest, ASecondFlipMovesTheEndAndOnlyOneRampRuns) {
    MakeStreet();
    controller->FlipHorizontally(1.0f);
    Step(10, EXACT_FRAME);
    const double second = Now();
    controller->FlipHorizontally(2.0f);
    EXPECT_EQ(Eng().Routines().RunningCount(), 1u);
    // The first flip would have ended 1 s after its own call, so 1.5 s after the second one only
    // the moved end can keep the mirror.
    StepUntil(second + 1.5, EXACT_FRAME);
    EXPECT_TRUE(controller->IsFlipped()) << "the first call's end has been moved";
    EXPECT_FLOAT_EQ(ProjectionScaleX(), -1.0f);
    // The extra 0.6 s covers the 0.5 s ramp back.
    StepUntil(second + 2.0 + 0.6, EXACT_FRAME);
    EXPECT_FALSE(controller->IsFlipped());
    EXPECT_FLOAT_EQ(ProjectionScaleX(), 1.0f);
}

TEST_F(CameraControllerTest, ASecondControllerDestroysItsOwnObject) {
    MakeStreet();
    GameObject& other = GetScene().CreateObject("Other Camera");
    other.AddComponent<Camera>();
    // The check happens while the component is being added, so the object is already marked for
    // destruction without a frame in between.
    other.AddComponent<CameraController>();
    EXPECT_TRUE(other.IsDestroying());
    EXPECT_EQ(CameraController::Instance.Get(), controller);
}

TEST_F(CameraControllerTest, WithoutATargetOrCameraNothingBreaks) {
    GameObject& bare = GetScene().CreateObject("Bare");
    CameraController& lonely = bare.AddComponent<CameraController>();
    EXPECT_TRUE(Log::Contains("no camera"));
    lonely.FlipHorizontally(0.1f);
    Step(30);
    // With no projection to mirror, the flip's time must still run out and clear the flag.
    EXPECT_FALSE(lonely.IsFlipped());
}

} // namespace
