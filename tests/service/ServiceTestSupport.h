#pragma once
// Shared pieces of the service library's tests: a scratch folder, a captured service log,
// and a fixture with a fresh store (SQLite; PostgreSQL in a throw-away cluster when
// CANDY_TEST_STORAGE=postgresql), a clock the test sets, the back-end and the leaderboards
// on it. Nothing here touches the game or the engine.

#include "service/Backend.h"
#include "service/LeaderboardService.h"
#include "service/Log.h"
#include "service/postgresql/PostgresStorage.h"
#include "service/sqlite/SqliteStorage.h"
#include "support/PostgresCluster.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace service_test {

using ScratchFolder = testing_support::TempFolder;

// Keeps the library's log lines for the test instead of printing them.
class CapturedServiceLog {
public:
    CapturedServiceLog() {
        service::SetLogSink([this](service::LogLevel level, std::string_view message) {
            std::lock_guard lock(_mutex);
            _lines.push_back({level, std::string(message)});
        });
    }
    CapturedServiceLog(const CapturedServiceLog&) = delete;
    CapturedServiceLog& operator=(const CapturedServiceLog&) = delete;
    ~CapturedServiceLog() { service::SetLogSink(nullptr); }

    std::vector<std::string> Errors() const {
        std::lock_guard lock(_mutex);
        std::vector<std::string> errors;
        for (const auto& [level, message] : _lines) {
            if (level == service::LogLevel::Error) {
                errors.push_back(message);
            }
        }
        return errors;
    }

private:
    mutable std::mutex _mutex;
    std::vector<std::pair<service::LogLevel, std::string>> _lines;
};

inline constexpr const char* TITLE = "candy-test";

class ServiceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        if (OnPostgresql()) {
            SKIP_WITHOUT_POSTGRESQL();
            _address = testing_support::PostgresCluster::Shared()->Database("library");
            auto opened = service::PostgresStorage::Open(_address, {});
            ASSERT_TRUE(opened.IsOk()) << opened.GetError().Message;
            _storage = opened.Value();
        } else {
            auto opened = service::SqliteStorage::Open(StoreFile());
            ASSERT_TRUE(opened.IsOk()) << opened.GetError().Message;
            _storage = opened.Value();
        }
        _backend =
            std::make_unique<service::Backend>(_storage, _clock, service::BackendSettings{TITLE});
        _boards = std::make_unique<service::LeaderboardService>(_storage, _clock);
    }

    std::filesystem::path StoreFile() const { return _scratch / "store.sqlite3"; }

    // Another store on the same data, as another process would open it.
    std::shared_ptr<service::Storage> OpenAnotherStore() {
        if (OnPostgresql()) {
            return service::PostgresStorage::Open(_address, {}).Value();
        }
        return service::SqliteStorage::Open(StoreFile()).Value();
    }

    // Every byte the store keeps: the files of SQLite, a dump of PostgreSQL's tables.
    std::string StoredBytes() {
        std::string bytes;
        if (OnPostgresql()) {
            auto* cluster = testing_support::PostgresCluster::Shared();
            const std::string dump = cluster->Folder() + "/dump.sql";
            cluster->RunAsOwner(cluster->Tool("pg_dump") + " --data-only -f " + dump + " " +
                                _address);
            std::ifstream in(dump, std::ios::binary);
            bytes.append(std::istreambuf_iterator<char>(in), {});
            return bytes;
        }
        for (const std::string& name : _scratch.Listing()) {
            std::ifstream in(_scratch / name, std::ios::binary);
            bytes.append(std::istreambuf_iterator<char>(in), {});
        }
        return bytes;
    }

    // The cases run once more on PostgreSQL (ctest's service.postgresql).
    static bool OnPostgresql() {
        const char* storage = std::getenv("CANDY_TEST_STORAGE");
        return storage && std::string(storage) == "postgresql";
    }

    // A logged-in player's ticket (the account is made on first use).
    std::string Ticket(const std::string& customId) {
        auto login = _backend->LoginWithCustomId({TITLE, customId, true});
        EXPECT_TRUE(login.IsOk()) << login.GetError().Message;
        return login.IsOk() ? login.Value().SessionTicket : std::string();
    }

    // A new board with a fresh random key.
    std::string Board(const std::string& name) {
        auto made = _boards->CreateBoard(name);
        EXPECT_TRUE(made.IsOk()) << made.GetError().Message;
        return made.IsOk() ? made.Value().PublicKey : std::string();
    }

    static std::string Identity() {
        return service::LeaderboardService::NewPlayerIdentity().Value();
    }

    ScratchFolder _scratch;
    CapturedServiceLog _log;
    std::shared_ptr<service::ManualClock> _clock = std::make_shared<service::ManualClock>();
    std::shared_ptr<service::Storage> _storage;
    std::string _address; // PostgreSQL only
    std::unique_ptr<service::Backend> _backend;
    std::unique_ptr<service::LeaderboardService> _boards;
};

} // namespace service_test
