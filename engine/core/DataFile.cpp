#include "engine/core/DataFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace engine {

namespace {

struct FileDescriptor {
    int Fd;
    ~FileDescriptor() {
        if (Fd >= 0) {
            ::close(Fd);
        }
    }
};

} // namespace

DataFileResult ReadDataFile(const std::filesystem::path& path, std::size_t maxBytes) {
    DataFileResult result;
    // One stat for the kind and the size; the file is opened only when it is a regular file
    // (opening a pipe would wait for a writer).
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        result.IsMissing = true;
        result.Error = path.string() + ": cannot be opened";
        return result;
    }
    if (!S_ISREG(status.st_mode)) {
        result.Error = path.string() + ": not a regular file";
        return result;
    }
    const auto size = static_cast<std::uintmax_t>(status.st_size);
    if (status.st_size < 0 || size > maxBytes) {
        result.Error = path.string() + ": larger than " + std::to_string(maxBytes) + " bytes";
        return result;
    }
    const FileDescriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.Fd < 0) {
        result.Error = path.string() + ": cannot be opened";
        return result;
    }
    if (size == 0) {
        return result;
    }
    // Read straight into the text, sized from the stat with a byte to spare, so the read that
    // finds the end needs no more room; a file that grew since reads on, to past the cap.
    std::string& text = result.Text;
    text.resize(static_cast<std::size_t>(size) + 1);
    std::size_t filled = 0;
    for (;;) {
        if (filled == text.size()) {
            if (filled > maxBytes) {
                break;
            }
            text.resize(filled + 65536);
        }
        const ssize_t got = ::read(file.Fd, text.data() + filled, text.size() - filled);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            text.clear();
            result.Error = path.string() + ": cannot be read";
            return result;
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    text.resize(filled);
    if (text.size() > maxBytes) {
        text.clear();
        result.Error = path.string() + ": larger than " + std::to_string(maxBytes) + " bytes";
    }
    return result;
}

} // namespace engine
