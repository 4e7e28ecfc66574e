#pragma once
// What candy-ambush-server is asked to do: read from an optional JSON config file
// (--config FILE) and then from the command line, whose options win. Secrets are never
// written here in the clear by the user: the TLS key comes from a file (--key) or the
// environment (CANDY_SERVER_TLS_KEY, PEM text), the database password from a file
// (--db-password-file) or libpq's environment (PGPASSWORD, PGPASSFILE).

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace server {

inline constexpr const char* TLS_KEY_ENVIRONMENT = "CANDY_SERVER_TLS_KEY";

struct RateLimitSettings {
    double RequestsPerSecond = 50; // per client address, per server instance; 0 switches off
    double Burst = 200;
};

struct ServerSettings {
    std::string ListenHost = "0.0.0.0";
    int Port = 8443;         // 0: any free port (see PortFile)
    bool bPlainHttp = false; // tests only: allowed only on a loopback address
    std::string CertFile;    // PEM certificate chain
    std::string KeyFile;     // PEM private key (or CANDY_SERVER_TLS_KEY)
    std::string Database = "sqlite:candy-ambush-server.sqlite3"; // or postgresql://...
    std::string DatabasePasswordFile;
    int DatabaseConnections = 16;
    std::string TitleId = "CandyAmbush";
    std::int64_t TicketLifetimeSeconds = 24 * 60 * 60;
    std::map<std::string, std::string> Boards; // name -> public key, registered at start
    std::vector<std::string> WebBoards = {"CollectedCandyLB_Mobile", "HobbrinSizeLB_Mobile"};
    int Threads = 32;
    std::size_t MaxBodyBytes = 1 << 20;
    int KeepAliveSeconds = 5;
    int RequestTimeoutSeconds = 10;
    RateLimitSettings RateLimit;
    std::string PortFile; // the bound port is written here once listening
};

enum class ServerAction { Serve, CreateBoard, Help, Version };

struct ParsedCommandLine {
    ServerAction Action = ServerAction::Serve;
    ServerSettings Settings;
    std::string BoardName; // --create-board NAME
    std::string Error;     // a usage mistake: what is wrong and what to do
};

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// Applies one config file's JSON text over the settings; the mistake ("field: what is
// wrong"), empty when all is well.
std::string ApplyConfigText(const std::string& text, ServerSettings& settings);

// Reads `leaderboards.boards` of a game's services.json into the settings' boards.
std::string ApplyGameBoards(const std::string& text, ServerSettings& settings);

bool IsLoopbackAddress(const std::string& host);

std::string UsageText();

} // namespace server
