#pragma once
// The device's own identifier for this game: on Linux an application-specific keyed
// hash of the machine id (never the raw id); "n/a" where there is none.

#include <string>
#include <string_view>

namespace game::platform {

inline constexpr const char* NO_DEVICE_ID = "n/a";

std::string DeviceUniqueIdentifier();

// Tests replace the device's answer; nullptr restores the real one.
void OverrideDeviceUniqueIdentifier(const std::string* value);

// The identifier derived from the text of a machine-id file: 64 lowercase hexadecimal
// digits, the same for the same machine and different from what other programs derive
// from it; "n/a" when the text holds no id (empty or only blanks).
std::string DeviceIdentifierFromMachineId(std::string_view machineIdText);

} // namespace game::platform
