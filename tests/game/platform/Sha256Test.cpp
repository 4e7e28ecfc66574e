/*
 * Checks the SHA-256 class against known digests and checks that feeding it in pieces agrees with
 * hashing in one call. The piecewise test compares the class with itself, so it relies on the
 * fixed digests to show that the values are right.
 */
#include "game/platform/Sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using game::platform::Sha256;

TEST(Sha256, StandardTestVectors) {
    struct Case {
        std::string Input;
        const char* Hex;
    };
    // The third input is 56 bytes long: with the marker byte and the 8-byte length it needs 65
    // bytes, so its padding spills into a second block.
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqr"
         "lmnopqrsmnopqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sha256::HexDigest(c.Input), c.Hex) << "input of " << c.Input.size() << " bytes";
    }
}

// Lengths around the padding boundary (55, 56, 63, 64, 65 bytes) fed in uneven pieces give
// the same digest as one piece.
TEST(Sha256, PiecewiseFeedingMatchesOneShotAcrossBlockBoundaries) {
    // 55 and 119 bytes just fill one and two blocks after padding (55 + 9 = 64, 119 + 9 = 128);
    // one byte more needs another block.
    for (size_t length : {55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 128u}) {
        std::string text;
        for (size_t i = 0; i < length; ++i) {
            text.push_back(static_cast<char>('a' + i % 26));
        }
        Sha256 hasher;
        // 64 is no multiple of 7, so for the longer inputs the piece starting at byte 63 straddles
        // the block edge. The last piece may be shorter, as substr stops at the end.
        for (size_t at = 0; at < length; at += 7) {
            hasher.Update(std::string_view(text).substr(at, 7));
        }
        EXPECT_EQ(Sha256::ToHex(hasher.Finish()), Sha256::HexDigest(text)) << length;
    }
    EXPECT_EQ(Sha256::HexDigest("The quick brown fox jumps over the lazy dog"),
              "d7a8fbb307d7809469ca9abcb0082e4f8d5651e46d3cdb762d02d0bf37c9e592");
}

} // namespace
