// The street's art as the game uses it: every sprite sheet describes frames inside its built
// picture, every frame an animation shows exists in the sheet it is shown from, the scrolling
// layers join seamlessly, and the player's, hint's and bubble's machines pick the right poses.
#include "engine/animation/AnimatorControllerLoader.h"
#include "engine/animation/AnimatorInstance.h"
#include "engine/render/ImageFile.h"
#include "engine/render/RecordingRenderDevice.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/TextureCache.h"

#include "../animation/FakeAnimationTarget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

using namespace engine;
using engine::animation::AnimationTrack;
using engine::animation::AnimatorControllerLoader;
using engine::animation::AnimatorInstance;
using engine::animation::testing::FakeAnimationTarget;

namespace {

namespace fs = std::filesystem;
// The built root is what the cache and the image loader open. The source root is only walked to
// learn which sheets ought to exist, so a sheet that the build left out fails to load instead of
// going unnoticed.
const fs::path BUILT_ART = fs::path(CANDY_BUILD_ASSETS) / "art";
const fs::path SOURCE_ART = fs::path(CANDY_SOURCE_ASSETS) / "art";
const fs::path CONTROLLERS = fs::path(CANDY_SOURCE_ASSETS) / "animation";

// A gtest ASSERT can only return from a void function, so this helper records a failed load and
// still hands back whatever Controller the result holds. The tests that loop over files or cases
// assert on it before going on.
std::shared_ptr<const animation::AnimatorController> LoadController(const std::string& name) {
    auto result = AnimatorControllerLoader::FromFile(CONTROLLERS / name);
    EXPECT_TRUE(result.IsOk()) << result.Error;
    return result.Controller;
}

// Gathers the union of frame names over all clips of a controller. Tracks that drive other
// properties, such as colour or scale, are passed over, so an empty set means that the controller
// shows no sprite frames at all. A frame used by several clips appears once.
std::set<std::string> FrameNamesUsedBy(const animation::AnimatorController& controller) {
    std::set<std::string> names;
    for (size_t i = 0; i < controller.ClipCount(); ++i) {
        for (const AnimationTrack& track : controller.Clip(i)->Tracks) {
            if (track.Target == AnimationTrack::Property::SpriteFrame) {
                names.insert(track.Frames.begin(), track.Frames.end());
            }
        }
    }
    return names;
}

class StreetArtTest : public ::testing::Test {
protected:
    RenderResult<SpriteAtlas> Sheet(const std::string& folder) {
        return SpriteAtlas::Load(_cache, folder + "/sheet.json");
    }

    // Declared before the cache because the cache is constructed over it. Members are destroyed in
    // reverse order, so the device also outlives the cache.
    RecordingRenderDevice _device;
    TextureCache _cache{_device, BUILT_ART};
};

TEST_F(StreetArtTest, EverySheetParsesAgainstItsBuiltPicture) {
    int sheets = 0;
    // Walking the folders instead of listing them here means a newly added sheet is checked
    // without touching this test.
    for (const auto& entry : fs::recursive_directory_iterator(SOURCE_ART)) {
        if (entry.path().filename() != "sheet.json") {
            continue;
        }
        // The path relative to the art root is the form Sheet expects: a description in
        // characters/kravo under the source root gives "characters/kravo", which is then opened
        // under the built root.
        const std::string folder = fs::relative(entry.path().parent_path(), SOURCE_ART).string();
        auto atlas = Sheet(folder);
        ASSERT_TRUE(atlas.IsOk()) << folder << ": " << atlas.Error();
        // A parsed sheet isn't enough: its texture could still be the cache's checker, which
        // stands in for pictures that cannot be loaded.
        EXPECT_FALSE(_cache.IsMissingTexture(atlas.Value().Tex())) << folder;
        EXPECT_GT(atlas.Value().Size(), 0u) << folder;
        ++sheets;
    }
    // Guards against a walk that finds little or nothing, in which case the loop above would pass
    // without having checked anything.
    EXPECT_GE(sheets, 6);
}

TEST_F(StreetArtTest, EveryFrameAControllerShowsExistsInEachSheetItDrives) {
    // Which sheets each controller's sprite frames are drawn from.
    const std::map<std::string, std::vector<std::string>> targets = {
        {"player_sprite.controller.json", {"player", "player_web"}},
        {"npc_sprite.controller.json",
         {"characters/torvane", "characters/elspar", "characters/pellicor", "characters/tubrik",
          "characters/kravo", "characters/drumble", "characters/zarvin", "characters/lopsel",
          "characters/yousei0", "characters/yousei1", "characters/yousei2", "characters/plenth",
          "characters/invola", "characters/wextra", "characters/pimbly", "characters/quesk",
          // the candy movers
          "characters/hobbrin", "characters/obsel", "characters/tizzard", "characters/mossket",
          "characters/glimsa", "characters/skellin"}},
        {"npc_emote.controller.json", {"emotes"}},
        {"feyrick_sprite.controller.json", {"characters/feyrick"}},
        {"brekko_sprite.controller.json", {"characters/brekko"}},
        {"trevick_sprite.controller.json", {"characters/trevick"}},
        {"kedama_sprite.controller.json", {"characters/kedama"}},
        {"cadmire_sprite.controller.json", {"characters/cadmire"}},
        {"cadmire_ground.controller.json", {"twists"}},
        {"quesk_gust.controller.json", {"twists"}},
        {"mouse.controller.json", {"mouse"}},
        {"web.controller.json", {"web"}},
    };
    // The files on disk decide what is checked, not the table. A new controller that shows sprite
    // frames therefore fails until its sheets are listed above.
    for (const auto& entry : fs::directory_iterator(CONTROLLERS)) {
        const std::string name = entry.path().filename().string();
        if (!name.ends_with(".controller.json")) {
            continue;
        }
        const auto controller = LoadController(name);
        ASSERT_TRUE(controller) << name;
        const std::set<std::string> used = FrameNamesUsedBy(*controller);
        const auto target = targets.find(name);
        if (target == targets.end()) {
            // A controller may be absent from the table only if it shows no sprite frames.
            EXPECT_TRUE(used.empty()) << name << " shows sprite frames but names no sheet here";
            continue;
        }
        // One controller can drive many sheets, so a frame name has to exist in every one of them.
        // A pose drawn for one character but missing from another's sheet is reported with both
        // the controller and the folder.
        for (const std::string& folder : target->second) {
            auto atlas = Sheet(folder);
            ASSERT_TRUE(atlas.IsOk()) << atlas.Error();
            for (const std::string& frame : used) {
                EXPECT_NE(atlas.Value().Find(frame), nullptr)
                    << name << " shows '" << frame << "', missing from " << folder;
            }
        }
    }
}

// The overlay has its own sheet but is driven by the same player controller as the body. Equal
// sizes and pivots for equal names keep the two pictures aligned in each pose.
TEST_F(StreetArtTest, WebOverlayMatchesTheCharacterFrameForFrame) {
    auto body = Sheet("player");
    auto web = Sheet("player_web");
    ASSERT_TRUE(body.IsOk() && web.IsOk());
    // Fatal on purpose: once both name lists are equal, each Find in the loop below returns a
    // frame in both sheets, and the pointers can be used without a null check.
    ASSERT_EQ(body.Value().Names(), web.Value().Names());
    for (const std::string& name : body.Value().Names()) {
        const Sprite* a = body.Value().Find(name);
        const Sprite* b = web.Value().Find(name);
        EXPECT_EQ(a->Rect.Width, b->Rect.Width) << name;
        EXPECT_EQ(a->Rect.Height, b->Rect.Height) << name;
        EXPECT_EQ(a->Pivot, b->Pivot) << name;
    }
    // The loop compares pixel sizes only. This pins the scale as well: the standing body is 2
    // world units high.
    EXPECT_NEAR(body.Value().Find("idle_0")->WorldSize().y, 2.0f, 1e-6);
}

TEST_F(StreetArtTest, NineSlicedFramesHaveBordersThatFitInside) {
    const std::pair<const char*, const char*> sliced[] = {
        {"hud", "panel"}, {"hud", "panel_dark"}, {"bubble", "speech_bubble"}};
    for (const auto& [folder, frame] : sliced) {
        auto atlas = Sheet(folder);
        ASSERT_TRUE(atlas.IsOk()) << atlas.Error();
        const Sprite* s = atlas.Value().Find(frame);
        ASSERT_NE(s, nullptr) << frame;
        // Without this check a frame that lost its border would pass the two below, since 0 is
        // less than any real width or height.
        EXPECT_FALSE(s->Border.IsZero()) << frame;
        // Strictly less, so that at least one pixel is left between the borders as the middle part
        // that stretches.
        EXPECT_LT(s->Border.Left + s->Border.Right, s->Rect.Width) << frame;
        EXPECT_LT(s->Border.Bottom + s->Border.Top, s->Rect.Height) << frame;
    }
}

// A layer that wraps by its width must look the same on both sides of the seam: its first and
// last pixel columns should differ no more than two neighbouring columns inside it do.
TEST(StreetLayersTest, ScrollingLayersJoinWithoutASeam) {
    struct Case {
        const char* Path;
        int Width, Height;
    };
    const Case cases[] = {
        {"street/sky.png", 1920, 1200},    {"street/clouds.png", 2400, 300},
        {"street/hills.png", 2400, 500},   {"street/houses.png", 2400, 600},
        {"street/sidewalk.png", 400, 120}, {"street/road.png", 400, 200},
    };
    for (const Case& c : cases) {
        auto loaded = LoadImageFile((BUILT_ART / c.Path).string());
        ASSERT_TRUE(loaded.IsOk()) << loaded.Error();
        const Image& img = loaded.Value();
        ASSERT_EQ(img.Width, c.Width) << c.Path;
        ASSERT_EQ(img.Height, c.Height) << c.Path;
        // Sums the absolute differences of the four channels down two columns and divides by the
        // height, giving the mean difference per pixel. Two columns that differ by 2 in each
        // channel give 8, whatever the height of the picture.
        auto columnGap = [&img](int a, int b) {
            double sum = 0;
            for (int y = 0; y < img.Height; ++y) {
                for (int ch = 0; ch < 4; ++ch) {
                    sum += std::abs(int(img.Pixel(a, y)[ch]) - int(img.Pixel(b, y)[ch]));
                }
            }
            return sum / img.Height;
        };
        // When the layer repeats, its last column is drawn right beside its first, so these two
        // are the neighbours at the seam.
        const double seam = columnGap(img.Width - 1, 0);
        double inside = 0;
        // Samples 16 pairs of neighbours spread over the width: for 1920 pixels the step is 120
        // and x runs 1, 121, up to 1801. It starts at 1 because each sample also reads column x -
        // 1.
        for (int x = 1; x < img.Width; x += img.Width / 16) {
            inside = std::max(inside, columnGap(x - 1, x));
        }
        // The allowance of 4.0 equals one level of difference in each of the four channels. It
        // keeps a nearly flat picture, whose inner gap is close to 0, from failing over rounding.
        EXPECT_LE(seam, inside + 4.0) << c.Path << ": visible seam where it wraps";
    }
}

// One set of controller parameters and the state they must lead to. Speed is signed, negative to
// the left, and the flags are passed on unchanged, so a row may combine flags to test which one
// wins.
struct PoseCase {
    const char* Name;
    float Speed;
    bool bSneaking, bDizzy, bSurprising, bHiding, bDamaged;
    const char* State;
};

TEST(PlayerSpriteControllerTest, StatusFlagsOutrankMovementAndSpeedPicksTheGait) {
    // The rows fix the order of precedence: Damaged beats Surprise, Surprise beats Hide, Hide
    // beats Dizzy, and Dizzy beats movement. Without those flags the size of Speed decides,
    // whatever its sign: 0.1 is still Idle, 0.5 to 1.5 is Sneak and 2.5 is Walk.
    const PoseCase cases[] = {
        {"standing", 0.0f, true, false, false, false, false, "Idle"},
        {"drifting at the threshold", -0.1f, true, false, false, false, false, "Idle"},
        {"tiptoeing left", -0.5f, true, false, false, false, false, "Sneak"},
        {"tiptoe limit", 1.5f, true, false, false, false, false, "Sneak"},
        {"walking right", 2.5f, true, false, false, false, false, "Walk"},
        {"walking left", -2.5f, true, false, false, false, false, "Walk"},
        {"sprinting left", -6.0f, false, false, false, false, false, "Sprint"},
        {"sprinting right", 6.0f, false, false, false, false, false, "Sprint"},
        {"full push against a wall", 0.0f, false, false, false, false, false, "Idle"},
        {"dizzy while moving", 3.0f, true, true, false, false, false, "Dizzy"},
        {"hiding while dizzy", 0.0f, true, true, false, true, false, "Hide"},
        {"surprising from hiding", 0.0f, true, false, true, true, false, "Surprise"},
        {"hit mid-surprise", 2.0f, false, true, true, false, true, "Damaged"},
    };
    const auto controller = LoadController("player_sprite.controller.json");
    ASSERT_TRUE(controller);
    for (const PoseCase& c : cases) {
        // A new target and instance for each row, so no case starts in the state the previous one
        // left behind. The target is declared first because the instance is given a pointer to it.
        FakeAnimationTarget target;
        AnimatorInstance sprite(controller);
        sprite.SetTarget(&target);
        sprite.SetFloat("Speed", c.Speed);
        sprite.SetBool("IsSneaking", c.bSneaking);
        sprite.SetBool("IsDizzy", c.bDizzy);
        sprite.SetBool("IsSurprising", c.bSurprising);
        sprite.SetBool("IsHiding", c.bHiding);
        sprite.SetBool("IsBeingDamaged", c.bDamaged);
        // Many updates: a state whose conditions hold must stay, not flicker to another.
        for (int i = 0; i < 30; ++i) {
            sprite.Update(0.05f);
            ASSERT_TRUE(sprite.IsInState(c.State))
                << c.Name << ": in " << sprite.CurrentStateName() << " at update " << i;
        }
        // Frames are named after their state: "Sneak" shows sneak_0..sneak_3.
        std::string prefix = c.State;
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values other than EOF, and plain char may be signed.
        prefix[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(prefix[0])));
        EXPECT_TRUE(target.Frames[""].starts_with(prefix + "_"))
            << c.Name << ": shows " << target.Frames[""];
    }
}

TEST(PlayerSpriteControllerTest, PoseFollowsTheFlagsAsTheyChange) {
    FakeAnimationTarget target;
    AnimatorInstance sprite(LoadController("player_sprite.controller.json"));
    sprite.SetTarget(&target);
    sprite.SetBool("IsSneaking", true);
    sprite.SetFloat("Speed", 2.5f);
    sprite.Update(0.02f);
    EXPECT_TRUE(sprite.IsInState("Walk"));
    sprite.SetBool("IsBeingDamaged", true);
    sprite.Update(0.02f);
    EXPECT_TRUE(sprite.IsInState("Damaged"));
    // One long step, so a clip that looped or ended early would have moved off its last frame by
    // now.
    sprite.Update(1.0f);
    EXPECT_EQ(target.Frames[""], "damaged_1") << "the knock-back pose holds";
    sprite.SetBool("IsBeingDamaged", false);
    // Flag and speed change before a single update, which must lead from Damaged straight to Idle
    // and already show the first idle frame.
    sprite.SetFloat("Speed", 0.0f);
    sprite.Update(0.02f);
    EXPECT_TRUE(sprite.IsInState("Idle"));
    EXPECT_EQ(target.Frames[""], "idle_0");
}

TEST(SpeechBubbleControllerTest, ShoutShowsBubbleAndTextHoldsThenHidesBoth) {
    FakeAnimationTarget target;
    AnimatorInstance bubble(LoadController("speech_bubble.controller.json"));
    bubble.SetTarget(&target);
    // Before any shout, bubble and text must be written as fully transparent, not merely left
    // alone.
    bubble.Update(0.1f);
    EXPECT_FLOAT_EQ(target.FloatAt("", AnimationTrack::Property::ColorA), 0.0f);
    EXPECT_FLOAT_EQ(target.FloatAt("Text", AnimationTrack::Property::ColorA), 0.0f);

    bubble.SetTrigger("Shout");
    // A step of no length lets the trigger take effect without using up time, so the 0.75 seconds
    // that follow count from the start of the shout.
    bubble.Update(0.0f);
    bubble.Update(0.75f);
    EXPECT_FLOAT_EQ(target.FloatAt("", AnimationTrack::Property::ColorA), 1.0f);
    EXPECT_FLOAT_EQ(target.FloatAt("Text", AnimationTrack::Property::ColorA), 1.0f);
    EXPECT_FLOAT_EQ(target.FloatAt("", AnimationTrack::Property::ScaleX), 1.0f);

    // A new shout while showing restarts the hold.
    bubble.SetTrigger("Shout");
    // The second shout comes 0.75 seconds into the first. Without a restart the first would be 1.5
    // seconds old at the next check, beyond the 1.15 seconds after which the bubble is expected to
    // be hidden.
    bubble.Update(0.0f);
    bubble.Update(0.75f);
    EXPECT_FLOAT_EQ(target.FloatAt("Text", AnimationTrack::Property::ColorA), 1.0f);

    // Brings the second shout to 0.75 + 0.3 + 0.1 = 1.15 seconds, by which time its hold and its
    // disappearance must both be over.
    bubble.Update(0.3f);
    bubble.Update(0.1f);
    EXPECT_TRUE(bubble.IsInState("Hidden"));
    EXPECT_FLOAT_EQ(target.FloatAt("", AnimationTrack::Property::ColorA), 0.0f);
    EXPECT_FLOAT_EQ(target.FloatAt("Text", AnimationTrack::Property::ColorA), 0.0f);
}

TEST(EmoteControllerTest, HintAppearsWhileInteractionIsPossibleAndVanishesAfter) {
    FakeAnimationTarget target;
    AnimatorInstance emote(LoadController("player_emote.controller.json"));
    emote.SetTarget(&target);
    emote.Update(0.1f);
    EXPECT_FLOAT_EQ(target.FloatAt("", AnimationTrack::Property::ColorA), 0.0f);

    emote.SetBool("CanInteract", true);
    // Twenty steps of 0.02 seconds, like frames in play, give the hint 0.4 seconds to appear in
    // full. The loop further down allows it the same time to vanish.
    for (int i = 0; i < 20; ++i) {
        emote.Update(0.02f);
    }
    EXPECT_TRUE(emote.IsInState("Shown"));
    EXPECT_FLOAT_EQ(target.FloatAt("", AnimationTrack::Property::ColorA), 1.0f);

    emote.SetBool("CanInteract", false);
    for (int i = 0; i < 20; ++i) {
        emote.Update(0.02f);
    }
    EXPECT_TRUE(emote.IsInState("Hidden"));
    EXPECT_FLOAT_EQ(target.FloatAt("", AnimationTrack::Property::ColorA), 0.0f);

    // Flickering on and off mid-appearance settles on the last value.
    emote.SetBool("CanInteract", true);
    emote.Update(0.02f);
    emote.SetBool("CanInteract", false);
    emote.Update(0.02f);
    // The long step lets whatever appearance or disappearance is under way run out, and the short
    // one after it leaves an update for any change of state that follows.
    emote.Update(0.5f);
    emote.Update(0.02f);
    EXPECT_TRUE(emote.IsInState("Hidden"));
}

TEST(LoadingCoverControllerTest, ClearCoverSwitchesItselfOff) {
    FakeAnimationTarget target;
    AnimatorInstance cover(LoadController("loading_cover.controller.json"));
    cover.SetTarget(&target);
    cover.Update(0.1f);
    // No entry at all means the controller has not touched the active flag, which is different
    // from having set it to true.
    EXPECT_EQ(target.Active.count(""), 0u) << "shown while the street is prepared";
    cover.SetTrigger("FadeOut");
    cover.Update(0.0f);
    cover.Update(0.6f);
    cover.Update(0.02f);
    // Must come before the lookup below: indexing a map adds a missing entry as false, which would
    // look just like a cover that had been switched off.
    ASSERT_EQ(target.Active.count(""), 1u);
    EXPECT_FALSE(target.Active[""]);
}

} // namespace
