#pragma once
// The device's own identifier for this game: on Linux an application-specific keyed
// hash of the machine id (never the raw id); "n/a" where there is none.

#include <string>

namespace game::platform {

inline constexpr const char* NO_DEVICE_ID = "n/a";

std::string DeviceUniqueIdentifier();

// Tests replace the device's answer; an empty optional restores the real one.
void OverrideDeviceUniqueIdentifier(const std::string* value);

} // namespace game::platform
