/*
 * Wraps the service library's hasher and adds hexadecimal output; HexDigest() feeds, finishes and
 * formats one text on a fresh hasher.
 */
#include "game/platform/Sha256.h"

namespace game::platform {

void Sha256::Update(std::string_view bytes) {
    _hasher.Update(bytes);
}

Sha256::Digest Sha256::Finish() {
    return _hasher.Finish();
}

std::string Sha256::ToHex(const Digest& digest) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(digest.size() * 2);
    for (std::uint8_t byte : digest) {
        // The high half goes first, so 0xa3 gives "a3".
        hex.push_back(DIGITS[byte >> 4]);
        hex.push_back(DIGITS[byte & 0x0f]);
    }
    return hex;
}

std::string Sha256::HexDigest(std::string_view bytes) {
    Sha256 hasher;
    hasher.Update(bytes);
    return ToHex(hasher.Finish());
}

} // namespace game::platform
