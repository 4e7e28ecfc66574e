/*
 * Checks a web address and hands it to a replaceable opener. OpenWebAddress() runs IsWebAddress()
 * first, so a replacement opener also receives only accepted addresses. The opener lives in a
 * function-local static that SetBrowserOpener() overwrites for the whole program.
 */
#include "game/platform/WebBrowser.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

namespace game::platform {
namespace {

constexpr size_t MAX_ADDRESS_BYTES = 2048;

bool SystemOpener(const std::string& address, std::string& error) {
    if (SDL_OpenURL(address.c_str()) != 0) {
        error = std::string("the system could not open it: ") + SDL_GetError();
        return false;
    }
    return true;
}

BrowserOpener& Opener() {
    static BrowserOpener opener = SystemOpener;
    return opener;
}

// The prefix must be given in lower case, as only the text is lowered.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char wanted, char seen) {
               return std::tolower(static_cast<unsigned char>(seen)) == wanted;
           });
}

} // namespace

bool IsWebAddress(std::string_view address) {
    if (address.size() > MAX_ADDRESS_BYTES) {
        return false;
    }
    // A zero byte is refused here too, so c_str() in SystemOpener() passes the whole address.
    const bool hasControlOrSpace = std::any_of(address.begin(), address.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7F;
    });
    if (hasControlOrSpace) {
        return false;
    }
    std::string_view rest;
    if (StartsWithIgnoringCase(address, "https://")) {
        rest = address.substr(8);
    } else if (StartsWithIgnoringCase(address, "http://")) {
        rest = address.substr(7);
    } else {
        return false;
    }
    const std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
    return !host.empty() && host.front() != ':' && host.front() != '@';
}

bool OpenWebAddress(std::string_view address, std::string& error) {
    if (!IsWebAddress(address)) {
        error = "only http and https addresses are opened";
        return false;
    }
    return Opener()(std::string(address), error);
}

void SetBrowserOpener(BrowserOpener opener) {
    Opener() = opener ? std::move(opener) : BrowserOpener(SystemOpener);
}

} // namespace game::platform
