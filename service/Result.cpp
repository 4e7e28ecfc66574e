/*
 * Translates an error code into its wire name, HTTP status and reason phrase. The three switches
 * run in parallel, so a new code needs a case in each. They have no default, which lets a compiler
 * warn about a forgotten one.
 */
#include "service/Result.h"

namespace service {

std::string_view CodeName(ErrorCode code) {
    switch (code) {
    case ErrorCode::InvalidArgument:
        return "invalid_argument";
    case ErrorCode::Unauthorized:
        return "unauthorized";
    case ErrorCode::NotFound:
        return "not_found";
    case ErrorCode::Conflict:
        return "conflict";
    case ErrorCode::TooLarge:
        return "too_large";
    // Leaves the switch for the final return, which also answers for a value outside the
    // enumeration.
    case ErrorCode::StorageFailure:
        break;
    }
    return "storage_failure";
}

int HttpStatus(ErrorCode code) {
    switch (code) {
    case ErrorCode::InvalidArgument:
        return 400;
    case ErrorCode::Unauthorized:
        return 401;
    case ErrorCode::NotFound:
        return 404;
    case ErrorCode::Conflict:
        return 409;
    case ErrorCode::TooLarge:
        return 413;
    case ErrorCode::StorageFailure:
        break;
    }
    return 500;
}

// Must stay in step with HttpStatus: TooLarge is 413 there and "Content Too Large" here.
std::string_view HttpStatusText(ErrorCode code) {
    switch (code) {
    case ErrorCode::InvalidArgument:
        return "Bad Request";
    case ErrorCode::Unauthorized:
        return "Unauthorized";
    case ErrorCode::NotFound:
        return "Not Found";
    case ErrorCode::Conflict:
        return "Conflict";
    case ErrorCode::TooLarge:
        return "Content Too Large";
    case ErrorCode::StorageFailure:
        break;
    }
    return "Internal Server Error";
}

} // namespace service
