#pragma once
// Errors as values: every operation of the service library returns a Result, never throws.
//
// An Error carries a Code that callers branch on and a Message a developer can act on. The
// codes are stable: a network front-end sends CodeName() on the wire and answers with
// HttpStatus(), so the embedded and the online services report the same failure alike.

#include <cassert>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace service {

enum class ErrorCode {
    InvalidArgument, // malformed input: bad text, bad key format, negative counts (400)
    Unauthorized,    // unknown or expired session ticket (401)
    NotFound,        // no such account, board or title (404)
    Conflict,        // the operation clashes with stored state (409)
    TooLarge,        // a limit was exceeded: sizes, counts, page length (413)
    StorageFailure,  // the store failed or is busy; the operation changed nothing (500)
};

struct Error {
    ErrorCode Code = ErrorCode::StorageFailure;
    std::string Message;
};

// "invalid_argument", "unauthorized", ...: the code as it appears in reports and on the wire.
std::string_view CodeName(ErrorCode code);
// 400, 401, 404, 409, 413 or 500.
int HttpStatus(ErrorCode code);
// "Bad Request", "Unauthorized", ...: the reason phrase that goes with HttpStatus.
std::string_view HttpStatusText(ErrorCode code);

inline Error MakeError(ErrorCode code, std::string message) {
    return Error{code, std::move(message)};
}

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : _state(std::move(value)) {}
    Result(Error error) : _state(std::move(error)) {}

    bool IsOk() const { return std::holds_alternative<T>(_state); }
    explicit operator bool() const { return IsOk(); }

    const T& Value() const& {
        assert(IsOk());
        return std::get<T>(_state);
    }
    T& Value() & {
        assert(IsOk());
        return std::get<T>(_state);
    }
    T&& Value() && {
        assert(IsOk());
        return std::get<T>(std::move(_state));
    }
    const Error& GetError() const {
        assert(!IsOk());
        return std::get<Error>(_state);
    }

private:
    std::variant<T, Error> _state;
};

// The result of an operation that gives nothing back but success.
struct Done {};
using Status = Result<Done>;

inline Status Ok() {
    return Done{};
}

// Inside a function returning a Result or Status: ends it with the error of a failed one.
#define SERVICE_RETURN_IF_FAILED(expression)                                                       \
    if (auto&& serviceFailed_ = (expression); !serviceFailed_)                                     \
    return serviceFailed_.GetError()

} // namespace service
