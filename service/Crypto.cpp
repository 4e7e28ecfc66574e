/*
 * Turns bytes from the kernel's random generator or a SHA-256 hasher into lowercase hexadecimal
 * text, and checks text for that same form. Both producers end in ToHex, so their output passes
 * IsLowerHex with twice the byte count. Nothing is kept between calls.
 */
#include "service/Crypto.h"

#include "service/Sha256.h"

#include <sys/random.h>

#include <cerrno>
#include <climits>
#include <vector>

namespace service {
namespace {

// Writes the high half of each byte first: 0x3f gives "3f".
std::string ToHex(const unsigned char* bytes, std::size_t count) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        hex.push_back(DIGITS[bytes[i] >> 4]);
        hex.push_back(DIGITS[bytes[i] & 0x0f]);
    }
    return hex;
}

} // namespace

Result<std::string> RandomHex(std::size_t byteCount) {
    if (byteCount > INT_MAX) {
        return MakeError(ErrorCode::InvalidArgument, "too many random bytes asked for");
    }
    std::vector<unsigned char> bytes(byteCount);
    // The kernel's generator blocks only until it was first seeded; a large request may come
    // back in parts, and a signal may interrupt one.
    for (std::size_t filled = 0; filled < byteCount;) {
        const ssize_t got = getrandom(bytes.data() + filled, byteCount - filled, 0);
        // errno means something only after a negative return. Nothing was added to filled, so the
        // retry asks for the same bytes.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // Zero counts as a failure too, since the loop would otherwise make no progress.
        if (got <= 0) {
            return MakeError(ErrorCode::StorageFailure,
                             "the random generator could not be seeded; no secret was made");
        }
        filled += static_cast<std::size_t>(got);
    }
    return ToHex(bytes.data(), bytes.size());
}

std::string Sha256Hex(std::string_view bytes) {
    Sha256 hasher;
    hasher.Update(bytes);
    const Sha256::Digest digest = hasher.Finish();
    return ToHex(digest.data(), digest.size());
}

bool IsLowerHex(std::string_view text, std::size_t digitCount) {
    if (text.size() != digitCount) {
        return false;
    }
    for (char c : text) {
        // Uppercase fails, so "AB" is not accepted as a second spelling of "ab".
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

} // namespace service
