#pragma once
// Runs a piece of work in a child process of its own and hands back its plain-data result.
// The game keeps its session, its stored preferences and its managers in static state, so a
// benchmark that plays the game more than once gives every repetition a fresh process.

#include <cstring>
#include <optional>
#include <sys/wait.h>
#include <type_traits>
#include <unistd.h>

namespace bench {

template <class Work>
auto RunInChild(Work work) -> std::optional<decltype(work())> {
    using Result = decltype(work());
    static_assert(std::is_trivially_copyable_v<Result>, "results cross a pipe as bytes");
    int fds[2];
    if (pipe(fds) != 0) {
        return std::nullopt;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return std::nullopt;
    }
    if (pid == 0) {
        close(fds[0]);
        const Result result = work();
        const char* bytes = reinterpret_cast<const char*>(&result);
        size_t left = sizeof(Result);
        while (left > 0) {
            const ssize_t n = write(fds[1], bytes, left);
            if (n <= 0) {
                break;
            }
            bytes += n;
            left -= static_cast<size_t>(n);
        }
        _exit(0); // no exit handlers: they belong to the parent
    }
    close(fds[1]);
    Result result;
    char* bytes = reinterpret_cast<char*>(&result);
    size_t got = 0;
    while (got < sizeof(Result)) {
        const ssize_t n = read(fds[0], bytes + got, sizeof(Result) - got);
        if (n <= 0) {
            break;
        }
        got += static_cast<size_t>(n);
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (got != sizeof(Result) || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return result;
}

} // namespace bench
