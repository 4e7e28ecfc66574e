/*
 * Turns a service::Error into what the game reports: a BackendError for the back-end, one line of
 * text for the leaderboards, both with the HTTP status and code name of the same error code.
 */
#include "game/platform/ServiceErrors.h"

namespace game::platform {

// An empty code or message is left out together with its punctuation.
std::string BackendError::GenerateErrorReport() const {
    std::string report = Operation + " failed: " + std::to_string(HttpCode) + " " + HttpStatus;
    if (!ErrorCode.empty()) {
        report += " (" + ErrorCode + ")";
    }
    if (!ErrorMessage.empty()) {
        report += ": " + ErrorMessage;
    }
    return report;
}

BackendError ToBackendError(std::string_view operation, const service::Error& error) {
    return BackendError{std::string(operation), service::HttpStatus(error.Code),
                        std::string(service::HttpStatusText(error.Code)),
                        std::string(service::CodeName(error.Code)), error.Message};
}

std::string LeaderboardErrorText(std::string_view what, const service::Error& error) {
    return std::string(what) + " failed: " + std::to_string(service::HttpStatus(error.Code)) + " " +
           std::string(service::CodeName(error.Code)) + ": " + error.Message;
}

} // namespace game::platform
