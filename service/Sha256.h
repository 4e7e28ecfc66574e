#pragma once
// SHA-256 (FIPS 180-4), written here so the game and the services need no crypto library:
// linking OpenSSL's, only for digests of a few short texts and random bytes, cost every start
// the loading and relocation of one of the largest libraries the program used.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace service {

class Sha256 {
public:
    using Digest = std::array<std::uint8_t, 32>;

    // Feeds more bytes; any number of calls, in order.
    void Update(std::string_view bytes);
    // The digest of everything fed so far. The hasher is spent afterwards.
    Digest Finish();

private:
    void Compress(const std::uint8_t* block);

    std::array<std::uint32_t, 8> _state{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                        0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::array<std::uint8_t, 64> _block{};
    std::size_t _filled = 0;
    std::uint64_t _byteCount = 0;
};

} // namespace service
