#pragma once
// Whether two parsed values are the same reading of a text: the same kinds all the way down,
// the same keys in the same order and the same bits in every double (1 and 1.0, 0 and -0.0
// compare equal as JSON, but are not the same reading). Used by the JSON reader's tests and
// by its fuzz harness, which both compare it with the library's own parser.

#include <nlohmann/json.hpp>

#include <cstring>

namespace test_support {

inline bool IsSameJsonReading(const nlohmann::json& a, const nlohmann::json& b) {
    if (a.type() != b.type()) {
        return false;
    }
    if (a.is_number_float()) {
        const double x = a.get<double>();
        const double y = b.get<double>();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    if (a.is_array() || a.is_object()) {
        if (a.size() != b.size()) {
            return false;
        }
        for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
            if ((a.is_object() && i.key() != j.key()) || !IsSameJsonReading(*i, *j)) {
                return false;
            }
        }
        return true;
    }
    return a == b;
}

} // namespace test_support
