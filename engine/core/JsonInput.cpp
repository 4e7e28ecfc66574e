#include "engine/core/JsonInput.h"

#include <cmath>
#include <limits>

namespace engine {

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
