/*
 * Turns HTTP replies into the errors, texts and log lines an online client reports. ReplyError
 * builds the structured report, and ReplyErrorText flattens that same report into one line, so the
 * two wordings stay in step. IsWorthRetrying looks at the status apart from the texts and
 * separates a passing failure from a final refusal. These functions keep no state between calls.
 */
#include "game/platform/OnlineCall.h"

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "service/Wire.h"

namespace game::platform {

bool IsWorthRetrying(const HttpReply& reply) {
    return !reply.IsAnswer() || reply.Status >= 500 || reply.Status == 429 || reply.Status == 408;
}

std::string_view StatusText(int status) {
    switch (status) {
    case 0:
        return "No Response";
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 408:
        return "Request Timeout";
    case 409:
        return "Conflict";
    case 413:
        return "Content Too Large";
    case 414:
        return "URI Too Long";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    default:
        // A status not listed above still gets a text by its class: 507 gives "Server Error" and
        // 418 gives "Error".
        return status >= 500 ? "Server Error" : "Error";
    }
}

BackendError ReplyError(std::string_view operation, const HttpReply& reply,
                        const std::string& endpoint) {
    BackendError error;
    error.Operation = std::string(operation);
    error.HttpCode = reply.Status;
    error.HttpStatus = std::string(StatusText(reply.Status));
    if (!reply.IsAnswer()) {
        error.ErrorCode = "network";
        error.ErrorMessage = "no answer from " + endpoint + ": " + reply.Problem;
        return error;
    }
    // The service's own code and message win; a body that does not parse as its error format gets
    // the generic pair below, so ErrorCode is filled either way.
    if (auto body = service::wire::ReadErrorBody(reply.Body)) {
        error.ErrorCode = body->Code;
        error.ErrorMessage = body->Message;
    } else {
        error.ErrorCode = "http_error";
        error.ErrorMessage = "the service answered without an error description";
    }
    // The wait goes into the message only, for example " (retry after 30 s)"; the leaderboard
    // client's retry schedule does not read it.
    if (reply.Status == 429 && reply.RetryAfterSeconds > 0) {
        error.ErrorMessage += " (retry after " + std::to_string(reply.RetryAfterSeconds) + " s)";
    }
    return error;
}

std::string ReplyErrorText(std::string_view what, const HttpReply& reply,
                           const std::string& endpoint) {
    const BackendError error = ReplyError(what, reply, endpoint);
    return std::string(what) + " failed: " + std::to_string(error.HttpCode) + " " +
           error.ErrorCode + ": " + error.ErrorMessage;
}

BackendError UnreadableReply(std::string_view operation, const HttpReply& reply,
                             const std::string& problem) {
    return BackendError{std::string(operation), reply.Status, std::string(StatusText(reply.Status)),
                        "invalid_reply", "the service's reply cannot be read: " + problem};
}

void LogFromWorker(bool bError, std::string line) {
    // The closure owns the text, so the caller's string may be gone by the time the main thread
    // writes it.
    engine::MainThreadQueue::Instance().Post([bError, line = std::move(line)] {
        engine::Log::Write(bError ? engine::LogLevel::Error : engine::LogLevel::Info, line);
    });
}

} // namespace game::platform
