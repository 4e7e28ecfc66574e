// candy_server_load: how fast candy-ambush-server takes uploads and serves pages.
//
// Runs the real server (routes, TLS with a certificate made for the run, rate limit off)
// inside this program on 127.0.0.1 only, over SQLite and over a PostgreSQL cluster it
// starts itself (disk flushes on), with a board filled to 100,000 and then 1,000,000
// entries. At each size it reports uploads per second from many keep-alive HTTPS clients
// (bulk uploads that skip the rank, and briefly the game's own, which ask for it),
// and the p50/p99 latency of page reads (100 entries from one of the top 100 pages, one
// client), plus the first page and a deep page. Bounded: a few seconds per figure.
//
//   candy_server_load [--db sqlite|postgresql|both] [--sizes 100000,1000000]
//                     [--seconds 5] [--clients 32] [--reads 2000] [--plain-http]

#include "game/platform/HttpTransport.h"
#include "server/JsonLog.h"
#include "server/ServiceServer.h"
#include "service/LeaderboardService.h"
#include "service/Wire.h"
#include "service/postgresql/Connection.h"
#include "support/PostgresCluster.h"
#include "support/TestCertificates.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <random>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using game::platform::HttpReply;
using game::platform::HttpTransport;
namespace wire = service::wire;

// Both fills find the board by this key, and the upload and read paths name it, so it has to be
// the key that Run gives the server in settings.Boards.
const std::string BOARD_KEY(64, 'b');

// Sizes must rise from one to the next, because Run only adds the rows missing from the size
// before; ParseSizes sorts for that reason.
struct Options {
    std::vector<std::string> Databases = {"sqlite", "postgresql"};
    std::vector<long> Sizes = {100000, 1000000};
    double Seconds = 5;
    int Clients = 32;
    int Reads = 2000;
    bool bTls = true;
};

// Adds entries straight into the store's table in one transaction (the API would take
// minutes to fill a million); the rows look like uploads from many players over a year.
bool FillSqlite(const std::string& file, long from, long to) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
        return false;
    }
    // IMMEDIATE takes the write lock here rather than at the first insert; the running server has
    // the same file open.
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    // Selecting from boards turns the public key into the board_id in the same statement. A key
    // that matches no board selects no row, and so inserts none.
    sqlite3_prepare_v2(
        db,
        "INSERT INTO board_entries (board_id, identity_hash, user_name, score, extra,"
        " uploaded_at, upload_sequence) SELECT board_id, ?2, ?3, ?4, 'tag', ?5, ?1"
        " FROM boards WHERE public_key = ?6",
        -1, &insert, nullptr);
    const long now = static_cast<long>(std::time(nullptr));
    for (long i = from; i < to; ++i) {
        char identity[65];
        // 64 hex digits padded with zeros, plus the end mark, fill the 65 bytes: i = 255 gives 62
        // zeros and "ff". Each i has its own identity, so no two filled rows share a player.
        std::snprintf(identity, sizeof(identity), "%064lx", i);
        const std::string name = "player " + std::to_string(i);
        sqlite3_bind_int64(insert, 1, i + 1);
        // TRANSIENT makes SQLite copy the text, since identity and name end with this turn of the
        // loop. BOARD_KEY outlives the statement and is bound as STATIC, without a copy.
        sqlite3_bind_text(insert, 2, identity, 64, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, name.c_str(), -1, SQLITE_TRANSIENT);
        // Spreads the scores: i = 13 gives 102947 % 100000 = 2947. 7919 shares no factor with
        // 100000, so any 100,000 consecutive rows take every score from 0 to 99999 once, and at a
        // million entries each score is held by ten of them.
        sqlite3_bind_int64(insert, 4, (i * 7919) % 100000);
        // Rows lie 37 seconds apart going back from now, and wrap after a year: i = 852325 is
        // 31536025 seconds, which comes out as 25 seconds ago.
        sqlite3_bind_int64(insert, 5, now - (i * 37) % (365 * 86400));
        sqlite3_bind_text(insert, 6, BOARD_KEY.c_str(), -1, SQLITE_STATIC);
        sqlite3_step(insert);
        // Makes the statement ready to run again; the bindings stay until the next turn replaces
        // them.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    // max keeps the counter from going back when uploads measured between two fills have already
    // taken it past `to`.
    const std::string sequence =
        "UPDATE upload_sequence SET last_value = max(last_value, " + std::to_string(to) + ")";
    sqlite3_exec(db, sequence.c_str(), nullptr, nullptr, nullptr);
    const int committed = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    // After the commit, so that the query planner's statistics take in the new rows.
    sqlite3_exec(db, "ANALYZE", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return committed == SQLITE_OK;
}

// The same rows as FillSqlite makes, but generated inside the database by one statement. The
// sequence numbers come from nextval instead of from i.
bool FillPostgres(const std::string& address, long from, long to) {
    auto db = service::postgresql::Connection::Open(address, "");
    if (!db) {
        std::cerr << db.GetError().Message << "\n";
        return false;
    }
    const std::string now = std::to_string(std::time(nullptr));
    // generate_series includes both ends, hence to - 1 for the half-open range [from, to). The
    // bigint casts matter: as a 32-bit integer, i * 7919 would overflow from i = 271182 on, well
    // inside a fill of a million.
    const std::string fill =
        "INSERT INTO board_entries SELECT b.board_id, lpad(to_hex(i), 64, '0'), 'player ' || i,"
        " (i::bigint * 7919) % 100000, 'tag'::bytea, " +
        now +
        " - (i::bigint * 37) % (365 * 86400), nextval('upload_sequence') FROM boards b,"
        " generate_series(" +
        std::to_string(from) + ", " + std::to_string(to - 1) + ") AS i WHERE b.public_key = '" +
        BOARD_KEY + "'";
    auto filled = db.Value()->Execute(fill);
    if (!filled) {
        std::cerr << filled.GetError().Message << "\n";
        return false;
    }
    // A statement of its own, because PostgreSQL refuses VACUUM inside a transaction block.
    return db.Value()->Execute("VACUUM ANALYZE board_entries").IsOk();
}

// Takes the values by copy, so sorting leaves the caller's order alone. 1999 values give index 999
// for 0.5 and 1979 for 0.99; the min keeps a fraction of 1 on the last value. No values give 0.
double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t index =
        std::min(values.size() - 1, static_cast<std::size_t>(fraction * values.size()));
    return values[index];
}

// CaFile is empty when the run uses plain HTTP.
struct Endpoint {
    std::string Address;
    std::string CaFile;
};

// Uploads from `clients` keep-alive connections for `seconds`; uploads per second.
double MeasureUploads(const Endpoint& endpoint, int clients, double seconds, bool bWantRank,
                      long& failures) {
    // Counted from all client threads at once, hence atomic.
    std::atomic<long> done = 0;
    std::atomic<long> failed = 0;
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    std::vector<std::thread> threads;
    const auto start = Clock::now();
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            // One transport per thread, made outside the loop, so that its connection can serve
            // all of this client's uploads.
            HttpTransport client({endpoint.Address, endpoint.CaFile});
            for (long n = 0; Clock::now() < until; ++n) {
                service::EntryUpload upload;
                // A new identity for each upload, so none is a repeat from a player seen before.
                upload.PlayerIdentity = service::LeaderboardService::NewPlayerIdentity().Value();
                upload.UserName = "bench " + std::to_string(c);
                upload.Score = static_cast<std::int32_t>((n * 31 + c) % 100000);
                upload.Extra = "tag";
                upload.bWantRank = bWantRank;
                const HttpReply reply = client.Send("POST", wire::EntriesPath(BOARD_KEY), {},
                                                    wire::WriteUpload(upload));
                (reply.Status == 200 ? done : failed)++;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // Read after the joins: uploads still under way at the deadline are counted in `done`, so the
    // time they took has to be in the divisor too.
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    failures = failed;
    return static_cast<double>(done) / elapsed;
}

// Latencies in milliseconds of `count` page reads, skip chosen by `skipOf`.
template <class SkipOf>
std::vector<double> MeasureReads(const Endpoint& endpoint, int count, SkipOf skipOf) {
    HttpTransport client({endpoint.Address, endpoint.CaFile});
    std::vector<double> latencies;
    // A fixed seed: both databases and all sizes are asked for the same sequence of random pages,
    // which keeps their figures comparable.
    std::mt19937 random(7);
    for (int i = 0; i < count; ++i) {
        const std::string path =
            wire::EntriesPath(BOARD_KEY) + "?take=100&skip=" + std::to_string(skipOf(random));
        const auto start = Clock::now();
        const HttpReply reply = client.Send("GET", path, {}, "");
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        // A failed read is reported and left out, so the percentiles cover successful pages alone.
        // As the first read is dropped too, 200 reads give at most 199 latencies.
        if (reply.Status != 200) {
            std::cerr << "a page read failed: " << reply.Status << " " << reply.Problem << "\n";
            continue;
        }
        if (i > 0) { // the first read warms the connection
            latencies.push_back(ms);
        }
    }
    return latencies;
}

// Measures one database from start to end: starts the server, then for each size fills the board,
// times uploads and reads, and prints a line. A database that cannot be started is reported and
// passed over, so the other one still gets its turn.
void Run(const Options& options, const std::string& kind, const std::filesystem::path& folder,
         const testing_support::TestCertificates& certificates,
         const testing_support::TestCertificates::Pair& pair) {
    // Declared before the server so that it is destroyed after it: the database must not go while
    // the server still uses it.
    std::unique_ptr<testing_support::PostgresCluster> cluster;
    server::ServerSettings settings;
    settings.ListenHost = "127.0.0.1";
    // Port 0 lets the system choose a free port; running.Port() tells which one it was.
    settings.Port = 0;
    settings.bPlainHttp = !options.bTls;
    settings.CertFile = pair.CertFile;
    settings.KeyFile = pair.KeyFile;
    settings.RateLimit.RequestsPerSecond = 0;
    settings.Threads = options.Clients + 8;
    settings.DatabaseConnections = 16;
    settings.Boards = {{"CollectedCandyLB_Mobile", BOARD_KEY}};
    if (kind == "sqlite") {
        settings.Database = "sqlite:" + (folder / "load.sqlite3").string();
    } else {
        cluster = testing_support::PostgresCluster::Start(true);
        if (!cluster) {
            std::cout << "postgresql: skipped: " << testing_support::PostgresCluster::SkipReason()
                      << "\n";
            return;
        }
        settings.Database = cluster->Address("postgres");
    }
    auto made = server::ServiceServer::Create(settings);
    if (!made) {
        std::cerr << kind << ": the server does not start: " << made.GetError().Message << "\n";
        return;
    }
    server::ServiceServer& running = *made.Value();
    std::thread serving([&] { running.Run(); });
    // The endpoint below needs the chosen port, and clients need a server that answers, so wait
    // until it runs.
    while (!running.IsRunning()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const Endpoint endpoint{std::string(options.bTls ? "https://localhost:" : "http://127.0.0.1:") +
                                std::to_string(running.Port()),
                            options.bTls ? certificates.CaFile() : ""};
    // Rows filled so far. With sizes 100000 and 1000000 the second fill adds rows 100000 to
    // 999999. Entries from the timed uploads come on top and are not counted here.
    long filled = 0;
    for (long size : options.Sizes) {
        const auto fillStart = Clock::now();
        // substr(7) cuts the seven characters of "sqlite:", leaving the path of the file that the
        // server has open.
        const bool bFilled = kind == "sqlite"
                                 ? FillSqlite(settings.Database.substr(7), filled, size)
                                 : FillPostgres(settings.Database, filled, size);
        // Leaves the loop, not the function: the server thread must still be stopped and joined
        // below, since destroying a joinable std::thread ends the program.
        if (!bFilled) {
            std::cerr << kind << ": filling the board failed\n";
            break;
        }
        const double fillSeconds = std::chrono::duration<double>(Clock::now() - fillStart).count();
        filled = size;
        long failures = 0;
        const double uploads =
            MeasureUploads(endpoint, options.Clients, options.Seconds, false, failures);
        long rankedFailures = 0;
        // The game's own uploads ask for their rank, which counts every entry above them.
        const double ranked = MeasureUploads(endpoint, options.Clients,
                                             std::min(options.Seconds, 2.0), true, rankedFailures);
        // Skips are 0, 100, ... 9900: the starts of the first hundred pages of 100.
        const auto pages = MeasureReads(endpoint, options.Reads,
                                        [](std::mt19937& r) { return 100 * (r() % 100); });
        const auto first = MeasureReads(endpoint, 200, [](std::mt19937&) { return 0; });
        // The last page of the filled rows, skip 999900 for a million. Twenty reads are enough for
        // the median, which is the one figure printed.
        const auto deep = MeasureReads(endpoint, 20, [size](std::mt19937&) { return size - 100; });
        std::printf("%-10s %9ld entries (filled in %.1f s): %7.0f uploads/s (%d clients, %ld "
                    "failed; %.0f/s with their rank) | page of the top 100: p50 %.2f ms p99 %.2f "
                    "ms | first page p50 %.2f p99 %.2f ms | deep page p50 %.1f ms\n",
                    kind.c_str(), size, fillSeconds, uploads, options.Clients,
                    failures + rankedFailures, ranked, Percentile(pages, 0.5),
                    Percentile(pages, 0.99), Percentile(first, 0.5), Percentile(first, 0.99),
                    Percentile(deep, 0.5));
        // Shows each size as soon as it is done, even when the output goes to a pipe or a file.
        std::fflush(stdout);
    }
    // Stop has to come first: join waits for Run to return. Both come before `made` goes out of
    // scope, as the thread uses the server by reference.
    running.Stop();
    serving.join();
}

// "1000000,100000" gives {100000, 1000000}. std::stol throws on an item that does not start with a
// number, and main answers that with exit code 2.
std::vector<long> ParseSizes(const std::string& text) {
    std::vector<long> sizes;
    std::stringstream stream(text);
    std::string item;
    while (std::getline(stream, item, ',')) {
        sizes.push_back(std::stol(item));
    }
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // A value option given last without its value matches no branch below and ends in the
        // usage text.
        const bool bHasValue = i + 1 < argc;
        try {
            if (option == "--db" && bHasValue) {
                const std::string db = argv[++i];
                options.Databases = db == "both" ? std::vector<std::string>{"sqlite", "postgresql"}
                                                 : std::vector<std::string>{db};
            } else if (option == "--sizes" && bHasValue) {
                options.Sizes = ParseSizes(argv[++i]);
            } else if (option == "--seconds" && bHasValue) {
                options.Seconds = std::clamp(std::stod(argv[++i]), 0.5, 60.0);
            } else if (option == "--clients" && bHasValue) {
                options.Clients = std::clamp(std::stoi(argv[++i]), 1, 256);
            } else if (option == "--reads" && bHasValue) {
                options.Reads = std::clamp(std::stoi(argv[++i]), 10, 100000);
            } else if (option == "--plain-http") {
                options.bTls = false;
            } else {
                std::cerr << "usage: candy_server_load [--db sqlite|postgresql|both] [--sizes "
                             "N,N] [--seconds S] [--clients N] [--reads N] [--plain-http]\n";
                return 2;
            }
        } catch (const std::exception&) {
            std::cerr << option << " needs a number\n";
            return 2;
        }
    }
    // The server's log lines are dropped, so they do not mix with the figures.
    server::SetLogWriter([](std::string_view) {});
    // mkdtemp writes the chosen name over the X's, so it needs a string it may change.
    std::string pattern = std::filesystem::temp_directory_path() / "candy-load-XXXXXX";
    const std::filesystem::path folder = ::mkdtemp(pattern.data());
    {
        // The inner block ends the certificates before the folder they were made in is removed.
        testing_support::TestCertificates certificates(folder);
        const auto pair = certificates.Server("server", {"localhost", "127.0.0.1"});
        for (const std::string& kind : options.Databases) {
            Run(options, kind, folder, certificates, pair);
        }
    }
    std::filesystem::remove_all(folder);
    return 0;
}
