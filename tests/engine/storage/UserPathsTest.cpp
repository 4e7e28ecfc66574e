/*
 * Checks how UserPaths chooses the data, pictures and config folders from the environment, a
 * user-dirs.dirs file and an explicit override. The fixture points HOME into a scratch folder and
 * unsets the XDG variables; a test then layers its own ScopedEnv on top or writes a user-dirs.dirs
 * file, and asks UserPaths again. Environment, override and working directory belong to the whole
 * process, so a change must be undone before the next test runs, and these tests can't run on
 * parallel threads.
 */
#include "engine/storage/UserPaths.h"

#include "StorageTestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

using engine::UserPaths;
using storage_test::ScopedEnv;
using storage_test::TempFolder;

namespace {

// Every test starts from a fake home in a scratch folder with no XDG variables, so the real
// user folders are never touched.
class UserPathsTest : public ::testing::Test {
protected:
    // The override is static and outlives the fixture, so it is cleared on both sides of a test;
    // an empty path means no override.
    void SetUp() override { UserPaths::SetDataDirOverride({}); }
    void TearDown() override { UserPaths::SetDataDirOverride({}); }

    // The folder is made first because an ofstream doesn't create missing parents. WriteRaw
    // truncates, so a second call replaces the earlier text completely.
    void WriteUserDirs(const std::filesystem::path& configHome, const std::string& text) {
        std::filesystem::create_directories(configHome);
        storage_test::WriteRaw(configHome / "user-dirs.dirs", text);
    }

    // Declaration order matters: _home is derived from _scratch, and _homeEnv reads _home.
    // Destruction runs in reverse, so the variables are restored before the folder they point into
    // goes away.
    TempFolder _scratch;
    std::filesystem::path _home = _scratch / "home";
    ScopedEnv _homeEnv{"HOME", _home.string()};
    ScopedEnv _dataEnv{"XDG_DATA_HOME", std::nullopt};
    ScopedEnv _configEnv{"XDG_CONFIG_HOME", std::nullopt};
    ScopedEnv _picturesEnv{"XDG_PICTURES_DIR", std::nullopt};
};

} // namespace

TEST_F(UserPathsTest, DataDirFollowsXdgDataHomeOnlyWhenAbsolute) {
    {
        ScopedEnv data("XDG_DATA_HOME", (_scratch / "xdg-data").string());
        EXPECT_EQ(UserPaths::DataDir(), _scratch / "xdg-data" / "candy-ambush");
    }
    {
        // A relative value counts as unset, and the lookup moves on to .local/share under HOME.
        ScopedEnv data("XDG_DATA_HOME", "relative/data");
        EXPECT_EQ(UserPaths::DataDir(), _home / ".local" / "share" / "candy-ambush");
    }
    {
        // An empty string is set but not absolute, so it takes the same fallback.
        ScopedEnv data("XDG_DATA_HOME", "");
        EXPECT_EQ(UserPaths::DataDir(), _home / ".local" / "share" / "candy-ambush");
    }
    EXPECT_TRUE(std::filesystem::is_directory(_scratch / "xdg-data" / "candy-ambush"));
    EXPECT_TRUE(std::filesystem::is_directory(_home / ".local" / "share" / "candy-ambush"));
    // The ignored relative value must not have left a folder in the working directory either.
    EXPECT_FALSE(std::filesystem::exists("relative"));
}

TEST_F(UserPathsTest, WithoutHomeDataDirIsAHiddenFolderHere) {
    ScopedEnv noHome("HOME", std::nullopt);
    // The working directory is switched just around the call and put back before the checks, so
    // the returned path must be absolute to pass is_directory afterwards.
    std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(_scratch.Path());
    std::filesystem::path dataDir = UserPaths::DataDir();
    std::filesystem::current_path(before);

    // The scratch path may run through a symbolic link, while the working directory is reported
    // resolved; canonical makes the two comparable.
    EXPECT_EQ(dataDir, std::filesystem::canonical(_scratch.Path()) / ".candy-ambush");
    EXPECT_TRUE(std::filesystem::is_directory(dataDir));
}

TEST_F(UserPathsTest, OverrideWinsAndCanBeCleared) {
    UserPaths::SetDataDirOverride(_scratch / "override");
    // The override is taken as it is, without the candy-ambush folder appended.
    EXPECT_EQ(UserPaths::DataDir(), _scratch / "override");
    EXPECT_TRUE(std::filesystem::is_directory(_scratch / "override"));
    UserPaths::SetDataDirOverride({});
    EXPECT_EQ(UserPaths::DataDir(), _home / ".local" / "share" / "candy-ambush");
}

TEST_F(UserPathsTest, DataDirThatCannotBeCreatedIsLoggedAndStillReturned) {
    storage_test::QuietLog log;
    // A regular file stands where a parent folder is needed, so creation fails whatever rights the
    // user running the test has.
    storage_test::WriteRaw(_scratch / "file", "x");
    UserPaths::SetDataDirOverride(_scratch / "file" / "data");
    EXPECT_EQ(UserPaths::DataDir(), _scratch / "file" / "data");
    // ErrorCount counts entries of any level but Info, so one failure must log exactly one of
    // them.
    EXPECT_EQ(log.ErrorCount(), 1);
}

TEST_F(UserPathsTest, PicturesDirReadsTheUserDirsFile) {
    struct Case {
        const char* Name;
        std::string Text;
        std::filesystem::path Expected;
    };
    // Nothing in this test creates _home/Pictures, so text without a usable path leads to the
    // screenshots folder under the data folder.
    const std::filesystem::path fallback =
        _home / ".local" / "share" / "candy-ambush" / "screenshots";
    // The file syntax is shell-like: \" inside the quotes stands for a plain quote, and $HOME is
    // expanded just as a whole path component, which is why $HOMEWORK fails. The garbage case
    // passes its length because it contains a zero byte, where a plain C string would end.
    const Case cases[] = {
        {"home relative", "# comment\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", _home / "Bilder"},
        {"absolute", "XDG_PICTURES_DIR=\"" + (_scratch / "pics").string() + "\"\n",
         _scratch / "pics"},
        {"escaped quote", "XDG_PICTURES_DIR=\"$HOME/my \\\"pics\\\"\"\n", _home / "my \"pics\""},
        {"last line wins", "XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"\n",
         _home / "b"},
        {"commented out", "#XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", fallback},
        {"set to home means none", "XDG_PICTURES_DIR=\"$HOME/\"\n", fallback},
        {"relative is ignored", "XDG_PICTURES_DIR=\"Bilder\"\n", fallback},
        {"not a home prefix", "XDG_PICTURES_DIR=\"$HOMEWORK\"\n", fallback},
        {"unterminated quote", "XDG_PICTURES_DIR=\"$HOME/Bilder\n", fallback},
        {"other folders only", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", fallback},
        {"garbage bytes", std::string("\xff\x00\x01XDG", 6), fallback},
    };
    // Each pass rewrites the same file, so a result remembered from the previous pass would fail
    // the next case.
    for (const Case& c : cases) {
        WriteUserDirs(_home / ".config", c.Text);
        EXPECT_EQ(UserPaths::PicturesDir(), c.Expected) << c.Name;
        EXPECT_TRUE(std::filesystem::is_directory(c.Expected)) << c.Name;
    }
}

TEST_F(UserPathsTest, PicturesDirPrefersXdgConfigHome) {
    WriteUserDirs(_home / ".config", "XDG_PICTURES_DIR=\"$HOME/FromHome\"\n");
    // Both files exist with different values, so the answer tells which one was read. $HOME still
    // expands to the home folder, not to the config folder.
    WriteUserDirs(_scratch / "cfg", "XDG_PICTURES_DIR=\"$HOME/FromXdg\"\n");
    ScopedEnv config("XDG_CONFIG_HOME", (_scratch / "cfg").string());
    EXPECT_EQ(UserPaths::PicturesDir(), _home / "FromXdg");
}

TEST_F(UserPathsTest, PicturesDirFromTheEnvironmentWinsOverTheFileWhenAbsolute) {
    WriteUserDirs(_home / ".config", "XDG_PICTURES_DIR=\"$HOME/FromFile\"\n");
    {
        ScopedEnv pictures("XDG_PICTURES_DIR", (_scratch / "shots").string());
        EXPECT_EQ(UserPaths::PicturesDir(), _scratch / "shots");
        EXPECT_TRUE(std::filesystem::is_directory(_scratch / "shots"));
    }
    // Unusable values fall through to the file, not straight to the screenshots folder.
    for (const char* ignored : {"relative/shots", ""}) {
        ScopedEnv pictures("XDG_PICTURES_DIR", ignored);
        EXPECT_EQ(UserPaths::PicturesDir(), _home / "FromFile") << "'" << ignored << "'";
    }
}

TEST_F(UserPathsTest, PicturesDirFallsBackToAnExistingPicturesFolder) {
    EXPECT_EQ(UserPaths::PicturesDir(),
              _home / ".local" / "share" / "candy-ambush" / "screenshots");
    // The first call didn't create Pictures itself; the folder is chosen once it exists.
    std::filesystem::create_directories(_home / "Pictures");
    EXPECT_EQ(UserPaths::PicturesDir(), _home / "Pictures");
}

TEST_F(UserPathsTest, ConfigDirFollowsXdgConfigHomeOnlyWhenAbsoluteAndIsNeverMade) {
    {
        ScopedEnv config("XDG_CONFIG_HOME", (_scratch / "xdg-config").string());
        EXPECT_EQ(UserPaths::ConfigDir(), _scratch / "xdg-config" / "candy-ambush");
    }
    {
        ScopedEnv config("XDG_CONFIG_HOME", "relative/config");
        EXPECT_EQ(UserPaths::ConfigDir(), _home / ".config" / "candy-ambush");
    }
    // Unlike DataDir, ConfigDir just computes a path, so neither candidate may have appeared on
    // disk.
    EXPECT_FALSE(std::filesystem::exists(_scratch / "xdg-config"));
    EXPECT_FALSE(std::filesystem::exists(_home / ".config"));
}
