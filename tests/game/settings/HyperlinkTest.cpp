/*
 * Checks which addresses a link passes on to the browser and which it refuses, with an opener that
 * only records what it is given. It also covers the components that remove an object depending on
 * whether the game runs on the web. Each refusal must leave a log line, while an empty address is
 * passed over silently.
 */
#include "game/settings/Hyperlink.h"

#include "game/platform/WebBrowser.h"
#include "tests/game/settings/SettingsFixture.h"

#include <string>
#include <vector>

namespace {

class HyperlinkTest : public settings_test::SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        // Returning true reports a successful opening, so OpenURL's own result depends only on
        // whether it accepts the address.
        game::platform::SetBrowserOpener([this](const std::string& address, std::string&) {
            _opened.push_back(address);
            return true;
        });
    }
    void TearDown() override {
        // The opener holds this fixture and is set for the whole program, so it must go before the
        // fixture does.
        game::platform::SetBrowserOpener(nullptr);
        SettingsFixture::TearDown();
    }
    game::Hyperlink& Link() {
        return GetScene().CreateObject("link").AddComponent<game::Hyperlink>();
    }
    std::vector<std::string> _opened;
};

TEST_F(HyperlinkTest, WebAddressesGoToTheBrowserAsTheyAre) {
    game::Hyperlink& link = Link();
    // The upper-case scheme, the query and the fragment must all arrive unchanged.
    for (const char* address : {"https://www.libsdl.org/license.php", "http://box2d.org/",
                                "HTTPS://github.com/notofonts/noto-cjk?tab=readme#license"}) {
        EXPECT_TRUE(link.OpenURL(address)) << address;
    }
    const std::vector<std::string> expected{
        "https://www.libsdl.org/license.php", "http://box2d.org/",
        "HTTPS://github.com/notofonts/noto-cjk?tab=readme#license"};
    EXPECT_EQ(_opened, expected);
}

TEST_F(HyperlinkTest, AnEmptyAddressDoesNothingAndAnythingButTheWebIsRefusedWithALogLine) {
    game::Hyperlink& link = Link();
    EXPECT_FALSE(link.OpenURL(""));
    // Asked before the loop below, whose refusals write to the same log.
    EXPECT_FALSE(engine::Log::Contains("Hyperlink")) << "an empty address is not an error";
    // Other schemes, a word that looks like an option, web schemes without a host, a space or line
    // break inside, no scheme at all, and one that merely begins like http.
    for (const char* address :
         {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.com/", "mailto:a@b.c",
          "--help", "https://", "http:///path", "https://exa mple.com/",
          "https://example.com/\n; rm -rf ~", "www.example.com", "httpx://example.com"}) {
        EXPECT_FALSE(link.OpenURL(address)) << address;
        EXPECT_TRUE(engine::Log::Contains(std::string("not opening '") + address + "'")) << address;
    }
    EXPECT_TRUE(_opened.empty()) << "nothing reached the system's opener";
}

TEST_F(HyperlinkTest, AButtonOpensTheAddressSetInTheScene) {
    LoadSceneText(R"({"objects": [{"name": "Credits", "components": [
        {"type": "Hyperlink", "_url": "https://box2d.org/"}]}]})");
    game::Hyperlink& link = *GetScene().Find("Credits")->GetComponent<game::Hyperlink>();
    // Looked up by name and called without an argument, it takes the address from _url.
    link.FindMethod("OpenURL")();
    EXPECT_EQ(_opened, std::vector<std::string>{"https://box2d.org/"});
}

TEST_F(HyperlinkTest, WebOnlyObjectsGoAtOnceAndDesktopOnlyOnesStay) {
    LoadSceneText(R"({"objects": [
        {"name": "Web Only", "components": [{"type": "DestroyIfNotWeb"}]},
        {"name": "Quit", "components": [{"type": "DestroyOnWeb"}]}]})");
    EXPECT_EQ(GetScene().Find("Web Only"), nullptr) << "gone as soon as it is created";
    // The step gives the remaining object a frame in which it could remove itself, so the count
    // shows that it stays.
    Step();
    EXPECT_EQ(GetScene().Objects().size(), 1u);
    EXPECT_NE(GetScene().Find("Quit"), nullptr);
}

} // namespace
