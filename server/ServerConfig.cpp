/*
 * Turns JSON config text and command-line arguments into one ServerSettings, checking each value
 * before it is stored. ParseCommandLine drives the rest: it applies the config files through
 * ApplyConfigText, then the options, and last checks that the combined settings can be served.
 * Work stops at the first mistake, which comes back as text for the user; nothing here prints or
 * exits. Board keys from the config file, from --board and from a game's services.json all pass
 * the same public key check.
 */
#include "server/ServerConfig.h"

#include "service/LeaderboardService.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <fstream>
#include <sstream>

namespace server {
namespace {

using Json = nlohmann::json;

constexpr std::size_t MAX_CONFIG_BYTES = 1 << 20;

// Reads a whole file for --config and --boards-from. `text` is meant for use only when this
// returns true, since it is also filled when the file turns out too large.
bool ReadSmallFile(const std::string& file, std::string& text, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read '" + file + "'";
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    // A file of exactly 1048576 bytes still passes.
    if (text.size() > MAX_CONFIG_BYTES) {
        error = "'" + file + "' is larger than 1 MiB";
        return false;
    }
    return true;
}

// Accepts a number only when it fills the whole text and lies within low and high, both included.
// from_chars skips no spaces and takes no plus sign, so " 80", "+80" and "80x" all fail. `out`
// keeps its old value on failure.
template <class Number>
bool ParseNumber(const std::string& text, Number low, Number high, Number& out) {
    Number value{};
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || problem != std::errc() || end != text.data() + text.size() || value < low ||
        value > high) {
        return false;
    }
    out = value;
    return true;
}

// HOST:PORT, [IPv6]:PORT or :PORT.
bool ParseListen(const std::string& text, std::string& host, int& port) {
    // The last colon separates the port, because an IPv6 address has colons of its own:
    // "[::1]:8443" splits into "[::1]" and "8443".
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos) {
        return false;
    }
    std::string name = text.substr(0, colon);
    // The brackets only mark where the address ends. They have to go, because IsLoopbackAddress
    // compares with the bare "::1".
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']') {
        name = name.substr(1, name.size() - 2);
    }
    int number = 0;
    if (!ParseNumber(text.substr(colon + 1), 0, 65535, number)) {
        return false;
    }
    // ":8443" leaves an empty name, which means every IPv4 interface. Host and port are stored
    // only now, so a bad port leaves both as they were.
    host = name.empty() ? "0.0.0.0" : name;
    port = number;
    return true;
}

// Merges boards into `out`: a name already there gets the new key and other names stay. Entries
// are stored as they are checked, so after a failure those before the bad one are already in
// `out`. `field` is the path shown in the message, as the same check serves two kinds of file.
bool ReadBoards(const Json& boards, std::map<std::string, std::string>& out, std::string& error,
                const std::string& field) {
    if (!boards.is_object()) {
        error = field + ": must be an object of board name to public key";
        return false;
    }
    for (const auto& [name, key] : boards.items()) {
        if (!key.is_string() || !service::LeaderboardService::IsPublicKey(key.get<std::string>())) {
            error = field + "." + name + ": must be a public key of 64 lowercase hex digits";
            return false;
        }
        out[name] = key.get<std::string>();
    }
    return true;
}

// One member of the config file; false with `error` set on a mistake.
bool ApplyMember(const std::string& name, const Json& value, ServerSettings& settings,
                 std::string& error) {
    // Stores a string member. Like `whole` below, it sets the error itself, so a caller can return
    // its result directly.
    auto text = [&](std::string& out) {
        if (!value.is_string()) {
            error = name + ": must be a text";
            return false;
        }
        out = value.get<std::string>();
        return true;
    };
    // Stores an integer member after checking the range in 64 bits, so the cast to a narrower
    // target cannot cut off digits. A value such as 5.0 is refused because JSON parsing makes it a
    // floating-point number. An unsigned value too large for long long turns negative and falls
    // below `low`, which is at least 1 in each use here.
    auto whole = [&](auto& out, long long low, long long high) {
        if (!value.is_number_integer() || value.get<long long>() < low ||
            value.get<long long>() > high) {
            error = name + ": must be a whole number from " + std::to_string(low) + " to " +
                    std::to_string(high);
            return false;
        }
        // `auto&` makes decltype(out) a reference type, so the reference is removed to cast to the
        // plain number type.
        out = static_cast<std::remove_reference_t<decltype(out)>>(value.get<long long>());
        return true;
    };
    if (name == "listen") {
        std::string listen;
        if (!text(listen)) {
            return false;
        }
        if (!ParseListen(listen, settings.ListenHost, settings.Port)) {
            error = "listen: must be HOST:PORT, for example 0.0.0.0:8443";
            return false;
        }
        return true;
    }
    if (name == "plainHttp") {
        if (!value.is_boolean()) {
            error = "plainHttp: must be true or false";
            return false;
        }
        settings.bPlainHttp = value.get<bool>();
        return true;
    }
    if (name == "certFile") {
        return text(settings.CertFile);
    }
    if (name == "keyFile") {
        return text(settings.KeyFile);
    }
    if (name == "db") {
        return text(settings.Database);
    }
    if (name == "dbPasswordFile") {
        return text(settings.DatabasePasswordFile);
    }
    if (name == "dbConnections") {
        return whole(settings.DatabaseConnections, 1, 256);
    }
    if (name == "titleId") {
        return text(settings.TitleId);
    }
    if (name == "ticketLifetimeSeconds") {
        // From one minute to 365 days, which is 31536000 seconds.
        return whole(settings.TicketLifetimeSeconds, 60, 365LL * 24 * 3600);
    }
    if (name == "boards") {
        return ReadBoards(value, settings.Boards, error, "boards");
    }
    if (name == "webBoards") {
        if (!value.is_array()) {
            error = "webBoards: must be a list of board names";
            return false;
        }
        // The list replaces the default names instead of adding to them, so an empty list leaves
        // no web boards.
        settings.WebBoards.clear();
        for (const Json& board : value) {
            if (!board.is_string()) {
                error = "webBoards: must be a list of board names";
                return false;
            }
            // The name is not compared with `boards` here, as that member may come later or from
            // the command line. ServiceServer::Create looks up the key.
            settings.WebBoards.push_back(board.get<std::string>());
        }
        return true;
    }
    if (name == "threads") {
        return whole(settings.Threads, 1, 1024);
    }
    if (name == "maxBodyBytes") {
        // The upper limit is 64 MiB, 67108864 bytes.
        return whole(settings.MaxBodyBytes, 1024, 64LL << 20);
    }
    if (name == "keepAliveSeconds") {
        return whole(settings.KeepAliveSeconds, 1, 300);
    }
    if (name == "requestTimeoutSeconds") {
        return whole(settings.RequestTimeoutSeconds, 1, 300);
    }
    if (name == "rateLimit") {
        if (!value.is_object()) {
            error = "rateLimit: must be {\"requestsPerSecond\": N, \"burst\": N}";
            return false;
        }
        // A member left out keeps its earlier value: {"requestsPerSecond": 10} over the defaults
        // keeps a burst of 200. Fractions are allowed, so 0.5 means one request every two seconds.
        // A burst of 0 passes here, and RateLimiter raises it to 1.
        for (const auto& [member, number] : value.items()) {
            if (!number.is_number() || number.get<double>() < 0) {
                error = "rateLimit." + member + ": must be a number of at least 0";
                return false;
            }
            if (member == "requestsPerSecond") {
                settings.RateLimit.RequestsPerSecond = number.get<double>();
            } else if (member == "burst") {
                settings.RateLimit.Burst = number.get<double>();
            } else {
                error = "rateLimit." + member + ": unknown field (known: requestsPerSecond, burst)";
                return false;
            }
        }
        return true;
    }
    if (name == "portFile") {
        return text(settings.PortFile);
    }
    // An unknown name is an error, so a misspelled setting cannot quietly leave the default in
    // force.
    error = name + ": unknown field (see candy-ambush-server --help)";
    return false;
}

} // namespace

bool IsLoopbackAddress(const std::string& host) {
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

std::string ApplyConfigText(const std::string& text, ServerSettings& settings) {
    // With exceptions switched off, broken JSON comes back as a discarded value, which the next
    // line tests.
    const Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        return "not a JSON object";
    }
    // Members go into a copy that replaces the settings only when all of them are right. If "db"
    // is fine and "threads" is 0, the caller's settings keep their old database too.
    ServerSettings updated = settings;
    std::string error;
    // This JSON type keeps its members sorted by name, so they are applied in that order and not
    // in the file's. With several mistakes, the one reported is the first by name.
    for (const auto& [name, value] : json.items()) {
        if (!ApplyMember(name, value, updated, error)) {
            return error;
        }
    }
    settings = std::move(updated);
    return {};
}

// Adds to the boards already set, replacing the key of a name that is there. Other parts of the
// file are ignored.
std::string ApplyGameBoards(const std::string& text, ServerSettings& settings) {
    const Json json = Json::parse(text, nullptr, false);
    // The order of these tests matters: operator[] on a const JSON object must not be given a
    // missing key, so each contains() comes before the access that relies on it.
    if (json.is_discarded() || !json.is_object() || !json.contains("leaderboards") ||
        !json["leaderboards"].is_object() || !json["leaderboards"].contains("boards")) {
        return "has no leaderboards.boards (is it the game's services.json?)";
    }
    std::string error;
    if (!ReadBoards(json["leaderboards"]["boards"], settings.Boards, error,
                    "leaderboards.boards")) {
        return error;
    }
    return {};
}

// The defaults and option names in this text are written by hand. A change to ServerSettings,
// ApplyMember or ParseCommandLine has to be repeated here.
std::string UsageText() {
    return R"(candy-ambush-server: the back-end and leaderboard service of Candy Ambush over HTTPS

Usage: candy-ambush-server [options]
       candy-ambush-server --create-board NAME [--db DB]

Options (each may also be set in the --config file under the name in brackets):
  --config FILE            JSON settings file; options on the command line win
  --listen HOST:PORT       address to listen on [listen] (default 0.0.0.0:8443; port 0 = any)
  --cert FILE              TLS certificate chain, PEM [certFile]
  --key FILE               TLS private key, PEM [keyFile]; or the PEM text in the
                           environment variable CANDY_SERVER_TLS_KEY
  --plain-http             serve plain HTTP instead of HTTPS [plainHttp]; only on a loopback
                           address (127.0.0.1, ::1), for tests
  --db DB                  sqlite:PATH (default sqlite:candy-ambush-server.sqlite3) or
                           postgresql://USER@HOST:PORT/DATABASE [db]
  --db-password-file FILE  the PostgreSQL password [dbPasswordFile] (or PGPASSWORD /
                           PGPASSFILE); never inside the --db address
  --db-connections N       database connections kept open [dbConnections] (default 16)
  --title-id ID            the back-end's title [titleId] (default CandyAmbush)
  --board NAME=KEY         register a board with a known public key [boards]; repeatable
  --boards-from FILE       register the boards of a game's services.json
  --threads N              request threads [threads] (default 32)
  --rate-limit N           requests per second per client address [rateLimit.requestsPerSecond]
                           (default 50; 0 = off), bursts up to --burst N [rateLimit.burst]
  --port-file FILE         write the port listened on into FILE [portFile]
  --create-board NAME      make a board with a new public key, print the key and exit
  --help, --version

Config-only settings: ticketLifetimeSeconds, webBoards (the board names the web page shows),
maxBodyBytes (default 1048576), keepAliveSeconds, requestTimeoutSeconds.

Exit codes: 0 done (or stopped by SIGTERM/SIGINT), 1 could not start (the log line says
why), 2 a mistake on the command line or in the config file.
)";
}

// Walks the arguments twice, first for config files and then for everything else. A non-empty
// Error is the only sign of failure in the result; Action and Settings may be partly filled by
// then.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    ParsedCommandLine parsed;
    ServerSettings& settings = parsed.Settings;
    // The config file comes first, whatever its place, so the command line wins.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--config") {
            if (i + 1 >= arguments.size()) {
                parsed.Error = "--config needs a file";
                return parsed;
            }
            std::string text;
            if (!ReadSmallFile(arguments[i + 1], text, parsed.Error)) {
                return parsed;
            }
            // With several --config options the files are applied in order, so a later file wins
            // where both set a member.
            if (std::string error = ApplyConfigText(text, settings); !error.empty()) {
                // The file name goes in front of the member's message, as in "server.json:
                // threads: must be a whole number from 1 to 1024".
                parsed.Error = arguments[i + 1] + ": " + error;
                return parsed;
            }
        }
    }
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        // Takes the argument after the option and moves `i` past it, so the loop does not read the
        // value as an option. `option` was bound before the move and still names the option in
        // messages.
        auto value = [&](std::string& out) {
            if (i + 1 >= arguments.size()) {
                parsed.Error = option + " needs a value (see --help)";
                return false;
            }
            out = arguments[++i];
            return true;
        };
        // Reads into 64 bits, checks the range, then casts to the target's type. The rate limit
        // fields are doubles but still take only whole numbers here: "0.5" fails because the
        // integer parse stops at the dot.
        auto number = [&](auto& out, long long low, long long high) {
            std::string text;
            if (!value(text)) {
                return false;
            }
            long long read = 0;
            if (!ParseNumber(text, low, high, read)) {
                parsed.Error = option + " needs a whole number from " + std::to_string(low) +
                               " to " + std::to_string(high) + ", not '" + text + "'";
                return false;
            }
            out = static_cast<std::remove_reference_t<decltype(out)>>(read);
            return true;
        };
        std::string text;
        bool ok = true;
        // Help and version end the parse at once, so later arguments are not checked and no
        // certificate is asked for. A mistake in an earlier argument or in a config file is still
        // reported first.
        if (option == "--help" || option == "-h") {
            parsed.Action = ServerAction::Help;
            return parsed;
        } else if (option == "--version") {
            parsed.Action = ServerAction::Version;
            return parsed;
        } else if (option == "--config") {
            // The first pass has already applied this file and made sure the argument exists, so
            // it is only stepped over.
            ++i;
        } else if (option == "--listen") {
            ok = value(text);
            // `ok` is tested first, so a missing value keeps its own message.
            if (ok && !ParseListen(text, settings.ListenHost, settings.Port)) {
                parsed.Error =
                    "--listen needs HOST:PORT, for example 127.0.0.1:8443, not '" + text + "'";
                ok = false;
            }
        } else if (option == "--cert") {
            ok = value(settings.CertFile);
        } else if (option == "--key") {
            ok = value(settings.KeyFile);
        } else if (option == "--plain-http") {
            settings.bPlainHttp = true;
        } else if (option == "--db") {
            ok = value(settings.Database);
        } else if (option == "--db-password-file") {
            ok = value(settings.DatabasePasswordFile);
        } else if (option == "--db-connections") {
            ok = number(settings.DatabaseConnections, 1, 256);
        } else if (option == "--title-id") {
            ok = value(settings.TitleId);
        } else if (option == "--board") {
            ok = value(text);
            // The split is at the first equals sign, so a board name cannot contain one: "A=B=KEY"
            // would give the key "B=KEY", which fails the key check.
            const std::size_t equals = text.find('=');
            if (ok && (equals == std::string::npos || equals == 0 ||
                       !service::LeaderboardService::IsPublicKey(text.substr(equals + 1)))) {
                parsed.Error = "--board needs NAME=KEY with a key of 64 lowercase hex digits";
                ok = false;
            } else if (ok) {
                settings.Boards[text.substr(0, equals)] = text.substr(equals + 1);
            }
        } else if (option == "--boards-from") {
            std::string file;
            // `text` receives the file's contents here, not an option value; `file` is kept for
            // the message.
            ok = value(file) && ReadSmallFile(file, text, parsed.Error);
            if (ok) {
                if (std::string error = ApplyGameBoards(text, settings); !error.empty()) {
                    parsed.Error = file + ": " + error;
                    ok = false;
                }
            }
        } else if (option == "--threads") {
            ok = number(settings.Threads, 1, 1024);
        } else if (option == "--rate-limit") {
            // 0 is allowed because it switches the limit off, while a burst must be at least 1.
            ok = number(settings.RateLimit.RequestsPerSecond, 0, 1000000);
        } else if (option == "--burst") {
            ok = number(settings.RateLimit.Burst, 1, 1000000);
        } else if (option == "--port-file") {
            ok = value(settings.PortFile);
        } else if (option == "--create-board") {
            // The action changes before the name is read; a missing name still ends in an error.
            parsed.Action = ServerAction::CreateBoard;
            ok = value(parsed.BoardName);
        } else {
            parsed.Error = "unknown option '" + option + "' (see --help)";
            ok = false;
        }
        if (!ok) {
            // Guarantees that a failure carries a message, since an empty Error would look like
            // success.
            if (parsed.Error.empty()) {
                parsed.Error = option + " is not right (see --help)";
            }
            return parsed;
        }
    }
    // These checks wait until both passes are done, because the file and the options can each
    // supply a part. The other actions serve nothing and need no certificate.
    if (parsed.Action == ServerAction::Serve) {
        if (settings.bPlainHttp && !IsLoopbackAddress(settings.ListenHost)) {
            parsed.Error = "plain HTTP is only served on a loopback address (--listen "
                           "127.0.0.1:PORT); use --cert and --key for HTTPS";
        } else if (!settings.bPlainHttp && settings.CertFile.empty()) {
            parsed.Error = "HTTPS needs a certificate: --cert FILE and --key FILE (or the key in "
                           "CANDY_SERVER_TLS_KEY); scripts/run-local-server.sh makes a "
                           "self-signed pair for local play";
        }
    }
    return parsed;
}

} // namespace server
