// The server under concurrency and crashes, on SQLite and on PostgreSQL: 50 clients racing
// the first login of one id make one account; 50 clients writing one player's data lose no
// acknowledged write; and the real program killed with SIGKILL in the middle of writes
// leaves a database that opens and holds every write it acknowledged
// (CANDY_KILL_ROUNDS rounds, 8 unless set; the closing note's figure is from 200).

#include "game/platform/HttpTransport.h"
#include "service/Crypto.h"
#include "service/LeaderboardService.h"
#include "service/Wire.h"
#include "service/postgresql/PostgresStorage.h"
#include "service/sqlite/SqliteStorage.h"
#include "support/Eventually.h"
#include "support/PostgresCluster.h"
#include "support/TempFolder.h"
#include "support/TestServer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <mutex>
#include <random>
#include <set>
#include <thread>

using game::platform::HttpReply;
using game::platform::HttpTransport;
namespace wire = service::wire;

namespace {

enum class Db { Sqlite, Postgresql };

// GoogleTest appends this to the test name, where only letters, digits and underscores are
// allowed, so a database URL could not be used.
std::string DbName(const ::testing::TestParamInfo<Db>& info) {
    return info.param == Db::Sqlite ? "Sqlite" : "Postgresql";
}

// Each test runs once per database kind, and SetUp turns the kind into the database string handed
// to the server. A skip in SetUp also keeps the test body from running. The SQLite file lives in
// the fixture's temporary folder, so it outlasts the servers that a test starts and stops.
class OnlineFaultsServerTest : public ::testing::TestWithParam<Db> {
protected:
    void SetUp() override {
        if (GetParam() == Db::Postgresql) {
            SKIP_WITHOUT_POSTGRESQL();
            _database = testing_support::PostgresCluster::Shared()->Database("faults");
        } else {
            _database = "sqlite:" + (_folder / "server.sqlite3").string();
        }
    }
    void TearDown() override {}

    // Runs `work(i)` on `count` threads released at the same moment.
    template <class Work>
    static void Race(int count, Work work) {
        // Each thread counts itself in and then spins until all have arrived, so none begins while
        // others are still being created. The lambda refers to locals of this function, which is
        // sound because every thread is joined before it returns. The one work object is called
        // from all threads at once, so it may write only to its own slot or under a lock.
        std::atomic<int> ready = 0;
        std::vector<std::thread> threads;
        for (int i = 0; i < count; ++i) {
            threads.emplace_back([&, i] {
                ++ready;
                while (ready.load() < count) {
                    std::this_thread::yield();
                }
                work(i);
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
    }

    testing_support::TempFolder _folder{"candy-faults"};
    std::string _database;
};

TEST_P(OnlineFaultsServerTest, FiftyClientsRacingTheFirstLoginMakeOneAccount) {
    testing_support::TestServer server(testing_support::TestServer::Settings(_database));
    constexpr int CLIENTS = 50;
    for (int round = 0; round < 3; ++round) {
        // A new id for each round, since only the first login of an id can race to create its
        // account.
        const std::string id = "racing-device-" + std::to_string(round);
        std::vector<std::string> players(CLIENTS);
        // Sized in advance so that each thread writes only its own element and no lock is needed.
        // Created is a vector of int because neighbouring elements of a vector of bool can share a
        // byte, and writing them from several threads would be a data race.
        std::vector<int> created(CLIENTS, 0);
        Race(CLIENTS, [&](int i) {
            HttpTransport client({server.Endpoint(), ""});
            const HttpReply reply = client.Send("POST", wire::LOGIN_PATH, {},
                                                wire::WriteLogin({"CandyAmbush", id, true}));
            if (auto login = wire::ReadLoginResult(reply.Body); reply.Status == 200 && login) {
                players[i] = login.Value().PlayerId;
                created[i] = login.Value().bNewlyCreated ? 1 : 0;
            }
        });
        // A failed login leaves an empty string, so 49 good answers and one failure give two
        // distinct values. If all 50 fail there is one value, the empty one, which the next
        // expectation catches.
        const std::set<std::string> distinct(players.begin(), players.end());
        EXPECT_EQ(distinct.size(), 1u) << "round " << round;
        EXPECT_FALSE(distinct.begin()->empty()) << "a login failed in round " << round;
        EXPECT_EQ(std::count(created.begin(), created.end(), 1), 1) << "round " << round;
    }
}

TEST_P(OnlineFaultsServerTest, FiftyClientsWritingOnePlayersDataLoseNoAcknowledgedWrite) {
    testing_support::TestServer server(testing_support::TestServer::Settings(_database));
    constexpr int CLIENTS = 50;
    std::vector<int> acknowledged(CLIENTS, 0);
    std::string ticket;
    Race(CLIENTS, [&](int i) {
        // Each client is the same player on another connection with its own session.
        HttpTransport client({server.Endpoint(), ""});
        const HttpReply login = client.Send("POST", wire::LOGIN_PATH, {},
                                            wire::WriteLogin({"CandyAmbush", "one-player", true}));
        auto result = wire::ReadLoginResult(login.Body);
        if (!result) {
            return;
        }
        const std::vector<std::string> auth = {"Authorization: Bearer " +
                                               result.Value().SessionTicket};
        // Every client writes a key of its own, where a lost update can be seen, and the shared
        // key, which makes all the requests compete for the same entry.
        for (int write = 0; write < 4; ++write) {
            const HttpReply reply = client.Send(
                "POST", wire::DATA_PATH, auth,
                wire::WriteDataUpdate({{{"k" + std::to_string(i), std::to_string(write)},
                                        {"shared", std::to_string(i)}},
                                       {}}));
            if (reply.Status == 200) {
                // Holds the number of the last accepted write plus one, so after the final write
                // it is 4 and the stored value must be "3".
                acknowledged[i] = write + 1;
            }
        }
        // Only client 0 writes the ticket, and it is read after Race has joined the threads, so it
        // needs no lock. Any client's session would do, as all of them are the same player.
        if (i == 0) {
            ticket = result.Value().SessionTicket;
        }
    });
    HttpTransport reader({server.Endpoint(), ""});
    auto data = wire::ReadPlayerData(
        reader.Send("GET", wire::DATA_PATH, {"Authorization: Bearer " + ticket}, "").Body);
    ASSERT_TRUE(data.IsOk());
    for (int i = 0; i < CLIENTS; ++i) {
        EXPECT_EQ(acknowledged[i], 4) << "client " << i << " had a write refused";
        const auto found = data.Value().find("k" + std::to_string(i));
        ASSERT_NE(found, data.Value().end()) << "client " << i << "'s write is lost";
        EXPECT_EQ(found->second.Value, std::to_string(acknowledged[i] - 1));
    }
    // The 50 keys of the clients plus the shared one make 51. A larger number would mean keys that
    // no client wrote.
    EXPECT_EQ(data.Value().size(), static_cast<std::size_t>(CLIENTS + 1));
}

// The real program, killed with SIGKILL while several clients upload and save.
class KilledServer {
public:
    KilledServer(const std::filesystem::path& folder, const std::string& database)
        : _portFile(folder / "port"), _database(database) {}

    bool Start() {
        std::error_code error;
        // Rounds use the same folder and so the same port file. A file left from the previous
        // round would give the port of a server that has already been killed.
        std::filesystem::remove(_portFile, error);
        // Forked and executed as a separate process, because SIGKILL has to end the server without
        // ending the test. The child sends its error output to /dev/null, and if the program
        // cannot be executed it leaves through _exit, which skips the exit handlers and buffered
        // output copied from the parent.
        _pid = ::fork();
        if (_pid == 0) {
            const int devnull = ::open("/dev/null", O_WRONLY);
            ::dup2(devnull, 2);
            ::execl(CANDY_SERVER_EXECUTABLE, CANDY_SERVER_EXECUTABLE, "--plain-http", "--listen",
                    "127.0.0.1:0", "--port-file", _portFile.c_str(), "--db", _database.c_str(),
                    "--rate-limit", "0", "--board",
                    ("CollectedCandyLB_Mobile=" + testing_support::TEST_BOARD_KEY).c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int port = 0;
        // The server is asked for port 0, so the system picks a free one and the file tells which.
        // A file that is missing or still empty fails the read, and the check is tried again until
        // a positive number appears.
        const bool listening = testing_support::Eventually([&] {
            std::ifstream in(_portFile);
            return in >> port && port > 0;
        });
        if (listening) {
            _endpoint = "http://127.0.0.1:" + std::to_string(port);
        }
        return listening;
    }
    // Call only after Start has forked a child: the process id is -1 before that, and kill treats
    // -1 as every process it may signal. Waiting for the child ensures that it has ended before
    // the next round opens the same database.
    void Kill() {
        ::kill(_pid, SIGKILL);
        int status = 0;
        ::waitpid(_pid, &status, 0);
    }
    const std::string& Endpoint() const { return _endpoint; }

private:
    std::filesystem::path _portFile;
    std::string _database;
    pid_t _pid = -1;
    std::string _endpoint;
};

TEST_P(OnlineFaultsServerTest, KilledMidWriteTheDatabaseOpensAndHoldsEveryAcknowledgedWrite) {
    const char* rounds = std::getenv("CANDY_KILL_ROUNDS");
    // Unset gives 8 rounds. Text that is not a number reads as 0, and 0 or less is raised to 1, so
    // at least one kill takes place.
    const int ROUNDS = rounds ? std::max(1, std::atoi(rounds)) : 8;
    constexpr int WRITERS = 6;
    // The fixed seed repeats the same series of pauses on each run, though where a write stands
    // when the kill arrives still depends on timing.
    std::mt19937 random(1234);
    // What the server said it stored: identity -> score, and data key -> value.
    std::map<std::string, int> entries;
    std::map<std::string, std::string> data;
    // Guards entries, data and playerId, which all the writers share. The main thread reads them
    // without the lock only after the last writer has been joined.
    std::mutex mutex;
    std::string playerId;
    for (int round = 0; round < ROUNDS; ++round) {
        KilledServer server(_folder, _database);
        ASSERT_TRUE(server.Start()) << "round " << round
                                    << ": the server did not start (the "
                                       "database does not open?)";
        std::atomic<bool> bStop = false;
        std::vector<std::thread> writers;
        for (int w = 0; w < WRITERS; ++w) {
            writers.emplace_back([&, w] {
                HttpTransport client({server.Endpoint(), "", std::chrono::milliseconds(2000),
                                      std::chrono::milliseconds(5000)});
                const HttpReply login =
                    client.Send("POST", wire::LOGIN_PATH, {},
                                wire::WriteLogin({"CandyAmbush", "victim", true}));
                auto result = wire::ReadLoginResult(login.Body);
                // The kill can arrive before the login is answered. This writer then adds nothing
                // in this round, and the others carry on.
                if (!result) {
                    return;
                }
                {
                    std::lock_guard lock(mutex);
                    playerId = result.Value().PlayerId;
                }
                const std::vector<std::string> auth = {"Authorization: Bearer " +
                                                       result.Value().SessionTicket};
                // Runs on past the kill, since the flag is set only afterwards. Requests that then
                // fail do not return 200, so they are not recorded as acknowledged.
                for (int n = 0; !bStop; ++n) {
                    const std::string identity =
                        service::LeaderboardService::NewPlayerIdentity().Value();
                    // The score shows where an upload came from: round 3, writer 2, upload 17
                    // gives 320017. Each upload uses a new identity, so no entry replaces another
                    // and all of them can be looked up at the end.
                    const int score = round * 100000 + w * 10000 + n;
                    if (client
                            .Send("POST", wire::EntriesPath(testing_support::TEST_BOARD_KEY), {},
                                  wire::WriteUpload({"", identity, "Writer", score, "", false}))
                            .Status == 200) {
                        // Recorded only after a 200. An upload that was stored but whose answer
                        // was lost is not in the map, and the final check does not require it
                        // either way.
                        std::lock_guard lock(mutex);
                        entries[identity] = score;
                    }
                    // Each writer reuses ten keys, so upload 17 of writer 2 writes "w2-7". This
                    // tests overwriting as well as inserting, and since no two writers share a
                    // key, its values are written in order.
                    const std::string key = "w" + std::to_string(w) + "-" + std::to_string(n % 10);
                    char value[32];
                    // Fixed widths make text order equal time order: "0002:00009999" sorts before
                    // "0003:00000017". The greater-or-equal check at the end depends on that.
                    std::snprintf(value, sizeof(value), "%04d:%08d", round, n);
                    if (client
                            .Send("POST", wire::DATA_PATH, auth,
                                  wire::WriteDataUpdate({{{key, value}}, {}}))
                            .Status == 200) {
                        std::lock_guard lock(mutex);
                        data[key] = value;
                    }
                }
            });
        }
        // Between 20 and 139 milliseconds, so that the kill falls at different points of the login
        // and writing phases.
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + random() % 120));
        // The kill has to come before the stop flag. The other way round, the writers could finish
        // their requests first and nothing would be interrupted. They are joined before the round
        // ends because they refer to its server and flag.
        server.Kill();
        bStop = true;
        for (std::thread& writer : writers) {
            writer.join();
        }
    }

    // The store itself, opened as the next server would: every acknowledged write is there.
    std::shared_ptr<service::Storage> store;
    if (GetParam() == Db::Sqlite) {
        // Drops the 7 characters of "sqlite:" that SetUp put before the path, as Open takes the
        // bare file path.
        auto opened = service::SqliteStorage::Open(_database.substr(7));
        ASSERT_TRUE(opened.IsOk()) << opened.GetError().Message;
        store = opened.Value();
        EXPECT_FALSE(std::filesystem::exists(_database.substr(7) + ".corrupt-")); // not moved
    } else {
        auto opened = service::PostgresStorage::Open(_database, {});
        ASSERT_TRUE(opened.IsOk()) << opened.GetError().Message;
        store = opened.Value();
    }
    std::set<std::string> stored;
    std::map<std::string, int> scores;
    // Reads 100 rows at a time until a page comes back short. With exactly 200 rows a third, empty
    // page ends the loop.
    for (int skip = 0;; skip += 100) {
        auto page = store->ReadEntries(testing_support::TEST_BOARD_KEY,
                                       std::numeric_limits<std::int64_t>::min(), skip, 100);
        ASSERT_TRUE(page.IsOk()) << page.GetError().Message;
        for (const service::StoredEntry& row : page.Value().Rows) {
            scores[row.IdentityHash] = row.Score;
        }
        if (page.Value().Rows.size() < 100) {
            break;
        }
    }
    // With no acknowledged upload at all, the loop below would pass without having checked
    // anything.
    ASSERT_FALSE(entries.empty());
    for (const auto& [identity, score] : entries) {
        // Rows carry a hash of the identity rather than the identity itself, so the sent value is
        // hashed in the same way before the lookup.
        const auto found = scores.find(service::Sha256Hex(identity));
        ASSERT_NE(found, scores.end()) << "an acknowledged upload is lost";
        EXPECT_EQ(found->second, score);
    }
    // One id is enough for all the saved keys, because every writer logs in as the same player in
    // every round.
    auto stored_data = store->ReadPlayerData(playerId);
    ASSERT_TRUE(stored_data.IsOk());
    for (const auto& [key, value] : data) {
        const auto found = stored_data.Value().find(key);
        ASSERT_NE(found, stored_data.Value().end())
            << "an acknowledged save of " << key << " is lost";
        // A later write of the key may have been stored without its answer arriving.
        EXPECT_GE(found->second.Value, value) << key;
    }
    std::cout << "[ kill -9  ] " << ROUNDS << " rounds, " << entries.size()
              << " acknowledged uploads and " << data.size() << " saved keys checked\n";
}

// Runs the whole set on both databases, with the names ending in Sqlite or Postgresql so that a
// filter can select one of them.
INSTANTIATE_TEST_SUITE_P(Databases, OnlineFaultsServerTest,
                         ::testing::Values(Db::Sqlite, Db::Postgresql), DbName);

} // namespace
