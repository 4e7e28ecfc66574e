#include "engine/core/JsonInput.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <vector>

namespace engine {

namespace {

using nlohmann::json;

// Looked up for every byte of the text: whether it is white space, and whether a string holds
// it as it is (printable ASCII but the quote and the backslash).
struct ByteKinds {
    bool IsSpace[256] = {};
    bool IsPlain[256] = {};
    constexpr ByteKinds() {
        for (const char c : {' ', '\n', '\r', '\t'}) {
            IsSpace[static_cast<unsigned char>(c)] = true;
        }
        for (int c = 0x20; c < 0x80; ++c) {
            IsPlain[c] = c != '"' && c != '\\';
        }
    }
};
constexpr ByteKinds BYTES{};

// Reads the JSON we ship (a scene is 200 KB, read at every start) in one pass, without the
// library's depth scan and its lexer's copy of every token. It takes only what it is sure
// of and gives up on anything else: errors, "\u" escapes, a byte-order mark, nesting past
// the limit, numbers from_chars does not take. ParseJson then reads the text the library's
// way, so every value and every message is the library's own.
class FastReader {
public:
    FastReader(std::string_view text, int maxDepth)
        : _at(text.data()), _end(text.data() + text.size()), _maxDepth(maxDepth) {}

    bool Read(json& out) {
        SkipSpace();
        if (!Value(out, 0)) {
            return false;
        }
        SkipSpace();
        return _at == _end;
    }

private:
    void SkipSpace() {
        while (_at != _end && BYTES.IsSpace[static_cast<unsigned char>(*_at)]) {
            ++_at;
        }
    }

    bool Literal(std::string_view word) {
        if (static_cast<size_t>(_end - _at) < word.size() ||
            std::string_view(_at, word.size()) != word) {
            return false;
        }
        _at += word.size();
        return true;
    }

    bool Value(json& out, int depth) {
        if (_at == _end) {
            return false;
        }
        switch (*_at) {
        case '{':
            return Object(out, depth + 1);
        case '[':
            return Array(out, depth + 1);
        case '"':
            // Read straight into the value's own text.
            out = json(json::value_t::string);
            return String(*out.get_ptr<std::string*>());
        case 't':
            out = true;
            return Literal("true");
        case 'f':
            out = false;
            return Literal("false");
        case 'n':
            out = nullptr;
            return Literal("null");
        default:
            return Number(out);
        }
    }

    bool Object(json& out, int depth) {
        if (depth > _maxDepth) {
            return false;
        }
        ++_at;
        out = json(json::value_t::object);
        json::object_t& members = *out.get_ptr<json::object_t*>();
        SkipSpace();
        if (_at != _end && *_at == '}') {
            ++_at;
            return true;
        }
        for (;;) {
            SkipSpace();
            std::string key;
            if (_at == _end || *_at != '"' || !String(key)) {
                return false;
            }
            SkipSpace();
            if (_at == _end || *_at != ':') {
                return false;
            }
            ++_at;
            SkipSpace();
            // A repeated key keeps its last value, as the library's reader does.
            if (!Value(members[std::move(key)], depth)) {
                return false;
            }
            SkipSpace();
            if (_at == _end) {
                return false;
            }
            if (*_at == '}') {
                ++_at;
                return true;
            }
            if (*_at != ',') {
                return false;
            }
            ++_at;
        }
    }

    // An array's elements are read into a list kept for its depth and moved into the array
    // when it closes, so each array is allocated once at its size instead of growing (a
    // scene has thousands of small arrays: positions, sizes, colours). Arrays inside it sit
    // deeper and use lists of their own, so an element being read is never moved.
    bool Array(json& out, int depth) {
        if (depth > _maxDepth) {
            return false;
        }
        ++_at;
        SkipSpace();
        if (_at != _end && *_at == ']') {
            ++_at;
            out = json(json::value_t::array);
            return true;
        }
        const size_t level = static_cast<size_t>(depth);
        if (_pending.size() <= level) {
            _pending.resize(level + 1);
        }
        for (;;) {
            SkipSpace();
            // Found again each time: a deeper array may add lists and so move this one
            // (its elements stay where they are).
            std::vector<json>& elements = _pending[level];
            elements.emplace_back();
            if (!Value(elements.back(), depth)) {
                return false;
            }
            SkipSpace();
            if (_at == _end) {
                return false;
            }
            if (*_at == ']') {
                ++_at;
                break;
            }
            if (*_at != ',') {
                return false;
            }
            ++_at;
        }
        std::vector<json>& elements = _pending[level];
        json read(json::value_t::array);
        json::array_t& array = *read.get_ptr<json::array_t*>();
        array.reserve(elements.size());
        std::move(elements.begin(), elements.end(), std::back_inserter(array));
        elements.clear();
        out = std::move(read);
        return true;
    }

    // Bytes 0x80 and up must form well-formed UTF-8 (the ranges of Unicode's table 3-7, which
    // the library checks too).
    bool Utf8Sequence() {
        const auto byte = [this](size_t i) {
            return static_cast<unsigned char>(_at[static_cast<std::ptrdiff_t>(i)]);
        };
        const unsigned char lead = byte(0);
        size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead == 0xE0) {
            length = 3;
            low = 0xA0;
        } else if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) {
            length = 3;
        } else if (lead == 0xED) {
            length = 3;
            high = 0x9F;
        } else if (lead == 0xF0) {
            length = 4;
            low = 0x90;
        } else if (lead >= 0xF1 && lead <= 0xF3) {
            length = 4;
        } else if (lead == 0xF4) {
            length = 4;
            high = 0x8F;
        } else {
            return false;
        }
        if (static_cast<size_t>(_end - _at) < length || byte(1) < low || byte(1) > high) {
            return false;
        }
        for (size_t i = 2; i < length; ++i) {
            if (byte(i) < 0x80 || byte(i) > 0xBF) {
                return false;
            }
        }
        _at += static_cast<std::ptrdiff_t>(length);
        return true;
    }

    bool String(std::string& out) {
        ++_at; // the opening quote
        const char* plain = _at;
        for (;;) {
            while (_at != _end && BYTES.IsPlain[static_cast<unsigned char>(*_at)]) {
                ++_at;
            }
            if (_at == _end || static_cast<unsigned char>(*_at) < 0x20) {
                return false;
            }
            if (*_at == '"') {
                out.append(plain, static_cast<size_t>(_at - plain));
                ++_at;
                return true;
            }
            if (static_cast<unsigned char>(*_at) >= 0x80) {
                if (!Utf8Sequence()) {
                    return false;
                }
                continue;
            }
            out.append(plain, static_cast<size_t>(_at - plain)); // up to the backslash
            if (_end - _at < 2) {
                return false;
            }
            const char escaped = _at[1];
            char meant = 0;
            switch (escaped) {
            case '"':
            case '\\':
            case '/':
                meant = escaped;
                break;
            case 'b':
                meant = '\b';
                break;
            case 'f':
                meant = '\f';
                break;
            case 'n':
                meant = '\n';
                break;
            case 'r':
                meant = '\r';
                break;
            case 't':
                meant = '\t';
                break;
            default:
                return false; // \u and anything unknown
            }
            out.push_back(meant);
            _at += 2;
            plain = _at;
        }
    }

    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    bool Number(json& out) {
        const char* start = _at;
        const bool isNegative = _at != _end && *_at == '-';
        if (isNegative) {
            ++_at;
        }
        if (_at == _end || !IsDigit(*_at)) {
            return false;
        }
        if (*_at == '0') {
            ++_at;
        } else {
            while (_at != _end && IsDigit(*_at)) {
                ++_at;
            }
        }
        bool isWhole = true;
        if (_at != _end && *_at == '.') {
            isWhole = false;
            ++_at;
            if (_at == _end || !IsDigit(*_at)) {
                return false;
            }
            while (_at != _end && IsDigit(*_at)) {
                ++_at;
            }
        }
        if (_at != _end && (*_at == 'e' || *_at == 'E')) {
            isWhole = false;
            ++_at;
            if (_at != _end && (*_at == '+' || *_at == '-')) {
                ++_at;
            }
            if (_at == _end || !IsDigit(*_at)) {
                return false;
            }
            while (_at != _end && IsDigit(*_at)) {
                ++_at;
            }
        }
        // Like the library: whole numbers are signed when negative, else unsigned, and a whole
        // number beyond 64 bits is read as a double.
        if (isWhole && isNegative) {
            std::int64_t n = 0;
            const auto [end, problem] = std::from_chars(start, _at, n);
            if (problem == std::errc() && end == _at) {
                out = n;
                return true;
            }
        } else if (isWhole) {
            std::uint64_t n = 0;
            const auto [end, problem] = std::from_chars(start, _at, n);
            if (problem == std::errc() && end == _at) {
                out = n;
                return true;
            }
        }
        double d = 0.0;
        const auto [end, problem] = std::from_chars(start, _at, d);
        if (problem != std::errc() || end != _at || !std::isfinite(d)) {
            return false;
        }
        out = d;
        return true;
    }

    const char* _at;
    const char* _end;
    int _maxDepth;
    std::vector<std::vector<json>> _pending; // by depth: the elements of the arrays being read
};

} // namespace

namespace {
// Empties an array or an object after emptying each of its own arrays and objects.
void EmptyFromTheLeaves(json& value) {
    if (json::object_t* members = value.get_ptr<json::object_t*>()) {
        for (auto& member : *members) {
            if (member.second.is_structured()) {
                EmptyFromTheLeaves(member.second);
            }
        }
        members->clear();
    } else if (json::array_t* elements = value.get_ptr<json::array_t*>()) {
        for (json& element : *elements) {
            if (element.is_structured()) {
                EmptyFromTheLeaves(element);
            }
        }
        elements->clear();
    }
}
} // namespace

void ReleaseJson(json& value) {
    if (value.is_structured()) {
        EmptyFromTheLeaves(value);
    }
    value = nullptr;
}

JsonDepthScan ScanJsonDepth(std::string_view text, int limit) {
    JsonDepthScan scan;
    int depth = 0;
    int line = 1;
    bool isInString = false;
    bool isEscaped = false;
    for (const char c : text) {
        if (c == '\n') {
            ++line;
        }
        if (isInString) {
            if (isEscaped) {
                isEscaped = false;
            } else if (c == '\\') {
                isEscaped = true;
            } else if (c == '"') {
                isInString = false;
            }
            continue;
        }
        if (c == '"') {
            isInString = true;
        } else if (c == '[' || c == '{') {
            ++depth;
            if (depth > scan.Depth) {
                scan.Depth = depth;
            }
            if (depth > limit && scan.LineOverLimit == 0) {
                scan.LineOverLimit = line;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return scan;
}

JsonParseResult ParseJson(std::string_view text, int maxDepth) {
    JsonParseResult result;
    try {
        if (FastReader(text, maxDepth).Read(result.Value)) {
            return result;
        }
    } catch (const std::exception&) {
        // Read again below, where the library says what went wrong.
    }
    result.Value = nullptr;
    const JsonDepthScan scan = ScanJsonDepth(text, maxDepth);
    if (scan.LineOverLimit != 0) {
        result.Error = "line " + std::to_string(scan.LineOverLimit) + ": nested deeper than " +
                       std::to_string(maxDepth) + " levels";
        return result;
    }
    try {
        result.Value = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // "[json.exception.parse_error.101] parse error at line 1, column 4: ..." reads
        // better without the library's tag.
        std::string what = e.what();
        const size_t tagEnd = what.find("] ");
        if (what.starts_with("[json.exception.") && tagEnd != std::string::npos) {
            what = what.substr(tagEnd + 2);
        }
        result.Value = nullptr;
        result.Error = what.empty() ? "not valid JSON" : what;
    } catch (const std::exception& e) { // allocation failures and the like
        result.Value = nullptr;
        result.Error = e.what();
    }
    return result;
}

bool JsonToDouble(const nlohmann::json& value, double& out) {
    if (!value.is_number()) {
        return false;
    }
    const double v = value.get<double>();
    if (!std::isfinite(v)) {
        return false;
    }
    out = v;
    return true;
}

bool JsonToFloat(const nlohmann::json& value, float& out) {
    double v = 0.0;
    if (!JsonToDouble(value, v)) {
        return false;
    }
    // Doubles just above FLT_MAX still round to it; anything larger becomes infinite.
    const float f = static_cast<float>(v);
    if (!std::isfinite(f)) {
        return false;
    }
    out = f;
    return true;
}

bool JsonToInt(const nlohmann::json& value, int& out) {
    if (value.is_number_unsigned()) {
        const auto n = value.get<std::uint64_t>();
        if (n > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
            return false;
        }
        out = static_cast<int>(n);
        return true;
    }
    if (value.is_number_integer()) {
        const auto n = value.get<std::int64_t>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
            return false;
        }
        out = static_cast<int>(n);
        return true;
    }
    return false;
}

std::string JsonString(const nlohmann::json& value) {
    return value.is_string() ? value.get<std::string>() : std::string();
}

} // namespace engine
