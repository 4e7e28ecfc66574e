// ParseJson reads most text its own quicker way and hands the rest to the library: either
// way it must read every text exactly as the library does (the same kinds, the same bits in
// every number), and fail where the library fails, with the library's message.

#include "FuzzSupport.h"

#include "engine/core/JsonInput.h"
#include "tests/support/SameJsonReading.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    const engine::JsonParseResult parsed = engine::ParseJson(text);
    if (engine::ScanJsonDepth(text).LineOverLimit != 0) {
        FUZZ_CHECK(!parsed.IsOk());
        FUZZ_CHECK(parsed.Error.find("nested deeper than") != std::string::npos);
        return 0;
    }
    try {
        const nlohmann::json expected = nlohmann::json::parse(text);
        FUZZ_CHECK(parsed.IsOk());
        FUZZ_CHECK(test_support::IsSameJsonReading(parsed.Value, expected));
    } catch (const nlohmann::json::exception& e) {
        FUZZ_CHECK(!parsed.IsOk());
        FUZZ_CHECK(std::string_view(e.what()).ends_with(parsed.Error));
    }
    return 0;
}
