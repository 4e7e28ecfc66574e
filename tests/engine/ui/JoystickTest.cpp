/*
 * Drags an on-screen Joystick with mouse and finger events and follows its value into the input
 * system. The widget's own Horizontal changes in the frame of the event, while HorizontalValue
 * follows one input frame later, so tests run an extra Frame before reading it.
 */
#include "engine/ui/Joystick.h"

#include "engine/ui/UiFixture.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class JoystickTest : public ui_testing::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // Base 200 px wide centred at (300, 200).
        Stick = &Element("Stick", {200, 100}, {200, 200}).AddComponent<Joystick>();
    }
    Joystick* Stick = nullptr;
};

TEST_F(JoystickTest, ValueIsTheSidewaysPushClampedToPlusMinusOne) {
    // Full deflection is half the width: 350 gives (350 - 300) / 100 = 0.5. A Step rounds to the
    // nearest multiple, so with 0.5 the push of 0.4 at 340 becomes 0.5 and 0.2 at 320 becomes 0.
    // Step 0 leaves the value unrounded.
    const struct {
        float X;
        float Step;
        float Expected;
    } cases[] = {
        {300, 0, 0.0f}, {350, 0, 0.5f},  {250, 0, -0.5f},   {400, 0, 1.0f},
        {900, 0, 1.0f}, {-50, 0, -1.0f}, {340, 0.5f, 0.5f}, {320, 0.5f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.X);
        // Set for every case because all of them share one widget.
        Stick->Step = c.Step;
        EXPECT_FLOAT_EQ(Stick->ValueAt({c.X, 777.0f}), c.Expected) << "height does not matter";
    }
}

TEST_F(JoystickTest, DraggingDrivesTheInputHorizontalValueAndReleaseReturnsToZero) {
    Frame({Down({300, 200})});
    EXPECT_TRUE(Stick->IsHeld());
    Frame({Move({380, 260})});
    EXPECT_FLOAT_EQ(Stick->Horizontal(), 0.8f);
    Frame(); // the virtual stick is read from the next input frame on
    EXPECT_FLOAT_EQ(In().HorizontalValue(), 0.8f);
    Frame({Move({2000, 260})});
    Frame();
    EXPECT_FLOAT_EQ(In().HorizontalValue(), 1.0f) << "dragged far off the base: full";
    Frame({Up({2000, 260})});
    // Zero at once on release; the input side needs the next frame.
    EXPECT_FLOAT_EQ(Stick->Horizontal(), 0.0f);
    Frame();
    EXPECT_FALSE(In().CurrentFrame().IsJoystickActive);
    EXPECT_FLOAT_EQ(In().HorizontalValue(), 0.0f);
}

TEST_F(JoystickTest, AnIdleStickLeavesTheValueToOtherSources) {
    // A script or a bot sets the virtual stick; the widget, not being dragged, keeps out.
    In().SetVirtualJoystick(0.7f, true);
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(In().HorizontalValue(), 0.7f);
    // Once the widget has been dragged it owns the virtual stick, so its release also clears the
    // 0.7 set above.
    Frame({Down({350, 200})});
    Frame({Up({350, 200})});
    Frame();
    EXPECT_FALSE(In().CurrentFrame().IsJoystickActive) << "the release still ends its own drag";
}

TEST_F(JoystickTest, ASecondFingerElsewhereDoesNotDisturbTheHeldStick) {
    using Type = InputEvent::Type;
    // Finger 1 takes the stick half way left. The events of finger 2, including its lift, must be
    // told apart by finger id.
    Frame({InputEvent::Finger(Type::FingerDown, 1, Mapped({250, 200}))});
    Frame({InputEvent::Finger(Type::FingerDown, 2, Mapped({1500, 500})),
           InputEvent::Finger(Type::FingerMove, 2, Mapped({1600, 500}))});
    EXPECT_FLOAT_EQ(Stick->Horizontal(), -0.5f);
    Frame({InputEvent::Finger(Type::FingerUp, 2, Mapped({1600, 500}))});
    EXPECT_TRUE(Stick->IsHeld());
    Frame({InputEvent::Finger(Type::FingerUp, 1, Mapped({250, 200}))});
    EXPECT_FALSE(Stick->IsHeld());
}

TEST_F(JoystickTest, HidingTheStickWhileHeldReleasesIt) {
    Frame({Down({350, 200})});
    Frame();
    EXPECT_FLOAT_EQ(In().HorizontalValue(), 0.5f);
    // No release event ever arrives here, so the widget has to let go by itself or the player
    // would keep moving.
    Stick->GetGameObject().SetActive(false);
    Frame();
    EXPECT_FLOAT_EQ(In().HorizontalValue(), 0.0f);
}

} // namespace
