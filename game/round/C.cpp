#include "game/round/C.h"

#include "engine/core/Random.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/platform/DeviceIdentity.h"

#include <array>
#include <cstdint>
#include <random>

namespace game {

namespace {

constexpr const char* UNIQUE_ID_KEY = "UniqueId";

// A version-4 UUID as 32 lowercase hexadecimal digits. It comes from the operating
// system's entropy, not the engine's generator: that one is seeded from the clock's
// milliseconds, so two devices would often draw the same identifier.
std::string NewRandomIdentifier() {
    std::random_device entropy;
    std::array<std::uint8_t, 16> bytes{};
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        const std::uint32_t word = entropy();
        for (std::size_t b = 0; b < 4; ++b) {
            bytes[i + b] = static_cast<std::uint8_t>(word >> (b * 8));
        }
    }
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40); // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80); // RFC 4122 variant
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string hex;
    for (std::uint8_t byte : bytes) {
        hex.push_back(DIGITS[byte >> 4]);
        hex.push_back(DIGITS[byte & 0x0f]);
    }
    return hex;
}

} // namespace

DirectionX C::RandomDirectionX() {
    return static_cast<DirectionX>(engine::Random::Range(1, 3));
}

std::string C::GetUniqueID() {
    std::string deviceId = platform::DeviceUniqueIdentifier();
    if (deviceId != platform::NO_DEVICE_ID) {
        return deviceId;
    }
    // An unreadable stored value (empty, or not text) would log every device in as the
    // same empty name, so it is replaced like a missing one.
    if (!engine::PlayerPrefs::HasKey(UNIQUE_ID_KEY) ||
        engine::PlayerPrefs::GetString(UNIQUE_ID_KEY).empty()) {
        engine::PlayerPrefs::SetString(UNIQUE_ID_KEY, NewRandomIdentifier());
    }
    return engine::PlayerPrefs::GetString(UNIQUE_ID_KEY);
}

} // namespace game
