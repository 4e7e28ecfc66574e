/*
 * Drives an Input through scripted frames of events and checks what its queries answer afterwards.
 * Most tests work on the fixture's Input, built from the small test bindings; the table-driven
 * ones build a new Input per case, so that no held key or edge leaks from one row to the next. A
 * frame starts with BeginFrame, which ends the previous frame's down and up edges, and then takes
 * its events in order through Apply or, for raw SDL events, HandleEvent. Held buttons, stick
 * positions and connected pads carry over between frames. Tests that provoke log lines swap the
 * log sink and take theirs out again before they end.
 */
#include "engine/input/Input.h"

#include "engine/core/Log.h"
#include "engine/input/SdlEvents.h"
#include "engine/input/TestBindings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using engine::Input;
using engine::InputEvent;
using engine::Vector2;

namespace {

using Frame = std::vector<InputEvent>;

// Id that the scripted pad events carry. It must be announced with PadAdded before its buttons and
// sticks count; one test adds a second pad, 8, beside it.
constexpr std::int64_t PAD = 7;

// GoogleTest builds a new fixture object for each test, so InputState starts there with no keys
// held and no pads connected.
class InputTest : public ::testing::Test {
protected:
    Input InputState{engine::testing::MakeTestBindings()};

    // Plays one whole frame. BeginFrame has to come before the events: called after them, it would
    // end the very edges the test is about to query. Queries made after RunFrame therefore see
    // this frame's edges and the state its last event left.
    void RunFrame(const Frame& events) {
        InputState.BeginFrame();
        for (const auto& e : events) {
            InputState.Apply(e);
        }
    }
};

// One pressable thing seen through both the key-name and the named-axis queries.
struct Pressable {
    const char* KeyName;
    InputEvent Down;
    InputEvent Up;
};

// Each entry is a positive button of the "Surprise" axis in the test bindings, one from each kind
// of device. That is what lets a single expectation hold for both the key's own name and the axis.
// A key that is not bound to "Surprise" would fail the axis half of the checks.
std::vector<Pressable> SurprisePressables() {
    return {
        {"Space", InputEvent::KeyDown(SDL_SCANCODE_SPACE), InputEvent::KeyUp(SDL_SCANCODE_SPACE)},
        {"GamepadA", InputEvent::PadDown(PAD, SDL_CONTROLLER_BUTTON_A),
         InputEvent::PadUp(PAD, SDL_CONTROLLER_BUTTON_A)},
        {"MouseLeft", InputEvent::MouseDown(SDL_BUTTON_LEFT, {}),
         InputEvent::MouseUp(SDL_BUTTON_LEFT, {})},
    };
}

} // namespace

TEST_F(InputTest, WentDownAndUpHoldForExactlyOneFramePerPress) {
    enum Step { DOWN, UP };
    struct Expect {
        // IsHeld is the state after the frame's last event, while IsDown and IsUp tell whether
        // such an edge happened at some point in the frame. Both edges can therefore be true
        // together, whatever IsHeld says.
        bool IsDown, IsHeld, IsUp;
    };
    // Expected needs one entry for each entry of Frames, as both are read with the same index. In
    // "release and press again in one frame", the second frame starts held: UP gives the up edge,
    // DOWN a new down edge, and the button ends held, so all three are true. In "repeated press
    // while held", the second DOWN finds the button already down and gives no edge.
    const struct {
        const char* Name;
        std::vector<std::vector<Step>> Frames;
        std::vector<Expect> Expected;
    } cases[] = {
        {"press then hold",
         {{DOWN}, {}, {}},
         {{true, true, false}, {false, true, false}, {false, true, false}}},
        {"release",
         {{DOWN}, {UP}, {}},
         {{true, true, false}, {false, false, true}, {false, false, false}}},
        {"press and release in one frame",
         {{DOWN, UP}, {}},
         {{true, false, true}, {false, false, false}}},
        {"repeated press while held",
         {{DOWN}, {DOWN}},
         {{true, true, false}, {false, true, false}}},
        {"release and press again in one frame",
         {{DOWN}, {UP, DOWN}, {}},
         {{true, true, false}, {true, true, true}, {false, true, false}}},
        {"release without a press", {{UP}}, {{false, false, false}}},
    };
    // One kept name for every Input below: each one must find the axis in its own bindings.
    const engine::InputAxisName surprise("Surprise");
    // Runs every case for every pressable, each on a new Input: 3 pressables by 6 cases.
    for (const Pressable& pressable : SurprisePressables()) {
        for (const auto& c : cases) {
            Input input(engine::testing::MakeTestBindings());
            // Without this the GamepadA rows would fail, as events from a pad that is not
            // connected are ignored. It is applied before the first BeginFrame, so it also relies
            // on the connection lasting into later frames.
            input.Apply(InputEvent::PadAdded(PAD));
            for (size_t f = 0; f < c.Frames.size(); ++f) {
                input.BeginFrame();
                for (Step step : c.Frames[f]) {
                    input.Apply(step == DOWN ? pressable.Down : pressable.Up);
                }
                const Expect& want = c.Expected[f];
                const std::string where = std::string(pressable.KeyName) + ", " + c.Name +
                                          ", frame " + std::to_string(f + 1);
                EXPECT_EQ(input.GetKeyDown(pressable.KeyName), want.IsDown) << where;
                // Matches the single button's down edge only because a run never touches a second
                // button.
                EXPECT_EQ(input.AnyButtonWentDown(), want.IsDown) << where;
                EXPECT_EQ(input.GetKey(pressable.KeyName), want.IsHeld) << where;
                EXPECT_EQ(input.GetKeyUp(pressable.KeyName), want.IsUp) << where;
                EXPECT_EQ(input.GetButtonDown("Surprise"), want.IsDown) << where;
                EXPECT_EQ(input.GetButton("Surprise"), want.IsHeld) << where;
                EXPECT_EQ(input.GetButtonUp("Surprise"), want.IsUp) << where;
                // "Surprise" has no gamepad axis bound to it, so its value is purely digital, 1 or
                // 0, and can be compared exactly.
                EXPECT_EQ(input.GetAxis("Surprise"), want.IsHeld ? 1.0f : 0.0f) << where;
                // The same four questions once more through the kept name, which has to agree with
                // the lookup by text on each new Input.
                EXPECT_EQ(input.GetButtonDown(surprise), want.IsDown) << where;
                EXPECT_EQ(input.GetButton(surprise), want.IsHeld) << where;
                EXPECT_EQ(input.GetButtonUp(surprise), want.IsUp) << where;
                EXPECT_EQ(input.GetAxis(surprise), want.IsHeld ? 1.0f : 0.0f) << where;
            }
        }
    }
}

// Uses "Sprint", which is bound to the left trigger with a dead zone of 0.3. The axis counts as a
// held button while the trigger is beyond that zone, and crossing its edge gives the down and up
// edges.
TEST_F(InputTest, AStickThroughItsDeadZoneActsAsAButton) {
    const auto trigger = [](float v) {
        return InputEvent::PadAxis(PAD, SDL_CONTROLLER_AXIS_TRIGGERLEFT, v);
    };
    RunFrame({InputEvent::PadAdded(PAD), trigger(0.2f)}); // inside the 0.3 dead zone
    EXPECT_FALSE(InputState.GetButton("Sprint"));
    RunFrame({trigger(0.9f)});
    EXPECT_TRUE(InputState.GetButtonDown("Sprint"));
    EXPECT_TRUE(InputState.GetButton("Sprint"));
    // Moving from 0.9 to 1.0 stays beyond the dead zone, so the value changes without a second
    // down edge.
    RunFrame({trigger(1.0f)});
    EXPECT_FALSE(InputState.GetButtonDown("Sprint"));
    RunFrame({trigger(0.0f)});
    EXPECT_TRUE(InputState.GetButtonUp("Sprint"));
    EXPECT_FALSE(InputState.GetButton("Sprint"));
    // The trigger is at 0 both before and after this frame. Edges must be noted as each event is
    // applied; comparing only the end of one frame with the end of the last would miss the flick.
    RunFrame({trigger(0.8f), trigger(0.0f)}); // flicked within one frame
    EXPECT_TRUE(InputState.GetButtonDown("Sprint"));
    EXPECT_TRUE(InputState.GetButtonUp("Sprint"));
    RunFrame({});
    EXPECT_FALSE(InputState.GetButtonDown("Sprint"));
    EXPECT_FALSE(InputState.GetButtonUp("Sprint"));
}

// "Climb" has a dead zone of 0.5, an inverted stick and "Down" as its negative key.
TEST_F(InputTest, AxesRescaleBeyondTheDeadZoneAndHonourInversion) {
    RunFrame(
        {InputEvent::PadAdded(PAD), InputEvent::PadAxis(PAD, SDL_CONTROLLER_AXIS_LEFTY, -0.75f)});
    EXPECT_FLOAT_EQ(InputState.GetAxis("Climb"), 0.5f); // inverted, (0.75 - 0.5) / 0.5
    // The stick still rests at -0.75 from the frame before and gives 0.5. The key gives -1, larger
    // in size, so it decides. Inversion applies to the stick alone: an inverted key would read +1
    // here.
    RunFrame({InputEvent::KeyDown(SDL_SCANCODE_DOWN)});
    EXPECT_FLOAT_EQ(InputState.GetAxis("Climb"), -1.0f); // the stronger source wins
    // Left and D are the negative and positive sides of one axis, so -1 and +1 cancel out.
    RunFrame({InputEvent::KeyDown(SDL_SCANCODE_LEFT), InputEvent::KeyDown(SDL_SCANCODE_D)});
    EXPECT_FLOAT_EQ(InputState.GetAxis("Horizontal"), 0.0f);
}

// Checks the order of precedence: a virtual joystick that is being dragged, then the stick beyond
// its dead zone, then keys and d-pad. Keys and d-pad alone give 0.7 of full deflection; anything
// that holds "Sprint" raises that to 1.
TEST_F(InputTest, HorizontalValueFollowsJoystickThenStickThenKeyboard) {
    const auto key = [](SDL_Scancode k) { return InputEvent::KeyDown(k); };
    const auto stick = [](float v) {
        return InputEvent::PadAxis(PAD, SDL_CONTROLLER_AXIS_LEFTX, v);
    };
    const auto pad = [](SDL_GameControllerButton b) { return InputEvent::PadDown(PAD, b); };
    struct Joystick {
        float Value;
        bool IsActive;
    };
    // The stick rows use the "Horizontal" dead zone of 0.2: 0.6 becomes (0.6 - 0.2) / (1 - 0.2) =
    // 0.5, and 0.15 reads 0. A stick inside the zone counts as absent, so with Left held and the
    // stick at 0.1 the keyboard's -0.7 shows. The joystick differs: its active flag decides, so
    // one dragged to the centre gives 0 even with Right held.
    const struct {
        const char* Name;
        Frame Events;
        // Left empty where the row must run without SetVirtualJoystick having been called at all.
        std::optional<Joystick> Virtual;
        float Expected;
    } cases[] = {
        {"nothing", {}, {}, 0.0f},
        {"Left sneaks", {key(SDL_SCANCODE_LEFT)}, {}, -Input::SNEAK_DEFLECTION},
        {"D sneaks", {key(SDL_SCANCODE_D)}, {}, Input::SNEAK_DEFLECTION},
        {"d-pad sneaks", {pad(SDL_CONTROLLER_BUTTON_DPAD_LEFT)}, {}, -0.7f},
        {"Right + LeftShift sprints",
         {key(SDL_SCANCODE_RIGHT), key(SDL_SCANCODE_LSHIFT)},
         {},
         1.0f},
        {"A + RightShift sprints", {key(SDL_SCANCODE_A), key(SDL_SCANCODE_RSHIFT)}, {}, -1.0f},
        {"Left + shoulder sprints",
         {key(SDL_SCANCODE_LEFT), pad(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER)},
         {},
         -1.0f},
        {"Right + trigger sprints",
         {key(SDL_SCANCODE_RIGHT), InputEvent::PadAxis(PAD, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0.9f)},
         {},
         1.0f},
        {"Shift alone stands", {key(SDL_SCANCODE_LSHIFT)}, {}, 0.0f},
        {"both sides stand", {key(SDL_SCANCODE_LEFT), key(SDL_SCANCODE_RIGHT)}, {}, 0.0f},
        {"both sides + Shift stand",
         {key(SDL_SCANCODE_A), key(SDL_SCANCODE_D), key(SDL_SCANCODE_LSHIFT)},
         {},
         0.0f},
        {"stick inside dead zone", {stick(0.15f)}, {}, 0.0f},
        {"stick beyond dead zone is rescaled", {stick(0.6f)}, {}, 0.5f},
        {"stick full left", {stick(-1.0f)}, {}, -1.0f},
        {"stick beats keyboard", {key(SDL_SCANCODE_LEFT), stick(0.6f)}, {}, 0.5f},
        {"stick in dead zone falls back to keyboard",
         {key(SDL_SCANCODE_LEFT), stick(0.1f)},
         {},
         -0.7f},
        {"dragged joystick beats everything",
         {key(SDL_SCANCODE_RIGHT), stick(-1.0f)},
         Joystick{0.3f, true},
         0.3f},
        {"dragged joystick at centre reads 0",
         {key(SDL_SCANCODE_RIGHT)},
         Joystick{0.0f, true},
         0.0f},
        {"released joystick is ignored", {key(SDL_SCANCODE_RIGHT)}, Joystick{-0.4f, false}, 0.7f},
        {"joystick value is clamped", {}, Joystick{5.0f, true}, 1.0f},
    };
    for (const auto& c : cases) {
        Input input(engine::testing::MakeTestBindings());
        // Set before BeginFrame, because a joystick value set during a frame is not read until the
        // next one.
        if (c.Virtual) {
            input.SetVirtualJoystick(c.Virtual->Value, c.Virtual->IsActive);
        }
        input.BeginFrame();
        // Must precede the row's own events, or its pad buttons and stick readings would be
        // ignored.
        input.Apply(InputEvent::PadAdded(PAD));
        for (const auto& e : c.Events) {
            input.Apply(e);
        }
        EXPECT_FLOAT_EQ(input.HorizontalValue(), c.Expected) << c.Name;
    }
}

// BeginFrame takes over the joystick's value, so every reader within one frame sees the same one,
// no matter when the value was set.
TEST_F(InputTest, TheJoystickValueSetDuringAFrameIsReadFromTheNextFrameOn) {
    RunFrame({});
    // This frame has already begun, so the query below still reads 0; the next RunFrame picks up
    // -1.
    InputState.SetVirtualJoystick(-1.0f, true);
    EXPECT_FLOAT_EQ(InputState.HorizontalValue(), 0.0f);
    RunFrame({});
    EXPECT_FLOAT_EQ(InputState.HorizontalValue(), -1.0f);
    EXPECT_FLOAT_EQ(InputState.CurrentFrame().JoystickValue, -1.0f);
    RunFrame({});
    EXPECT_FLOAT_EQ(InputState.HorizontalValue(), -1.0f); // stays until changed
}

TEST_F(InputTest, AnAxisIsHeldWhileAnyOfItsButtonsIsHeld) {
    // Buttons of the axis and others held and let go in turn, a pad's button among them:
    // the axis reads held exactly while one of its own is down.
    const engine::InputAxisName surprise("Surprise");
    // Asks by text and by kept name, for the value and for the held state, so the four answers
    // cannot drift apart unnoticed.
    const auto held = [&](bool want, const char* where) {
        EXPECT_EQ(InputState.GetAxis("Surprise"), want ? 1.0f : 0.0f) << where;
        EXPECT_EQ(InputState.GetAxis(surprise), want ? 1.0f : 0.0f) << where;
        EXPECT_EQ(InputState.GetButton("Surprise"), want) << where;
        EXPECT_EQ(InputState.GetButton(surprise), want) << where;
    };
    // K is bound to no axis in the test bindings, so pressing it must leave both "Surprise" and
    // "Horizontal" at rest.
    RunFrame({InputEvent::PadAdded(PAD), InputEvent::KeyDown(SDL_SCANCODE_K)});
    held(false, "a key of no axis");
    EXPECT_FLOAT_EQ(InputState.GetAxis("Horizontal"), 0.0f);
    // Space and J both belong to "Surprise". Releasing Space in the next frame leaves J holding
    // the axis, so one button's release must not clear it.
    RunFrame({InputEvent::KeyDown(SDL_SCANCODE_SPACE), InputEvent::KeyDown(SDL_SCANCODE_J),
              InputEvent::KeyUp(SDL_SCANCODE_K)});
    held(true, "two of its keys");
    RunFrame({InputEvent::KeyUp(SDL_SCANCODE_SPACE)});
    held(true, "one of its keys still");
    // The pad's button goes down before J comes up, so the hold passes from key to pad without a
    // gap.
    RunFrame(
        {InputEvent::PadDown(PAD, SDL_CONTROLLER_BUTTON_A), InputEvent::KeyUp(SDL_SCANCODE_J)});
    held(true, "the pad's button");
    // Unplugging the pad lets go of its A button, the last one holding "Surprise". Right goes down
    // in the same frame but belongs to "Horizontal" and must not keep "Surprise" held.
    RunFrame({InputEvent::KeyDown(SDL_SCANCODE_RIGHT), InputEvent::PadRemoved(PAD)});
    held(false, "the pad unplugged, another axis's key down");
    EXPECT_FLOAT_EQ(InputState.GetAxis("Horizontal"), 1.0f);
    // Space is already up, so this second release must change nothing. A count of held buttons
    // that dropped to -1 here would come back only to 0 at the mouse press below, and the axis
    // would wrongly read as released.
    RunFrame({InputEvent::KeyUp(SDL_SCANCODE_RIGHT), InputEvent::KeyUp(SDL_SCANCODE_SPACE)});
    EXPECT_FLOAT_EQ(InputState.GetAxis("Horizontal"), 0.0f);
    RunFrame({InputEvent::MouseDown(SDL_BUTTON_LEFT, {})});
    held(true, "the mouse button");
    RunFrame({InputEvent::MouseUp(SDL_BUTTON_LEFT, {})});
    held(false, "nothing");
}

// Pads exist here only as events, so the test runs with no hardware attached.
TEST_F(InputTest, GamepadsComeAndGoWithoutADevice) {
    RunFrame({InputEvent::PadDown(PAD, SDL_CONTROLLER_BUTTON_A),
              InputEvent::PadAxis(PAD, SDL_CONTROLLER_AXIS_LEFTX, 1.0f)});
    EXPECT_FALSE(InputState.GetKey("GamepadA")) << "a pad that never connected is ignored";
    EXPECT_FLOAT_EQ(InputState.HorizontalValue(), 0.0f);

    // Both pads press A, but only the first one moves its stick. The next two frames can then tell
    // a button shared between pads from a stick that belongs to one.
    RunFrame({InputEvent::PadAdded(PAD), InputEvent::PadAdded(8),
              InputEvent::PadDown(PAD, SDL_CONTROLLER_BUTTON_A),
              InputEvent::PadDown(8, SDL_CONTROLLER_BUTTON_A),
              InputEvent::PadAxis(PAD, SDL_CONTROLLER_AXIS_LEFTX, 1.0f)});
    EXPECT_EQ(InputState.ConnectedGamepads(), (std::vector<std::int64_t>{PAD, 8}));
    EXPECT_TRUE(InputState.GetKey("GamepadA"));
    EXPECT_FLOAT_EQ(InputState.HorizontalValue(), 1.0f);

    // "GamepadA" stands for the A button of any connected pad. It stays held through pad 8, so
    // there is no up edge, while the stick value leaves with its own pad.
    RunFrame({InputEvent::PadRemoved(PAD)});
    EXPECT_TRUE(InputState.GetKey("GamepadA")) << "the other pad still holds it";
    EXPECT_FALSE(InputState.GetKeyUp("GamepadA"));
    EXPECT_FLOAT_EQ(InputState.HorizontalValue(), 0.0f) << "the unplugged stick no longer counts";

    // Removes pad 8 twice; the second removal finds no such pad and must do no harm. With the last
    // holder gone, the button and its axis both get an up edge.
    RunFrame({InputEvent::PadRemoved(8), InputEvent::PadRemoved(8)});
    EXPECT_FALSE(InputState.GetKey("GamepadA"));
    EXPECT_TRUE(InputState.GetKeyUp("GamepadA")) << "unplugging releases what it held";
    EXPECT_TRUE(InputState.GetButtonUp("Surprise"));
    EXPECT_TRUE(InputState.ConnectedGamepads().empty());

    // The stick stood at 1 when this pad was unplugged. That reading must not come back with the
    // same id.
    RunFrame({InputEvent::PadAdded(PAD)});
    EXPECT_FLOAT_EQ(InputState.GetGamepadAxis(SDL_CONTROLLER_AXIS_LEFTX), 0.0f)
        << "a re-plugged pad starts centred";
}

TEST_F(InputTest, AKeptAxisNameFollowsNewBindingsAndOtherInputs) {
    // Kept names are asked first, so each later change is the one a kept binding must notice:
    // the axis rebound to other keys, an unknown axis added, another Input, one moved into
    // another whose bindings then change, and one made anew where an old one was.
    const engine::InputAxisName surprise("Surprise");
    const engine::InputAxisName jump("Jump");
    const engine::InputAxisName climb("Climb");
    // Builds a set whose "Surprise" key is chosen by the caller, with "Jump" on J as an optional
    // last axis. The JSON is left open until the "]}" added at the parse, so that Jump can still
    // be appended. Unlike in the shared test bindings, "Climb" has Up as a positive key here and
    // is not inverted.
    const auto bindings = [](const char* surpriseKey, bool hasJump) {
        std::string text =
            R"({"axes": [{"name": "Surprise", "positive": [")" + std::string(surpriseKey) + R"("]},
            {"name": "Climb", "positive": ["Up"], "gamepadAxis": "GamepadLeftY",
             "deadZone": 0.5}, {"name": "Other", "positive": ["K"]})";
        if (hasJump) {
            text += R"(, {"name": "Jump", "positive": ["J"]})";
        }
        auto loaded = engine::InputBindings::Parse(text + "]}", "kept.json");
        EXPECT_TRUE(loaded.IsOk()) << loaded.Error;
        // A failed parse is already reported above; the empty set lets the test go on without
        // reading a missing value.
        return loaded.Bindings.value_or(engine::InputBindings{});
    };
    // Compares each answer for the kept name with the answer for the same name looked up as text,
    // then returns the kept one. The value is asked for by kept name first, so a stale binding
    // shows itself before the lookup by text has run.
    const auto read = [&](Input& input, const engine::InputAxisName& axis) {
        const float value = input.GetAxis(axis);
        EXPECT_EQ(value, input.GetAxis(axis.Name())) << axis.Name();
        EXPECT_EQ(input.GetButton(axis), input.GetButton(axis.Name())) << axis.Name();
        EXPECT_EQ(input.GetButtonDown(axis), input.GetButtonDown(axis.Name())) << axis.Name();
        EXPECT_EQ(input.GetButtonUp(axis), input.GetButtonUp(axis.Name())) << axis.Name();
        return value;
    };
    // "Jump" is asked for while it is unbound, which gets logged; the empty sink keeps those lines
    // out of the test's output.
    engine::Log::SetSink([](const engine::LogEntry&) {});
    Input input(bindings("Space", false));
    input.BeginFrame();
    input.Apply(InputEvent::KeyDown(SDL_SCANCODE_SPACE));
    input.Apply(InputEvent::KeyDown(SDL_SCANCODE_J));
    EXPECT_EQ(read(input, surprise), 1.0f);
    EXPECT_TRUE(input.GetButtonDown(surprise));
    EXPECT_EQ(read(input, jump), 0.0f) << "not bound yet";
    EXPECT_EQ(read(input, climb), 0.0f);

    // No event is applied between the two sets. Space and J are still held, so "Surprise" drops to
    // 0 as it moves to Return, and "Jump" reads 1 at once. Its down edge shows too, as J went down
    // in this same frame.
    input.SetBindings(bindings("Return", true));
    EXPECT_EQ(read(input, surprise), 0.0f) << "Space no longer surprises";
    EXPECT_FALSE(input.GetButtonDown(surprise));
    EXPECT_EQ(read(input, jump), 1.0f) << "Jump is bound now";
    EXPECT_TRUE(input.GetButtonDown(jump));

    // Holds Return and Up under bindings where "Surprise" means Space. The same kept names are now
    // asked of two Inputs in turn, so a binding remembered from one must not answer for the other.
    Input other(bindings("Space", false));
    other.BeginFrame();
    other.Apply(InputEvent::KeyDown(SDL_SCANCODE_RETURN));
    other.Apply(InputEvent::KeyDown(SDL_SCANCODE_UP));
    EXPECT_EQ(read(other, surprise), 0.0f) << "the other Input still surprises on Space";
    EXPECT_EQ(read(other, jump), 0.0f);
    EXPECT_EQ(read(other, climb), 1.0f);
    EXPECT_EQ(read(input, surprise), 0.0f) << "and the first still on Return";
    EXPECT_EQ(read(input, jump), 1.0f);

    // The move carries over the bindings and the held keys, J among them, so "Jump" still reads 1
    // in the new object.
    Input moved = std::move(input);
    EXPECT_EQ(read(moved, jump), 1.0f);
    moved.SetBindings(bindings("J", false));
    EXPECT_EQ(read(moved, jump), 0.0f) << "the new bindings have no Jump";
    EXPECT_EQ(read(moved, surprise), 1.0f) << "but surprise on the J it holds";
    // The assignment replaces both parts: "Surprise" is on Space again, and the keys held are
    // Return and Up. Hence "Surprise" reads 0 and "Climb" 1.
    moved = std::move(other);
    EXPECT_EQ(read(moved, surprise), 0.0f) << "given the other's bindings and state";
    EXPECT_EQ(read(moved, climb), 1.0f);
    EXPECT_EQ(read(moved, jump), 0.0f);

    // The optional gives its value a fixed place, so the Input emplaced after the reset has the
    // same address as the destroyed one. A kept name that knew its Input by address alone would
    // still look for Return and read 1.
    std::optional<Input> fresh(std::in_place, bindings("Return", true));
    fresh->BeginFrame();
    fresh->Apply(InputEvent::KeyDown(SDL_SCANCODE_RETURN));
    EXPECT_EQ(read(*fresh, surprise), 1.0f);
    fresh.reset();
    fresh.emplace(bindings("Space", false));
    fresh->BeginFrame();
    fresh->Apply(InputEvent::KeyDown(SDL_SCANCODE_RETURN));
    EXPECT_EQ(read(*fresh, surprise), 0.0f) << "a new Input in the old one's place";
    EXPECT_EQ(read(*fresh, jump), 0.0f);
    engine::Log::SetSink(nullptr);
}

// "Jump" is not in the test bindings and "Spcae" is no key's name. Such names are asked for every
// frame in practice, so a line for each query would flood the log.
TEST_F(InputTest, UnknownNamesReadZeroAndAreLoggedOnce) {
    engine::Log::SetSink([](const engine::LogEntry&) {});
    engine::Log::StartCapture();
    RunFrame({InputEvent::KeyDown(SDL_SCANCODE_SPACE)});
    // Asks for "Jump" six times through two different queries, and for "Spcae" three times. One
    // line each is expected, so the record of what was logged is shared between queries and lasts
    // beyond a single call.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(InputState.GetAxis("Jump"), 0.0f);
        EXPECT_FALSE(InputState.GetButtonDown("Jump"));
        EXPECT_FALSE(InputState.GetKey("Spcae"));
    }
    engine::Log::StopCapture();
    engine::Log::SetSink(nullptr);

    int jumpLines = 0;
    int keyLines = 0;
    for (const auto& entry : engine::Log::Captured()) {
        // The comparison adds 1 for a match and 0 otherwise. The quotes are part of the search, so
        // the name counts only where the message quotes it.
        jumpLines += entry.Message.find("\"Jump\"") != std::string::npos;
        keyLines += entry.Message.find("\"Spcae\"") != std::string::npos;
    }
    EXPECT_EQ(jumpLines, 1);
    EXPECT_EQ(keyLines, 1);
}

TEST_F(InputTest, PointerFollowsTheMouseAndTouches) {
    RunFrame({InputEvent::PointerMoved({5, 6})});
    EXPECT_EQ(InputState.PointerPosition(), Vector2(5, 6));
    EXPECT_FALSE(InputState.IsPointerDown());

    // A press carries its own position, so the pointer jumps to (10, 20) without a separate move
    // event.
    RunFrame({InputEvent::MouseDown(SDL_BUTTON_LEFT, {10, 20})});
    EXPECT_TRUE(InputState.IsPointerDown());
    EXPECT_TRUE(InputState.PointerWentDown());
    EXPECT_EQ(InputState.PointerPosition(), Vector2(10, 20));
    RunFrame({InputEvent::MouseUp(SDL_BUTTON_LEFT, {11, 21})});
    EXPECT_FALSE(InputState.IsPointerDown());
    EXPECT_TRUE(InputState.PointerWentUp());

    using Type = InputEvent::Type;
    // The pointer follows finger 1, the first one down: it ends at that finger's moved position,
    // not at finger 2's (300, 50).
    RunFrame({InputEvent::Finger(Type::FingerDown, 1, {100, 200}),
              InputEvent::Finger(Type::FingerDown, 2, {300, 50}),
              InputEvent::Finger(Type::FingerMove, 1, {110, 200})});
    // Stops the test on a wrong size, since the next line indexes the list.
    ASSERT_EQ(InputState.Touches().size(), 2u);
    EXPECT_EQ(InputState.Touches()[0].Position, Vector2(110, 200));
    EXPECT_EQ(InputState.PointerPosition(), Vector2(110, 200));
    EXPECT_TRUE(InputState.PointerWentDown());

    // Finger 1 lifts while finger 2 stays. The pointer therefore reports an up edge and is still
    // down in the same frame.
    RunFrame({InputEvent::Finger(Type::FingerUp, 1, {110, 200}),
              InputEvent::Finger(Type::FingerMove, 9, {0, 0})}); // unknown finger: ignored
    ASSERT_EQ(InputState.Touches().size(), 1u);
    EXPECT_EQ(InputState.Touches()[0].Id, 2);
    EXPECT_TRUE(InputState.IsPointerDown());
    EXPECT_TRUE(InputState.PointerWentUp());
}

TEST_F(InputTest, SdlEventsAreTranslatedAndNoiseIsDropped) {
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.keysym.scancode = SDL_SCANCODE_SPACE;
    SDL_Event repeat = down;
    repeat.key.repeat = 1;
    // F13 is a real SDL scancode that KeyNames has no name for, so the event has no button to
    // stand for.
    SDL_Event unnamed = down;
    unnamed.key.keysym.scancode = SDL_SCANCODE_F13;
    // SDL can send a mouse press made up from a touch, marked with this id. The touch also arrives
    // as a finger event, so taking both would count one tap twice.
    SDL_Event emulatedMouse{};
    emulatedMouse.type = SDL_MOUSEBUTTONDOWN;
    emulatedMouse.button.which = SDL_TOUCH_MOUSEID;
    emulatedMouse.button.button = SDL_BUTTON_LEFT;
    SDL_Event quit{};
    quit.type = SDL_QUIT;

    InputState.BeginFrame();
    EXPECT_TRUE(InputState.HandleEvent(down));
    // Starts a new frame so that the accepted press leaves the frame's edges and event list. What
    // remains can then only come from the four events that should be dropped.
    InputState.BeginFrame();
    EXPECT_FALSE(InputState.HandleEvent(repeat));
    EXPECT_FALSE(InputState.HandleEvent(unnamed));
    EXPECT_FALSE(InputState.HandleEvent(emulatedMouse));
    EXPECT_FALSE(InputState.HandleEvent(quit));
    EXPECT_TRUE(InputState.GetKey("Space"));
    EXPECT_FALSE(InputState.GetKeyDown("Space"));
    EXPECT_FALSE(InputState.IsPointerDown());
    EXPECT_TRUE(InputState.CurrentFrame().Events.empty());
}

// SDL gives touch positions as fractions of the window, so the window size has to be set before
// the event arrives: 0.5 * 800 = 400 and 0.25 * 600 = 150.
TEST_F(InputTest, SdlTouchesBecomeWindowPixels) {
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.touchId = 1;
    finger.tfinger.fingerId = 4;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    InputState.SetWindowSize({800, 600});
    InputState.BeginFrame();
    EXPECT_TRUE(InputState.HandleEvent(finger));
    ASSERT_EQ(InputState.Touches().size(), 1u);
    EXPECT_EQ(InputState.Touches()[0].Position, Vector2(400, 150));
}

// A 16-bit reading reaches one step further down than up. Dividing both ends by 32768 would leave
// full right just short of 1, and dividing both by 32767 would take full left just past -1.
TEST_F(InputTest, SdlAxisReadingsCoverTheFullRange) {
    EXPECT_FLOAT_EQ(engine::SdlEvents::AxisValue(32767), 1.0f);
    EXPECT_FLOAT_EQ(engine::SdlEvents::AxisValue(-32768), -1.0f);
    EXPECT_FLOAT_EQ(engine::SdlEvents::AxisValue(0), 0.0f);
}

TEST_F(InputTest, SdlControllerThatCannotBeOpenedIsLoggedAndSkipped) {
    engine::Log::SetSink([](const engine::LogEntry&) {});
    engine::Log::StartCapture();
    SDL_Event added{};
    added.type = SDL_CONTROLLERDEVICEADDED;
    // For an added controller SDL passes a device index here, not an instance id. No controller
    // can be opened at 42, so the event is refused and no pad appears.
    added.cdevice.which = 42;
    InputState.BeginFrame();
    EXPECT_FALSE(InputState.HandleEvent(added));
    engine::Log::StopCapture();
    engine::Log::SetSink(nullptr);
    EXPECT_TRUE(InputState.ConnectedGamepads().empty());
    EXPECT_TRUE(engine::Log::Contains("gamepad 42"));

    // SDL names a removed controller by instance id; one added by a script goes the same way.
    RunFrame({InputEvent::PadAdded(PAD)});
    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    removed.cdevice.which = PAD;
    EXPECT_TRUE(InputState.HandleEvent(removed));
    EXPECT_TRUE(InputState.ConnectedGamepads().empty());
}

TEST_F(InputTest, SdlControllerAtAMissingIndexIsLoggedAndSkipped) {
    // Opening a real index needs SDL's controller subsystem. Where it cannot start, the test is
    // skipped rather than failed.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        GTEST_SKIP() << "no game controller subsystem here: " << SDL_GetError();
    }
    engine::Log::SetSink([](const engine::LogEntry&) {});
    engine::Log::StartCapture();
    SDL_Event added{};
    added.type = SDL_CONTROLLERDEVICEADDED;
    // Valid indices run from 0 to the count minus 1, so this one is past the end however many
    // devices the machine has.
    added.cdevice.which = SDL_NumJoysticks() + 5;
    InputState.BeginFrame();
    // Kept for later, so that capture, sink and subsystem are all wound down before anything is
    // checked. SDL must still be running at this call, since the handler tries to open the device.
    const bool isTaken = InputState.HandleEvent(added);
    engine::Log::StopCapture();
    engine::Log::SetSink(nullptr);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);

    EXPECT_FALSE(isTaken);
    EXPECT_TRUE(InputState.ConnectedGamepads().empty());
    EXPECT_TRUE(engine::Log::Contains("cannot be opened"));
}
