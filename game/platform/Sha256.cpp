#include "game/platform/Sha256.h"

#include <openssl/evp.h>

namespace game::platform {

struct Sha256::Context {
    EVP_MD_CTX* Md = EVP_MD_CTX_new();
    ~Context() { EVP_MD_CTX_free(Md); }
};

Sha256::Sha256() : _context(std::make_unique<Context>()) {
    EVP_DigestInit_ex(_context->Md, EVP_sha256(), nullptr);
}

Sha256::~Sha256() = default;

void Sha256::Update(std::string_view bytes) {
    EVP_DigestUpdate(_context->Md, bytes.data(), bytes.size());
}

Sha256::Digest Sha256::Finish() {
    Digest digest{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(_context->Md, digest.data(), &length);
    return digest;
}

std::string Sha256::ToHex(const Digest& digest) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(digest.size() * 2);
    for (std::uint8_t byte : digest) {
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
