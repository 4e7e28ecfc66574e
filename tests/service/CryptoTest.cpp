#include "service/Crypto.h"
#include "service/Sha256.h"

#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// OpenSSL's digest of the same bytes: the reference our own SHA-256 must agree with.
std::string ReferenceSha256Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex.push_back(DIGITS[digest[i] >> 4]);
        hex.push_back(DIGITS[digest[i] & 0x0f]);
    }
    return hex;
}

std::string PatternedBytes(std::size_t length, unsigned seed) {
    std::string bytes;
    for (std::size_t i = 0; i < length; ++i) {
        seed = seed * 1103515245u + 12345u;
        bytes.push_back(static_cast<char>(seed >> 16));
    }
    return bytes;
}

// Every length through five blocks (each padding case: the length fitting in the last block
// or spilling into one more) and bytes of every value, whole and in pieces of every size that
// straddle the block edges.
TEST(Sha256, AgreesWithOpenSslForEveryLengthAndEveryWayOfFeeding) {
    for (std::size_t length = 0; length <= 320; ++length) {
        const std::string bytes = PatternedBytes(length, static_cast<unsigned>(length));
        const std::string expected = ReferenceSha256Hex(bytes);
        ASSERT_EQ(service::Sha256Hex(bytes), expected) << length << " bytes";
        for (std::size_t piece : {1u, 3u, 63u, 64u, 65u}) {
            service::Sha256 hasher;
            for (std::size_t at = 0; at < length; at += piece) {
                hasher.Update(std::string_view(bytes).substr(at, piece));
            }
            hasher.Update({});
            const service::Sha256::Digest digest = hasher.Finish();
            std::string hex;
            for (std::uint8_t byte : digest) {
                hex += "0123456789abcdef"[byte >> 4];
                hex += "0123456789abcdef"[byte & 0x0f];
            }
            ASSERT_EQ(hex, expected) << length << " bytes in pieces of " << piece;
        }
    }
    const std::string large = PatternedBytes(1 << 20, 7);
    EXPECT_EQ(service::Sha256Hex(large), ReferenceSha256Hex(large));
}

TEST(RandomHex, GivesTheAskedNumberOfFreshHexDigits) {
    EXPECT_EQ(service::RandomHex(0).Value(), "");
    std::set<std::string> seen;
    for (int i = 0; i < 32; ++i) {
        const auto hex = service::RandomHex(16);
        ASSERT_TRUE(hex.IsOk());
        EXPECT_TRUE(service::IsLowerHex(hex.Value(), 32)) << hex.Value();
        seen.insert(hex.Value());
    }
    EXPECT_EQ(seen.size(), 32u);

    // More than the kernel hands out in one piece: every byte is filled, so no long run of
    // zero digits is left where a part was missed.
    const auto large = service::RandomHex(100000);
    ASSERT_TRUE(large.IsOk());
    ASSERT_TRUE(service::IsLowerHex(large.Value(), 200000));
    EXPECT_EQ(large.Value().find(std::string(64, '0')), std::string::npos);
    std::set<char> digits(large.Value().begin(), large.Value().end());
    EXPECT_EQ(digits.size(), 16u);

    EXPECT_FALSE(service::RandomHex(std::size_t{1} << 40).IsOk());
}

} // namespace
