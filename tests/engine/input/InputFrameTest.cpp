/*
 * Checks that a frame of input can be written as text, read back and replayed with the same
 * result. Input collects the events applied between one BeginFrame and the next, and CurrentFrame
 * hands them out together with the joystick state that the frame used. Replaying such a frame into
 * a second Input must give the same answers to each query as the live run gave. The remaining
 * tests cover damaged text, values out of range and numbers that JSON cannot hold.
 */
#include "engine/input/InputFrame.h"

#include "engine/input/Input.h"
#include "engine/input/TestBindings.h"

#include <cmath>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Input;
using engine::InputEvent;
using engine::InputFrame;
using Type = InputEvent::Type;

namespace {

// The values are picked to be hard on a text format: -1/3 and 0.1 have no exact binary form, 1e-7
// is very small, and the finger id is larger than 32 bits can hold. Rounding to a few digits or
// storing the id as an int would break the round trip.
InputFrame EveryKindOfEvent() {
    InputFrame frame;
    frame.JoystickValue = -1.0f / 3.0f;
    frame.IsJoystickActive = true;
    frame.Events = {
        InputEvent::KeyDown(SDL_SCANCODE_SPACE),
        InputEvent::KeyUp(SDL_SCANCODE_LSHIFT),
        InputEvent::MouseDown(SDL_BUTTON_LEFT, {12.5f, 0.1f}),
        InputEvent::MouseUp(SDL_BUTTON_RIGHT, {-3.0f, 1e-7f}),
        InputEvent::PointerMoved({640.25f, 359.75f}),
        InputEvent::Finger(Type::FingerDown, 1234567890123LL, {0.3f, 0.7f}),
        InputEvent::Finger(Type::FingerMove, 1234567890123LL, {0.31f, 0.69f}),
        InputEvent::Finger(Type::FingerUp, 1234567890123LL, {0.32f, 0.68f}),
        InputEvent::PadAdded(3),
        InputEvent::PadDown(3, SDL_CONTROLLER_BUTTON_DPAD_LEFT),
        InputEvent::PadUp(3, SDL_CONTROLLER_BUTTON_START),
        InputEvent::PadAxis(3, SDL_CONTROLLER_AXIS_LEFTX, 0.123456789f),
        InputEvent::PadAxis(3, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f),
        InputEvent::PadRemoved(3),
    };
    return frame;
}

// What the game could observe from an Input in one frame, for comparing two runs.
std::string Observe(const Input& input) {
    // Numbers are written with six decimals, so a smaller difference between two runs does not
    // show here. The exact comparison of whole frames covers that.
    std::string out;
    for (const char* axis : {"Horizontal", "Sprint", "Surprise", "Climb"}) {
        out += std::to_string(input.GetAxis(axis)) + std::to_string(input.GetButton(axis)) +
               std::to_string(input.GetButtonDown(axis)) + std::to_string(input.GetButtonUp(axis));
    }
    for (const char* key : {"Space", "P", "Escape", "MouseLeft", "GamepadA"}) {
        out += std::to_string(input.GetKey(key)) + std::to_string(input.GetKeyDown(key)) +
               std::to_string(input.GetKeyUp(key));
    }
    out += " h=" + std::to_string(input.HorizontalValue());
    out += " p=" + std::to_string(input.PointerPosition().x) + "," +
           std::to_string(input.PointerPosition().y) + std::to_string(input.IsPointerDown()) +
           std::to_string(input.PointerWentDown()) + std::to_string(input.Touches().size());
    return out;
}

} // namespace

TEST(InputFrame, TextRoundTripKeepsEveryEventBitForBit) {
    const InputFrame original = EveryKindOfEvent();
    const std::string text = original.ToText();
    auto parsed = InputFrame::FromText(text);
    ASSERT_TRUE(parsed.IsOk()) << parsed.Error;
    EXPECT_EQ(*parsed.Frame, original) << text;
    // Writing the parsed frame again must give the same text, so the format has one fixed form for
    // a given frame.
    EXPECT_EQ(parsed.Frame->ToText(), text);
    EXPECT_NE(text.find("\"GamepadDPadLeft\""), std::string::npos) << "buttons are written by name";
}

TEST(InputFrame, ReplayedFramesReproduceWhatTheGameSaw) {
    using Frame = std::vector<InputEvent>;
    // Each inner list is one frame. The awkward cases are a key pressed and released within one
    // frame, a pad removed while its stick and button are still held, and a last frame with no
    // events, where things held down must stay held.
    const std::vector<Frame> session = {
        {InputEvent::PadAdded(5), InputEvent::KeyDown(SDL_SCANCODE_LEFT)},
        {InputEvent::KeyDown(SDL_SCANCODE_LSHIFT), InputEvent::KeyDown(SDL_SCANCODE_SPACE),
         InputEvent::KeyUp(SDL_SCANCODE_SPACE)},
        {InputEvent::PadAxis(5, SDL_CONTROLLER_AXIS_LEFTX, 0.65f),
         InputEvent::PadDown(5, SDL_CONTROLLER_BUTTON_A)},
        {InputEvent::MouseDown(SDL_BUTTON_LEFT, {40, 50}), InputEvent::PadRemoved(5)},
        {InputEvent::Finger(Type::FingerDown, 2, {7, 8}), InputEvent::KeyUp(SDL_SCANCODE_LEFT)},
        {},
    };
    Input live(engine::testing::MakeTestBindings());
    std::vector<std::string> recorded;
    std::vector<std::string> seenLive;
    for (size_t f = 0; f < session.size(); ++f) {
        // The order matters: the frame is opened, its events are applied, and then it is observed
        // and recorded before the next BeginFrame starts a new one.
        live.BeginFrame();
        for (const auto& e : session[f]) {
            live.Apply(e);
        }
        seenLive.push_back(Observe(live));
        recorded.push_back(live.CurrentFrame().ToText());
        // Set after the frame was recorded, so it belongs to the following one: the active 0.25
        // set at f = 1 is what the frame at f = 2 sees and records. Setting it before the
        // recording would blur which frame the drag belongs to.
        live.SetVirtualJoystick(0.25f * static_cast<float>(f),
                                f % 2 == 1); // a drag, read next frame
    }

    // Starts from nothing but the same bindings and is never given a joystick directly, so the
    // drags have to come out of the recorded frames.
    Input replayed(engine::testing::MakeTestBindings());
    for (size_t f = 0; f < recorded.size(); ++f) {
        auto frame = InputFrame::FromText(recorded[f]);
        ASSERT_TRUE(frame.IsOk()) << frame.Error;
        // Frames must be replayed in order from the first, because held keys and pad state carry
        // over from one to the next.
        replayed.ReplayFrame(*frame.Frame);
        EXPECT_EQ(Observe(replayed), seenLive[f]) << "frame " << f + 1;
        // A replay records itself again, and that recording must equal the one it was fed.
        EXPECT_EQ(replayed.CurrentFrame(), *frame.Frame) << "frame " << f + 1;
    }
}

TEST(InputFrame, ARecordingIsOneFramePerLine) {
    InputFrame quiet;
    const std::vector<InputFrame> frames = {EveryKindOfEvent(), quiet, EveryKindOfEvent()};
    // The newline added at the end must not be read as a further, empty frame, since exactly three
    // are expected back.
    auto parsed = InputFrame::ManyFromText(InputFrame::ManyToText(frames) + "\n");
    ASSERT_TRUE(parsed.IsOk()) << parsed.Error;
    EXPECT_EQ(*parsed.Frames, frames);

    auto broken = InputFrame::ManyFromText(quiet.ToText() + "\n{\"events\": [{}]}\n");
    EXPECT_FALSE(broken.IsOk());
    EXPECT_EQ(broken.Error, "line 2: input frame: event #1: needs a \"type\"");
}

TEST(InputFrame, BadTextIsAnErrorWithThePlace) {
    // Each row gives a bad text and the whole message expected. In the first, a JSON value
    // starting with "n" can only be null, so reading stops at the "o" in column 2. A key such as
    // "Space" is accepted without a device, which lets the fourth-last kind of mistake, a pad
    // button with no device, be told apart. When several events are listed, the good ones before
    // the bad one still count towards its number.
    const struct {
        const char* Text;
        const char* Error;
    } cases[] = {
        {"not json", "input frame: parse error at line 1, column 2: syntax error while parsing "
                     "value - invalid literal; last read: 'no'"},
        {"[]", "input frame: not a JSON object"},
        {R"({"joystick": {"value": 0.5}, "events": []})",
         R"(input frame: joystick needs "value" and "active")"},
        {R"({"events": {}})", R"(input frame: needs an "events" list)"},
        {R"({"events": [{"type": "ButtonDown", "button": "Space"}, {"type": "Jump"}]})",
         R"(input frame: event #2: unknown type "Jump")"},
        {R"({"events": [{"type": "ButtonDown", "button": "Spcae"}]})",
         R"(input frame: event #1: unknown key name "Spcae")"},
        {R"({"events": [{"type": "ButtonDown", "button": "GamepadA"}]})",
         R"(input frame: event #1: needs an integer "device")"},
        {R"({"events": [{"type": "PointerMove", "x": 1}]})",
         R"(input frame: event #1: needs a number "y")"},
        {R"({"events": [{"type": "GamepadAxis", "device": 1, "axis": "GamepadA", "value": 1}]})",
         R"(input frame: event #1: unknown gamepad axis name "GamepadA")"},
        {R"({"events": [7]})", R"(input frame: event #1: needs a "type")"},
    };
    for (const auto& c : cases) {
        auto parsed = InputFrame::FromText(c.Text);
        EXPECT_FALSE(parsed.IsOk()) << c.Text;
        EXPECT_EQ(parsed.Error, c.Error) << c.Text;
    }
}

// A recording is plain text that may have been edited, so values no device would send can reach a
// replay. They must be limited or ignored without disturbing the good events beside them.
TEST(InputFrame, ReplayingHostileValuesStaysInRange) {
    Input input(engine::testing::MakeTestBindings());
    InputFrame frame;
    frame.JoystickValue = 40.0f;
    frame.IsJoystickActive = true;
    InputEvent noSuchAxis = InputEvent::PadAxis(1, SDL_CONTROLLER_AXIS_LEFTX, 1.0f);
    // Overwritten after construction, because PadAxis takes SDL's enum and the field can hold any
    // number.
    noSuchAxis.Axis = 99;
    InputEvent noSuchKey = InputEvent::KeyDown(SDL_SCANCODE_A);
    noSuchKey.Button.Code = 100000; // no scancode: held as an int, never as the enum
    frame.Events = {InputEvent::PadAdded(1),
                    InputEvent::PadAxis(1, SDL_CONTROLLER_AXIS_LEFTY, -9.0f), noSuchAxis,
                    InputEvent::PadDown(1, static_cast<SDL_GameControllerButton>(-4)), noSuchKey};
    input.ReplayFrame(frame);
    // The joystick value of 40 comes out as 1, the end of the range.
    EXPECT_FLOAT_EQ(input.HorizontalValue(), 1.0f);
    // The stick's -9 comes out as +1: its sign is turned round for this axis and its size is cut
    // to the range.
    EXPECT_FLOAT_EQ(input.GetAxis("Climb"), 1.0f);
}

TEST(InputFrame, EventsWithBrokenNumbersAreNeverRecorded) {
    // JSON has no NaN or infinity: such a value would be written as null, which no replay
    // reads back. A device's broken number is no event at all.
    Input input(engine::testing::MakeTestBindings());
    input.BeginFrame();
    // One broken coordinate is enough to drop the event, although the other one is good.
    input.Apply(InputEvent::PointerMoved({NAN, 10.0f}));
    // The pad is added first, so the infinite reading that follows comes from a pad that is
    // present.
    input.Apply(InputEvent::PadAdded(1));
    input.Apply(InputEvent::PadAxis(1, SDL_CONTROLLER_AXIS_LEFTX, INFINITY));
    input.Apply(InputEvent::KeyDown(SDL_SCANCODE_SPACE));
    const InputFrame frame = input.CurrentFrame();
    // Four events went in and two are left, the added pad and the key, in the order they were
    // applied.
    ASSERT_EQ(frame.Events.size(), 2u);
    EXPECT_EQ(frame.Events[1], InputEvent::KeyDown(SDL_SCANCODE_SPACE));
    EXPECT_EQ(frame.ToText().find("null"), std::string::npos) << frame.ToText();
    EXPECT_TRUE(InputFrame::FromText(frame.ToText()).IsOk());
}
