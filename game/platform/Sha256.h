#pragma once
// SHA-256 digests (service/Sha256.h), for identifiers the game derives from other text: the
// device's application-specific identity and the leaderboard's device entry tag.

#include "service/Sha256.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace game::platform {

class Sha256 {
public:
    using Digest = std::array<std::uint8_t, 32>;

    Sha256() = default;
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    // Feeds more bytes; any number of calls, in order.
    void Update(std::string_view bytes);
    // The digest of everything fed so far. The hasher is spent afterwards.
    Digest Finish();

    // The digest of one text as 64 lowercase hexadecimal digits.
    static std::string HexDigest(std::string_view bytes);
    static std::string ToHex(const Digest& digest);

private:
    service::Sha256 _hasher;
};

} // namespace game::platform
