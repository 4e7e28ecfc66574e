/*
 * Reads whole files up to a size limit, and replaces files by way of a temporary one that is
 * renamed over the target. The helpers report failure through an errno value, which the public
 * functions turn into a message naming the path. A write goes through CreateTemporary, WriteAll, a
 * flush, a close, the rename and SyncFolder, and that order is what protects the old contents.
 * TemporaryPrefix and UniqueSuffix fix the name format that RemoveStaleTemporaries later parses,
 * so the three must change together.
 */
#include "engine/storage/FileIO.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace engine {
namespace {

std::string Describe(std::string_view action, const std::filesystem::path& path, int error) {
    return std::string(action) + " '" + path.string() + "': " + std::strerror(error);
}

// Closes the descriptor when the scope ends, so every early return cleans up.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : _fd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (_fd >= 0) {
            ::close(_fd);
        }
    }

    int Get() const { return _fd; }
    bool IsOpen() const { return _fd >= 0; }

    // Closes now and reports the result: a failed close can mean lost writes.
    int Close() {
        int result = ::close(_fd);
        // Forgotten even if the close failed, so the destructor doesn't close a number that may by
        // then belong to another file.
        _fd = -1;
        return result;
    }

private:
    int _fd;
};

// Appends until end of file. On failure out may hold part of the text, which the caller must
// discard.
bool ReadAll(int fd, std::string& out, std::size_t maxBytes, int& error) {
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the call before any data arrived; this is no error, so it is tried
        // again.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            error = errno;
            return false;
        }
        if (n == 0) {
            return true;
        }
        // Checked before appending, so out never grows past the limit. A file of exactly maxBytes
        // is accepted; one byte more gives EFBIG.
        if (out.size() + static_cast<std::size_t>(n) > maxBytes) {
            error = EFBIG;
            return false;
        }
        out.append(buffer, static_cast<std::size_t>(n));
    }
}

bool WriteAll(int fd, std::string_view bytes, int& error) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            error = errno;
            return false;
        }
        // write may accept fewer bytes than asked, so the loop carries on with the rest.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::filesystem::path FolderOf(const std::filesystem::path& path) {
    std::filesystem::path folder = path.parent_path();
    // A bare name such as "prefs.json" has no parent path, and an empty path can't be opened as a
    // folder.
    return folder.empty() ? std::filesystem::path(".") : folder;
}

std::string TemporaryPrefix(const std::filesystem::path& target) {
    // For "prefs.json" this gives ".prefs.json.tmp-". It stays in the target's folder because
    // rename can't cross file systems.
    return "." + target.filename().string() + ".tmp-";
}

std::string UniqueSuffix() {
    static std::atomic<unsigned> counter{0};
    static thread_local std::mt19937 random{std::random_device{}()};
    // Process id, counter, random number, as in "4321-0-98765". The id must come first, since
    // RemoveStaleTemporaries reads it from there. The atomic counter separates threads of one
    // process.
    return std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
           std::to_string(random() % 1000000u);
}

// Created with O_EXCL so two writers never share a temporary file, and with mode 0666 so the
// process umask decides the final permissions just as for any ordinary new file.
int CreateTemporary(const std::filesystem::path& target, std::filesystem::path& tempPath,
                    int& error) {
    const std::filesystem::path folder = FolderOf(target);
    for (int attempt = 0; attempt < 16; ++attempt) {
        tempPath = folder / (TemporaryPrefix(target) + UniqueSuffix());
        int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a name already taken is worth another try; other errors, such as a missing folder,
        // would just repeat. On success error holds a leftover errno, so it means something only
        // when the descriptor is negative.
        if (fd >= 0 || errno != EEXIST) {
            error = errno;
            return fd;
        }
    }
    error = EEXIST;
    return -1;
}

// Some file systems can't sync a folder (EINVAL); the data itself is already on disk then.
bool SyncFolder(const std::filesystem::path& folder, int& error) {
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.IsOpen()) {
        error = errno;
        return false;
    }
    if (::fsync(fd.Get()) != 0 && errno != EINVAL) {
        error = errno;
        return false;
    }
    return true;
}

} // namespace

ReadResult ReadTextFile(const std::filesystem::path& path, std::size_t maxBytes) {
    ReadResult result;
    // Non-blocking so a pipe or device in the way fails the regular-file check instead of
    // hanging; it changes nothing for regular files.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.IsOpen()) {
        // ENOTDIR means that a parent in the path is not a folder, so the file can't exist either.
        result.IsMissing = errno == ENOENT || errno == ENOTDIR;
        result.Error = Describe("cannot open", path, errno);
        return result;
    }
    struct stat info {};
    // Inspects the open descriptor rather than the path, so the check applies to the very file
    // that is read.
    if (::fstat(fd.Get(), &info) != 0) {
        result.Error = Describe("cannot inspect", path, errno);
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.Error = "cannot read '" + path.string() + "': not a regular file";
        return result;
    }
    int error = 0;
    if (!ReadAll(fd.Get(), result.Text, maxBytes, error)) {
        result.Text.clear();
        result.Error = error == EFBIG ? "cannot read '" + path.string() + "': larger than " +
                                            std::to_string(maxBytes) + " bytes"
                                      : Describe("cannot read", path, error);
    }
    return result;
}

WriteResult WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    // A path ending in a slash, such as "saves/", has no file name to replace.
    if (path.filename().empty()) {
        return {"cannot write '" + path.string() + "': not a file name"};
    }
    std::filesystem::path tempPath;
    int error = 0;
    FileDescriptor fd(CreateTemporary(path, tempPath, error));
    if (!fd.IsOpen()) {
        return {Describe("cannot create a temporary file next to", path, error)};
    }
    std::string failure;
    struct stat old {};
    // The chain stops at the first failure, and each step relies on those before it. Permissions
    // are copied before any bytes are written, so a private file's contents never sit in a more
    // widely readable temporary. The flush precedes the rename; otherwise a power cut could leave
    // the new name pointing at data that never reached the disk.
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode) &&
        ::fchmod(fd.Get(), old.st_mode & 07777) != 0) {
        failure = Describe("cannot keep the permissions of", path, errno);
    } else if (!WriteAll(fd.Get(), bytes, error)) {
        failure = Describe("cannot write", tempPath, error);
    } else if (::fsync(fd.Get()) != 0) {
        failure = Describe("cannot flush", tempPath, errno);
    } else if (fd.Close() != 0) {
        failure = Describe("cannot close", tempPath, errno);
    } else if (::rename(tempPath.c_str(), path.c_str()) != 0) {
        failure = Describe("cannot replace", path, errno);
    }
    // Every failure recorded above happens with the target not yet replaced, so only the temporary
    // needs removing.
    if (!failure.empty()) {
        ::unlink(tempPath.c_str());
        return {failure};
    }
    // The rename has already happened here, so an error means the new contents are in place but
    // may not survive a power cut.
    if (!SyncFolder(FolderOf(path), error)) {
        return {Describe("wrote the file but cannot sync its folder", FolderOf(path), error)};
    }
    return {};
}

int RemoveStaleTemporaries(const std::filesystem::path& path) {
    const std::string prefix = TemporaryPrefix(path);
    const auto now = std::filesystem::file_time_type::clock::now();
    int removed = 0;
    std::error_code error;
    // A folder that can't be opened yields an empty iteration, and so a count of 0.
    for (const auto& entry : std::filesystem::directory_iterator(FolderOf(path), error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix) || !entry.is_regular_file(error)) {
            continue;
        }
        // The suffix starts with the writer's process id (see UniqueSuffix).
        const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
        // Signal 0 delivers nothing and only tests whether the process exists. Just ESRCH counts
        // as gone: EPERM means it is running under another user.
        const bool isWriterGone =
            pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
        const auto written = entry.last_write_time(error);
        // Age covers what the process id can't settle, such as an id since reused by another
        // program. If the time can't be read, the file doesn't count as old.
        const bool isOld = !error && now - written > std::chrono::hours(1);
        if ((isWriterGone || isOld) && std::filesystem::remove(entry.path(), error)) {
            ++removed;
        }
    }
    return removed;
}

} // namespace engine
