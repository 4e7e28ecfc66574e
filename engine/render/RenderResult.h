#pragma once
// What a fallible drawing-side operation (loading a file, opening a window) hands back:
// either a value or a readable reason. Never throws.

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace engine {

template <class T = std::monostate>
class RenderResult {
public:
    static RenderResult Ok(T value = T{}) {
        RenderResult r;
        r._value = std::move(value);
        return r;
    }
    static RenderResult Fail(std::string error) {
        RenderResult r;
        r._error = std::move(error);
        return r;
    }

    bool IsOk() const { return _value.has_value(); }
    explicit operator bool() const { return IsOk(); }
    const std::string& Error() const { return _error; }

    T& Value() & { return *_value; }
    const T& Value() const& { return *_value; }
    T&& Value() && { return std::move(*_value); }

private:
    std::optional<T> _value;
    std::string _error;
};

} // namespace engine
