#include "service/Crypto.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <climits>
#include <vector>

namespace service {
namespace {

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
    if (RAND_bytes(bytes.data(), static_cast<int>(byteCount)) != 1) {
        return MakeError(ErrorCode::StorageFailure,
                         "the random generator could not be seeded; no secret was made");
    }
    return ToHex(bytes.data(), bytes.size());
}

std::string Sha256Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    return ToHex(digest, length);
}

bool IsLowerHex(std::string_view text, std::size_t digitCount) {
    if (text.size() != digitCount) {
        return false;
    }
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

} // namespace service
