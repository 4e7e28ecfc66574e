/*
 * Sends blocking HTTP requests through libcurl, which is loaded at run time, and returns the
 * status and body or a readable problem. The constructor triggers the loading through Curl; Send
 * reports a loading failure, sets the options afresh and performs the transfer. Meanwhile OnBody
 * and OnHeader fill a Collected on Send's stack, and OnProgress watches the abort flag. Calls to
 * Send on one transport must not overlap, because they share its easy handle. The two free
 * functions at the end read a Retry-After header and escape query values.
 */
#include "game/platform/HttpTransport.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <cctype>
#include <charconv>
#include <mutex>

namespace game::platform {
namespace {

// libcurl and the two dozen libraries it needs (TLS, Kerberos, LDAP, ...) are loaded only
// once a transport is made: most runs play against the embedded services and would
// otherwise pay several milliseconds of dynamic linking at every start for nothing.
struct CurlLibrary {
    decltype(&curl_global_init) GlobalInit = nullptr;
    decltype(&curl_easy_init) EasyInit = nullptr;
    decltype(&curl_easy_reset) EasyReset = nullptr;
    decltype(&curl_easy_setopt) EasySetopt = nullptr;
    decltype(&curl_easy_perform) EasyPerform = nullptr;
    decltype(&curl_easy_getinfo) EasyGetinfo = nullptr;
    decltype(&curl_easy_strerror) EasyStrerror = nullptr;
    decltype(&curl_easy_cleanup) EasyCleanup = nullptr;
    decltype(&curl_slist_append) SlistAppend = nullptr;
    decltype(&curl_slist_free_all) SlistFreeAll = nullptr;
    std::string Problem; // why it could not be loaded; empty once it is

    bool IsLoaded() const { return Problem.empty(); }
};

// Only the first missing name is kept in problem, since later failures find it filled; a non-empty
// problem makes IsLoaded false.
template <class F>
bool Resolve(void* library, const char* name, F& out, std::string& problem) {
    out = reinterpret_cast<F>(dlsym(library, name));
    if (!out && problem.empty()) {
        problem = std::string("libcurl has no ") + name;
    }
    return out != nullptr;
}

// Loaded and initialized once for the program run; never unloaded, as handles and
// connections may outlive any one transport.
const CurlLibrary& Curl() {
    // A local static is initialized once even when several threads arrive together. A failed load
    // is remembered too and not tried again.
    static const CurlLibrary library = [] {
        CurlLibrary c;
        // The soname the build linked against before; its ABI has been stable since 2006.
        void* handle = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* reason = dlerror();
            c.Problem = std::string("the network library cannot be loaded") +
                        (reason ? std::string(" (") + reason + ")" : std::string());
            return c;
        }
        Resolve(handle, "curl_global_init", c.GlobalInit, c.Problem);
        Resolve(handle, "curl_easy_init", c.EasyInit, c.Problem);
        Resolve(handle, "curl_easy_reset", c.EasyReset, c.Problem);
        Resolve(handle, "curl_easy_setopt", c.EasySetopt, c.Problem);
        Resolve(handle, "curl_easy_perform", c.EasyPerform, c.Problem);
        Resolve(handle, "curl_easy_getinfo", c.EasyGetinfo, c.Problem);
        Resolve(handle, "curl_easy_strerror", c.EasyStrerror, c.Problem);
        Resolve(handle, "curl_easy_cleanup", c.EasyCleanup, c.Problem);
        Resolve(handle, "curl_slist_append", c.SlistAppend, c.Problem);
        Resolve(handle, "curl_slist_free_all", c.SlistFreeAll, c.Problem);
        // GlobalInit may be null when a name was missing, so it is called only after a complete
        // load.
        if (c.IsLoaded()) {
            c.GlobalInit(CURL_GLOBAL_DEFAULT);
        }
        return c;
    }();
    return library;
}

struct Collected {
    std::string* Body;
    std::size_t Limit;
    bool bTooLarge = false;
    int RetryAfter = 0;
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* collected = static_cast<Collected*>(user);
    const std::size_t bytes = size * count;
    // Checked before appending, so Body never exceeds Limit: with a limit of 1000 and 900 bytes
    // held, a block of 100 is taken and one of 101 stops the transfer.
    if (collected->Body->size() + bytes > collected->Limit) {
        collected->bTooLarge = true;
        return 0; // ends the transfer
    }
    collected->Body->append(data, bytes);
    return bytes;
}

// libcurl passes one header line at a time and ends the transfer unless the full length is
// returned. Lines without a positive Retry-After change nothing.
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* collected = static_cast<Collected*>(user);
    if (const int seconds = RetryAfterSeconds(std::string_view(data, size * count)); seconds > 0) {
        collected->RetryAfter = seconds;
    }
    return size * count;
}

// A result other than 0 makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which Send reports as
// quitting.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(user)->load() ? 1 : 0;
}

} // namespace

struct HttpTransport::Handle {
    CURL* Curl = nullptr;
    ~Handle() {
        if (Curl) {
            // Qualified because the member Curl hides the function of that name.
            game::platform::Curl().EasyCleanup(Curl);
        }
    }
};

HttpTransport::HttpTransport(HttpSettings settings)
    : _settings(std::move(settings)), _handle(std::make_unique<Handle>()) {
    Curl();
    // Send joins endpoint and path without a separator, so pathAndQuery must bring its own leading
    // '/'; trailing ones here would double it.
    while (!_settings.Endpoint.empty() && _settings.Endpoint.back() == '/') {
        _settings.Endpoint.pop_back();
    }
}

HttpTransport::~HttpTransport() = default;

HttpReply HttpTransport::Send(std::string_view method, const std::string& pathAndQuery,
                              const std::vector<std::string>& headers, const std::string& body) {
    HttpReply reply;
    if (_bAborted) {
        reply.Problem = "not sent: the game is quitting";
        return reply;
    }
    const CurlLibrary& lib = Curl();
    if (!lib.IsLoaded()) {
        reply.Problem = lib.Problem;
        return reply;
    }
    if (!_handle->Curl) {
        _handle->Curl = lib.EasyInit(); // kept: its connection stays alive between requests
        if (!_handle->Curl) {
            reply.Problem = "the network library cannot start";
            return reply;
        }
    }
    CURL* curl = _handle->Curl;
    lib.EasyReset(curl); // options only; the connection cache stays
    const std::string url = _settings.Endpoint + pathAndQuery;
    Collected collected{&reply.Body, _settings.MaxReplyBytes};
    char errorText[CURL_ERROR_SIZE] = {};

    lib.EasySetopt(curl, CURLOPT_URL, url.c_str());
    // Only these two schemes are allowed, and redirects are not followed, so a 3xx arrives as an
    // ordinary status.
    lib.EasySetopt(curl, CURLOPT_PROTOCOLS_STR, "https,http");
    lib.EasySetopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for its timeouts, which do not suit a program with several
    // threads.
    lib.EasySetopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Always verified: the certificate chain and that it names this host.
    lib.EasySetopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    lib.EasySetopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    lib.EasySetopt(curl, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    if (!_settings.CaFile.empty()) {
        lib.EasySetopt(curl, CURLOPT_CAINFO, _settings.CaFile.c_str());
    }
    lib.EasySetopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(_settings.ConnectTimeout.count()));
    lib.EasySetopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(_settings.Timeout.count()));
    lib.EasySetopt(curl, CURLOPT_TCP_KEEPALIVE, 1L);
    lib.EasySetopt(curl, CURLOPT_TCP_NODELAY, 1L);
    lib.EasySetopt(curl, CURLOPT_USERAGENT, "CandyAmbush");
    lib.EasySetopt(curl, CURLOPT_ERRORBUFFER, errorText);
    lib.EasySetopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    lib.EasySetopt(curl, CURLOPT_WRITEDATA, &collected);
    lib.EasySetopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    lib.EasySetopt(curl, CURLOPT_HEADERDATA, &collected);
    // The progress callback runs only with NOPROGRESS off; without this an abort could not stop a
    // transfer under way.
    lib.EasySetopt(curl, CURLOPT_NOPROGRESS, 0L);
    lib.EasySetopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    lib.EasySetopt(curl, CURLOPT_XFERINFODATA, &_bAborted);

    curl_slist* list = nullptr;
    for (const std::string& header : headers) {
        list = lib.SlistAppend(list, header.c_str());
    }
    if (method == "POST") {
        list = lib.SlistAppend(list, "Content-Type: application/json");
        lib.EasySetopt(curl, CURLOPT_POST, 1L);
        // libcurl does not copy the body, so it must stay unchanged until EasyPerform returns. The
        // explicit size keeps zero bytes inside it from cutting it short.
        lib.EasySetopt(curl, CURLOPT_POSTFIELDS, body.data());
        lib.EasySetopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    } else if (method != "GET") {
        // Only the method name is replaced; body is not sent on this path. libcurl copies the
        // string, so the temporary may go.
        lib.EasySetopt(curl, CURLOPT_CUSTOMREQUEST, std::string(method).c_str());
    }
    list = lib.SlistAppend(list, "Expect:"); // no 100-continue round trip
    lib.EasySetopt(curl, CURLOPT_HTTPHEADER, list);

    const CURLcode result = lib.EasyPerform(curl);
    // The handle only refers to the list, so it must not be freed before the transfer has ended.
    lib.SlistFreeAll(list);
    if (result != CURLE_OK) {
        reply.Body.clear();
        // Tested first: OnBody's refusal comes back as a plain write error, whose text would hide
        // the real reason.
        if (collected.bTooLarge) {
            reply.Problem =
                "the reply is larger than " + std::to_string(_settings.MaxReplyBytes) + " bytes";
        } else if (result == CURLE_ABORTED_BY_CALLBACK) {
            reply.Problem = "stopped: the game is quitting";
        } else {
            reply.Problem = std::string(lib.EasyStrerror(result)) +
                            (errorText[0] ? std::string(" (") + errorText + ")" : std::string());
        }
        return reply;
    }
    // libcurl writes a long through this pointer, so an int would not do. A 404 or 500 is a
    // completed transfer too and gets here with its body.
    long status = 0;
    lib.EasyGetinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    reply.Status = static_cast<int>(status);
    reply.RetryAfterSeconds = collected.RetryAfter;
    long newConnections = 0;
    lib.EasyGetinfo(curl, CURLINFO_NUM_CONNECTS, &newConnections);
    reply.bReusedConnection = newConnections == 0;
    return reply;
}

// Gives 120 for "Retry-After: 120", with the name in any letter case, and 0 for another header, a
// date, zero or a negative number.
int RetryAfterSeconds(std::string_view headerLine) {
    constexpr std::string_view NAME = "retry-after:";
    if (headerLine.size() <= NAME.size()) {
        return 0;
    }
    for (std::size_t i = 0; i < NAME.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(headerLine[i])) != NAME[i]) {
            return 0;
        }
    }
    // As scanf's "%d" reads it (blanks, an optional '+', digits; the rest ignored), but a
    // number too large for an int is no advice rather than undefined behaviour.
    std::string_view value = headerLine.substr(NAME.size());
    while (!value.empty() && std::isspace(static_cast<unsigned char>(value.front()))) {
        value.remove_prefix(1);
    }
    if (value.starts_with('+')) {
        value.remove_prefix(1);
    }
    int seconds = 0;
    // Reading stops at the first non-digit, so "30 s" gives 30. A number too large for int sets
    // problem, and the answer is 0.
    const auto [end, problem] = std::from_chars(value.data(), value.data() + value.size(), seconds);
    return problem == std::errc() && seconds > 0 ? seconds : 0;
}

std::string EscapeQueryValue(std::string_view text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    // As unsigned char, bytes above 127 stay positive, which isalnum and the shift need. The byte
    // 0xE9 becomes %E9: its upper half is 14, written E, and its lower half 9.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 15];
        }
    }
    return out;
}

} // namespace game::platform
