// The server's routes (server/Api.h, without sockets) on a SQLite store of their own: the
// input is one request,
//
//   METHOD /path?query          ($TICKET and $BOARD stand for a logged-in player's session
//   Name: value                  ticket and the registered board's key, in the target and
//                                header values)
//   body...
//
// Whatever comes in, the answer is never a server failure (5xx); a refusal is the wire's
// error body with the status of its code; a success is a body the game's client reads for
// that route; the body readers' values write back and read the same; data a POST stored is
// what the next GET returns; and the web page shows players' texts as text, never as markup.

#include "FuzzSupport.h"

#include "server/Api.h"
#include "service/Log.h"
#include "service/Wire.h"
#include "service/sqlite/SqliteStorage.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace wire = service::wire;

namespace {

// Keeps one in-process server across many inputs, turns the input into an ApiRequest, passes it to
// Api::Handle and checks the answer with the wire readers. TheServer has to come before Parse,
// which puts the current server's ticket into the request. What one input stores stays for the
// next until the store is replaced, so a result can depend on earlier inputs. The checks narrow
// down: status, then page or JSON, then error body, then the rules of the route.
constexpr int INPUTS_PER_STORE = 5000; // a fresh store now and then keeps it small
const std::string BOARD_KEY(64, 'b');
constexpr std::int64_t NOW = 1'700'000'000;

// File is kept so that the store can be deleted once the server is gone. Api is declared after
// Storage and is therefore destroyed before it.
struct Server {
    std::shared_ptr<service::SqliteStorage> Storage;
    std::unique_ptr<server::Api> Api;
    std::string Ticket;
    std::filesystem::path File;
};

// Builds a store with one registered board, one logged-in player and three board entries. The
// generation goes into the file name, so stores do not share a file. Backend and boards run on the
// same clock, set to NOW.
std::unique_ptr<Server> OpenServer(int generation) {
    auto made = std::make_unique<Server>();
    made->File = fuzz::ScratchFolder() / ("server-" + std::to_string(generation) + ".sqlite3");
    auto storage = service::SqliteStorage::Open(made->File);
    FUZZ_CHECK(storage);
    made->Storage = storage.Value();
    auto clock = std::make_shared<service::ManualClock>(NOW);
    auto backend = std::make_shared<service::Backend>(made->Storage, clock,
                                                      service::BackendSettings{"CandyAmbush"});
    auto boards = std::make_shared<service::LeaderboardService>(made->Storage, clock);
    FUZZ_CHECK(boards->AddBoard({BOARD_KEY, "CollectedCandyLB_Mobile"}));
    made->Api = std::make_unique<server::Api>(
        made->Storage, backend, boards,
        std::vector<server::WebBoard>{{"CollectedCandyLB_Mobile", BOARD_KEY},
                                      {"HobbrinSizeLB_Mobile", ""}});
    auto login = backend->LoginWithCustomId({"CandyAmbush", "fuzz-player", true});
    FUZZ_CHECK(login);
    made->Ticket = login.Value().SessionTicket;
    // A few entries, so the page and the pages of entries have rows.
    for (const char* name : {"Plum", "<b>Quince</b>", "Fig & Date"}) {
        service::EntryUpload upload;
        upload.BoardKey = BOARD_KEY;
        // Gives the three names different identities of 64 characters: 'd' for Plum, 'c' for the
        // name in tags, 'e' for the last.
        upload.PlayerIdentity = std::string(64, name[0] == '<' ? 'c' : name[0] == 'P' ? 'd' : 'e');
        upload.UserName = name;
        // The name lengths differ, so the scores do too: 104, 113 and 110.
        upload.Score = 100 + static_cast<int>(std::string_view(name).size());
        FUZZ_CHECK(boards->Upload(upload));
    }
    return made;
}

// Removes the database and the side files SQLite may keep next to it. A file that does not exist
// is no error for remove. The store must be closed first.
void RemoveStore(const std::filesystem::path& file) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        std::filesystem::remove(file.string() + suffix);
    }
}

// The call that opens a store is not counted, so a store serves 5001 inputs before the next call
// replaces it. That call also ends the life of references returned earlier.
Server& TheServer() {
    static int inputs = 0;
    static int generation = 0;
    static std::unique_ptr<Server> current;
    if (!current || ++inputs > INPUTS_PER_STORE) {
        if (current) {
            // Copied because reset() destroys the Server that holds the path, and the files can go
            // only after that.
            const std::filesystem::path old = current->File;
            current.reset();
            RemoveStore(old);
        }
        current = OpenServer(++generation);
        inputs = 0;
    }
    return *current;
}

std::string Replaced(std::string text, const Server& server) {
    for (const auto& [name, value] :
         {std::pair<std::string, std::string>{"$TICKET", server.Ticket}, {"$BOARD", BOARD_KEY}}) {
        // The search goes on behind the inserted value, so that value is not searched for the same
        // name again. In "$BOARD/$BOARD" the first match at 0 becomes 64 characters, and the next
        // is found at 65.
        for (std::size_t at = text.find(name); at != std::string::npos;
             at = text.find(name, at + value.size())) {
            text.replace(at, name.size(), value);
        }
    }
    return text;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    // tolower needs a value in unsigned char range; a plain char may be negative.
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// As the HTTP server decodes a query value.
std::string Decoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
                   HexValue(text[i + 2]) >= 0) {
            // "%41" gives 4 * 16 + 1 = 65, an 'A'. An incomplete or wrong escape such as "%4" or
            // "%zz" is kept as it stands.
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Header names are looked up without regard to case, as HTTP has it.
struct Caseless {
    bool operator()(const std::string& a, const std::string& b) const {
        return std::lexicographical_compare(
            a.begin(), a.end(), b.begin(), b.end(),
            [](unsigned char x, unsigned char y) { return std::tolower(x) < std::tolower(y); });
    }
};
using Headers = std::map<std::string, std::string, Caseless>;

// Any text gives a request: without a space the whole first line is the method and the path is
// empty. The header lookup holds its own share of `headers`, so it stays valid after Parse returns
// and in copies of the request.
server::ApiRequest Parse(std::string_view text, const Server& server,
                         std::shared_ptr<Headers> headers) {
    server::ApiRequest request;
    std::size_t end = text.find('\n');
    const std::string first = Replaced(std::string(text.substr(0, end)), server);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    const std::size_t space = first.find(' ');
    request.Method = first.substr(0, space);
    const std::string target = space == std::string::npos ? "" : first.substr(space + 1);
    const std::size_t question = target.find('?');
    // The target is split before decoding, so an escaped "%3F" stays in the path; likewise "%26"
    // and "%3D" stay inside a query name or value.
    request.Path = Decoded(target.substr(0, question));
    if (question != std::string::npos) {
        std::string_view query = std::string_view(target).substr(question + 1);
        while (!query.empty()) {
            const std::string_view pair = query.substr(0, query.find('&'));
            // Skips the pair and its '&'. The last pair has no '&', so the length is capped: for
            // "b" it is min(1, 2) = 1.
            query.remove_prefix(std::min(query.size(), pair.size() + 1));
            const std::size_t equals = pair.find('=');
            request.Query.emplace(Decoded(pair.substr(0, equals)),
                                  equals == std::string_view::npos
                                      ? std::string()
                                      : Decoded(pair.substr(equals + 1)));
        }
    }
    while (!text.empty()) {
        end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // For a last line without a newline, end + 1 would wrap to 0, nothing would be removed and
        // the loop would not end.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty()) {
            break;
        }
        const std::size_t colon = line.find(':');
        const std::string value =
            colon == std::string_view::npos ? "" : std::string(line.substr(colon + 1));
        const std::size_t start = value.find_first_not_of(' ');
        // Leading spaces are dropped, and of headers with the same name the first one stays.
        headers->emplace(std::string(line.substr(0, colon)),
                         Replaced(start == std::string::npos ? "" : value.substr(start), server));
    }
    request.Header = [headers](const std::string& name) {
        const auto found = headers->find(name);
        return found == headers->end() ? std::string() : found->second;
    };
    request.Body = std::string(text);
    return request;
}

auto Fields(const service::LoginRequest& r) {
    return std::tie(r.TitleId, r.CustomId, r.bCreateAccount);
}
auto Fields(const service::DataUpdate& u) {
    return std::tie(u.Entries, u.KeysToRemove);
}
auto Fields(const service::StatisticUpdate& u) {
    return std::tie(u.Name, u.Value);
}
// BoardKey is not compared; the route carries the key in its path.
auto Fields(const service::EntryUpload& u) {
    return std::tie(u.PlayerIdentity, u.UserName, u.Score, u.Extra, u.bWantRank);
}
template <class T>
bool Same(const T& a, const T& b) {
    return Fields(a) == Fields(b);
}
template <class T>
bool Same(const std::vector<T>& a, const std::vector<T>& b) {
    // This form of equal also compares the lengths.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const T& x, const T& y) { return Same(x, y); });
}

// Compares values and not texts, as the input may spell the same value differently from the
// writer. A body the reader refuses must give InvalidArgument with a message.
template <class Read, class Write>
void RoundTrip(std::string_view body, Read read, Write write) {
    auto first = read(body);
    if (!first) {
        FUZZ_CHECK(first.GetError().Code == service::ErrorCode::InvalidArgument);
        FUZZ_CHECK(!first.GetError().Message.empty());
        return;
    }
    const std::string written = write(first.Value());
    auto second = read(written);
    FUZZ_CHECK(second);
    FUZZ_CHECK(Same(second.Value(), first.Value()));
}

// The page's own tags; any other '<' would be a player's text read as markup.
bool IsOnlyThePagesMarkup(const std::string& html) {
    static const char* const TAGS[] = {"!DOCTYPE html", "html",  "head",  "meta", "title", "style",
                                       "body",          "main",  "h1",    "p",    "nav",   "a",
                                       "table",         "thead", "tbody", "tr",   "th",    "td"};
    for (std::size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at + 1)) {
        // Steps over the slash of a closing tag, so "</td>" is looked up as "td".
        std::size_t nameStart = at + 1 + (html.compare(at + 1, 1, "/") == 0 ? 1 : 0);
        const std::size_t nameEnd = html.find_first_of(" >", nameStart);
        if (nameEnd == std::string::npos) {
            return false;
        }
        const std::string name = html.substr(nameStart, nameEnd - nameStart);
        const bool bKnown = std::any_of(std::begin(TAGS), std::end(TAGS), [&](const char* tag) {
            // The name ends at the space, so "<!DOCTYPE html>" arrives here as "!DOCTYPE" and
            // needs its own case.
            return name == tag || (name == "!DOCTYPE" && std::string_view(tag) == "!DOCTYPE html");
        });
        if (!bKnown) {
            return false;
        }
    }
    return true;
}

// A code name that CodeFromName does not know passes only as UNKNOWN_API_CODE with status 404.
void CheckFailure(const server::ApiResponse& response) {
    const auto error = wire::ReadErrorBody(response.Body);
    FUZZ_CHECK(error.has_value());
    FUZZ_CHECK(!error->Message.empty());
    if (const auto code = wire::CodeFromName(error->Code)) {
        FUZZ_CHECK(service::HttpStatus(*code) == response.Status);
    } else {
        FUZZ_CHECK(error->Code == wire::UNKNOWN_API_CODE && response.Status == 404);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    service::SetLogSink([](service::LogLevel, std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Server& server = TheServer();
    auto headers = std::make_shared<Headers>();
    const server::ApiRequest request = Parse(fuzz::AsText(data, size), server, headers);
    const server::ApiResponse response = server.Api->Handle(request);

    FUZZ_CHECK(!response.Route.empty());
    FUZZ_CHECK(response.Status == 200 || response.Status == 400 || response.Status == 401 ||
               response.Status == 404 || response.Status == 409 || response.Status == 413);
    if (response.ContentType != "application/json") {
        FUZZ_CHECK(response.Status == 200 && response.ContentType.starts_with("text/html"));
        FUZZ_CHECK(IsOnlyThePagesMarkup(response.Body));
        return 0;
    }
    if (response.Status != 200) {
        CheckFailure(response);
    }

    const std::string& path = request.Path;
    // A refused request goes on to the routes below, so the body readers are also tried on POST
    // bodies the server turned down, for example for want of a ticket.
    const bool bPost = request.Method == "POST";
    if (path == wire::LOGIN_PATH && bPost) {
        RoundTrip(request.Body, wire::ReadLogin, wire::WriteLogin);
        if (response.Status == 200) {
            const auto login = wire::ReadLoginResult(response.Body);
            FUZZ_CHECK(login);
            FUZZ_CHECK(login.Value().SessionTicket.size() == 64);
            FUZZ_CHECK(login.Value().TicketExpiresAt > NOW);
        }
    } else if (path == wire::DATA_PATH && bPost) {
        RoundTrip(request.Body, wire::ReadDataUpdate, wire::WriteDataUpdate);
        if (response.Status == 200) {
            FUZZ_CHECK(response.Body == "{}");
            // What was stored is what the player reads next.
            const auto update = wire::ReadDataUpdate(request.Body);
            FUZZ_CHECK(update);
            server::ApiRequest get;
            get.Method = "GET";
            get.Path = wire::DATA_PATH;
            // The same headers carry the same ticket, so the GET reads the data of the player who
            // posted.
            get.Header = request.Header;
            const server::ApiResponse stored = server.Api->Handle(get);
            FUZZ_CHECK(stored.Status == 200);
            const auto records = wire::ReadPlayerData(stored.Body);
            FUZZ_CHECK(records);
            for (const auto& [key, value] : update.Value().Entries) {
                const auto found = records.Value().find(key);
                FUZZ_CHECK(found != records.Value().end() && found->second.Value == value);
            }
            // A key both set and removed cannot pass this loop and the one above, so such a body
            // must not be answered with 200.
            for (const std::string& key : update.Value().KeysToRemove) {
                FUZZ_CHECK(records.Value().count(key) == 0);
            }
        }
    } else if (path == wire::DATA_PATH && response.Status == 200) {
        FUZZ_CHECK(wire::ReadPlayerData(response.Body));
    } else if (path == wire::STATISTICS_PATH && bPost) {
        RoundTrip(request.Body, wire::ReadStatisticsUpdate, wire::WriteStatisticsUpdate);
        FUZZ_CHECK(response.Status != 200 || response.Body == "{}");
    } else if (path == wire::STATISTIC_LEADERBOARD_PATH && response.Status == 200) {
        const auto entries = wire::ReadStatisticEntries(response.Body);
        FUZZ_CHECK(entries);
        FUZZ_CHECK(entries.Value().size() <= service::MAX_STATISTIC_RESULTS);
    } else if (response.Route == "/v1/leaderboards/{key}/entries" && bPost) {
        // The branch goes by Route and not by path, because the path holds the board's key.
        RoundTrip(request.Body, wire::ReadUpload, wire::WriteUpload);
        if (response.Status == 200) {
            const auto receipt = wire::ReadReceipt(response.Body);
            FUZZ_CHECK(receipt);
            FUZZ_CHECK(!receipt.Value().UserName.empty());
        }
    } else if (response.Route == "/v1/leaderboards/{key}/entries" && response.Status == 200) {
        const auto entries = wire::ReadEntries(response.Body);
        FUZZ_CHECK(entries);
        FUZZ_CHECK(entries.Value().size() <= service::MAX_PAGE_ENTRIES);
    }
    return 0;
}
