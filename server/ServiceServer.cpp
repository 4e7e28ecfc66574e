/*
 * Joins storage, back-end, leaderboards, rate limiter and an httplib server into one HTTP or HTTPS
 * service. ServiceServer::Create does all the setup that can fail and ends with a bound port; Run
 * then serves on the calling thread until Stop. A request passes the rate limit, then one shared
 * handler that translates it for Api and writes the answer back, and is logged at the end. A
 * thread-local trace carries start time and route between these steps. The handlers use the
 * server's Parts through a raw pointer, so Parts must outlive the serving.
 */
#include "server/ServiceServer.h"

#include "server/Api.h"
#include "server/Database.h"
#include "server/JsonLog.h"
#include "server/RateLimiter.h"
#include "service/Backend.h"
#include "service/LeaderboardService.h"
#include "service/Wire.h"

#include <httplib.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/socket.h>

namespace server {
namespace {

using service::ErrorCode;
using service::MakeError;

// What the log line needs but httplib's request and response do not carry.
struct RequestTrace {
    std::chrono::steady_clock::time_point Start;
    std::string Route;
};
// One request at a time per thread: the logger reads what the handler noted.
thread_local RequestTrace tTrace;

// An upper wish only: the system may cap the queue at its own limit.
constexpr int LISTEN_BACKLOG = 1024;

// Reads a key or password file. `what` names the kind of file in the message; the contents never
// go into it.
service::Result<std::string> ReadSecretFile(const std::string& file, const char* what) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return MakeError(ErrorCode::InvalidArgument,
                         std::string("cannot read the ") + what + " file '" + file + "'");
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    std::string text = buffer.str();
    // Editors and echo end a file with a newline, which would otherwise become part of the
    // password. Only line ends are cut: "secret \r\n" becomes "secret " with its space.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

// Takes the oldest error in this thread's OpenSSL queue, then empties the queue so a later failure
// does not report a leftover. An empty queue gives "unknown reason".
std::string OpenSslError() {
    const unsigned long code = ERR_get_error();
    char text[256] = {};
    if (code != 0) {
        ERR_error_string_n(code, text, sizeof(text));
    }
    ERR_clear_error();
    return text[0] ? text : "unknown reason";
}

// Sets up TLS 1.2+ with the certificate chain and the key; the reason on failure.
std::string SetUpTls(SSL_CTX& context, const std::string& certFile, std::string& keyPem) {
    SSL_CTX_set_min_proto_version(&context, TLS1_2_VERSION);
    // Compression and renegotiation are off, and the server's order of ciphers decides over the
    // client's.
    SSL_CTX_set_options(&context, SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION |
                                      SSL_OP_CIPHER_SERVER_PREFERENCE);
    if (SSL_CTX_use_certificate_chain_file(&context, certFile.c_str()) != 1) {
        return "the certificate '" + certFile + "' cannot be used (" + OpenSslError() + ")";
    }
    // The BIO reads straight from keyPem without copying it, so the text may be wiped only after
    // the key has been parsed.
    BIO* bio = BIO_new_mem_buf(keyPem.data(), static_cast<int>(keyPem.size()));
    EVP_PKEY* key = bio ? PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(bio);
    // Wipes the caller's string, which is why it is passed by non-const reference; it cannot be
    // used for a second setup. OPENSSL_cleanse is used because a plain memset on memory that is
    // not read again may be optimized away.
    OPENSSL_cleanse(keyPem.data(), keyPem.size());
    if (!key) {
        return "the TLS private key is not a PEM private key without a passphrase (" +
               OpenSslError() + ")";
    }
    const bool used = SSL_CTX_use_PrivateKey(&context, key) == 1;
    // The context holds its own reference to the key, so this one is released whether or not the
    // call succeeded.
    EVP_PKEY_free(key);
    // The certificate was loaded first, so there is a public key to compare with.
    if (!used || SSL_CTX_check_private_key(&context) != 1) {
        return "the TLS private key does not belong to the certificate (" + OpenSslError() + ")";
    }
    return {};
}

std::map<std::string, std::string> QueryOf(const httplib::Request& request) {
    std::map<std::string, std::string> query;
    for (const auto& [name, value] : request.params) {
        query.emplace(name, value); // the first of repeated names counts
    }
    return query;
}

// Copies an Api answer into httplib's response. Normal answers, rate limit refusals, transport
// failures and exceptions all go through here, so each one forbids caching.
void Answer(const ApiResponse& answer, httplib::Response& response) {
    response.status = answer.Status;
    response.set_content(answer.Body, answer.ContentType.c_str());
    response.set_header("Cache-Control", "no-store");
    for (const auto& [name, value] : answer.Headers) {
        response.set_header(name.c_str(), value);
    }
}

// A JSON body for failures HTTP itself finds before any route (a body over the limit, a
// malformed request).
ApiResponse TransportFailure(int status, std::size_t maxBody) {
    switch (status) {
    case 413:
        return Api::Failure(413, "too_large",
                            "the request body is over " + std::to_string(maxBody) + " bytes");
    case 414:
        return Api::Failure(414, "too_large", "the request address is too long");
    case 400:
        return Api::Failure(400, "invalid_argument", "the request is not valid HTTP/1.1");
    case 404:
        return Api::Failure(404, service::wire::UNKNOWN_API_CODE, "there is no such address here");
    default:
        // Other statuses keep their number: 408 gives "the request failed with HTTP status 408".
        return Api::Failure(status, "http_error",
                            "the request failed with HTTP status " + std::to_string(status));
    }
}

} // namespace

// Members are destroyed from last to first, so Http goes before the limiter and the Api that its
// handlers call. Keep Http below them.
struct ServiceServer::Parts {
    ServerSettings Settings;
    std::shared_ptr<service::Storage> Storage;
    std::unique_ptr<Api> TheApi;
    std::unique_ptr<RateLimiter> Limiter;
    std::unique_ptr<httplib::Server> Http;
    int Port = 0;
    int ListenSocket = -1;
};

// A named file wins over the environment. If that file cannot be read, the result is an error and
// not a fallback to the variable. A variable that is set but empty counts as not set.
service::Result<std::string> ReadTlsKey(const std::string& keyFile) {
    if (!keyFile.empty()) {
        return ReadSecretFile(keyFile, "TLS key");
    }
    if (const char* pem = std::getenv(TLS_KEY_ENVIRONMENT); pem && *pem) {
        return std::string(pem);
    }
    return MakeError(ErrorCode::InvalidArgument,
                     std::string("HTTPS needs the private key: --key FILE or the PEM text in ") +
                         TLS_KEY_ENVIRONMENT);
}

namespace {

// Opens the database for both CreateBoard and ServiceServer::Create. Without a password file,
// options.Password stays empty.
service::Result<std::shared_ptr<service::Storage>>
OpenFromSettings(const ServerSettings& settings) {
    DatabaseOptions options;
    options.Connections = settings.DatabaseConnections;
    if (!settings.DatabasePasswordFile.empty()) {
        auto password = ReadSecretFile(settings.DatabasePasswordFile, "database password");
        if (!password) {
            return password.GetError();
        }
        options.Password = std::move(password.Value());
    }
    return OpenDatabase(settings.Database, options);
}

} // namespace

// Makes a board directly in the configured database and returns its public key. It needs no
// running server, port or certificate.
service::Result<std::string> CreateBoard(const ServerSettings& settings, const std::string& name) {
    auto storage = OpenFromSettings(settings);
    if (!storage) {
        return storage.GetError();
    }
    service::LeaderboardService boards(storage.Value(), std::make_shared<service::SystemClock>());
    auto made = boards.CreateBoard(name);
    if (!made) {
        return made.GetError();
    }
    return made.Value().PublicKey;
}

// A null storage is opened from the settings and a null clock becomes the system clock, so a
// caller can supply its own. Any failure returns an error and drops what was built so far. On
// success the port is already bound, but requests are answered only once Run is called.
service::Result<std::unique_ptr<ServiceServer>>
ServiceServer::Create(const ServerSettings& settings, std::shared_ptr<service::Storage> storage,
                      std::shared_ptr<const service::Clock> clock) {
    auto parts = std::make_unique<Parts>();
    // A copy, because the error handler still reads it long after this call has returned.
    parts->Settings = settings;
    if (!storage) {
        auto opened = OpenFromSettings(settings);
        if (!opened) {
            return opened.GetError();
        }
        storage = opened.Value();
    }
    if (!clock) {
        clock = std::make_shared<service::SystemClock>();
    }
    parts->Storage = storage;
    auto backend = std::make_shared<service::Backend>(
        storage, clock, service::BackendSettings{settings.TitleId, settings.TicketLifetimeSeconds});
    auto leaderboards = std::make_shared<service::LeaderboardService>(storage, clock);
    // One board that cannot be registered stops the start, and the message names it.
    for (const auto& [name, key] : settings.Boards) {
        auto added = leaderboards->AddBoard({key, name});
        if (!added) {
            return MakeError(added.GetError().Code,
                             "the board " + name +
                                 " cannot be registered: " + added.GetError().Message);
        }
    }
    std::vector<WebBoard> webBoards;
    for (const std::string& name : settings.WebBoards) {
        const auto found = settings.Boards.find(name);
        // A web board whose name is not among the configured boards is passed on with an empty key
        // instead of failing the start.
        webBoards.push_back({name, found == settings.Boards.end() ? "" : found->second});
    }
    parts->TheApi = std::make_unique<Api>(storage, backend, leaderboards, std::move(webBoards));
    parts->Limiter = std::make_unique<RateLimiter>(settings.RateLimit.RequestsPerSecond,
                                                   settings.RateLimit.Burst);

    if (settings.bPlainHttp) {
        // Checked here as well, so the rule holds even for settings that did not come from
        // ParseCommandLine.
        if (!IsLoopbackAddress(settings.ListenHost)) {
            return MakeError(ErrorCode::InvalidArgument,
                             "plain HTTP is only served on a loopback address");
        }
        parts->Http = std::make_unique<httplib::Server>();
    } else {
        auto key = ReadTlsKey(settings.KeyFile);
        if (!key) {
            return key.GetError();
        }
        std::string problem;
        // The callback runs inside the constructor, so capturing locals by reference is fine. It
        // can only return true or false; `problem` carries the reason out.
        auto https = std::make_unique<httplib::SSLServer>([&](SSL_CTX& context) {
            problem = SetUpTls(context, settings.CertFile, key.Value());
            return problem.empty();
        });
        // `problem` is still empty if the failure was not in SetUpTls, hence the general text.
        if (!https->is_valid()) {
            return MakeError(ErrorCode::InvalidArgument,
                             problem.empty() ? "TLS cannot be set up" : problem);
        }
        parts->Http = std::move(https);
    }

    httplib::Server& http = *parts->Http;
    const int threads = settings.Threads;
    // httplib owns the returned pool. A connection holds its thread while it is kept alive, so the
    // thread count also bounds how many connections are served at once.
    http.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    http.set_tcp_nodelay(true);
    // Our own socket options: address reuse for quick restarts, but never a second server
    // on the same port (SO_REUSEPORT would let one share it silently).
    http.set_socket_options([raw = parts.get()](int socket) {
        const int yes = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        // Kept so the backlog can be raised after the bind; httplib runs this callback while it
        // creates the socket.
        raw->ListenSocket = socket;
    });
    http.set_keep_alive_max_count(100000);
    // A short idle time gives a waiting connection's thread back to others.
    http.set_keep_alive_timeout(settings.KeepAliveSeconds);
    http.set_read_timeout(settings.RequestTimeoutSeconds, 0);
    http.set_write_timeout(settings.RequestTimeoutSeconds, 0);
    http.set_payload_max_length(settings.MaxBodyBytes);

    // Parts lives on the heap, so this address stays the same when the owning pointer is moved
    // into the ServiceServer below.
    Parts* raw = parts.get();
    http.set_pre_routing_handler([raw](const httplib::Request& request,
                                       httplib::Response& response) {
        // Replaces what the previous request on this thread left behind. "(none)" stays in the log
        // if no route is reached.
        tTrace = {std::chrono::steady_clock::now(), "(none)"};
        // A refused request ends here, before Api or the database is involved. The wait appears
        // both in the text and in Retry-After.
        if (const int wait = raw->Limiter->Take(request.remote_addr); wait > 0) {
            ApiResponse refused = Api::Failure(
                429, service::wire::RATE_LIMITED_CODE,
                "too many requests from this address; try again in " + std::to_string(wait) + " s");
            refused.Headers.push_back({"Retry-After", std::to_string(wait)});
            Answer(refused, response);
            tTrace.Route = "(rate limited)";
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    auto handle = [raw](const httplib::Request& request, httplib::Response& response) {
        ApiRequest call;
        call.Method = request.method;
        call.Path = request.path;
        call.Query = QueryOf(request);
        // Refers to the request without copying its headers, so `call` must not outlive this
        // handler. A header that is absent reads as an empty string.
        call.Header = [&request](const std::string& name) {
            return request.get_header_value(name.c_str());
        };
        call.Body = request.body;
        const ApiResponse answer = raw->TheApi->Handle(call);
        // Noted before the answer is written, because the logger runs after this handler and reads
        // it.
        tTrace.Route = answer.Route;
        Answer(answer, response);
    };
    // The same handler takes each method under a catch-all pattern, so choosing the route is left
    // to Api.
    http.Get(".*", handle);
    http.Post(".*", handle);
    http.Put(".*", handle);
    http.Delete(".*", handle);
    http.Patch(".*", handle);
    http.Options(".*", handle);
    http.set_error_handler(httplib::Server::HandlerWithResponse(
        [raw](const httplib::Request&, httplib::Response& response) {
            // A body means that Answer has already written a reply, such as an Api error or a 429,
            // and it must stay. Only failures without a body get the JSON text.
            if (!response.body.empty()) {
                return httplib::Server::HandlerResponse::Unhandled;
            }
            Answer(TransportFailure(response.status, raw->Settings.MaxBodyBytes), response);
            return httplib::Server::HandlerResponse::Handled;
        }));
    http.set_exception_handler(
        [](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
            LogEvent(LogLevel::Error, "exception", {{"route", tTrace.Route}});
            // The client gets a fixed text and nothing of the exception itself.
            Answer(Api::Failure(500, "storage_failure",
                                "the server failed on this request; try again later"),
                   response);
        });
    http.set_logger([](const httplib::Request& request, const httplib::Response& response) {
        // A steady clock is not moved by changes to the system time. The log keeps two decimals by
        // cutting, not rounding: 12.3456 becomes 1234 and then 12.34.
        const double ms = std::chrono::duration<double, std::milli>(
                              std::chrono::steady_clock::now() - tTrace.Start)
                              .count();
        // The route, never the path with its query, and no header or body: nothing secret.
        LogEvent(response.status >= 500 ? LogLevel::Error : LogLevel::Info, "request",
                 {{"method", request.method},
                  {"route", tTrace.Route},
                  {"status", response.status},
                  {"ms", static_cast<double>(static_cast<long long>(ms * 100)) / 100},
                  {"client", request.remote_addr}});
    });

    // With port 0 the system picks a free port and the call returns it. A failed bind leaves Port
    // at 0 or below in both branches, which the check further down reports.
    if (settings.Port == 0) {
        parts->Port = http.bind_to_any_port(settings.ListenHost);
    } else if (http.bind_to_port(settings.ListenHost, settings.Port)) {
        parts->Port = settings.Port;
    }
    // The library listens with a backlog of 5: a burst of new connections would wait
    // seconds for SYN retries. Listening again only raises the queue.
    if (parts->Port > 0 && parts->ListenSocket >= 0) {
        ::listen(parts->ListenSocket, LISTEN_BACKLOG);
    }
    if (parts->Port <= 0) {
        return MakeError(ErrorCode::InvalidArgument,
                         "cannot listen on " + settings.ListenHost + ":" +
                             std::to_string(settings.Port) +
                             " (in use, or not an address of this machine)");
    }
    // Written only after the port is bound and listening, so whoever reads the file can connect at
    // once; connections queue until Run accepts them.
    if (!settings.PortFile.empty()) {
        std::ofstream(settings.PortFile) << parts->Port << "\n";
    }
    return std::unique_ptr<ServiceServer>(new ServiceServer(std::move(parts)));
}

ServiceServer::ServiceServer(std::unique_ptr<Parts> parts) : _parts(std::move(parts)) {}

ServiceServer::~ServiceServer() {
    // Run must have returned before the object is destroyed, because it works on the Http object
    // that goes away with Parts.
    Stop();
}

// The port really bound, which differs from the setting when that is 0.
int ServiceServer::Port() const {
    return _parts->Port;
}

const std::shared_ptr<service::Storage>& ServiceServer::Storage() const {
    return _parts->Storage;
}

// Blocks the calling thread until the server stops. The socket was bound in Create, so only
// accepting connections is left to do.
bool ServiceServer::Run() {
    return _parts->Http->listen_after_bind();
}

bool ServiceServer::IsRunning() const {
    return _parts->Http->is_running();
}

// Run blocks its own thread, so this has to come from another thread or from a request.
void ServiceServer::Stop() {
    if (_parts && _parts->Http) {
        _parts->Http->stop();
    }
}

} // namespace server
