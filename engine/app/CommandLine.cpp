/*
 * Turns the program's arguments into a CommandLine in one pass from left to right, then checks the
 * options against each other once all of them are known. Numbers and the scene name are tested as
 * they are read, and the first problem ends the parse with a message in Error. Options then holds
 * whatever was read up to that point, so a caller must look at Error first. Values are judged by
 * their form alone; whether a named scene or folder exists is not asked here.
 */
#include "engine/app/CommandLine.h"

#include "engine/core/Engine.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace engine {
namespace {

// Accepts the text only if strtol uses all of it: "12" gives 12, while "12x" stops at the 'x' and
// fails. On failure out is left as it was.
bool ParseLong(const std::string& text, long& out) {
    // strtol reads nothing from an empty text and leaves end at the terminator, so the test below
    // would pass it as 0.
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    // strtol sets errno when a number does not fit a long but never clears it; an old error would
    // reject a good number.
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') {
        return false;
    }
    out = value;
    return true;
}

bool ParseDouble(const std::string& text, double& out) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    // strtod also reads "inf" and "nan". A NaN would get past the caller's range test, since both
    // of its comparisons would be false.
    if (errno != 0 || *end != '\0' || !std::isfinite(value)) {
        return false;
    }
    out = value;
    return true;
}

bool Contains(const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

} // namespace

// An option given twice keeps its last value, while Extra collects every occurrence. --help does
// not end the parse, so a mistake after it is still reported.
CommandLineResult ParseCommandLine(const std::vector<std::string>& args,
                                   const std::vector<std::string>& knownExtraWithValue,
                                   const std::vector<std::string>& knownExtraFlags) {
    CommandLineResult result;
    CommandLine& o = result.Options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument and moves i past it, so the loop does not read the value as an
        // option. The reference a stays on the option's own name.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                result.Error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.ShowHelp = true;
        } else if (a == "--version") {
            o.ShowVersion = true;
        } else if (a == "--headless") {
            o.Headless = true;
        } else if (a == "--windowed") {
            o.Windowed = true;
        } else if (a == "--language") {
            if (!value(v)) {
                return result;
            }
            o.Language = v;
        } else if (a == "--frames") {
            long n = 0;
            if (!value(v)) {
                return result;
            }
            if (!ParseLong(v, n) || n < 0) {
                result.Error = "--frames needs a whole number of frames, not '" + v + "'";
                return result;
            }
            o.Frames = n;
        } else if (a == "--seed") {
            long n = 0;
            if (!value(v)) {
                return result;
            }
            if (!ParseLong(v, n) || n < 0 || n > 0xFFFFFFFFL) {
                result.Error = "--seed needs a whole number from 0 to 4294967295, not '" + v + "'";
                return result;
            }
            o.Seed = static_cast<std::uint32_t>(n);
            o.IsSeedGiven = true;
        } else if (a == "--screenshot") {
            if (!value(v)) {
                return result;
            }
            o.Screenshot = v;
        } else if (a == "--after") {
            double s = 0;
            if (!value(v)) {
                return result;
            }
            if (!ParseDouble(v, s) || s < 0 || s > 3600) {
                result.Error = "--after needs seconds from 0 to 3600, not '" + v + "'";
                return result;
            }
            o.ScreenshotAfter = s;
            o.IsAfterGiven = true;
        } else if (a == "--scene") {
            if (!value(v)) {
                return result;
            }
            if (!IsPlainSceneName(v)) {
                result.Error = "--scene takes a scene's name (letters, digits, '_' or '-'), "
                               "not '" +
                               v + "'";
                return result;
            }
            o.Scene = v;
        } else if (Contains(knownExtraWithValue, a)) {
            if (!value(v)) {
                return result;
            }
            o.Extra.push_back(a);
            o.Extra.push_back(v);
        } else if (Contains(knownExtraFlags, a)) {
            o.Extra.push_back(a);
        } else {
            result.Error = "unknown option '" + a + "' (try --help)";
            return result;
        }
    }
    // Asked only after the loop, because the options may come in any order.
    if (o.IsAfterGiven && !o.Screenshot) {
        result.Error = "--after says when to take a screenshot: it needs --screenshot FILE.png";
        return result;
    }
    if (o.Screenshot) {
        if (o.Headless) {
            result.Error = "--screenshot draws in a window and --headless has none; without a "
                           "display use SDL_VIDEODRIVER=dummy instead of --headless";
            return result;
        }
        // Frames count from 0, so a picture after 1 s is frame 60 and needs 61 frames: --frames 60
        // is refused (60 <= 60), --frames 61 passes.
        if (o.Frames && static_cast<double>(*o.Frames) <= o.ScreenshotAfter * 60.0) {
            result.Error = "--frames " + std::to_string(*o.Frames) +
                           " ends the run before the screenshot --after " +
                           std::to_string(o.ScreenshotAfter) + " s (60 frames a second)";
            return result;
        }
        // The same command gives the same picture: a fixed seed unless one is given.
        o.Seed = o.Seed.value_or(CommandLine::SCREENSHOT_SEED);
    }
    return result;
}

} // namespace engine
