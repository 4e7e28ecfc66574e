#pragma once
// What the two network clients share: which failures are worth sending again, the texts
// of HTTP statuses, the error reports made from a reply, and the retry schedule.

#include "game/platform/BackendClient.h"
#include "game/platform/HttpTransport.h"

#include <chrono>
#include <string>
#include <string_view>

namespace game::platform {

// When a write that failed is tried again: after Initial, then twice as long each time up
// to Longest, and at once whenever the service answers another request.
struct RetryPolicy {
    std::chrono::milliseconds Initial{2000};
    std::chrono::milliseconds Longest{120000};
};

// No answer, a timeout, the server's own failure or its rate limit: sending again later
// can succeed. Any other refusal (a bad request, an unknown board) never will.
bool IsWorthRetrying(const HttpReply& reply);

std::string_view StatusText(int status);

// The report of a reply that failed (or of no reply at all).
BackendError ReplyError(std::string_view operation, const HttpReply& reply,
                        const std::string& endpoint);

// "Upload to CollectedCandyLB_Mobile failed: 413 too_large: ..."
std::string ReplyErrorText(std::string_view what, const HttpReply& reply,
                           const std::string& endpoint);

// A success reply whose body could not be read.
BackendError UnreadableReply(std::string_view operation, const HttpReply& reply,
                             const std::string& problem);

// Where an online client's log lines go: the engine's log, on the main thread.
void LogFromWorker(bool bError, std::string line);

} // namespace game::platform
