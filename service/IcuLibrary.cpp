/*
 * Opens two ICU shared libraries at run time and fills a table of function pointers from each, on
 * the first call of Icu or IcuDates. A failure is not thrown: its reason lands in the table's
 * Problem, so callers must check IsLoaded before using a pointer. The two converters work through
 * a loaded table they are handed and report errors in the caller's status.
 */
#include "service/IcuLibrary.h"

#include <unicode/uversion.h>

#include <dlfcn.h>

namespace service {
namespace {

// The headers rename every entry point to carry the version (unorm2_normalize_72): the
// macro's expansion is the name the library exports.
#define CANDY_ICU_NAME_OF(expanded) #expanded
// The extra macro level matters: # turns its argument into text unexpanded, so a single macro
// would give the bare name without the version.
#define CANDY_ICU_NAME(function) CANDY_ICU_NAME_OF(function)

constexpr UChar32 REPLACEMENT = 0xFFFD;

// The suffix comes from the same headers as the renamed functions, so file and entry points agree
// on the version: libicuuc.so.72 goes with unorm2_normalize_72.
constexpr const char* COMMON_FILE = "libicuuc.so." U_ICU_VERSION_SHORT;
constexpr const char* FORMATS_FILE = "libicui18n.so." U_ICU_VERSION_SHORT;

void* OpenLibrary(const char* file, std::string& problem) {
    void* handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror may return null, which must not reach a std::string.
        const char* reason = dlerror();
        problem = std::string("the Unicode library cannot be loaded") +
                  (reason ? std::string(" (") + reason + ")" : std::string());
    }
    return handle;
}

template <class F>
void Resolve(void* library, const char* file, const char* name, F& out, std::string& problem) {
    out = reinterpret_cast<F>(dlsym(library, name));
    // Keeps the first missing name only. One is enough to make IsLoaded false, even if the other
    // pointers were found.
    if (!out && problem.empty()) {
        problem = std::string("the Unicode library ") + file + " has no " + name;
    }
}

} // namespace

const IcuCommon& Icu() {
    // The static is built once even when several threads arrive together. A failed load is kept as
    // well and not tried again. The handle is never closed, so the pointers stay valid.
    static const IcuCommon library = [] {
        IcuCommon l;
        void* handle = OpenLibrary(COMMON_FILE, l.Problem);
        if (!handle) {
            return l;
        }
        Resolve(handle, COMMON_FILE, CANDY_ICU_NAME(unorm2_getNFCInstance), l.GetNfcInstance,
                l.Problem);
        Resolve(handle, COMMON_FILE, CANDY_ICU_NAME(unorm2_normalize), l.Normalize, l.Problem);
        Resolve(handle, COMMON_FILE, CANDY_ICU_NAME(u_strFromUTF8WithSub), l.FromUtf8, l.Problem);
        Resolve(handle, COMMON_FILE, CANDY_ICU_NAME(u_strToUTF8WithSub), l.ToUtf8, l.Problem);
        Resolve(handle, COMMON_FILE, CANDY_ICU_NAME(u_errorName), l.ErrorName, l.Problem);
        Resolve(handle, COMMON_FILE, CANDY_ICU_NAME(uloc_forLanguageTag), l.ForLanguageTag,
                l.Problem);
        return l;
    }();
    return library;
}

const IcuFormats& IcuDates() {
    static const IcuFormats library = [] {
        IcuFormats l;
        void* handle = OpenLibrary(FORMATS_FILE, l.Problem);
        if (!handle) {
            return l;
        }
        Resolve(handle, FORMATS_FILE, CANDY_ICU_NAME(udat_open), l.OpenDateFormat, l.Problem);
        Resolve(handle, FORMATS_FILE, CANDY_ICU_NAME(udat_format), l.FormatDate, l.Problem);
        Resolve(handle, FORMATS_FILE, CANDY_ICU_NAME(udat_close), l.CloseDateFormat, l.Problem);
        Resolve(handle, FORMATS_FILE, CANDY_ICU_NAME(ucal_getDefaultTimeZone), l.DefaultTimeZone,
                l.Problem);
        return l;
    }();
    return library;
}

std::u16string IcuFromUtf8(const IcuCommon& icu, std::string_view text, UErrorCode& status) {
    // UTF-8 never takes more UTF-16 units than bytes (a replaced byte gives one unit).
    std::u16string out(text.size(), u'\0');
    int32_t length = 0;
    icu.FromUtf8(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &length,
                 text.data(), static_cast<int32_t>(text.size()), REPLACEMENT, nullptr, &status);
    // A text of plain ASCII fills the buffer with no room for a terminator; ICU reports that as a
    // warning, which U_SUCCESS accepts. On failure the result is empty.
    out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
    return out;
}

std::string IcuToUtf8(const IcuCommon& icu, std::u16string_view text, UErrorCode& status) {
    // A UTF-16 unit gives at most three bytes (a pair of them four, a replaced one three).
    std::string out(text.size() * 3, '\0');
    int32_t length = 0;
    icu.ToUtf8(out.data(), static_cast<int32_t>(out.size()), &length,
               reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()),
               REPLACEMENT, nullptr, &status);
    // Cuts the worst-case buffer to what was written: "é" reserves 3 bytes and keeps 2.
    out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
    return out;
}

} // namespace service
