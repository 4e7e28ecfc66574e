#include "game/platform/DeviceIdentity.h"

#include "game/platform/Sha256.h"

#include <fstream>
#include <optional>
#include <sstream>

namespace game::platform {

namespace {

// Mixed into the hash so the identifier is this game's alone: knowing it tells nothing
// about the machine id, and other programs hashing the same id get something else.
constexpr std::string_view APPLICATION_KEY = "CandyAmbush/device-identity/v1";
constexpr const char* MACHINE_ID_FILES[] = {"/etc/machine-id", "/var/lib/dbus/machine-id"};

std::optional<std::string>& Override() {
    static std::optional<std::string> value;
    return value;
}

std::string_view Trimmed(std::string_view text) {
    constexpr std::string_view BLANKS = " \t\r\n";
    const auto first = text.find_first_not_of(BLANKS);
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(BLANKS);
    return text.substr(first, last - first + 1);
}

std::string ReadDeviceIdentifier() {
    for (const char* path : MACHINE_ID_FILES) {
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            continue;
        }
        std::ostringstream text;
        text << file.rdbuf();
        std::string id = DeviceIdentifierFromMachineId(text.str());
        if (id != NO_DEVICE_ID) {
            return id;
        }
    }
    return NO_DEVICE_ID;
}

} // namespace

std::string DeviceIdentifierFromMachineId(std::string_view machineIdText) {
    const std::string_view machineId = Trimmed(machineIdText);
    if (machineId.empty()) {
        return NO_DEVICE_ID;
    }
    Sha256 hasher;
    hasher.Update(APPLICATION_KEY);
    hasher.Update(":");
    hasher.Update(machineId);
    return Sha256::ToHex(hasher.Finish());
}

std::string DeviceUniqueIdentifier() {
    if (Override()) {
        return *Override();
    }
    // The machine id does not change while the program runs.
    static const std::string identifier = ReadDeviceIdentifier();
    return identifier;
}

void OverrideDeviceUniqueIdentifier(const std::string* value) {
    if (value) {
        Override() = *value;
    } else {
        Override().reset();
    }
}

} // namespace game::platform
