#include "game/platform/HttpTransport.h"

#include <curl/curl.h>

#include <cctype>
#include <charconv>
#include <mutex>

namespace game::platform {
namespace {

void InitializeCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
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
    if (collected->Body->size() + bytes > collected->Limit) {
        collected->bTooLarge = true;
        return 0; // ends the transfer
    }
    collected->Body->append(data, bytes);
    return bytes;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* collected = static_cast<Collected*>(user);
    if (const int seconds = RetryAfterSeconds(std::string_view(data, size * count)); seconds > 0) {
        collected->RetryAfter = seconds;
    }
    return size * count;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(user)->load() ? 1 : 0;
}

} // namespace

struct HttpTransport::Handle {
    CURL* Curl = nullptr;
    ~Handle() {
        if (Curl) {
            curl_easy_cleanup(Curl);
        }
    }
};

HttpTransport::HttpTransport(HttpSettings settings)
    : _settings(std::move(settings)), _handle(std::make_unique<Handle>()) {
    InitializeCurlOnce();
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
    if (!_handle->Curl) {
        _handle->Curl = curl_easy_init(); // kept: its connection stays alive between requests
        if (!_handle->Curl) {
            reply.Problem = "the network library cannot start";
            return reply;
        }
    }
    CURL* curl = _handle->Curl;
    curl_easy_reset(curl); // options only; the connection cache stays
    const std::string url = _settings.Endpoint + pathAndQuery;
    Collected collected{&reply.Body, _settings.MaxReplyBytes};
    char errorText[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https,http");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Always verified: the certificate chain and that it names this host.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    if (!_settings.CaFile.empty()) {
        curl_easy_setopt(curl, CURLOPT_CAINFO, _settings.CaFile.c_str());
    }
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(_settings.ConnectTimeout.count()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(_settings.Timeout.count()));
    curl_easy_setopt(curl, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(curl, CURLOPT_TCP_NODELAY, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "CandyAmbush");
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &collected);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &collected);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &_bAborted);

    curl_slist* list = nullptr;
    for (const std::string& header : headers) {
        list = curl_slist_append(list, header.c_str());
    }
    if (method == "POST") {
        list = curl_slist_append(list, "Content-Type: application/json");
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    } else if (method != "GET") {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, std::string(method).c_str());
    }
    list = curl_slist_append(list, "Expect:"); // no 100-continue round trip
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);

    const CURLcode result = curl_easy_perform(curl);
    curl_slist_free_all(list);
    if (result != CURLE_OK) {
        reply.Body.clear();
        if (collected.bTooLarge) {
            reply.Problem =
                "the reply is larger than " + std::to_string(_settings.MaxReplyBytes) + " bytes";
        } else if (result == CURLE_ABORTED_BY_CALLBACK) {
            reply.Problem = "stopped: the game is quitting";
        } else {
            reply.Problem = std::string(curl_easy_strerror(result)) +
                            (errorText[0] ? std::string(" (") + errorText + ")" : std::string());
        }
        return reply;
    }
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    reply.Status = static_cast<int>(status);
    reply.RetryAfterSeconds = collected.RetryAfter;
    long newConnections = 0;
    curl_easy_getinfo(curl, CURLINFO_NUM_CONNECTS, &newConnections);
    reply.bReusedConnection = newConnections == 0;
    return reply;
}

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
    const auto [end, problem] = std::from_chars(value.data(), value.data() + value.size(), seconds);
    return problem == std::errc() && seconds > 0 ? seconds : 0;
}

std::string EscapeQueryValue(std::string_view text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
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
