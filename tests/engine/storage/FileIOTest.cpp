#include "engine/storage/FileIO.h"

#include "StorageTestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using engine::ReadTextFile;
using engine::WriteFileAtomically;
using storage_test::TempFolder;

TEST(FileIO, WriteThenReadGivesTheSameBytesAndReplacesOldContents) {
    TempFolder folder;
    const std::filesystem::path file = folder / "data.bin";
    const std::string first("first\0with a zero byte\n", 23);
    ASSERT_TRUE(WriteFileAtomically(file, first).IsOk());
    EXPECT_EQ(ReadTextFile(file).Text, first);

    ASSERT_TRUE(WriteFileAtomically(file, "second").IsOk());
    engine::ReadResult read = ReadTextFile(file);
    EXPECT_TRUE(read.IsOk()) << read.Error;
    EXPECT_EQ(read.Text, "second");
    EXPECT_EQ(folder.Listing(), std::vector<std::string>{"data.bin"}) << "temporary file left";
}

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
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);

    struct Case {
        const char* Name;
        std::filesystem::path Path;
        std::size_t MaxBytes;
        bool IsMissing;
    };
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
    EXPECT_TRUE(ReadTextFile(folder / "big", 100).IsOk()) << "exactly the limit is allowed";
}

TEST(FileIO, FailedWriteLeavesTargetAndFolderAsTheyWere) {
    TempFolder folder;
    storage_test::WriteRaw(folder / "plain", "keep me");
    std::filesystem::create_directory(folder / "taken");
    storage_test::WriteRaw(folder / "taken" / "inside", "keep me too");

    struct Case {
        const char* Name;
        std::filesystem::path Path;
    };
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
    EXPECT_EQ(folder.Listing(), (std::vector<std::string>{"plain", "taken"}))
        << "a temporary file was left behind";
    EXPECT_EQ(storage_test::ReadRaw(folder / "plain"), "keep me");
    EXPECT_EQ(storage_test::ReadRaw(folder / "taken" / "inside"), "keep me too");
}

TEST(FileIO, NewFilesFollowTheUmaskLikeAnyOtherFile) {
    TempFolder folder;
    mode_t old = ::umask(022);
    ASSERT_TRUE(WriteFileAtomically(folder / "file", "x").IsOk());
    ::umask(old);
    using std::filesystem::perms;
    perms mode = std::filesystem::status(folder / "file").permissions();
    EXPECT_EQ(mode & perms::all,
              perms::owner_read | perms::owner_write | perms::group_read | perms::others_read);
}
