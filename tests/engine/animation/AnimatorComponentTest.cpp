/*
 * Runs animators on real scene objects, stepping an engine that has the animation system, and
 * checks what reaches transforms, sprites, labels and other coloured visuals. Controllers come
 * from small JSON texts or an asset file; a test sets parameters or changes the scene, steps some
 * frames and reads the objects back. Much of it concerns what an animator remembers between frames
 * (found objects, current tracks, parameter places) and that this never shows as a stale write.
 * Two long tests drive a bare animator instance with a recording target alongside and compare
 * both, frame by frame.
 */
#include "support/EngineFixture.h"

#include "engine/animation/AnimatedVisual.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorControllerLoader.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/text/TextLabel.h"

#include "FakeAnimationTarget.h"

#include <bit>
#include <cstdint>

using namespace engine;

namespace {

// The smallest visual an animator can colour: it only stores the colour, so a test can set it as
// game code would and read back what was written. It starts opaque white.
struct Tinted : Component, AnimatedVisual {
    Color Tint = Color::White();
    Color GetAnimatedColor() const override { return Tint; }
    void SetAnimatedColor(const Color& c) override { Tint = c; }
};

// A sheet of three frames, "a", "b" and "c", side by side.
std::shared_ptr<const SpriteAtlas> FramesABC() {
    auto parsed = SpriteAtlas::Parse(R"({"frames": [{"name": "a", "rect": [0, 0, 4, 4]},
                                                    {"name": "b", "rect": [4, 0, 4, 4]},
                                                    {"name": "c", "rect": [8, 0, 4, 4]}]})",
                                     nullptr);
    // Returns null instead of asserting, because a test assertion that stops the test cannot be
    // used in a function with a result. Callers check the pointer before they use it.
    if (!parsed.IsOk()) {
        return nullptr;
    }
    return std::make_shared<const SpriteAtlas>(std::move(parsed).Value());
}

// The base set-up runs first, since the animation system is added to the engine it prepares. With
// that system in place, each Step also advances the enabled animators; a test can still move one
// by hand through Advance.
class AnimatorComponentTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Eng().AddSystem(std::make_unique<AnimationSystem>());
    }
};

TEST_F(AnimatorComponentTest, DrivesChildrenByPathAndReadsClipLengths) {
    auto loaded = animation::AnimatorControllerLoader::FromFile(
        std::string(CANDY_SOURCE_ASSETS) + "/animation/loading_cover.controller.json");
    ASSERT_TRUE(loaded.IsOk()) << loaded.Error;

    GameObject& cover = GetScene().CreateObject("Cover");
    Tinted& tint = cover.AddComponent<Tinted>();
    Animator& animator = cover.AddComponent<Animator>();
    animator.SetController(loaded.Controller);
    EXPECT_GT(animator.ClipCount(), 0);
    EXPECT_GT(animator.ClipLength(0), 0.0f);
    // An index past the last clip gives a length of 0, so callers need not check the range first.
    EXPECT_EQ(animator.ClipLength(99), 0.0f);

    Step(10);
    EXPECT_FLOAT_EQ(tint.Tint.a, 1.0f);
    animator.SetTrigger("FadeOut");
    // With the time scale at 0 the thirty frames pass without game time, so the alpha read next is
    // the one the fade is held at. The trigger is set before the pause and must still work after
    // it. At 60 frames a second the 240 frames that follow give the fade four seconds to finish.
    Eng().GetClock().SetTimeScale(0.0f);
    Step(30);
    const float frozen = tint.Tint.a;
    Eng().GetClock().SetTimeScale(1.0f);
    Step(240);
    EXPECT_LT(tint.Tint.a, frozen) << "the fade runs on game time";
    EXPECT_NEAR(tint.Tint.a, 0.0f, 1e-4);

    animator.SetFloat("NoSuchParameter", 1.0f);
    // The second call is what tests the rule: a name that is looked up in vain on every frame
    // would otherwise fill the log.
    animator.SetFloat("NoSuchParameter", 2.0f);
    int lines = 0;
    for (const LogEntry& e : Log::Captured()) {
        lines += e.Message.find("NoSuchParameter") != std::string::npos;
    }
    EXPECT_EQ(lines, 1) << "an unknown parameter is logged once";
}

TEST_F(AnimatorComponentTest, AnimatesWhatIsThereNowAfterVisualsComeAndGo) {
    // The shown cover is held opaque every frame, whatever visual the object carries at the
    // time: one added after the animator first ran, then, once that one is gone, the next.
    auto loaded = animation::AnimatorControllerLoader::FromFile(
        std::string(CANDY_SOURCE_ASSETS) + "/animation/loading_cover.controller.json");
    ASSERT_TRUE(loaded.IsOk()) << loaded.Error;
    GameObject& cover = GetScene().CreateObject("Cover");
    Animator& animator = cover.AddComponent<Animator>();
    animator.SetController(loaded.Controller);
    Step(5);
    Tinted& first = cover.AddComponent<Tinted>();
    // An alpha away from 1 makes sure that the 1 read after the step was written by the animator
    // and is not the visual's starting colour.
    first.Tint.a = 0.25f;
    Step();
    EXPECT_EQ(first.Tint.a, 1.0f) << "the visual added later is animated";
    Destroy(first);
    // A frame passes between the destruction and the new visual, so the old one is gone before its
    // replacement arrives. The reference to the first must not be used from here on.
    Step();
    Tinted& second = cover.AddComponent<Tinted>();
    second.Tint.a = 0.75f;
    Step();
    EXPECT_EQ(second.Tint.a, 1.0f) << "and so is the one that replaced it";
}

TEST_F(AnimatorComponentTest, ATrackFollowsTheChildThatNowHasItsPath) {
    // The animator remembers which object a path led to; once that one is gone, the next child
    // of that name is the one driven, and the object itself is driven throughout.
    auto loaded = animation::AnimatorControllerLoader::FromString(R"({
        "clips": [{"name": "Hold", "tracks": [
            {"path": "Icon", "property": "position.x", "keys": [{"time": 0, "value": 3}]},
            {"property": "position.y", "keys": [{"time": 0, "value": 5}]}]}],
        "states": [{"name": "Hold", "clip": "Hold"}]})",
                                                                  "path-test");
    ASSERT_TRUE(loaded.IsOk()) << loaded.Error;
    GameObject& candy = GetScene().CreateObject("Candy");
    GameObject& first = GetScene().CreateObject("Icon", &candy.GetTransform());
    Animator& animator = candy.AddComponent<Animator>();
    animator.SetController(loaded.Controller);
    Step(3);
    EXPECT_FLOAT_EQ(first.GetTransform().LocalPosition().x, 3.0f);

    Destroy(first);
    Step(3); // nothing at the path for a while: reported, not a crash
    GameObject& second = GetScene().CreateObject("Icon", &candy.GetTransform());
    // One frame is enough: the failed lookups of the frames before must not keep the animator from
    // finding a child that has just appeared.
    Step();
    EXPECT_FLOAT_EQ(second.GetTransform().LocalPosition().x, 3.0f);
    // The second track has no path and so drives the animator's own object. A child missing for
    // the first track must not stop the tracks after it.
    EXPECT_FLOAT_EQ(candy.GetTransform().LocalPosition().y, 5.0f);
    int lines = 0;
    for (const LogEntry& e : Log::Captured()) {
        lines += e.Message.find("no child at 'Icon'") != std::string::npos;
    }
    // The child was missing for three frames, yet one line is expected.
    EXPECT_EQ(lines, 1) << "a missing child is reported once";
}

TEST_F(AnimatorComponentTest, AControllerSetAgainLooksItsObjectsUpAfresh) {
    // While the child a path led to lives, the animator keeps driving it, even once another
    // child has taken its name; a controller set again (the same one) starts from the paths.
    auto loaded = animation::AnimatorControllerLoader::FromString(R"({
        "clips": [{"name": "Hold", "tracks": [
            {"path": "Icon", "property": "position.x", "keys": [{"time": 0, "value": 3}]},
            {"property": "position.y", "keys": [{"time": 0, "value": 5}]}]}],
        "states": [{"name": "Hold", "clip": "Hold"}]})",
                                                                  "again-test");
    ASSERT_TRUE(loaded.IsOk()) << loaded.Error;
    GameObject& candy = GetScene().CreateObject("Candy");
    GameObject& first = GetScene().CreateObject("Icon", &candy.GetTransform());
    Animator& animator = candy.AddComponent<Animator>();
    animator.SetController(loaded.Controller);
    Step(2);
    ASSERT_FLOAT_EQ(first.GetTransform().LocalPosition().x, 3.0f);

    // A rename adds and removes nothing, so the animator has no reason to look the path up again
    // and keeps the object it found.
    first.Name = "Old";
    GameObject& second = GetScene().CreateObject("Icon", &candy.GetTransform());
    // Back to the origin, so that the 3 read after the step is a new write and not the one left
    // from the frames before.
    first.GetTransform().SetLocalPosition({});
    Step();
    EXPECT_FLOAT_EQ(first.GetTransform().LocalPosition().x, 3.0f) << "the child it drove";
    EXPECT_FLOAT_EQ(second.GetTransform().LocalPosition().x, 0.0f);

    // The same controller pointer is given on purpose: setting it must still drop the objects
    // found so far. Both positions are cleared first, so a 0 afterwards means that nothing was
    // written and a 5 that the candy's own track ran again.
    animator.SetController(loaded.Controller);
    first.GetTransform().SetLocalPosition({});
    candy.GetTransform().SetLocalPosition({});
    Step();
    EXPECT_FLOAT_EQ(second.GetTransform().LocalPosition().x, 3.0f) << "the child now at 'Icon'";
    EXPECT_FLOAT_EQ(first.GetTransform().LocalPosition().x, 0.0f) << "left alone";
    EXPECT_FLOAT_EQ(candy.GetTransform().LocalPosition().y, 5.0f) << "and itself, as before";
}

TEST_F(AnimatorComponentTest, HeldValuesFollowTheStateBackAndForth) {
    // Clips of one key each hold a value; switching states over and over, every frame shows the
    // current state's, never the one before (the animator keeps its current clip's tracks).
    auto loaded = animation::AnimatorControllerLoader::FromString(R"({
        "parameters": [{"name": "Open", "type": "bool"}],
        "clips": [
          {"name": "Shut", "tracks": [{"property": "position.x", "keys": [{"time": 0, "value": 1}]},
                                      {"property": "active", "path": "Lid",
                                       "keys": [{"time": 0, "value": true}]}]},
          {"name": "Open", "tracks": [{"property": "position.x", "keys": [{"time": 0, "value": 2}]},
                                      {"property": "active", "path": "Lid",
                                       "keys": [{"time": 0, "value": false}]}]}],
        "states": [{"name": "Shut", "clip": "Shut"}, {"name": "Open", "clip": "Open"}],
        "transitions": [
          {"from": "Shut", "to": "Open", "conditions": [{"parameter": "Open", "op": "true"}]},
          {"from": "Open", "to": "Shut", "conditions": [{"parameter": "Open", "op": "false"}]}]})",
                                                                  "held-test");
    ASSERT_TRUE(loaded.IsOk()) << loaded.Error;
    GameObject& box = GetScene().CreateObject("Box");
    GameObject& lid = GetScene().CreateObject("Lid", &box.GetTransform());
    Animator& animator = box.AddComponent<Animator>();
    animator.SetController(loaded.Controller);
    for (int round = 0; round < 3; ++round) {
        animator.SetBool("Open", false);
        // Two frames leave room for the state change and for the new clip's write. Held values are
        // not blended, which is why they are compared exactly: 1 with the lid on, 2 with the lid
        // off.
        Step(2);
        EXPECT_EQ(box.GetTransform().LocalPosition().x, 1.0f) << "round " << round;
        EXPECT_TRUE(lid.ActiveSelf()) << "round " << round;
        animator.SetBool("Open", true);
        Step(2);
        EXPECT_EQ(box.GetTransform().LocalPosition().x, 2.0f) << "round " << round;
        EXPECT_FALSE(lid.ActiveSelf()) << "round " << round;
    }
}

// A scale track holds a factor for the size the object had before it was animated. If the factor
// were applied to the current scale instead, the shrink would multiply up frame after frame; if it
// replaced the scale, a candy of size 0.45 would jump to 1.
TEST_F(AnimatorComponentTest, ScaleTracksScaleTheObjectsOwnSizeInsteadOfReplacingIt) {
    auto loaded = animation::AnimatorControllerLoader::FromString(R"({
        "parameters": [{"name": "Shrink", "type": "trigger"}],
        "clips": [
          {"name": "Idle", "tracks": [{"property": "scale.x", "keys": [{"time": 0, "value": 1}]},
                                      {"property": "scale.y", "keys": [{"time": 0, "value": 1}]}]},
          {"name": "Shrink", "length": 0.5, "tracks": [
            {"property": "scale.x", "keys": [{"time": 0, "value": 1}, {"time": 0.5, "value": 0}]},
            {"path": "Icon", "property": "scale.y",
             "keys": [{"time": 0, "value": 2}, {"time": 0.5, "value": 2}]}]}],
        "states": [{"name": "Idle", "clip": "Idle"},
                   {"name": "Shrink", "clip": "Shrink", "loop": false}],
        "transitions": [{"from": "Idle", "to": "Shrink",
                         "conditions": [{"parameter": "Shrink"}]}]})",
                                                                  "scale-test");
    ASSERT_TRUE(loaded.IsOk()) << loaded.Error;
    GameObject& candy = GetScene().CreateObject("Candy");
    candy.GetTransform().SetLocalScale({0.45f, 0.45f, 1.0f});
    GameObject& icon = GetScene().CreateObject("Icon", &candy.GetTransform());
    icon.GetTransform().SetLocalScale({0.6f, 0.6f, 1.0f});
    Animator& animator = candy.AddComponent<Animator>();
    animator.SetController(loaded.Controller);

    Step(10);
    EXPECT_FLOAT_EQ(candy.GetTransform().LocalScale().x, 0.45f) << "a scale of 1 keeps its size";
    EXPECT_FLOAT_EQ(candy.GetTransform().LocalScale().y, 0.45f);
    animator.SetTrigger("Shrink");
    Step(15); // a quarter of a second
    // After 15 of 30 frames the factor is about 0.5, and 0.45 * 0.5 = 0.225. The scale falls by
    // 0.015 a frame, so the tolerance of 0.02 allows the clip to be one frame ahead or behind, but
    // not two.
    EXPECT_NEAR(candy.GetTransform().LocalScale().x, 0.225f, 0.02f) << "half of its own size";
    // The child keeps its own base size: a factor of 2 on 0.6 gives 1.2, whatever the parent's
    // scale is.
    EXPECT_FLOAT_EQ(icon.GetTransform().LocalScale().y, 1.2f) << "twice the child's own size";
    EXPECT_FLOAT_EQ(icon.GetTransform().LocalScale().x, 0.6f) << "an axis not animated stays";
    Step(30);
    // 45 frames are 0.75 seconds, past the clip's half second. As the state does not loop, the
    // last key holds and the factor stays 0; a looping state would be back at about half size.
    EXPECT_FLOAT_EQ(candy.GetTransform().LocalScale().x, 0.0f);
}

TEST_F(AnimatorComponentTest, AHeldSpriteFrameComesBackWhateverChangedTheSprite) {
    // The animator leaves a frame it already shows alone; whatever else changes the sprite,
    // its sheet or its frame, the held frame is shown again in the next update.
    auto loaded = animation::AnimatorControllerLoader::FromString(R"({
        "clips": [{"name": "Hold", "tracks": [
            {"property": "sprite", "keys": [{"time": 0, "value": "open"}]}]}],
        "states": [{"name": "Hold", "clip": "Hold"}]})",
                                                                  "frame-test");
    ASSERT_TRUE(loaded.IsOk()) << loaded.Error;
    const char* sheet = R"({"frames": [{"name": "open", "rect": [0, 0, 4, 4]},
                                       {"name": "shut", "rect": [4, 0, 4, 4]}]})";
    auto first = SpriteAtlas::Parse(sheet, nullptr);
    // The same text parsed twice gives two sheets with equal frame names but frames at different
    // addresses. The checks compare addresses, so they can tell which sheet a shown frame belongs
    // to.
    auto second = SpriteAtlas::Parse(sheet, nullptr);
    ASSERT_TRUE(first.IsOk() && second.IsOk());
    auto firstSheet = std::make_shared<const SpriteAtlas>(std::move(first).Value());
    auto secondSheet = std::make_shared<const SpriteAtlas>(std::move(second).Value());

    GameObject& door = GetScene().CreateObject("Door");
    SpriteRenderer& sprite = door.AddComponent<SpriteRenderer>();
    sprite.Frames.Value = firstSheet;
    Animator& animator = door.AddComponent<Animator>();
    animator.SetController(loaded.Controller);
    Step(3);
    EXPECT_EQ(sprite.Sprite.Value.get(), firstSheet->Find("open"));

    ASSERT_TRUE(sprite.SetAnimatedFrame("shut"));
    Step();
    EXPECT_EQ(sprite.Sprite.Value.get(), firstSheet->Find("open")) << "after another frame";

    Sprite plain;
    sprite.SetSprite(plain);
    Step();
    EXPECT_EQ(sprite.Sprite.Value.get(), firstSheet->Find("open")) << "after another sprite";

    // The sprite still shows a frame called "open" here, but from the old sheet. Comparing names
    // alone would leave it in place, so a change of sheet has to count as well.
    sprite.Frames.Value = secondSheet;
    Step();
    EXPECT_EQ(sprite.Sprite.Value.get(), secondSheet->Find("open")) << "after another sheet";

    sprite.Frames.Value = firstSheet;
    // This pointer shares ownership of the whole sheet while pointing at one frame inside it, so
    // the frame stays valid as long as the sprite holds it. It sets the sprite directly, without
    // going through SetAnimatedFrame.
    sprite.Sprite.Value = std::shared_ptr<const Sprite>(firstSheet, firstSheet->Find("shut"));
    Step();
    EXPECT_EQ(sprite.Sprite.Value.get(), firstSheet->Find("open")) << "after a frame set by hand";
    // Two more frames without outside changes: leaving alone a frame that is already shown must
    // not lose it.
    Step(2);
    EXPECT_EQ(sprite.Sprite.Value.get(), firstSheet->Find("open"));
}

// Loads a controller from JSON text. A failed load marks the test as failed here, with the
// loader's message, but does not stop it. The result is shared and constant, so several animators
// and bare instances can run from one controller.
std::shared_ptr<const animation::AnimatorController> ControllerOf(std::string_view text) {
    auto loaded = animation::AnimatorControllerLoader::FromString(text, "test.json");
    EXPECT_TRUE(loaded.IsOk()) << loaded.Error;
    return loaded.Controller;
}

// Counts the captured log messages that contain the fragment. The count covers what was logged up
// to the call, so a later check in the same test expects the earlier lines too.
int LinesAbout(std::string_view fragment) {
    int lines = 0;
    for (const LogEntry& e : Log::Captured()) {
        lines += e.Message.find(fragment) != std::string::npos;
    }
    return lines;
}

// Made on an object when it is switched on: a structure change in the middle of a clip.
struct AddsAGlowWhenSwitchedOn : Component {
    GameObject* Glow = nullptr;
    void OnEnable() override {
        // The pointer is null until the test fills it in, and OnEnable may run before that. The
        // second check keeps one visual on the glow however often the object is switched on, as a
        // looping clip would do. The new visual starts at alpha 0, so a later 0.5 can only come
        // from the track.
        if (Glow && !Glow->GetComponent<Tinted>()) {
            Glow->AddComponent<Tinted>().Tint.a = 0.0f;
        }
    }
};

TEST_F(AnimatorComponentTest, HeldColoursComeBackAfterGameCodeChangesThem) {
    // A clip holding one channel writes it every frame into sprites, labels and other visuals
    // alike, whatever game code set in between, and leaves the other channels as they are.
    auto loaded = animation::AnimatorControllerLoader::FromString(R"({
        "clips": [{"name": "Hold", "tracks": [
            {"property": "color.a", "keys": [{"time": 0, "value": 0.5}]},
            {"path": "Label", "property": "color.r", "keys": [{"time": 0, "value": 0.25}]},
            {"path": "Tint", "property": "color.g", "keys": [{"time": 0, "value": 0.75}]}]}],
        "states": [{"name": "Hold", "clip": "Hold"}]})",
                                                                  "colour-test");
    ASSERT_TRUE(loaded.IsOk()) << loaded.Error;
    GameObject& bubble = GetScene().CreateObject("Bubble");
    SpriteRenderer& sprite = bubble.AddComponent<SpriteRenderer>();
    TextLabel& label =
        GetScene().CreateObject("Label", &bubble.GetTransform()).AddComponent<TextLabel>();
    Tinted& tint = GetScene().CreateObject("Tint", &bubble.GetTransform()).AddComponent<Tinted>();
    Animator& animator = bubble.AddComponent<Animator>();
    animator.SetController(loaded.Controller);
    Step(2);
    EXPECT_EQ(sprite.Color.a, 0.5f);
    EXPECT_EQ(label.Color.r, 0.25f);
    EXPECT_EQ(tint.Tint.g, 0.75f);

    for (int round = 0; round < 3; ++round) {
        // A different value each round: 0.1, 0.2, then 0.3. If the animator wrote back a whole
        // remembered colour instead of its one channel, the other channels would show the round
        // before.
        const float other = 0.1f * static_cast<float>(round + 1);
        sprite.Color = {other, other, other, 1.0f};
        label.Color = {1.0f, other, other, other};
        tint.Tint = {other, 0.0f, other, other};
        Step();
        // Exact comparison works because 0.5, 0.25 and 0.75 have exact binary forms and a single
        // key is not blended.
        EXPECT_EQ(sprite.Color.a, 0.5f) << "round " << round;
        EXPECT_EQ(label.Color.r, 0.25f) << "round " << round;
        EXPECT_EQ(tint.Tint.g, 0.75f) << "round " << round;
        EXPECT_EQ(sprite.Color.r, other) << "round " << round;
        EXPECT_EQ(sprite.Color.b, other) << "round " << round;
        EXPECT_EQ(label.Color.g, other) << "round " << round;
        EXPECT_EQ(label.Color.a, other) << "round " << round;
        EXPECT_EQ(tint.Tint.r, other) << "round " << round;
        EXPECT_EQ(tint.Tint.a, other) << "round " << round;
    }
}

TEST_F(AnimatorComponentTest, AnObjectSwitchedOnByAClipIsFollowedByWhatItMadeInTheSameFrame) {
    // A tenth of a second in, the clip switches the lid on, whose component gives the glow a
    // visual; the glow's track comes after and colours that visual in the same frame.
    auto loaded = animation::AnimatorControllerLoader::FromString(R"({
        "clips": [{"name": "Open", "length": 1, "tracks": [
            {"path": "Lid", "property": "active",
             "keys": [{"time": 0, "value": false}, {"time": 0.1, "value": true}]},
            {"path": "Glow", "property": "color.a", "keys": [{"time": 0, "value": 0.5}]}]}],
        "states": [{"name": "Open", "clip": "Open"}]})",
                                                                  "switch-test");
    ASSERT_TRUE(loaded.IsOk()) << loaded.Error;
    GameObject& box = GetScene().CreateObject("Box");
    GameObject& lid = GetScene().CreateObject("Lid", &box.GetTransform());
    GameObject& glow = GetScene().CreateObject("Glow", &box.GetTransform());
    // Switched off before the component is added, so that OnEnable first runs when the clip turns
    // the lid on and not while the test is still setting up.
    lid.SetActive(false);
    lid.AddComponent<AddsAGlowWhenSwitchedOn>().Glow = &glow;
    Animator& animator = box.AddComponent<Animator>();
    animator.SetController(loaded.Controller);
    // Three frames are 0.05 seconds, half the time to the key at 0.1, so the lid is still off. The
    // glow track already runs and finds nothing to colour: over three frames that gives one log
    // line.
    Step(3);
    ASSERT_FALSE(lid.ActiveSelf());
    ASSERT_EQ(glow.GetComponent<Tinted>(), nullptr);
    EXPECT_EQ(LinesAbout("nothing to colour at 'Glow'"), 1) << "before it has a visual";
    // Stops right after the frame that switches the lid on, so the checks below see that very
    // frame. The limit of 30 frames, half a second, ends the loop if the key never takes effect.
    for (int frame = 0; frame < 30 && !lid.ActiveSelf(); ++frame) {
        Step();
    }
    ASSERT_TRUE(lid.ActiveSelf());
    Tinted* made = glow.GetComponent<Tinted>();
    ASSERT_NE(made, nullptr);
    // The visual came into being while the clip's tracks were being written. What the animator had
    // remembered about the glow was out of date by then, and the track after the lid's must still
    // reach the new visual in this frame.
    EXPECT_EQ(made->Tint.a, 0.5f) << "coloured in the frame it was made";
}

TEST_F(AnimatorComponentTest, SampledTracksWriteWhatTheClipSamplesAcrossLoopsAndStates) {
    // An animator on an object writes, frame by frame, the bits an instance of the same
    // controller samples for a recording target: through loops, state changes and restarts,
    // with game code moving the object in between, advanced by the animation system or by hand.
    const auto controller = ControllerOf(R"({
        "parameters": [{"name": "Fast", "type": "bool"}],
        "clips": [
          {"name": "Walk", "length": 0.7, "tracks": [
            {"property": "position.x", "keys": [{"time": 0, "value": 0}, {"time": 0.2, "value": 3},
                                                {"time": 0.35, "value": -1}, {"time": 0.6, "value": 2}]},
            {"property": "sprite", "keys": [{"time": 0, "value": "a"}, {"time": 0.25, "value": "b"},
                                            {"time": 0.5, "value": "c"}]}]},
          {"name": "Run", "length": 0.3, "tracks": [
            {"property": "position.x", "keys": [{"time": 0.05, "value": 1}, {"time": 0.15, "value": 4},
                                                {"time": 0.3, "value": 1}]},
            {"property": "sprite", "keys": [{"time": 0, "value": "c"}, {"time": 0.1, "value": "a"},
                                            {"time": 0.2, "value": "b"}]}]}],
        "states": [{"name": "Walk", "clip": "Walk"}, {"name": "Run", "clip": "Run", "speed": 1.7}],
        "transitions": [
          {"from": "Walk", "to": "Run", "conditions": [{"parameter": "Fast", "op": "true"}]},
          {"from": "Run", "to": "Walk", "conditions": [{"parameter": "Fast", "op": "false"}]}]})");
    const std::shared_ptr<const SpriteAtlas> sheet = FramesABC();
    ASSERT_TRUE(sheet);

    GameObject& walker = GetScene().CreateObject("Walker");
    SpriteRenderer& sprite = walker.AddComponent<SpriteRenderer>();
    sprite.Frames.Value = sheet;
    Animator& animator = walker.AddComponent<Animator>();
    animator.SetController(controller);
    // The reference runs the same controller without any scene object. It receives the same
    // parameters, restarts and time as the animator, so any difference in the results comes from
    // how the component finds, remembers or writes its targets.
    animation::AnimatorInstance reference(controller);
    animation::testing::FakeAnimationTarget recorded;
    reference.SetTarget(&recorded);

    for (int frame = 0; frame < 400; ++frame) {
        // Every seventh frame is almost three times as long, so the clip time moves unevenly and
        // the key remembered from the frame before is not simply the same or the next one.
        const float dt = frame % 7 == 3 ? 0.045f : 1.0f / 60.0f;
        if (frame % 50 == 20) {
            // Fast goes on at frames 20, 120, 220 and 320 and off at 70, 170, 270 and 370. Both
            // sides are told before either advances, so their state changes fall on the same
            // frame.
            const bool bFast = frame % 100 == 20;
            animator.SetBool("Fast", bFast);
            reference.SetBool("Fast", bFast);
        }
        // Restarts Walk at frames 45, 135, 225 and 315. In the first three Fast is on, so the
        // condition for leaving Walk already holds when it starts; in the last one Walk restarts
        // itself.
        if (frame % 90 == 45) {
            animator.Play("Walk");
            reference.Play("Walk");
        }
        // The clips' x values stay between -1 and 4, so 9 can never be a sampled one. A frame in
        // which the animator left out its write would show at once.
        walker.GetTransform().SetLocalPosition({9.0f, 0.0f, 0.0f});
        if (frame % 2 == 0) {
            Step(1, dt); // the animation system's way
            // The reference takes the delta the engine really used in this step. Passing dt could
            // differ in the last bits, and the comparison below is by bits.
            reference.Update(Time::DeltaTime());
        } else {
            animator.Advance(dt);
            reference.Update(dt);
        }
        const float x = recorded.FloatAt("", animation::AnimationTrack::Property::PositionX);
        ASSERT_EQ(std::bit_cast<std::uint32_t>(walker.GetTransform().LocalPosition().x),
                  std::bit_cast<std::uint32_t>(x))
            << "frame " << frame;
        // The recording target keeps the frame's name while the sprite points at the frame itself,
        // so the name is looked up in the same sheet to compare the two.
        ASSERT_EQ(sprite.Sprite.Value.get(), sheet->Find(recorded.Frames[""])) << "frame " << frame;
    }
}

TEST_F(AnimatorComponentTest, HeldClipsWriteWhatTheClipHoldsWhileTheirObjectsComeAndGo) {
    // A clip whose tracks all hold one value is written frame by frame as an instance of the
    // same controller samples it for a recording target, whatever game code did in between:
    // its child replaced, removed and its name taken by another child (no structure change),
    // its visual replaced by another, its state left for a moving one and entered again.
    const auto controller = ControllerOf(R"({
        "parameters": [{"name": "Move", "type": "bool"}],
        "clips": [
          {"name": "Hold", "tracks": [
            {"property": "color.a", "keys": [{"time": 0, "value": 0.25}]},
            {"property": "sprite", "keys": [{"time": 0, "value": "b"}]},
            {"path": "Icon", "property": "scale.x", "keys": [{"time": 0, "value": 1.5}]},
            {"property": "position.y", "keys": [{"time": 0, "value": 2}]}]},
          {"name": "Move", "length": 0.5, "tracks": [
            {"property": "color.a", "keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 1}]},
            {"property": "sprite", "keys": [{"time": 0, "value": "a"}, {"time": 0.2, "value": "c"}]},
            {"path": "Icon", "property": "scale.x", "keys": [{"time": 0, "value": 0.5}]},
            {"property": "position.y", "keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 4}]}]}],
        "states": [{"name": "Hold", "clip": "Hold"}, {"name": "Move", "clip": "Move"}],
        "transitions": [
          {"from": "Hold", "to": "Move", "conditions": [{"parameter": "Move", "op": "true"}]},
          {"from": "Move", "to": "Hold", "conditions": [{"parameter": "Move", "op": "false"}]}]})");
    const std::shared_ptr<const SpriteAtlas> sheet = FramesABC();
    ASSERT_TRUE(sheet);

    GameObject& candy = GetScene().CreateObject("Candy");
    SpriteRenderer* sprite = &candy.AddComponent<SpriteRenderer>();
    sprite->Frames.Value = sheet;
    GameObject* icon = &GetScene().CreateObject("Icon", &candy.GetTransform());
    // The spare child exists from the start under another name. When it takes the name Icon later,
    // no object is made or destroyed, so the animator has to notice the rename while its path
    // leads nowhere.
    GameObject& spare = GetScene().CreateObject("Spare", &candy.GetTransform());
    Animator& animator = candy.AddComponent<Animator>();
    animator.SetController(controller);
    animation::AnimatorInstance reference(controller);
    animation::testing::FakeAnimationTarget recorded;
    reference.SetTarget(&recorded);

    using Property = animation::AnimationTrack::Property;
    // Compares floats by their bits, so rounding differences between the two routes count as
    // failures.
    const auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
    for (int frame = 0; frame < 240; ++frame) {
        // What game code does to the animated things in between (the frame it happens in).
        // One made to replace another that is still being destroyed is animated from the next
        // frame on (and never shares the old one's memory).
        bool bNewIcon = false;
        // The two flags leave the replaced thing out of the comparison in the frame of its
        // replacement, when the old one may still be the one that is driven. The other values are
        // compared in that frame too.
        bool bNewSprite = false;
        switch (frame) {
        case 30: // the child replaced by another of its name
            Destroy(*icon);
            icon = &GetScene().CreateObject("Icon", &candy.GetTransform());
            bNewIcon = true;
            break;
        case 60: // the child gone
            Destroy(*icon);
            // The destroyed object must not be touched again. The null pointer also switches off
            // the icon's changes and checks below until the spare takes over at frame 80.
            icon = nullptr;
            break;
        case 80: // another child takes its name, which changes no structure
            spare.Name = "Icon";
            icon = &spare;
            break;
        case 110: // the visual replaced by another
            Destroy(*sprite);
            sprite = &candy.AddComponent<SpriteRenderer>();
            sprite->Frames.Value = sheet;
            bNewSprite = true;
            break;
        default:
            break;
        }
        // Move runs from frame 40 to 54 and from 150 to 169; in the other frames the clip of held
        // values plays. The child and the visual are therefore replaced or removed while Hold is
        // current, and Hold is entered again both while the child is there and with a replaced
        // visual.
        if (frame == 40 || frame == 55 || frame == 150 || frame == 170) {
            const bool bMove = frame == 40 || frame == 150;
            animator.SetBool("Move", bMove);
            reference.SetBool("Move", bMove);
        }
        // Every third frame the driven values are overwritten with ones that Hold never gives:
        // alpha 0.5 against 0.25, frame a against b, y 7 against 2, scale 1 against 1.5. The
        // frames in between are left alone, so both a needed write and an already correct value
        // are covered.
        if (frame % 3 == 0) {
            sprite->Color = {0.5f, 0.5f, 0.5f, 0.5f};
            sprite->SetAnimatedFrame("a");
            candy.GetTransform().SetLocalPosition({1.0f, 7.0f, 0.0f});
            if (icon) {
                icon->GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
            }
        }
        // Four frames of five go through the engine and the fifth through Advance alone, so held
        // values must be kept right across a switch between the two ways.
        if (frame % 5 != 4) {
            Step(); // the animation system's way
            reference.Update(Time::DeltaTime());
        } else {
            animator.Advance(1.0f / 60.0f);
            reference.Update(1.0f / 60.0f);
        }
        // Checked in every frame, also while the icon is missing: the y track stands after the
        // icon's in both clips and must not be skipped with it.
        ASSERT_EQ(bits(candy.GetTransform().LocalPosition().y),
                  bits(recorded.FloatAt("", Property::PositionY)))
            << "frame " << frame;
        if (!bNewSprite) {
            ASSERT_EQ(bits(sprite->Color.a), bits(recorded.FloatAt("", Property::ColorA)))
                << "frame " << frame;
            ASSERT_EQ(sprite->Sprite.Value.get(), sheet->Find(recorded.Frames[""]))
                << "frame " << frame;
        }
        if (icon && !bNewIcon) {
            // Scale tracks are factors of the child's own size, here 1.
            ASSERT_EQ(bits(icon->GetTransform().LocalScale().x),
                      bits(recorded.FloatAt("Icon", Property::ScaleX)))
                << "frame " << frame;
        }
    }
    // Move was last set to false at frame 170, so the run ends in Hold.
    EXPECT_TRUE(animator.IsInState("Hold"));
    EXPECT_EQ(LinesAbout("no child at 'Icon'"), 1) << "reported once while it was missing";
}

TEST_F(AnimatorComponentTest, AFrameAdvancesTheAnimatorsEnabledWhenItBeganInTheirOrder) {
    // The lid's clip switches its child Old off and New on in one frame. That frame the
    // animators listed after Old still advance, Old (off) does not, and New waits for the next
    // frame.
    const auto moves = ControllerOf(R"({
        "clips": [{"name": "Move", "tracks": [{"property": "position.x",
                  "keys": [{"time": 0, "value": 0}, {"time": 10, "value": 10}]}]}],
        "states": [{"name": "Move", "clip": "Move"}]})");
    const auto switches = ControllerOf(R"({
        "clips": [{"name": "Swap", "length": 1, "tracks": [
            {"path": "Old", "property": "active",
             "keys": [{"time": 0, "value": true}, {"time": 0.05, "value": false}]},
            {"path": "New", "property": "active",
             "keys": [{"time": 0, "value": false}, {"time": 0.05, "value": true}]}]}],
        "states": [{"name": "Swap", "clip": "Swap"}]})");
    // The order in which the animators are added matters here: First, Lid, Old, Last, New. Lid
    // comes before Old, so it can switch Old off ahead of its turn, while Last shows that the
    // animators behind Old are still reached.
    GameObject& first = GetScene().CreateObject("First");
    first.AddComponent<Animator>().SetController(moves);
    GameObject& lid = GetScene().CreateObject("Lid");
    GameObject& old = GetScene().CreateObject("Old", &lid.GetTransform());
    GameObject& fresh = GetScene().CreateObject("New", &lid.GetTransform());
    GameObject& last = GetScene().CreateObject("Last");
    lid.AddComponent<Animator>().SetController(switches);
    old.AddComponent<Animator>().SetController(moves);
    last.AddComponent<Animator>().SetController(moves);
    // Switched off before its animator is added, so that animator is not enabled until the lid's
    // clip turns the object on.
    fresh.SetActive(false);
    fresh.AddComponent<Animator>().SetController(moves);

    // The moving clip goes from 0 to 10 in ten seconds, so x reads directly as the seconds an
    // animator has played.
    const auto x = [](const GameObject& o) { return o.GetTransform().LocalPosition().x; };
    int frames = 0;
    for (; frames < 30 && old.ActiveSelf(); ++frames) {
        // Old's position ahead of the frame. If the lid switches Old off during the step, x must
        // still be this value, because Old's own turn had not come yet.
        const float before = x(old);
        Step();
        // Both animators have added up the same time steps from the same start, so their positions
        // agree exactly and need no tolerance.
        EXPECT_EQ(x(last), x(first)) << "frame " << frames;
        if (old.ActiveSelf()) {
            EXPECT_EQ(x(old), x(first)) << "frame " << frames;
        } else {
            EXPECT_EQ(x(old), before) << "switched off before its turn";
        }
    }
    ASSERT_FALSE(old.ActiveSelf());
    ASSERT_TRUE(fresh.ActiveSelf());
    EXPECT_EQ(x(fresh), 0.0f) << "switched on during the frame: not advanced in it";
    const float firstBefore = x(first);
    Step();
    EXPECT_GT(x(fresh), 0.0f);
    // The first animator moved by one frame's time in this step, and the new one may have moved no
    // further. A larger value would mean that it had also caught up on the frame in which it was
    // switched on.
    EXPECT_LT(x(fresh), x(first) - firstBefore + 1e-6f) << "one frame's advance";
    EXPECT_EQ(x(last), x(first));
    // Some frames must have passed before the swap; otherwise the ordinary order with Old still
    // running would not have been compared at all.
    EXPECT_GT(frames, 1);
}

TEST_F(AnimatorComponentTest, EveryFrameAdvancesTheAnimatorsEnabledThenAsTheyComeAndGo) {
    // Between frames animators are switched off and on, by themselves and by their objects,
    // destroyed with and without their objects, made, and their scene replaced: each frame
    // advances exactly the animators enabled at its start, once each.
    const auto moves = ControllerOf(R"({
        "clips": [{"name": "Move", "tracks": [{"property": "position.x",
                  "keys": [{"time": 0, "value": 0}, {"time": 10, "value": 10}]}]}],
        "states": [{"name": "Move", "clip": "Move"}]})");
    // What the test expects of one animator. Object and Animating become null when they are
    // destroyed, and Frames counts the steps it should have been advanced in.
    struct Watched {
        GameObject* Object = nullptr;
        Animator* Animating = nullptr;
        int Frames = 0; // advanced so far
    };
    std::vector<Watched> watched;
    const auto make = [&](std::string name) {
        GameObject& object = GetScene().CreateObject(std::move(name));
        Animator& animator = object.AddComponent<Animator>();
        animator.SetController(moves);
        watched.push_back({&object, &animator, 0});
    };
    for (int i = 0; i < 4; ++i) {
        make("Mover" + std::to_string(i));
    }
    enum class Change { SwitchOff, SwitchOn, Deactivate, Activate, DestroyObject, DestroyAnimator };
    struct Between {
        int Frame;
        Change What;
        std::size_t Which;
    };
    // The changes are applied before the step of their frame, in the order listed. Number 1 is off
    // in frames 3 to 5 and number 2 in frames 8 to 10, so after frame 21 each has 19 advances
    // instead of 22. Number 3 goes off and on within frame 12 and must be advanced exactly once in
    // it.
    const Between changes[] = {
        {3, Change::SwitchOff, 1},      {6, Change::SwitchOn, 1},
        {8, Change::Deactivate, 2},     {11, Change::Activate, 2},
        {12, Change::SwitchOff, 3},     {12, Change::SwitchOn, 3}, // off and on again at once
        {13, Change::DestroyObject, 3}, {18, Change::DestroyAnimator, 0},
    };
    const auto enabled = [](const Watched& w) {
        return w.Animating && w.Animating->IsActiveAndEnabled();
    };
    for (int frame = 0; frame < 30; ++frame) {
        for (const Between& c : changes) {
            if (c.Frame != frame) {
                continue;
            }
            Watched& w = watched[c.Which];
            switch (c.What) {
            case Change::SwitchOff:
                w.Animating->SetEnabled(false);
                break;
            case Change::SwitchOn:
                w.Animating->SetEnabled(true);
                break;
            case Change::Deactivate:
                w.Object->SetActive(false);
                break;
            case Change::Activate:
                w.Object->SetActive(true);
                break;
            case Change::DestroyObject:
                Destroy(*w.Object);
                // The entry is emptied, not erased, because the changes name their animators by
                // index and a shorter list would shift them.
                w = {};
                break;
            case Change::DestroyAnimator:
                Destroy(*w.Animating);
                // The object stays and its position is still checked. Without its animator it has
                // to remain at 18 / 64, from the 18 frames before the animator was destroyed.
                w.Animating = nullptr;
                break;
            }
        }
        if (frame == 15 || frame == 16) {
            make("Late" + std::to_string(frame));
        }
        if (frame == 22) {
            // A scene of its own replaces the running one, animators and all.
            watched.clear();
            Eng().SetScene(std::make_unique<Scene>("Next"));
            make("Next");
        }
        for (Watched& w : watched) {
            // Counted after the changes and before the step, since being enabled when the frame
            // begins is what decides. The animators made in frames 15 and 16 therefore count from
            // that same frame on.
            w.Frames += enabled(w) ? 1 : 0;
        }
        // A step of 1/64 second is exact in binary, so after n advances x should be n / 64, and
        // the small tolerance is far below the size of one missed or doubled advance.
        Step(1, 1.0 / 64.0);
        for (std::size_t i = 0; i < watched.size(); ++i) {
            const Watched& w = watched[i];
            if (w.Object) {
                EXPECT_NEAR(w.Object->GetTransform().LocalPosition().x, w.Frames / 64.0f, 1e-4f)
                    << "animator " << i << ", frame " << frame;
            }
        }
    }
    ASSERT_EQ(watched.size(), 1u);
    // The new scene's animator ran in frames 22 to 29, which makes eight. The old scene's
    // animators are no longer in the list.
    EXPECT_EQ(watched[0].Frames, 8);
}

// Speed leaves Idle for Run, Go (a trigger) runs Run -> Idle once IsDone holds.
constexpr const char* WALKER = R"({
    "parameters": [{"name": "Speed", "type": "float"}, {"name": "IsDone", "type": "bool"},
                   {"name": "Go", "type": "trigger"}],
    "states": [{"name": "Idle"}, {"name": "Run"}],
    "transitions": [
        {"from": "Idle", "to": "Run", "conditions": [{"parameter": "Speed", "op": "greater", "value": 0.5}]},
        {"from": "Run", "to": "Idle", "conditions": [{"parameter": "IsDone", "op": "true"}, {"parameter": "Go"}]}]})";
// The same names in another order, with one more in front.
constexpr const char* REORDERED = R"({
    "parameters": [{"name": "Extra", "type": "float", "default": 7}, {"name": "Go", "type": "trigger"},
                   {"name": "IsDone", "type": "bool"}, {"name": "Speed", "type": "float"}],
    "states": [{"name": "Idle"}]})";

TEST_F(AnimatorComponentTest, KeptParametersSetWhatTheirNamesWould) {
    GameObject& walker = GetScene().CreateObject("Walker");
    Animator& animator = walker.AddComponent<Animator>();
    animator.SetController(ControllerOf(WALKER));
    AnimatorParameter speed("Speed");
    AnimatorParameter done("IsDone");
    AnimatorParameter go("Go");

    // 0.25 does not exceed the transition's limit of 0.5, so Idle stays. The 1.0 set next does,
    // and the state must change even though the parameter was set without giving its name again.
    animator.SetFloat(speed, 0.25f);
    Step();
    EXPECT_TRUE(animator.IsInState("Idle"));
    animator.SetFloat(speed, 1.0f);
    EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 1.0f);
    Step();
    EXPECT_TRUE(animator.IsInState("Run")) << "a change by a kept parameter is looked at";
    animator.SetTrigger(go);
    // Run needs IsDone and Go together to leave. The trigger alone changes nothing, but it stays
    // set, so switching IsDone on later completes the pair without setting Go again.
    Step();
    EXPECT_TRUE(animator.IsInState("Run"));
    animator.SetBool(done, true);
    Step();
    // Speed is still 1 here, so another step could lead straight back to Run. One step is taken,
    // and it makes one change of state.
    EXPECT_TRUE(animator.IsInState("Idle")) << "and so are bools and triggers";
    EXPECT_FALSE(animator.GetBool("Go")) << "the trigger was used";
    animator.SetTrigger(go);
    EXPECT_TRUE(animator.GetBool("Go"));

    // Another controller keeps the names elsewhere: the kept parameters find them there.
    const auto reordered = ControllerOf(REORDERED);
    // Speed moves from the first place to the last, and Go and IsDone swap theirs. A place
    // remembered from the old controller would send the speed into Extra, which is why Extra is
    // checked for its default of 7.
    animator.SetController(reordered);
    animator.SetFloat(speed, 3.0f);
    animator.SetBool(done, true);
    animator.SetTrigger(go);
    EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 3.0f);
    EXPECT_FLOAT_EQ(animator.GetFloat("Extra"), 7.0f);
    EXPECT_TRUE(animator.GetBool("IsDone"));
    EXPECT_TRUE(animator.GetBool("Go"));

    // The same controller set again is a fresh start, and the kept parameters still hit.
    animator.SetController(reordered);
    animator.SetFloat(speed, 4.0f);
    EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 4.0f);
    EXPECT_FALSE(animator.GetBool("IsDone"));
}

TEST_F(AnimatorComponentTest, AKeptParameterSetsTheAnimatorItIsSetOn) {
    const auto controller = ControllerOf(WALKER);
    Animator& first = GetScene().CreateObject("First").AddComponent<Animator>();
    Animator& second = GetScene().CreateObject("Second").AddComponent<Animator>();
    first.SetController(controller);
    second.SetController(controller);
    AnimatorParameter speed("Speed");
    // One kept parameter is used on two animators in turn. Whatever it remembers from the last
    // call, the value has to go to the animator named in this one, so the second keeps its 2 while
    // the first goes from 1 to 3.
    first.SetFloat(speed, 1.0f);
    second.SetFloat(speed, 2.0f);
    first.SetFloat(speed, 3.0f);
    EXPECT_FLOAT_EQ(first.GetFloat("Speed"), 3.0f);
    EXPECT_FLOAT_EQ(second.GetFloat("Speed"), 2.0f);

    Animator& bare = GetScene().CreateObject("Bare").AddComponent<Animator>();
    // Using the parameter on an animator without a controller must neither fail nor spoil it for
    // the next animator: the read gives 0, and the first still takes the 6 below.
    bare.SetFloat(speed, 5.0f); // no controller: nothing to set
    EXPECT_FLOAT_EQ(bare.GetFloat("Speed"), 0.0f);
    first.SetFloat(speed, 6.0f);
    EXPECT_FLOAT_EQ(first.GetFloat("Speed"), 6.0f);
}

TEST_F(AnimatorComponentTest, AKeptParameterOfAnUnknownNameOrOtherKindIsReportedOnceAndIgnored) {
    Animator& animator = GetScene().CreateObject("Walker").AddComponent<Animator>();
    animator.SetController(ControllerOf(WALKER));
    AnimatorParameter missing("Missing");
    AnimatorParameter speed("Speed");
    animator.SetFloat(speed, 1.0f);
    // Three rounds, as game code would repeat such calls every frame. The unknown name and the
    // wrong kind are each logged once, and the float keeps its value of 1 through the calls that
    // treat it as a bool or a trigger.
    for (int i = 0; i < 3; ++i) {
        animator.SetFloat(missing, 1.0f);
        animator.SetBool(speed, true);
        animator.SetTrigger(speed);
    }
    EXPECT_EQ(LinesAbout("unknown parameter \"Missing\""), 1);
    EXPECT_EQ(LinesAbout("\"Speed\" is a float, not a bool"), 1);
    EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 1.0f);
    // The failed uses as another kind must not leave the kept parameter marked as useless, so
    // setting it as a float works again at once.
    animator.SetFloat(speed, 2.0f);
    EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 2.0f) << "the float is still found as a float";

    // Another controller's instance reports for itself, and its float is found as one.
    animator.SetController(ControllerOf(REORDERED));
    animator.SetFloat(missing, 1.0f);
    animator.SetBool(speed, true);
    // The counts include the first controller's lines, so 2 means one new report of each sort.
    // What has been reported belongs to the running controller, not to the kept parameter.
    EXPECT_EQ(LinesAbout("unknown parameter \"Missing\""), 2);
    EXPECT_EQ(LinesAbout("\"Speed\" is a float, not a bool"), 2);
    animator.SetFloat(speed, 9.0f);
    EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 9.0f);
    // Extra stands first in this controller, where Speed stood in the one before, so a 9 here
    // would mean that the old place was used.
    EXPECT_FLOAT_EQ(animator.GetFloat("Extra"), 7.0f);
}

} // namespace
