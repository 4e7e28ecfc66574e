// The server's answers as the game's network clients read them (service/Wire.h): the
// login, the player's data, the statistic leaderboard, an upload's receipt, a page of
// entries and the error body, and the reply's Retry-After header. Each reader takes the
// input; what one takes, written by the server's writer, reads back the same; what it
// refuses is an invalid-argument error that says why. An error reply always makes a report.

#include "FuzzSupport.h"

#include "game/platform/HttpTransport.h"
#include "game/platform/OnlineCall.h"
#include "service/Wire.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <string>
#include <tuple>

namespace wire = service::wire;

namespace {

auto Fields(const service::LoginResult& r) {
    return std::tie(r.PlayerId, r.SessionTicket, r.TicketExpiresAt, r.bNewlyCreated);
}
auto Fields(const service::DataRecord& r) {
    return std::tie(r.Value, r.LastUpdated);
}
auto Fields(const service::StatisticEntry& e) {
    return std::tie(e.Position, e.Rank, e.PlayerId, e.Value);
}
auto Fields(const service::UploadReceipt& r) {
    return std::tie(r.Rank, r.UploadedAt, r.UserName);
}
auto Fields(const service::LeaderboardEntry& e) {
    return std::tie(e.UserName, e.Score, e.UploadedAt, e.Extra, e.Rank, e.IsMine);
}

template <class T>
bool Same(const T& a, const T& b) {
    return Fields(a) == Fields(b);
}
template <class T>
bool Same(const std::vector<T>& a, const std::vector<T>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const T& x, const T& y) { return Same(x, y); });
}
bool Same(const service::PlayerData& a, const service::PlayerData& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.first == y.first && Same(x.second, y.second);
    });
}

// Reads, writes and reads again; a refusal is an invalid argument with a message.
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
    FUZZ_CHECK(write(second.Value()) == written);
}

// The whole number of seconds after "Retry-After:" and any blanks, as the header says it.
long long SecondsAsWritten(std::string_view line) {
    line.remove_prefix(std::string_view("retry-after:").size());
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.front()))) {
        line.remove_prefix(1);
    }
    if (!line.empty() && line.front() == '+') {
        line.remove_prefix(1);
    }
    long long seconds = 0;
    const auto [end, problem] = std::from_chars(line.data(), line.data() + line.size(), seconds);
    return problem == std::errc() ? seconds : -1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body = fuzz::AsText(data, size);
    RoundTrip(body, wire::ReadLoginResult, wire::WriteLoginResult);
    RoundTrip(body, wire::ReadPlayerData, wire::WritePlayerData);
    RoundTrip(body, wire::ReadStatisticEntries, wire::WriteStatisticEntries);
    RoundTrip(body, wire::ReadReceipt, wire::WriteReceipt);
    RoundTrip(body, wire::ReadEntries, wire::WriteEntries);

    if (const auto error = wire::ReadErrorBody(body)) {
        const auto again = wire::ReadErrorBody(wire::ErrorBody(error->Code, error->Message));
        FUZZ_CHECK(again && again->Code == error->Code && again->Message == error->Message);
    }
    // What the clients make of a failed reply with this body.
    for (const int status : {400, 401, 404, 413, 429, 500, 503}) {
        game::platform::HttpReply reply;
        reply.Status = status;
        reply.Body = std::string(body);
        reply.RetryAfterSeconds = status == 429 ? 30 : 0;
        const game::platform::BackendError error =
            game::platform::ReplyError("UpdateUserData", reply, "https://example.org");
        FUZZ_CHECK(error.HttpCode == status);
        const auto described = wire::ReadErrorBody(body);
        FUZZ_CHECK(error.ErrorCode == (described ? described->Code : "http_error"));
        FUZZ_CHECK(!error.GenerateErrorReport().empty());
    }

    // The body's first line as a reply header.
    const std::string_view line = body.substr(0, body.find('\n'));
    const int seconds = game::platform::RetryAfterSeconds(line);
    FUZZ_CHECK(seconds >= 0);
    if (seconds > 0) {
        FUZZ_CHECK(SecondsAsWritten(line) == seconds);
    }
    return 0;
}
