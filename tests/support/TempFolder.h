#pragma once
// A fresh folder under the system's temporary folder for one test, removed with everything in
// it when the test is done. The prefix names the tests that made it, for whoever finds one
// left behind by a test that was killed.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace testing_support {

class TempFolder {
public:
    explicit TempFolder(std::string_view prefix = "candy-test") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (const char* made = ::mkdtemp(pattern.data())) {
            _path = made;
        } else {
            ADD_FAILURE() << "no temporary folder could be made from " << pattern;
        }
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        if (!_path.empty()) {
            std::error_code error;
            std::filesystem::remove_all(_path, error);
        }
    }

    const std::filesystem::path& Path() const { return _path; }
    std::filesystem::path operator/(const std::string& name) const { return _path / name; }
    operator const std::filesystem::path&() const { return _path; }

    // Names of everything directly inside, sorted, for checking nothing stray was left.
    std::vector<std::string> Listing() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(_path)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path _path;
};

} // namespace testing_support
