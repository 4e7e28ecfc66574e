#pragma once
// A throw-away PostgreSQL cluster for the tests: initdb and pg_ctl from Debian's postgresql
// in a temporary folder, listening only on 127.0.0.1 at a free port, started at the first
// use and shared by every test of the program run (one start of a few seconds), stopped
// and removed when the program ends. As root the cluster runs as the postgres user
// (PostgreSQL refuses to run as root).
//
// Where PostgreSQL is not installed, Shared() is null and SkipReason() says so.

#include "service/postgresql/Connection.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace testing_support {

class PostgresCluster {
public:
    static PostgresCluster* Shared() {
        static std::unique_ptr<PostgresCluster> cluster = Start();
        return cluster.get();
    }
    static const std::string& SkipReason() { return Reason(); }

    ~PostgresCluster() {
        RunAsOwner(Tool("pg_ctl") + " -D " + Data() + " -m immediate -w stop >/dev/null 2>&1");
        std::error_code error;
        std::filesystem::remove_all(_folder, error);
    }

    int Port() const { return _port; }
    std::string Address(const std::string& database) const {
        return "postgresql://candy@127.0.0.1:" + std::to_string(_port) + "/" + database;
    }

    // A new, empty database (made once per name; later calls empty its tables instead).
    std::string Database(const std::string& name) {
        auto admin = service::postgresql::Connection::Open(Address("postgres"), "");
        if (!admin) {
            ADD_FAILURE() << admin.GetError().Message;
            return Address(name);
        }
        (void)admin.Value()->Execute("CREATE DATABASE " + name);
        auto db = service::postgresql::Connection::Open(Address(name), "");
        if (db) {
            // Nothing there yet the first time; the services make the tables.
            (void)db.Value()->Execute(
                "DO $$ BEGIN IF to_regclass('board_entries') IS NOT NULL THEN "
                "TRUNCATE board_entries, boards, player_data, player_statistics, sessions, "
                "players RESTART IDENTITY CASCADE; ALTER SEQUENCE upload_sequence RESTART; "
                "END IF; END $$");
        }
        return Address(name);
    }

    const std::string& Folder() const { return _folder; }
    std::string Tool(const std::string& name) const { return _bin + "/" + name; }
    // Runs a shell command as the cluster's owner.
    int RunAsOwner(const std::string& command) const {
        const std::string line =
            ::geteuid() == 0 ? "runuser -u postgres -- sh -c '" + command + "'" : command;
        return std::system(line.c_str());
    }

    static std::string& Reason() {
        static std::string reason;
        return reason;
    }

private:
    std::string Data() const { return _folder + "/data"; }

    static std::string FindBin() {
        std::string best;
        std::error_code error;
        for (const auto& entry :
             std::filesystem::directory_iterator("/usr/lib/postgresql", error)) {
            const std::string bin = entry.path().string() + "/bin";
            if (std::filesystem::exists(bin + "/initdb") && bin > best) {
                best = bin;
            }
        }
        return best;
    }

    static int FreePort() {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        int port = 0;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            port = ntohs(address.sin_port);
        }
        ::close(fd);
        return port;
    }

public:
    // A cluster of its own; bDurable keeps PostgreSQL's disk flushes on (benchmarks).
    static std::unique_ptr<PostgresCluster> Start(bool bDurable = false) {
        auto cluster = std::unique_ptr<PostgresCluster>(new PostgresCluster());
        cluster->_bin = FindBin();
        if (cluster->_bin.empty()) {
            Reason() = "PostgreSQL is not installed (no /usr/lib/postgresql/*/bin/initdb); "
                       "install Debian's postgresql package (./test does)";
            return nullptr;
        }
        std::string pattern = std::filesystem::temp_directory_path() / "candy-pg-XXXXXX";
        cluster->_folder = ::mkdtemp(pattern.data());
        if (::geteuid() == 0) {
            const passwd* owner = ::getpwnam("postgres");
            if (!owner || ::chown(cluster->_folder.c_str(), owner->pw_uid, owner->pw_gid) != 0) {
                Reason() = "running as root, but there is no postgres user to own the cluster";
                return nullptr;
            }
        }
        cluster->_port = FreePort();
        const std::string log = cluster->_folder + "/log";
        if (cluster->RunAsOwner(cluster->Tool("initdb") + " -D " + cluster->Data() +
                                " -U candy -A trust -E UTF8 --locale=C --no-sync >" + log +
                                " 2>&1") != 0) {
            Reason() = "initdb failed; see " + log;
            return nullptr;
        }
        // Only the server process under test is ever killed, never PostgreSQL, so the
        // cluster may skip its own disk flushes to keep the tests quick.
        const std::string options =
            "-c listen_addresses=127.0.0.1 -p " + std::to_string(cluster->_port) + " -k " +
            cluster->_folder + " -c max_connections=300" +
            (bDurable ? " -c shared_buffers=512MB"
                      : " -c fsync=off -c synchronous_commit=off -c full_page_writes=off");
        if (cluster->RunAsOwner(cluster->Tool("pg_ctl") + " -D " + cluster->Data() + " -l " + log +
                                " -w -t 60 -o \"" + options + "\" start >/dev/null") != 0) {
            Reason() = "pg_ctl start failed; see " + log;
            return nullptr;
        }
        return cluster;
    }

private:
    PostgresCluster() = default;

    std::string _bin;
    std::string _folder;
    int _port = 0;
};

// In a test body: skips (with the visible reason) where PostgreSQL is not installed.
#define SKIP_WITHOUT_POSTGRESQL()                                                                  \
    if (!testing_support::PostgresCluster::Shared())                                               \
    GTEST_SKIP() << testing_support::PostgresCluster::SkipReason()

} // namespace testing_support
