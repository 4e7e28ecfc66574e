// The program's rules for what it is given: every bad command line, file or environment gets
// a message that says what to do, and one exit code per kind (2 for the command line, 1 for
// a run that failed), never a silent success or a run that never ends.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Starts the built program through a shell and judges it from outside, by its exit code and by
// texts found in its output. A test writes its input files into the fixture's folder, passes their
// paths to Run, and hands the returned Outcome with a Case to Check. The folder also holds the
// program's data directory, so saves, recordings and logs of one run are there for the next run in
// the same test. An ExitCode still at -1 means that the pipe could not be opened, and no case
// expects that value.
struct Outcome {
    int ExitCode = -1;
    std::string Output;
};

class CommandLineRulesTest : public ::testing::Test {
protected:
    // The process id in the name keeps test processes that run at the same time apart. Removing
    // the folder first clears what an earlier process with the same id may have left behind when
    // it ended before TearDown.
    void SetUp() override {
        _home = std::filesystem::path(::testing::TempDir()) /
                ("candy-rules-" + std::to_string(::getpid()));
        std::filesystem::remove_all(_home);
        std::filesystem::create_directories(_home);
    }
    void TearDown() override { std::filesystem::remove_all(_home); }

    // The unnamed stream is destroyed at the end of its statement, so the text is written and the
    // file closed before the path is handed to the program. Tests reuse the returned path in their
    // expected messages, as in key + ":2:".
    std::string Write(const std::string& name, const std::string& text) {
        const auto path = _home / name;
        std::ofstream(path) << text;
        return path.string();
    }

    // Runs the program with the environment prefix and arguments; output is both streams.
    Outcome Run(const std::string& environment, const std::string& arguments,
                const std::string& executable = CANDY_EXECUTABLE) {
        // The change of directory makes relative names such as none.txt resolve inside the test's
        // folder. The environment text goes to env as its first arguments, so it may hold "-u
        // NAME" options as well as assignments, but options must come first. A run that hangs is
        // ended by timeout after 120 seconds with code 124, which no case expects.
        const std::string command = "cd " + _home.string() + " && env " + environment +
                                    " XDG_DATA_HOME=" + (_home / "saves").string() +
                                    " timeout 120 " + executable + " " + arguments + " 2>&1";
        Outcome run;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) {
            return run;
        }
        std::array<char, 4096> buffer{};
        // Reads until the program closes its output, so it cannot block on a full pipe. A line
        // longer than 4095 characters arrives in pieces, and appending joins them again.
        while (fgets(buffer.data(), buffer.size(), pipe)) {
            run.Output += buffer.data();
        }
        // pclose waits for the shell and returns a wait status, not the code itself: an exit with
        // 2 comes back as 512 on Linux, and WEXITSTATUS turns it into 2.
        run.ExitCode = WEXITSTATUS(pclose(pipe));
        return run;
    }

    std::filesystem::path _home;
};

// Name is used just in failure messages, while Environment and Arguments are meant for Run. Check
// reads neither of those two, so tests that start the program themselves leave them empty.
struct Case {
    const char* Name;
    std::string Environment;
    std::string Arguments;
    int ExitCode;
    std::vector<std::string> Says;
    std::vector<std::string> DoesNotSay = {};
};

// Texts are searched anywhere in the output and in no particular order. EXPECT rather than ASSERT
// lets one run report a wrong code and all its missing texts together.
void Check(const Case& c, const Outcome& run) {
    EXPECT_EQ(run.ExitCode, c.ExitCode) << c.Name << "\n" << run.Output;
    for (const std::string& text : c.Says) {
        EXPECT_NE(run.Output.find(text), std::string::npos)
            << c.Name << ": missing \"" << text << "\" in\n"
            << run.Output;
    }
    for (const std::string& text : c.DoesNotSay) {
        EXPECT_EQ(run.Output.find(text), std::string::npos)
            << c.Name << ": should not say \"" << text << "\" in\n"
            << run.Output;
    }
}

TEST_F(CommandLineRulesTest, EachBadCommandLineIsRefusedWithCodeTwoAndWhatToDo) {
    // An empty file is enough for the replay cases: it exists, so a missing recording, which also
    // gives code 2, cannot be the reason for the refusal.
    const std::string recording = Write("run.jsonl", "");
    // Cases without --headless get SDL's dummy video driver, so that a machine without a display
    // does not change their result.
    const std::string noDisplay = "SDL_VIDEODRIVER=dummy";
    // The line break inside "it takes no --seed\n" pins the end of the list: the text would not
    // match if another option followed. The forbidden texts check the same from the other side,
    // that options which were not given are not named.
    const Case cases[] = {
        {"--after without a screenshot", "", "--headless --after 2", 2, {"needs --screenshot"}},
        {"a screenshot at nan seconds",
         noDisplay,
         "--screenshot s.png --after nan",
         2,
         {"--after needs seconds", "'nan'"}},
        {"a screenshot at infinity",
         noDisplay,
         "--screenshot s.png --after inf",
         2,
         {"--after needs seconds"}},
        {"a showcase that would run for ever",
         "",
         "--headless --scene Showcase",
         2,
         {"add --frames N"}},
        {"rounds of a scene without rounds",
         "",
         "--headless --scene Showcase --frames 5 --rounds 2",
         2,
         {"play rounds of the Stage scene"}},
        {"an unknown scene lists those there are",
         "",
         "--headless --scene Nope",
         2,
         {"there is no scene named 'Nope'", "the scenes are: ", "Showcase", "Stage"}},
        {"a scene name that is a path",
         "",
         "--headless --scene ../../..",
         2,
         {"--scene takes a scene's name"}},
        {"a replay with a seed names only the seed",
         "",
         "--headless --replay " + recording + " --seed 3",
         2,
         {"it takes no --seed\n"},
         {"--record", "--autoplay", "--script"}},
        {"a replay with a script and a recording",
         "",
         "--headless --replay " + recording + " --script x.txt --record y.jsonl",
         2,
         {"it takes no --record, --script\n"},
         {"--seed", "--autoplay"}},
        {"a screenshot into a folder that is not there",
         noDisplay,
         "--screenshot no/such/folder/s.png --after 1",
         2,
         {"the folder 'no/such/folder' does not exist"}},
        {"a script that is not there",
         "",
         "--headless --script none.txt",
         2,
         {"--script ", "none.txt: no such file"}},
        {"a replay that is not there",
         "",
         "--headless --replay none.jsonl",
         2,
         {"none.jsonl: cannot open the recording"}},
        {"--help names the exit codes",
         "",
         "--help",
         0,
         {"Exit codes:", "2  the command line is wrong"}},
    };
    for (const Case& c : cases) {
        Check(c, Run(c.Environment, c.Arguments));
    }
}

TEST_F(CommandLineRulesTest, BadScriptsNameTheirFileAndLineAndFailTheRun) {
    // The first line is well formed and the second is not, so the expected ":2:" shows that the
    // line is counted and not just reported as the first.
    const std::string key = Write("key.txt", "0 stick 1\n1 key Foo\n");
    const std::string axis = Write("axis.txt", "1 hold Surprize 0.5\n");
    const std::string click = Write("click.txt", "1 click Start Button\n2 click No Such Button\n");
    // These expect 1 where the bad command lines expect 2: the arguments are well formed and the
    // script files exist, but what the scripts contain makes the run fail.
    const Case cases[] = {
        {"an unknown key", "", "--headless --script " + key, 1, {key + ":2: unknown key 'Foo'"}},
        {"an unknown axis",
         "",
         "--headless --script " + axis,
         1,
         {axis + ":1: no input axis named 'Surprize'"}},
        {"an unknown control",
         "",
         "--headless --frames 3000 --script " + click,
         1,
         {click + ":2: no object named 'No Such Button'"}},
    };
    for (const Case& c : cases) {
        Check(c, Run(c.Environment, c.Arguments));
    }
}

TEST_F(CommandLineRulesTest, WithoutADisplayAWindowedRunSaysHowToRunHeadless) {
    // The three -u options remove any display or driver setting inherited from the machine or the
    // test runner; with one left in place the program might open a window. Audio stays on the
    // dummy driver, so that a missing sound device is not what fails.
    const Outcome run =
        Run("-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy", "--frames 5");
    Check({"no display", "", "", 1, {"there is no display", "--headless", "SDL_VIDEODRIVER=dummy"}},
          run);
}

TEST_F(CommandLineRulesTest, AReplayCanBePicturedWithAScreenshot) {
    // The screenshot's own seed is no --seed: the replay brings its seed along.
    const std::string tape = (_home / "tape.jsonl").string();
    // ASSERT stops the test here, because the replay below needs a complete recording.
    ASSERT_EQ(Run("", "--headless --autoplay --seed 3 --frames 120 --record " + tape).ExitCode, 0);
    const std::string shot = (_home / "replay.png").string();
    Check({"replay screenshot", "", "", 0, {}},
          Run("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy",
              "--replay " + tape + " --screenshot " + shot + " --after 1"));
    // SetUp emptied the folder, so the picture can only come from this replay; exit code 0 alone
    // would not show that it was written.
    EXPECT_TRUE(std::filesystem::exists(shot));
}

TEST_F(CommandLineRulesTest, AShowcaseRunsHeadlessForTheFramesItIsGiven) {
    // The frame count is what ends this run: the same scene headless without --frames is one of
    // the refused command lines.
    Check({"showcase frames", "", "", 0, {}}, Run("", "--headless --scene Showcase --frames 30"));
}

TEST_F(CommandLineRulesTest, ABindingsFileWithoutAnAxisTheGameReadsIsRefusedByName) {
    // The program looks for assets beside itself first: a copy with its own bindings.
    const auto bin = _home / "bin";
    // Made before the copy and the write, since neither copy_file nor ofstream creates missing
    // folders.
    std::filesystem::create_directories(bin / "assets" / "input");
    std::filesystem::copy_file(CANDY_EXECUTABLE, bin / "candy-ambush");
    // This is valid JSON with four complete axes, so the absence of Surprise is the one thing left
    // to refuse. The adjacent raw strings join into a single line of text.
    std::ofstream(bin / "assets" / "input" / "bindings.json")
        << R"({"axes": [{"name": "Horizontal", "positive": ["Right"], "negative": ["Left"]},)"
           R"({"name": "Sprint", "positive": ["LeftShift"]},)"
           R"({"name": "Interact", "positive": ["E"]}, {"name": "Pause", "positive": ["P"]}]})";
    Check({"no Surprise", "", "", 1, {"bindings.json: the game reads the axis \"Surprise\""}},
          Run("", "--headless --frames 5", (bin / "candy-ambush").string()));
    // Surprise is present this time, so the number is what fails: 1e400 is well-formed JSON but
    // lies beyond the largest double, about 1.8e308.
    std::ofstream(bin / "assets" / "input" / "bindings.json", std::ios::trunc)
        << R"({"axes": [{"name": "Surprise", "positive": ["Space"], "deadZone": 1e400}]})";
    Check({"a number too large", "", "", 1, {"bindings.json: not valid JSON: number overflow"}},
          Run("", "--headless --frames 5", (bin / "candy-ambush").string()));
}

TEST_F(CommandLineRulesTest, ASaveThatFailsIsAFailedRunWithAMessage) {
    // A round's high score that cannot be stored is no success: the data folder is a file.
    // The game switches its log off after the first second; the failure still shows.
    std::ofstream(_home / "saves") << "not a folder";
    const Outcome run = Run("", "--headless --autoplay --seed 2 --report json");
    Check({"failed save", "", "", 1, {"could not be saved", "Could not save preferences"}}, run);
    // The report is still printed although the run fails, which shows that the failure came from
    // storing the score and not from playing.
    EXPECT_NE(run.Output.find("\"highScore\""), std::string::npos) << "the round was played";
    EXPECT_EQ(run.Output.find("SpawnNPC failed"), std::string::npos)
        << "the game's own notices stay switched off";
}

TEST_F(CommandLineRulesTest, FailuresAreKeptInTheErrorLogOfTheDataFolder) {
    // A recording that cannot be written is a failure of the run, kept in errors.log too.
    std::filesystem::create_directories(_home / "saves" / "candy-ambush");
    // On Linux /dev/full opens normally and fails on writing with "no space left", so the run gets
    // past opening the recording and fails while storing it.
    const Outcome run = Run("", "--headless --autoplay --seed 2 --frames 200 --record /dev/full");
    Check({"recording to a full disk",
           "",
           "",
           1,
           {"/dev/full: writing the recording failed", "could not be written in full"}},
          run);
    std::stringstream log;
    // If errors.log does not exist, nothing is copied and the text stays empty, so the search
    // below fails the test.
    log << std::ifstream(_home / "saves" / "candy-ambush" / "errors.log").rdbuf();
    EXPECT_NE(log.str().find("/dev/full: writing the recording failed"), std::string::npos)
        << log.str();
}

} // namespace
