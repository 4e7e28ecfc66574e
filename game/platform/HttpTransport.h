#pragma once
// HTTPS requests on libcurl for the game's network clients. The server's certificate and
// host name are always verified (against the configured certificate authority file for a
// self-signed server, else the system's); there is no way to switch that off. TLS 1.2 or
// newer, no redirects, bounded connect and total times, and one connection kept alive
// between requests. One transport belongs to one thread at a time (its client's worker).

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace game::platform {

struct HttpSettings {
    std::string Endpoint; // https://host[:port][/path] (http:// only to the loopback address)
    std::string CaFile;   // empty: the system's certificate authorities
    std::chrono::milliseconds ConnectTimeout{5000};
    std::chrono::milliseconds Timeout{15000};
    std::size_t MaxReplyBytes = 4 << 20;
};

struct HttpReply {
    int Status = 0; // 0: no answer (see Problem)
    std::string Body;
    std::string Problem; // why there was no answer: no connection, timeout, refused certificate
    int RetryAfterSeconds = 0;
    bool bReusedConnection = false; // sent on the connection kept alive from before

    bool IsAnswer() const { return Status != 0; }
};

class HttpTransport {
public:
    explicit HttpTransport(HttpSettings settings);
    ~HttpTransport();
    HttpTransport(const HttpTransport&) = delete;
    HttpTransport& operator=(const HttpTransport&) = delete;

    // pathAndQuery starts with '/'; headers are "Name: value".
    HttpReply Send(std::string_view method, const std::string& pathAndQuery,
                   const std::vector<std::string>& headers, const std::string& body);

    // From now on requests under way end at once and new ones are not sent (quitting).
    void Abort() { _bAborted = true; }
    bool IsAborted() const { return _bAborted; }

    const HttpSettings& Settings() const { return _settings; }

private:
    struct Handle;
    HttpSettings _settings;
    std::unique_ptr<Handle> _handle;
    std::atomic<bool> _bAborted{false};
};

// The seconds a "Retry-After: N" header line of a reply asks to wait; 0 for another header or
// one without a positive number of seconds (an HTTP date, say).
int RetryAfterSeconds(std::string_view headerLine);

// "%20"-style escaping of a query value.
std::string EscapeQueryValue(std::string_view text);

} // namespace game::platform
