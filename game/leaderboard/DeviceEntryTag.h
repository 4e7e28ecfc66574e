#pragma once
// The device entry tag every uploaded entry carries in its extra text: the SHA-256 of
// C::GetUniqueID()'s UTF-8 text as 64 lowercase hexadecimal digits. The browser knows the
// device's own entries by it, also after the leaderboard identity has been reset.

#include <string>

namespace game {

std::string DeviceEntryTag();

} // namespace game
