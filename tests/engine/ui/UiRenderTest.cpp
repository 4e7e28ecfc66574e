/*
 * Renders UI canvases into a small offscreen picture and reads pixels back to see that widgets
 * appear where, and in the order, they should. Render collects a canvas into a DrawList, draws it
 * through the sprite batch and returns the image; At then finds the pixel for a canvas point. The
 * device must be handed to UiResources before text is drawn, and withdrawn only after the scene
 * holding its textures is gone. Two tests stop short of pixels: one compares the textures in draw
 * lists, the other measures text with no device at all.
 */
#include "engine/render/Camera2D.h"
#include "engine/render/SdlRenderDevice.h"
#include "engine/render/SpriteBatchRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "engine/ui/UiFixture.h"
#include "engine/ui/UiResources.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace engine;

namespace {

constexpr int WIDTH = 480; // a quarter of the canvas each way
constexpr int HEIGHT = 270;

class UiRenderTest : public ui_testing::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        auto device = SdlRenderDevice::CreateOffscreen(WIDTH, HEIGHT);
        ASSERT_TRUE(device.IsOk()) << device.Error();
        Device = std::move(device.Value());
        UiResources::SetDevice(Device.get());
        // Centred on the canvas, with OrthographicSize as half of the visible height: 2 * 540 =
        // 1080 units high and 1080 * 16 / 9 = 1920 wide, so the view matches the canvas exactly.
        Camera.Position = {960, 540, -10};
        Camera.OrthographicSize = 540;
        Camera.Aspect = 16.0f / 9.0f;
    }
    void TearDown() override {
        Eng().SetScene(std::make_unique<Scene>("Empty")); // textures go before their device
        // UiResources keeps a plain pointer, so it is cleared before the device is deleted.
        UiResources::SetDevice(nullptr);
        Device.reset();
        UiFixture::TearDown();
    }
    Image Render(Canvas& canvas) {
        DrawList list;
        canvas.AppendScreen(list);
        Device->BeginFrame(Color::Black());
        SpriteBatchRenderer batch;
        batch.Render(list, Camera, {0, 0, WIDTH, HEIGHT}, *Device);
        return Device->ReadPixels();
    }
    // The output pixel showing a canvas point.
    static const std::uint8_t* At(const Image& image, Vector2 canvas) {
        // Four canvas units make one pixel, and image rows run downwards while canvas y runs
        // upwards. Point (450, 250) becomes column 112 and row 269 - 62 = 207. A canvas x of 1920
        // or y of 1080 would already fall outside the image.
        return image.Pixel(static_cast<int>(canvas.x / 4),
                           HEIGHT - 1 - static_cast<int>(canvas.y / 4));
    }
    static int CountBrighterThan(const Image& image, int level) {
        int count = 0;
        for (int y = 0; y < image.Height; ++y) {
            for (int x = 0; x < image.Width; ++x) {
                const std::uint8_t* p = image.Pixel(x, y);
                // All three channels must pass the level, so saturated colours don't count: the
                // orange button has a blue value near 26 and stays out at level 200.
                count += (p[0] > level && p[1] > level && p[2] > level) ? 1 : 0;
            }
        }
        return count;
    }

    std::unique_ptr<SdlRenderDevice> Device;
    Camera2D Camera;
};

TEST_F(UiRenderTest, APanelWithButtonTextAndSliderDrawsWhereItsRectanglesAre) {
    GameObject& panel = Element("Panel", {400, 200}, {1120, 680});
    panel.AddComponent<UIImage>().Tint = Color(0.2f, 0.1f, 0.5f);
    GameObject& button = Element("Button", {560, 700}, {800, 120}, &panel);
    button.AddComponent<UIImage>().Tint = Color(1.0f, 0.6f, 0.1f);
    button.AddComponent<Button>();
    GameObject& label = Element("Label", {560, 400}, {800, 200}, &panel);
    auto& text = label.AddComponent<UIText>();
    text.Text = "SURPRISE";
    text.FontSize = 120;
    Element("Volume", {560, 260}, {800, 60}, &panel)
        .AddComponent<Slider>()
        .SetValueWithoutNotify(1);

    const Image image = Render(*TheCanvas);
    // Inside the panel but left of its children, which start at x = 560. The expected blue is 0.5
    // * 255, rounded to 128.
    const std::uint8_t* panelPixel = At(image, {450, 250});
    EXPECT_NEAR(panelPixel[2], 128, 3) << "panel blue";
    const std::uint8_t* buttonPixel = At(image, {960, 760});
    EXPECT_NEAR(buttonPixel[0], 255, 3);
    EXPECT_NEAR(buttonPixel[1], 153, 3) << "button orange over the panel";
    const std::uint8_t* outside = At(image, {100, 100});
    EXPECT_EQ(outside[0] + outside[1] + outside[2], 0) << "nothing outside the panel";
    EXPECT_GT(CountBrighterThan(image, 200), 200) << "white text and slider handle are drawn";

    text.RebuildLayoutNow();
    EXPECT_GT(text.RenderedSize().x, 300.0f);

    // A canvas group at zero opacity hides the whole branch.
    panel.AddComponent<CanvasGroup>().Alpha = 0.0f;
    // The level drops to 20 so that even faint remains of text or handle would be counted; the
    // background is black.
    EXPECT_EQ(CountBrighterThan(Render(*TheCanvas), 20), 0);
}

TEST_F(UiRenderTest, TheFocusedWidgetHasARingAroundItOverWhatIsDrawnLater) {
    GameObject& button = Element("Button", {800, 500}, {320, 120});
    button.AddComponent<UIImage>().Tint = Color(0.2f, 0.1f, 0.5f);
    auto& focusable = button.AddComponent<Button>();
    focusable.FocusRingWidth = 12.0f; // 3 pixels of this quarter-size picture
    // A later sibling touching the ring's place: the ring stays visible over it.
    Element("Neighbour", {700, 400}, {100, 100}).AddComponent<UIImage>().Tint = Color::Black();
    const Vector2 ring{788, 560};  // inside the left bar: 12 px wide, 18 px out
    const Vector2 below{788, 488}; // the bottom bar, where the neighbour lies too
    // The temporary image lives until the end of this expression, so the pixel can be read here; a
    // pointer kept for longer needs a named image, as in the first test.
    EXPECT_EQ(At(Render(*TheCanvas), ring)[0], 0) << "no ring without focus";

    // Focus is set directly, with no frame run before rendering, so the ring has to come from the
    // drawing itself.
    Ui().SetFocus(&focusable);
    const Image focused = Render(*TheCanvas);
    EXPECT_NEAR(At(focused, ring)[0], 255, 3);
    EXPECT_NEAR(At(focused, ring)[1], 219, 3) << "the ring's warm yellow";
    EXPECT_NEAR(At(focused, below)[1], 219, 3) << "drawn over the later sibling";
    EXPECT_NEAR(At(focused, {960, 560})[2], 128, 3) << "the button itself is not covered";

    focusable.FocusRingWidth = 0.0f;
    EXPECT_EQ(At(Render(*TheCanvas), ring)[0], 0) << "a widget may do without";
}

TEST_F(UiRenderTest, TheDemoTemplateLoadsFromItsFileAndDrawsAndAnOpenDropdownDrawsOnTop) {
    std::string error;
    // The scene text has no objects of its own and serves to bring in the template file. Reading,
    // populating, finding the template and instantiating it must happen in this order, each step
    // using the result of the one before.
    auto description = SceneLoader::ReadText(
        R"({"templateFiles": ["templates/ui_demo.json"], "objects": []})",
        std::string(CANDY_SOURCE_ASSETS) + "/scenes/ui_demo_test.scene.json", error);
    ASSERT_TRUE(description.has_value()) << error;
    Eng().SetScene(std::make_unique<Scene>("Demo"));
    ASSERT_TRUE(SceneLoader::Populate(GetScene(), *description, error)) << error;
    auto demoTemplate = GetScene().FindTemplate("UiDemo");
    ASSERT_NE(demoTemplate, nullptr);
    GameObject& demo = GetScene().Instantiate(*demoTemplate, {});
    Frame();
    auto* canvas = demo.GetComponent<Canvas>();
    ASSERT_NE(canvas, nullptr);
    const Image closed = Render(*canvas);
    EXPECT_GT(CountBrighterThan(closed, 100), 500);

    auto* dropdown = demo.FindChild("Panel/Language")->GetComponent<Dropdown>();
    ASSERT_NE(dropdown, nullptr);
    EXPECT_EQ(dropdown->CaptionText(), "English");
    dropdown->Open();
    const Image open = Render(*canvas);
    // Taken 150 units to the right of the row's centre. OptionRect is in canvas coordinates, so At
    // can use it directly.
    const std::uint8_t* row = At(open, dropdown->OptionRect(0).Center() + Vector2{150, 0});
    EXPECT_NEAR(row[0], 255, 3) << "the highlighted option is drawn over the widgets below";
    EXPECT_NEAR(row[1], 158, 3);
}

TEST_F(UiRenderTest, TextIsUploadedOnlyWhenItsPixelsChange) {
    auto& text = Element("Counter", {100, 100}, {400, 100}).AddComponent<UIText>();
    // Both strings have two characters, so the later change to "13" can't be told from the length
    // alone.
    text.Text = "12";
    DrawList first;
    TheCanvas->AppendScreen(first);
    DrawList again;
    TheCanvas->AppendScreen(again);
    // Ends the test here if the label did not give exactly one item, before the lines below index
    // the list.
    ASSERT_EQ(first.Items().size(), 1u);
    EXPECT_EQ(first.Items()[0].Tex, again.Items()[0].Tex) << "same text: same texture";
    text.Tint = Color(1, 0, 0);
    DrawList recoloured;
    TheCanvas->AppendScreen(recoloured);
    EXPECT_EQ(first.Items()[0].Tex, recoloured.Items()[0].Tex) << "colour is a vertex tint";
    text.SetText("13");
    DrawList changed;
    TheCanvas->AppendScreen(changed);
    EXPECT_NE(first.Items()[0].Tex, changed.Items()[0].Tex);
}

TEST(UiTextHeadlessTest, MeasuresWithoutADevice) {
    // Clears the device explicitly, because the setting is shared and this test has no fixture to
    // arrange it.
    UiResources::SetDevice(nullptr);
    Scene scene("Headless");
    auto& text = scene.CreateObject("T").AddComponent<UIText>();
    text.Text = "Boo!";
    text.FontSize = 48;
    text.RebuildLayoutNow();
    EXPECT_GT(text.RenderedSize().x, 40.0f);
    EXPECT_GT(text.RenderedSize().y, 30.0f);
    text.SetText("Boo! Boo! Boo!");
    text.RebuildLayoutNow();
    EXPECT_GT(text.RenderedSize().x, 100.0f) << "same call sees the new size";
    DrawList list;
    UiDrawContext ctx{list};
    // Called directly on the component: without a device the text can still be measured, but it
    // must add no items.
    text.AppendUi(ctx);
    EXPECT_TRUE(list.IsEmpty()) << "nothing to draw on";
}

} // namespace
