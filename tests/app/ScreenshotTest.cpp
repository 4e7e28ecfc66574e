// Runs the program itself to take screenshots, with no display and under Xvfb.

#include "engine/render/ImageFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

// A folder of this run's own, so that suites run side by side never share a picture.
std::string Shot(const std::string& name) {
    // Being static, the folder is made on the first call and shared by all tests of this process.
    // Tests therefore use file names of their own and clear subfolders before using them.
    static const testing_support::TempFolder folder("candy-screenshots");
    return (folder / name).string();
}

int RunCommand(const std::string& command) {
    // std::system returns a wait status rather than the exit code, so callers compare it with 0
    // alone; a program ending with 2 would give 512 on Linux.
    return std::system((command + " >/dev/null 2>&1").c_str());
}

// Distinct colours in a coarse sample: a blank or single-colour picture has one or two.
size_t DistinctColours(const engine::Image& image) {
    std::set<std::uint32_t> colours;
    // Steps of 7 in both directions look at about one pixel in 49, which is plenty for telling a
    // drawn scene from an empty one.
    for (int y = 0; y < image.Height; y += 7) {
        for (int x = 0; x < image.Width; x += 7) {
            const std::uint8_t* p = image.Pixel(x, y);
            // Keeps the upper four bits of red, green and blue and packs them into 12 bits,
            // leaving alpha out. For example 200, 100, 50 becomes 12, 6, 3, stored as 0xC63.
            // Shades that differ slightly, such as 200 and 207, count as one colour, so faint
            // noise does not pass for a picture.
            colours.insert((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4));
        }
    }
    return colours.size();
}

TEST(Screenshot, TheShowcaseRendersTheSamePictureWithoutADisplay) {
    const std::string exe = CANDY_EXECUTABLE;
    const std::string a = Shot("showcase-a.png");
    const std::string b = Shot("showcase-b.png");
    for (const std::string& file : {a, b}) {
        ASSERT_EQ(RunCommand("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + exe +
                             " --scene Showcase --seed 3 --screenshot " + file + " --after 0.5"),
                  0);
    }
    auto first = engine::LoadImageFile(a);
    auto second = engine::LoadImageFile(b);
    ASSERT_TRUE(first.IsOk()) << first.Error();
    ASSERT_TRUE(second.IsOk()) << second.Error();
    // Two blank pictures would also be equal, so the comparison below means something only
    // together with this count.
    EXPECT_GT(DistinctColours(first.Value()), 20u);
    EXPECT_EQ(first.Value().Rgba, second.Value().Rgba) << "fixed frames give the same picture";
}

TEST(Screenshot, TheStreetLooksTheSameEveryTimeTheSameCommandRunsWithoutASeed) {
    // The street is filled from the random generator: the command fixes its seed.
    const std::string exe = CANDY_EXECUTABLE;
    const std::string home = Shot("street-home");
    const std::string a = Shot("street-a.png");
    const std::string b = Shot("street-b.png");
    for (const std::string& file : {a, b}) {
        // The second run must start without saves, as the first did; what the first one stored
        // could otherwise change the picture.
        std::filesystem::remove_all(home);
        ASSERT_EQ(RunCommand("XDG_DATA_HOME=" + home + " SDL_VIDEODRIVER=dummy " + exe +
                             " --screenshot " + file + " --after 1.2"),
                  0);
    }
    auto first = engine::LoadImageFile(a);
    auto second = engine::LoadImageFile(b);
    ASSERT_TRUE(first.IsOk()) << first.Error();
    ASSERT_TRUE(second.IsOk()) << second.Error();
    EXPECT_EQ(first.Value().Rgba, second.Value().Rgba);
}

TEST(Screenshot, APictureAfterTheBotsRoundShowsTheResultPanelThatStaysUp) {
    // The round ends about 182 s in; the picture is taken a few seconds later.
    const std::string home = Shot("result-home");
    const std::string file = Shot("result.png");
    std::filesystem::remove_all(home);
    // Without this, a picture left from an earlier repetition in the same process could be loaded
    // although the run wrote none.
    std::filesystem::remove(file);
    ASSERT_EQ(RunCommand("XDG_DATA_HOME=" + home + " SDL_VIDEODRIVER=dummy " +
                         std::string(CANDY_EXECUTABLE) + " --autoplay --screenshot " + file +
                         " --after 186"),
              0)
        << "the run waits at the result panel for the picture";
    auto image = engine::LoadImageFile(file);
    ASSERT_TRUE(image.IsOk()) << image.Error();
    EXPECT_GT(DistinctColours(image.Value()), 20u);
}

TEST(Screenshot, F12SavesIntoThePicturesFolderOfTheEnvironmentAndSaysWhere) {
    const std::filesystem::path folder = Shot("f12");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // The key is pressed at half a second, and the run goes on until its own screenshot at 4
    // seconds, which leaves time for the F12 picture to be saved.
    std::ofstream(folder / "script.txt") << "0.5 key F12\n";
    // The closing screenshot goes beside the pictures folder, not into it, so it does not add to
    // the count below. Errors are dropped, so the message about the saved file has to arrive on
    // standard output.
    const std::string command = "XDG_DATA_HOME=" + (folder / "home").string() +
                                " XDG_PICTURES_DIR=" + (folder / "pictures").string() +
                                " SDL_VIDEODRIVER=dummy " + CANDY_EXECUTABLE + " --script " +
                                (folder / "script.txt").string() + " --screenshot " +
                                (folder / "last.png").string() + " --after 4 2>/dev/null";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) {
        output += buffer;
    }
    ASSERT_EQ(pclose(pipe), 0) << output;
    std::vector<std::filesystem::path> pictures;
    // The test does not create the pictures folder; the program has to. If it is missing, the
    // iterator throws and the test fails.
    for (const auto& entry : std::filesystem::directory_iterator(folder / "pictures")) {
        pictures.push_back(entry.path());
    }
    ASSERT_EQ(pictures.size(), 1u) << "F12 saves one picture into XDG_PICTURES_DIR";
    EXPECT_NE(output.find("screenshot saved to " + pictures[0].string()), std::string::npos)
        << output;
    auto image = engine::LoadImageFile(pictures[0].string());
    ASSERT_TRUE(image.IsOk()) << image.Error();
    EXPECT_GT(DistinctColours(image.Value()), 20u);
}

TEST(Screenshot, WorksInARealWindowUnderXvfb) {
    // The shell's own lookup returns a nonzero status when the tool is not found, and the test is
    // then skipped rather than failed.
    if (RunCommand("command -v xvfb-run") != 0) {
        GTEST_SKIP() << "xvfb-run is not installed";
    }
    const std::string file = Shot("showcase-xvfb.png");
    // Removing SDL_VIDEODRIVER matters here: an inherited dummy driver would render without a
    // window and the test would prove nothing new. The -a option lets xvfb-run pick a free display
    // number, so that runs side by side do not collide.
    ASSERT_EQ(
        RunCommand(
            "env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1280x720x24' " +
            std::string(CANDY_EXECUTABLE) + " --scene Showcase --screenshot " + file +
            " --after 0.5"),
        0);
    auto image = engine::LoadImageFile(file);
    ASSERT_TRUE(image.IsOk()) << image.Error();
    EXPECT_GT(DistinctColours(image.Value()), 20u) << "the window's picture is not blank";
}

} // namespace
