#pragma once
// Opening a web address in the system's browser. Only http and https addresses are opened,
// by starting the system's opener directly (no shell; the address is its one argument), so
// an address can never become a command.

#include <functional>
#include <string>
#include <string_view>

namespace game::platform {

// "http://..." or "https://..." (scheme in any case) with a host, at most 2,048 bytes, no
// spaces or control characters.
bool IsWebAddress(std::string_view address);

// Opens the address; refuses (with a reason in error) anything IsWebAddress rejects.
bool OpenWebAddress(std::string_view address, std::string& error);

// What starts the browser; tests replace it to see what would be opened. An empty function
// restores the system's opener (SDL_OpenURL: xdg-open on Linux, run without a shell).
using BrowserOpener = std::function<bool(const std::string& address, std::string& error)>;
void SetBrowserOpener(BrowserOpener opener);

} // namespace game::platform
