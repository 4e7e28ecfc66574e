/*
 * Checks reading whole files and replacing them atomically against a real scratch folder. Failures
 * come back as values holding an error text, and a read also tells a missing file from one that is
 * there but unusable. Several tests compare the folder's full listing afterwards, since a write
 * goes through a temporary file beside its target and that file must not outlive the call. The
 * rest covers permissions and the clearing of temporaries that killed processes left behind.
 */
#include "engine/storage/FileIO.h"

#include "StorageTestSupport.h"

#include <chrono>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using engine::ReadTextFile;
using engine::WriteFileAtomically;
using storage_test::TempFolder;

TEST(FileIO, WriteThenReadGivesTheSameBytesAndReplacesOldContents) {
    TempFolder folder;
    const std::filesystem::path file = folder / "data.bin";
    // The length is given because a plain C string would end at the zero byte: 5 + 1 + 16 + 1 = 23
    // bytes.
    const std::string first("first\0with a zero byte\n", 23);
    ASSERT_TRUE(WriteFileAtomically(file, first).IsOk());
    EXPECT_EQ(ReadTextFile(file).Text, first);

    ASSERT_TRUE(WriteFileAtomically(file, "second").IsOk());
    engine::ReadResult read = ReadTextFile(file);
    EXPECT_TRUE(read.IsOk()) << read.Error;
    EXPECT_EQ(read.Text, "second");
    EXPECT_EQ(folder.Listing(), std::vector<std::string>{"data.bin"}) << "temporary file left";
}

// An empty file is a successful read with no text, so callers must look at IsOk and not at the
// length to detect failure.
TEST(FileIO, EmptyWriteMakesAnEmptyFile) {
    TempFolder folder;
    ASSERT_TRUE(WriteFileAtomically(folder / "empty", "").IsOk());
    engine::ReadResult read = ReadTextFile(folder / "empty");
    EXPECT_TRUE(read.IsOk());
    EXPECT_TRUE(read.Text.empty());
}

TEST(FileIO, ReadFailuresAreValuesThatSayWhatWentWrong) {
    TempFolder folder;
    storage_test::WriteRaw(folder / "big", std::string(100, 'x'));
    storage_test::WriteRaw(folder / "plain", "x");
    // Opening a pipe for reading normally blocks until a writer appears, and none ever does here.
    // A reader that opened it like a regular file would hang the test.
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);

    struct Case {
        const char* Name;
        std::filesystem::path Path;
        std::size_t MaxBytes;
        bool IsMissing;
    };
    // IsMissing also holds when a parent is absent or is a regular file, because nothing can exist
    // at such a path. A folder, an oversized file and a pipe do exist, so they are errors of
    // another kind.
    const Case cases[] = {
        {"missing file", folder / "nope", engine::DEFAULT_MAX_READ_BYTES, true},
        {"missing folder", folder / "nope" / "file", engine::DEFAULT_MAX_READ_BYTES, true},
        {"folder in the path is a file", folder / "plain" / "file", engine::DEFAULT_MAX_READ_BYTES,
         true},
        {"a folder", folder.Path(), engine::DEFAULT_MAX_READ_BYTES, false},
        {"too big", folder / "big", 99, false},
        {"a pipe (must not hang)", folder / "pipe", engine::DEFAULT_MAX_READ_BYTES, false},
    };
    for (const Case& c : cases) {
        engine::ReadResult read = ReadTextFile(c.Path, c.MaxBytes);
        EXPECT_FALSE(read.IsOk()) << c.Name;
        EXPECT_EQ(read.IsMissing, c.IsMissing) << c.Name;
        EXPECT_NE(read.Error.find(c.Path.string()), std::string::npos)
            << c.Name << ": " << read.Error;
        EXPECT_TRUE(read.Text.empty()) << c.Name;
    }
    // The limit is inclusive: the 100-byte file fails with a limit of 99 above and passes with
    // 100.
    EXPECT_TRUE(ReadTextFile(folder / "big", 100).IsOk()) << "exactly the limit is allowed";
}

TEST(FileIO, FailedWriteLeavesTargetAndFolderAsTheyWere) {
    TempFolder folder;
    storage_test::WriteRaw(folder / "plain", "keep me");
    // The folder is given contents so that the test can show a failed write did not replace or
    // empty it.
    std::filesystem::create_directory(folder / "taken");
    storage_test::WriteRaw(folder / "taken" / "inside", "keep me too");

    struct Case {
        const char* Name;
        std::filesystem::path Path;
    };
    // In the last case, appending an empty name leaves a path that ends in a separator, so it has
    // no file name to write to.
    const Case cases[] = {
        {"parent is a regular file", folder / "plain" / "prefs.json"},
        {"parent does not exist", folder / "absent" / "prefs.json"},
        {"target is a folder", folder / "taken"},
        {"no file name", folder.Path() / ""},
    };
    for (const Case& c : cases) {
        engine::WriteResult written = WriteFileAtomically(c.Path, "new contents");
        EXPECT_FALSE(written.IsOk()) << c.Name;
        EXPECT_FALSE(written.Error.empty()) << c.Name;
    }
    // Checked after all the cases, so a temporary left in this folder by one of them shows up as
    // an extra name.
    EXPECT_EQ(folder.Listing(), (std::vector<std::string>{"plain", "taken"}))
        << "a temporary file was left behind";
    EXPECT_EQ(storage_test::ReadRaw(folder / "plain"), "keep me");
    EXPECT_EQ(storage_test::ReadRaw(folder / "taken" / "inside"), "keep me too");
}

TEST(FileIO, NewFilesFollowTheUmaskLikeAnyOtherFile) {
    TempFolder folder;
    // Fixing the mask makes the result independent of the environment: 0666 without the bits of
    // 022 is 0644. The mask belongs to the whole process, hence the old value is put back.
    mode_t old = ::umask(022);
    ASSERT_TRUE(WriteFileAtomically(folder / "file", "x").IsOk());
    ::umask(old);
    using std::filesystem::perms;
    perms mode = std::filesystem::status(folder / "file").permissions();
    EXPECT_EQ(mode & perms::all,
              perms::owner_read | perms::owner_write | perms::group_read | perms::others_read);
}

TEST(FileIO, AReplacedFileKeepsItsPermissions) {
    TempFolder folder;
    storage_test::WriteRaw(folder / "private", "old");
    std::filesystem::permissions(folder / "private", std::filesystem::perms::owner_read |
                                                         std::filesystem::perms::owner_write);
    // Under this mask a newly created file would normally get 0644. Since the write replaces the
    // file, 0600 survives only if the old mode is carried over.
    mode_t old = ::umask(022);
    ASSERT_TRUE(WriteFileAtomically(folder / "private", "new").IsOk());
    ::umask(old);
    using std::filesystem::perms;
    EXPECT_EQ(std::filesystem::status(folder / "private").permissions() & perms::all,
              perms::owner_read | perms::owner_write)
        << "a 600 file stays 600";
    EXPECT_EQ(storage_test::ReadRaw(folder / "private"), "new");
}

TEST(FileIO, TemporariesOfKilledSavesAreRemovedAndLiveOnesKept) {
    TempFolder folder;
    // A process id that cannot be running (above the kernel's limit), one that is (ours),
    // and an hour-old file of a running process.
    const std::string dead = ".prefs.json.tmp-4194305-0-1";
    // The name holds the target's file name, then the process id, then two numbers. The last one
    // differs here only to keep the live and stale names apart.
    const std::string live = ".prefs.json.tmp-" + std::to_string(::getpid()) + "-0-2";
    const std::string stale = ".prefs.json.tmp-" + std::to_string(::getpid()) + "-0-3";
    for (const std::string& name : {dead, live, stale}) {
        storage_test::WriteRaw(folder / name, "half a save");
    }
    // Its process is running, so age alone can condemn this file; the time is set two hours back.
    std::filesystem::last_write_time(folder / stale, std::filesystem::file_time_type::clock::now() -
                                                         std::chrono::hours(2));
    // Its process id is just as dead, but it belongs to another target and must be left alone.
    storage_test::WriteRaw(folder / ".other.json.tmp-4194305-0-1", "not ours");
    // The two removed are the dead and the stale one.
    EXPECT_EQ(engine::RemoveStaleTemporaries(folder / "prefs.json"), 2);
    EXPECT_EQ(folder.Listing(), (std::vector<std::string>{".other.json.tmp-4194305-0-1", live}));
}
