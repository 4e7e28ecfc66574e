// A harness's own small fuzzer, for the builds that have no libFuzzer (./test): runs every
// seed, then mutations of them (bits flipped, bytes inserted, dropped, repeated, seeds
// spliced, tokens that readers trip on) for the given seconds. The same seed of the
// generator each run, so a failure repeats; the input being run when the process dies is
// written to --last FILE to reproduce it.
//
//   fuzz_<name> [--seconds S] [--last FILE] SEED_FOLDER...

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

// Runs a harness's entry point in one process, first on each seed as it stands and then on random
// edits of the seeds until the time is up. main loads the seed folders, sets up the harness,
// installs the fault handlers and then starts the runs. Before each run it points g_current at the
// input, and OnFault reads that pointer with g_lastFd to save the bytes when a signal arrives. The
// two globals are the only link between the loop and the handler, so g_current has to be set
// before the harness is called.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t MAX_INPUT = 64 * 1024;
const char* const TOKENS[] = {"{",          "}",          "[",        "]",       "\"",   ",",
                              ":",          "\n",         "\\",       "null",    "true", "-1",
                              "0",          "1e400",      "1e39",     "-1e300",  "nan",  "inf",
                              "4294967297", "2147483648", "\"name\"", "\"end\"", "\xff", "\x00"};

int g_lastFd = -1;
const Bytes* g_current = nullptr;

// Writes the input that was running when a fault ends the process (only async-safe calls).
void OnFault(int signal) {
    // Either may be unset: no --last was given or its file did not open, or no input is being run.
    if (g_lastFd >= 0 && g_current) {
        if (::lseek(g_lastFd, 0, SEEK_SET) == 0 && ::ftruncate(g_lastFd, 0) == 0) {
            const ssize_t written = ::write(g_lastFd, g_current->data(), g_current->size());
            (void)written;
        }
    }
    // With the default action restored, raising the signal again ends the process by that same
    // signal, so whoever started it still sees a crash.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    return Bytes(s.begin(), s.end());
}

class Mutator {
public:
    explicit Mutator(const std::vector<Bytes>& seeds) : _seeds(seeds) {}

    Bytes Next() {
        Bytes input = _seeds.empty() ? Bytes{} : _seeds[Pick(_seeds.size())];
        const int edits = 1 + static_cast<int>(Pick(4));
        for (int i = 0; i < edits; ++i) {
            Edit(input);
        }
        // Repeats, tokens and splices all lengthen an input, so the cap comes after the last edit.
        // Unedited seeds run at full length.
        if (input.size() > MAX_INPUT) {
            input.resize(MAX_INPUT);
        }
        return input;
    }

private:
    // Gives 0 to n - 1. Zero is handled apart because a remainder by zero is undefined.
    std::size_t Pick(std::size_t n) { return n == 0 ? 0 : _random() % n; }

    void Edit(Bytes& b) {
        // The + 1 lets an insertion land after the last byte, and leaves a valid position in an
        // empty input.
        const std::size_t at = Pick(b.size() + 1);
        switch (Pick(6)) {
        case 0: // flip a bit
            if (!b.empty()) {
                b[Pick(b.size())] ^= static_cast<std::uint8_t>(1u << Pick(8));
            }
            break;
        case 1: { // a random byte
            b.insert(b.begin() + static_cast<long>(at), static_cast<std::uint8_t>(Pick(256)));
            break;
        }
        case 2: { // drop a range
            // The range stops at the end of the input: with 10 bytes and at = 7, at most 3 go. At
            // the very end the length is 0 and nothing is erased.
            const std::size_t length = std::min(b.size() - std::min(at, b.size()), Pick(16) + 1);
            b.erase(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + length));
            break;
        }
        case 3: { // repeat a range
            if (b.empty()) {
                break;
            }
            const std::size_t from = Pick(b.size());
            const std::size_t length = std::min(b.size() - from, Pick(64) + 1);
            // Copied out first, since a vector may not insert a range of its own elements into
            // itself.
            const Bytes piece(b.begin() + static_cast<long>(from),
                              b.begin() + static_cast<long>(from + length));
            b.insert(b.begin() + static_cast<long>(at), piece.begin(), piece.end());
            break;
        }
        case 4: { // a token readers trip on
            const char* token = TOKENS[Pick(std::size(TOKENS))];
            // strlen gives 0 for the "\x00" token, so the minimum of 1 is what puts its zero byte
            // in.
            const std::size_t length = std::max<std::size_t>(1, std::strlen(token));
            b.insert(b.begin() + static_cast<long>(at), token, token + length);
            break;
        }
        default: { // splice another seed's tail
            if (_seeds.empty()) {
                break;
            }
            const Bytes& other = _seeds[Pick(_seeds.size())];
            const std::size_t from = Pick(other.size() + 1);
            // Keeps the head up to at: 3 bytes kept, then an 8-byte seed from 5 on, make 6.
            b.resize(std::min(at, b.size()));
            b.insert(b.end(), other.begin() + static_cast<long>(from), other.end());
            break;
        }
        }
    }

    // Held by reference, so the seed list must outlive the mutator.
    const std::vector<Bytes>& _seeds;
    std::mt19937_64 _random{20241224};
};

} // namespace

int main(int argc, char** argv) {
    double seconds = 2.0;
    std::string last;
    std::vector<Bytes> seeds;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seconds" && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else if (arg == "--last" && i + 1 < argc) {
            last = argv[++i];
        } else {
            // Anything else counts as a folder, even a trailing --seconds without its value.
            std::error_code error;
            for (const auto& entry : std::filesystem::directory_iterator(arg, error)) {
                if (entry.is_regular_file()) {
                    seeds.push_back(ReadFile(entry.path()));
                }
            }
            if (error) {
                std::fprintf(stderr, "cannot read the seed folder %s\n", arg.c_str());
                return 2;
            }
        }
    }
    if (seeds.empty()) {
        std::fprintf(stderr, "no seeds: give the harness's seed folder\n");
        return 2;
    }
    // A weak function that the harness does not define has a null address.
    if (LLVMFuzzerInitialize) {
        LLVMFuzzerInitialize(&argc, &argv);
    }
    if (!last.empty()) {
        g_lastFd = ::open(last.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    }
    // SIGABRT is among them because a failed FUZZ_CHECK ends in abort.
    for (int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) {
        std::signal(signal, OnFault);
    }
    long runs = 0;
    for (const Bytes& seed : seeds) {
        g_current = &seed;
        LLVMFuzzerTestOneInput(seed.data(), seed.size());
        ++runs;
    }
    Mutator mutator(seeds);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The clock is read only between inputs, so a slow one can overrun the limit.
    while (std::chrono::steady_clock::now() < end) {
        const Bytes input = mutator.Next();
        g_current = &input;
        LLVMFuzzerTestOneInput(input.data(), input.size());
        ++runs;
    }
    g_current = nullptr;
    std::printf("%s: %ld inputs (%zu seeds) in %.1f s, no fault\n",
                std::filesystem::path(argv[0]).filename().c_str(), runs, seeds.size(), seconds);
    // A run that gets this far removes the file, so one left behind points to a run that did not
    // finish.
    if (g_lastFd >= 0) {
        ::close(g_lastFd);
        ::unlink(last.c_str());
    }
    return 0;
}
