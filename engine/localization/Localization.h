#pragma once
// The localization service: the game's texts in every language it offers, looked up by
// table and key.
//
// Files (format in FORMAT.md), under the asset folder "localization/":
//   locales.txt          the locales in order, "code = native name"; the first is the source
//                        language, whose text stands in wherever another locale lacks one
//   <Table>/<code>.txt   one string table of one locale, "key = text"
//
// Loading runs once per program run on a worker thread, started by the first call of
// GetInitializationOperation(); it never blocks a frame. Everything the service hands back
// arrives on the main thread through MainThreadQueue, so completion handlers run at one
// point of the frame: after the frame steps, before routines resume (a routine awaiting a
// handle resumes in that same frame). A text asked for once the tables are loaded completes
// at the next drain: later in the same frame when asked before it (a start, fixed or frame
// step, a widget's event), in the next frame when asked from a completion handler, a
// routine, a delayed call or an after-frame step. Texts asked for before loading finished complete
// at the drain that delivers the tables, after the initialization handlers (so a locale selected
// there already applies). Fixed-frame runs wait for the loader at that drain, so they
// repeat exactly.
//
// Damaged lines, unknown locales and missing texts are reported as "file:line: ..." (or
// table, key and locale) on the log, once each, even while the log is switched off: a
// damaged table must never go unnoticed, and it never stops the game.

#include "engine/localization/LocalizationOperation.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Localization {
public:
    static constexpr const char* LOCALES_FILE = "locales.txt";
    static constexpr const char* ASSET_FOLDER = "localization";

    // The program's service. Its selected locale also picks the font face of every text
    // (FontLibrary::SetLanguage), so labels re-lay out in the face of their language.
    static Localization& Current();
    // Makes Current() answer with another service (tests); nullptr: the program's own again.
    static void Use(Localization* service);

    // Reads root/locales.txt and root/<Table>/<code>.txt. An empty root: the folder
    // "localization" found through the running engine's asset folders.
    explicit Localization(std::filesystem::path root = {});
    ~Localization();
    Localization(const Localization&) = delete;
    Localization& operator=(const Localization&) = delete;

    // Starts loading on the first call; every later call returns the same operation. When
    // no locales.txt could be found at all, a later call looks again.
    InitializationOperation GetInitializationOperation();
    bool IsInitialized() const;

    // The locales in the order of locales.txt; empty until initialized.
    const std::vector<Locale>& AvailableLocales() const;
    // The selected locale: the first one once initialized; nullptr before (or with none).
    const Locale* SelectedLocale() const;
    int SelectedLocaleIndex() const; // -1 when none is selected
    // Selects an available locale (matched by code) and, when that is a change, raises
    // SelectedLocaleChanged before returning. Anything else is refused with a log line.
    bool SetSelectedLocale(const Locale& locale);
    LocaleChangedEvent& SelectedLocaleChanged();

    // The text of key in table: in the selected locale at the time it resolves, or in the
    // given one. A text missing there falls back to the source locale's, with one log line
    // naming table, key and locale.
    LocalizedStringOperation GetLocalizedStringAsync(std::string_view table, std::string_view key);
    LocalizedStringOperation GetLocalizedStringAsync(std::string_view table, std::string_view key,
                                                     const Locale& locale);

    // Every problem found while loading, as written to the log.
    const std::vector<std::string>& LoadErrors() const;
    // The names of the tables found (folders under the root), sorted.
    std::vector<std::string> TableNames() const;
    // Whether the locale has its own text for the key (no fallback); for checks and tests.
    bool HasOwnText(std::string_view table, std::string_view key, std::string_view code) const;

    // Sets the font library's language whenever the selection changes (Current() does).
    void SetFollowsFontLanguage(bool bFollows);

    struct Impl;

private:
    std::shared_ptr<Impl> _impl;
};

} // namespace engine
