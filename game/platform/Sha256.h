#pragma once
// SHA-256 digests (FIPS 180-4), for identifiers the game derives from other text: the
// device's application-specific identity and the leaderboard's device entry tag.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace game::platform {

class Sha256 {
public:
    using Digest = std::array<std::uint8_t, 32>;

    Sha256();
    // Feeds more bytes; any number of calls, in order.
    void Update(std::string_view bytes);
    // The digest of everything fed so far. The hasher is spent afterwards.
    Digest Finish();

    // The digest of one text as 64 lowercase hexadecimal digits.
    static std::string HexDigest(std::string_view bytes);
    static std::string ToHex(const Digest& digest);

private:
    void Compress(const std::uint8_t* block);

    std::array<std::uint32_t, 8> _state;
    std::array<std::uint8_t, 64> _buffer{};
    std::size_t _bufferSize = 0;
    std::uint64_t _totalBytes = 0;
};

} // namespace game::platform
