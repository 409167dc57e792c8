#pragma once
// The one way a test gets a folder of its own: TempDir is a new empty folder under the system's
// temporary folder, TempDataDir one made the persistent data folder. Both are removed with
// everything in them, parts made read-only by the test included.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/PlayerPrefs.h"

namespace eng::testing {

class TempDir {
public:
    /// `prefix` names the folder ("tumble-<prefix>-XXXXXX") so a leftover one shows who made it.
    explicit TempDir(const std::string& prefix = "test") {
        std::string pattern = (std::filesystem::temp_directory_path() / ("tumble-" + prefix + "-XXXXXX")).string();
        const char* made = ::mkdtemp(pattern.data());
        if (!made) ADD_FAILURE() << "cannot make a folder like " << pattern;
        path_ = made ? std::filesystem::path(made) : std::filesystem::temp_directory_path() / "tumble-no-folder";
    }
    ~TempDir() {
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        for (const auto& entry : fs::recursive_directory_iterator(path_, ec))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

class TempDataDir : public TempDir {
public:
    explicit TempDataDir(const std::string& prefix = "data") : TempDir(prefix) { Use(); }
    /// Makes this folder the persistent data folder again (after a test pointed elsewhere), with
    /// the preferences read from it.
    void Use() {
        std::string error;
        EXPECT_TRUE(Application::SetPersistentDataPath(path(), &error)) << error;
        PlayerPrefs::Reload();
    }
};

}  // namespace eng::testing
