/*
 * Runs the Localization service on a scratch folder of small text tables and checks loading,
 * lookups, fallback and locale changes. Loading happens on another thread and its result is
 * delivered when the engine drains its main-thread queue, so a test makes a request, calls Step
 * for one frame and only then reads the operation. Several tests subscribe handlers or let the
 * engine or scene go away in between, to pin down when a handler runs and when it must not.
 */
#include "engine/localization/Localization.h"

#include "engine/core/MainThreadQueue.h"
#include "engine/storage/StorageTestSupport.h"
#include "support/EngineFixture.h"
#include "support/Eventually.h"

#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace engine;

namespace {

// Adds a folder of tables and a service to the engine fixture. Tests that need to look at the
// loading itself build their own service instead of calling Loaded.
class LocalizationTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Fixed-frame runs wait for the loader at the drain, as the game's headless runs do.
        MainThreadQueue::Instance().SetWaitForPendingWork(true);
        // The list order is deliberately checkable: en, ko, ja is not alphabetical, and en, being
        // first, is the locale selected at the start. The tables have gaps that the fallback test
        // needs: "only.english" exists in English alone, and Names has no Japanese file.
        Write("locales.txt", "en = English\nko = 한국어\nja = 日本語\n");
        Write("UI/en.txt", "title.start = START\ntitle.quit = QUIT\nonly.english = Only here\n");
        Write("UI/ko.txt", "title.start = 게임 시작\ntitle.quit = 종료\n");
        Write("UI/ja.txt", "title.start = スタート\ntitle.quit = 終了\n");
        Write("Names/en.txt", "name.0 = Pumpkin\n");
        Write("Names/ko.txt", "name.0 = 호박\n");
    }

    // Binary mode keeps the line ends as written on every platform. The stream is a temporary, so
    // it is closed at the end of its statement and the text is on disk before a service reads it.
    void Write(const std::string& relative, const std::string& text) {
        const std::filesystem::path path = _folder / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // A service reading the scratch folder, loaded (one frame).
    Localization& Loaded() {
        _service = std::make_unique<Localization>(_folder.Path());
        // Called for its effect: it starts the load. The single Step after it is enough because
        // the drain waits for pending work.
        _service->GetInitializationOperation();
        Step();
        EXPECT_TRUE(_service->IsInitialized());
        return *_service;
    }
    // Asks, runs one frame and reads the answer, so each call moves the engine on by a frame.
    std::string Resolve(Localization& service, const std::string& table, const std::string& key) {
        LocalizedStringOperation operation = service.GetLocalizedStringAsync(table, key);
        Step();
        EXPECT_TRUE(operation.IsDone());
        return operation.Result();
    }
    // Counts entries that contain the fragment rather than just finding one, so a message logged
    // twice makes a test fail.
    int LogLinesContaining(const std::string& fragment) {
        int count = 0;
        for (const LogEntry& entry : Log::Captured()) {
            count += entry.Message.find(fragment) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    // Declared before the service, so it is destroyed after it and the folder outlives its reader.
    storage_test::TempFolder _folder;
    std::unique_ptr<Localization> _service;
};

TEST_F(LocalizationTest, LocalesComeInTheListedOrderWithTheirNativeNames) {
    Localization& service = Loaded();
    const std::vector<Locale> expected{{"en", "English"}, {"ko", "한국어"}, {"ja", "日本語"}};
    EXPECT_EQ(service.AvailableLocales(), expected);
    // Stops the test here, as the next line reads through the pointer.
    ASSERT_NE(service.SelectedLocale(), nullptr);
    EXPECT_EQ(service.SelectedLocale()->Code, "en") << "the first locale is selected at first";
    EXPECT_EQ(service.TableNames(), (std::vector<std::string>{"Names", "UI"}));
    EXPECT_TRUE(service.LoadErrors().empty());
}

// The load may finish on its thread at any moment, but its result is handed over only at a drain.
// The checks before Step therefore do not depend on how fast the loader is.
TEST_F(LocalizationTest, InitializationCompletesAtTheDrainOfALaterFrameNeverAtOnce) {
    Localization service(_folder.Path());
    int calls = 0;
    std::int64_t completedFrame = -1;
    InitializationOperation operation = service.GetInitializationOperation();
    operation.OnCompleted([&](const InitializationOperation& done) {
        ++calls;
        completedFrame = Time::FrameCount();
        EXPECT_TRUE(done.IsSuccess());
    });
    EXPECT_FALSE(operation.IsDone()) << "loading runs on another thread";
    EXPECT_TRUE(service.AvailableLocales().empty());
    const std::int64_t frame = Time::FrameCount();
    Step();
    EXPECT_TRUE(operation.IsDone());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(completedFrame, frame + 1) << "delivered at the drain of the next frame";

    bool ranAtOnce = false;
    service.GetInitializationOperation().OnCompleted(
        [&](const InitializationOperation&) { ranAtOnce = true; });
    EXPECT_TRUE(ranAtOnce) << "a handler added once done runs at once";
    // Three further frames would show a handler that was delivered again.
    Step(3);
    EXPECT_EQ(calls, 1) << "each handler runs once";
}

// Records the order of the frame's steps around a text asked for in Update.
class Asker : public Component {
public:
    Localization* Service = nullptr;
    std::vector<std::string> Steps;
    // A member rather than a local, because the routine still reads it after it resumes, when
    // Update has long returned.
    LocalizedStringOperation Operation;
    bool HasAsked = false;

    void Update() override {
        if (!HasAsked) {
            HasAsked = true;
            Operation = Service->GetLocalizedStringAsync("UI", "title.start");
            // Registered before the routine starts waiting. The text must reach this handler first
            // and the routine after it.
            Operation.OnCompleted([this](const LocalizedStringOperation& done) {
                Steps.push_back("completion " + done.Result());
            });
            StartRoutine(AwaitText());
            Steps.push_back("update");
        }
    }
    void LateUpdate() override {
        // The limit keeps the record to one frame: update, completion and routine make three
        // entries, this adds the fourth, and later frames add nothing.
        if (HasAsked && Steps.size() < 4) {
            Steps.push_back("late update");
        }
    }
    Routine AwaitText() {
        co_await Operation;
        Steps.push_back("routine " + Operation.Result());
    }
};

TEST_F(LocalizationTest, ATextAskedForInAFrameStepArrivesBeforeRoutinesResumeInThatFrame) {
    Localization& service = Loaded();
    auto& asker = GetScene().CreateObject("asker").AddComponent<Asker>();
    asker.Service = &service;
    // A single Step has to yield all four entries: Update asks, the drain delivers the text, the
    // routine resumes, and LateUpdate runs last.
    Step();
    const std::vector<std::string> expected{"update", "completion START", "routine START",
                                            "late update"};
    EXPECT_EQ(asker.Steps, expected);
}

TEST_F(LocalizationTest, TextsAskedForWhileLoadingUseTheLocaleChosenWhenLoadingEnds) {
    Localization service(_folder.Path());
    LocalizedStringOperation early = service.GetLocalizedStringAsync("UI", "title.start");
    // Added after the text was asked for, yet the text comes back in Japanese. Initialization
    // handlers must therefore run before the waiting texts are resolved, so that a game can apply
    // a saved choice there.
    service.GetInitializationOperation().OnCompleted([&](const InitializationOperation&) {
        service.SetSelectedLocale({"ja", ""});
    });
    EXPECT_FALSE(early.IsDone());
    Step();
    ASSERT_TRUE(early.IsDone());
    EXPECT_TRUE(early.IsSuccess());
    EXPECT_EQ(early.Result(), "スタート");
}

TEST_F(LocalizationTest, ResolvesInTheSelectedOrTheGivenLocale) {
    Localization& service = Loaded();
    EXPECT_EQ(Resolve(service, "UI", "title.quit"), "QUIT");
    ASSERT_TRUE(service.SetSelectedLocale({"ko", "한국어"}));
    EXPECT_EQ(Resolve(service, "UI", "title.quit"), "종료");
    // Passes a locale of its own, which counts for this one request; the selection stays on
    // Korean.
    LocalizedStringOperation japanese =
        service.GetLocalizedStringAsync("UI", "title.quit", {"ja", "日本語"});
    Step();
    EXPECT_EQ(japanese.Result(), "終了");
    EXPECT_EQ(service.SelectedLocale()->Code, "ko") << "asking in a locale does not select it";
}

TEST_F(LocalizationTest, AMissingTextFallsBackToTheSourceLocaleWithOneLogLine) {
    Localization& service = Loaded();
    service.SetSelectedLocale({"ja", ""});
    struct Case {
        const char* Table;
        const char* Key;
        const char* Expected;
        const char* Logged;
    };
    // Two kinds of gap: the Japanese UI file exists but lacks the key, while Names has no Japanese
    // file at all. Both must fall back to English.
    const std::vector<Case> cases{
        {"UI", "only.english", "Only here", "'UI' has no text for 'only.english' in locale 'ja'"},
        {"Names", "name.0", "Pumpkin", "'Names' has no text for 'name.0' in locale 'ja'"},
    };
    for (const Case& c : cases) {
        // Asks twice and expects one line, so the gap is reported at its first use and then
        // remembered.
        for (int twice = 0; twice < 2; ++twice) {
            LocalizedStringOperation operation = service.GetLocalizedStringAsync(c.Table, c.Key);
            Step();
            EXPECT_TRUE(operation.IsSuccess()) << c.Key;
            EXPECT_EQ(operation.Result(), c.Expected);
        }
        EXPECT_EQ(LogLinesContaining(c.Logged), 1) << c.Logged;
    }
    // With no text in English either, the operation still completes, but as unsuccessful, and
    // gives back the key for display.
    LocalizedStringOperation nowhere = service.GetLocalizedStringAsync("UI", "no.such.key");
    Step();
    EXPECT_TRUE(nowhere.IsDone());
    EXPECT_FALSE(nowhere.IsSuccess());
    EXPECT_EQ(nowhere.Result(), "no.such.key") << "the gap shows as its key";
    EXPECT_EQ(LogLinesContaining("'no.such.key' in any locale"), 1);
}

TEST_F(LocalizationTest, TheChangeEventReachesSubscribersInOrderOnlyOnARealChange) {
    Localization& service = Loaded();
    std::vector<std::string> heard;
    auto first = service.SelectedLocaleChanged().Subscribe(
        [&](const Locale& l) { heard.push_back("first " + l.Code); });
    service.SelectedLocaleChanged().Subscribe(
        [&](const Locale& l) { heard.push_back("second " + l.NativeName); });

    // Selecting ko reaches both subscribers and selecting it again reaches neither, though it
    // still returns true. The unknown fr is refused. After the first handler leaves, ja reaches
    // only the second, which makes three entries in all. The name heard is the one from
    // locales.txt.
    EXPECT_TRUE(service.SetSelectedLocale({"ko", ""}));
    EXPECT_TRUE(service.SetSelectedLocale({"ko", ""})) << "selecting it again changes nothing";
    EXPECT_FALSE(service.SetSelectedLocale({"fr", "Français"})) << "not an available locale";
    service.SelectedLocaleChanged().Unsubscribe(first);
    EXPECT_TRUE(service.SetSelectedLocale({"ja", ""}));
    const std::vector<std::string> expected{"first ko", "second 한국어", "second 日本語"};
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(service.SelectedLocaleIndex(), 2);
    EXPECT_EQ(LogLinesContaining("'fr' is not an available locale"), 1);
}

class Listener : public Component {
public:
    int Heard = 0;
};

TEST_F(LocalizationTest, ASubscriberDestroyedWithItsSceneIsNeverCalled) {
    Localization& service = Loaded();
    auto& listener = GetScene().CreateObject("listener").AddComponent<Listener>();
    // Left dangling once the scene is replaced. The handlers below are given it as their owner as
    // well, and that is what lets them be dropped in time.
    Listener* raw = &listener;
    service.SelectedLocaleChanged().Subscribe([raw](const Locale&) { ++raw->Heard; }, raw);
    LocalizedStringOperation pending = service.GetLocalizedStringAsync("UI", "title.start");
    bool completionRan = false;
    pending.OnCompleted([&](const LocalizedStringOperation&) { completionRan = true; }, raw);
    EXPECT_EQ(service.SelectedLocaleChanged().SubscriberCount(), 1u);

    Eng().SetScene(std::make_unique<Scene>("Next")); // the listener goes with its scene
    // Checked before any Step, so the subscription must go with its owner, not at some later
    // frame.
    EXPECT_EQ(service.SelectedLocaleChanged().SubscriberCount(), 0u);
    service.SetSelectedLocale({"ko", ""}); // would crash if the dead handler ran
    Step();
    // Only the handler is dropped. The operation itself does not depend on the listener and still
    // completes.
    EXPECT_TRUE(pending.IsDone());
    EXPECT_FALSE(completionRan) << "a completion owned by a destroyed object is dropped";
}

TEST_F(LocalizationTest, ADamagedTableNamesFileAndLineEvenWithTheLogOffAndKeepsTheRest) {
    // The second line has no '=', and the fr file belongs to no locale in the list, so two
    // separate errors are expected.
    Write("UI/ko.txt", "title.start = 게임 시작\nthis line is broken\ntitle.quit = 종료\n");
    Write("UI/fr.txt", "title.start = JOUER\n");
    // Off only while loading. The messages must be recorded all the same, or a damaged table would
    // go unseen.
    Log::SetEnabled(false); // as the game does while it prepares
    Localization& service = Loaded();
    Log::SetEnabled(true);
    const std::string ko = (_folder / "UI/ko.txt").string();
    const std::string fr = (_folder / "UI/fr.txt").string();
    EXPECT_EQ(LogLinesContaining(ko + ":2: expected 'key = text'"), 1);
    EXPECT_EQ(LogLinesContaining(fr + ": 'fr' is not a locale"), 1);
    EXPECT_EQ(service.LoadErrors().size(), 2u);
    service.SetSelectedLocale({"ko", ""});
    EXPECT_EQ(Resolve(service, "UI", "title.quit"), "종료") << "the lines after it still count";
}

TEST_F(LocalizationTest, WithoutALocaleListInitializationEndsEmptyAndUnsuccessful) {
    std::filesystem::remove(_folder / "locales.txt");
    Localization service(_folder.Path());
    InitializationOperation operation = service.GetInitializationOperation();
    // Asked for while loading, which is about to fail. It must end as unsuccessful too, instead of
    // leaving its caller waiting for good.
    LocalizedStringOperation text = service.GetLocalizedStringAsync("UI", "title.start");
    Step();
    EXPECT_TRUE(operation.IsDone());
    EXPECT_FALSE(operation.IsSuccess());
    EXPECT_TRUE(service.AvailableLocales().empty());
    EXPECT_EQ(service.SelectedLocale(), nullptr);
    EXPECT_TRUE(text.IsDone());
    EXPECT_FALSE(text.IsSuccess());
    EXPECT_EQ(LogLinesContaining("locales.txt"), 1);
}

TEST_F(LocalizationTest, ADeliveryLostWithAnEarlierEngineIsMadeAgain) {
    Localization service(_folder.Path());
    InitializationOperation operation = service.GetInitializationOperation();
    // The engine goes before the loader's result is delivered (a test ends, a run stops).
    MainThreadQueue::Instance().SetWaitForPendingWork(true);
    // Waits until the loader has handed over its result. The delivery then sits in the queue and
    // is certain to be lost with the engine below.
    testing_support::Eventually([] { return MainThreadQueue::Instance().PendingTickets() == 0; });
    // Reset first, so the old engine is fully gone before the new one is built; assigning directly
    // would have both alive for a moment.
    _engine.reset(); // drops what the queue held
    _engine = std::make_unique<Engine>();
    MainThreadQueue::Instance().SetWaitForPendingWork(true);
    // A frame of the new engine delivers nothing, since the queued result went with the old one.
    // The operation stays open until the service is asked again.
    Step();
    EXPECT_FALSE(operation.IsDone());
    LocalizedStringOperation text = service.GetLocalizedStringAsync("UI", "title.start");
    Step();
    EXPECT_TRUE(operation.IsDone()) << "the next request posts the delivery again";
    EXPECT_EQ(text.Result(), "START");
}

} // namespace
