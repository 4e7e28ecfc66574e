// Stored preferences (prefs.json): what the parser keeps, it writes back and reads again
// unchanged.

#include "FuzzSupport.h"

#include "engine/storage/PreferenceFile.h"

// Parses the input, formats the kept entries and parses that text again, comparing the two results
// by count and by formatted text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const engine::PreferenceParseResult parsed = engine::ParsePreferences(fuzz::AsText(data, size));
    if (!parsed.IsOk()) {
        FUZZ_CHECK(parsed.Entries.empty());
        return 0;
    }
    const engine::PreferenceParseResult again =
        engine::ParsePreferences(engine::FormatPreferences(parsed.Entries));
    FUZZ_CHECK(again.IsOk());
    // The first parse may drop entries; the second may not, since its text was made from kept
    // ones.
    FUZZ_CHECK(again.DroppedEntries.empty());
    FUZZ_CHECK(again.Entries.size() == parsed.Entries.size());
    FUZZ_CHECK(engine::FormatPreferences(again.Entries) ==
               engine::FormatPreferences(parsed.Entries));
    return 0;
}
