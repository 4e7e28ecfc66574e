/*
 * Computes SHA-256 over input that arrives in pieces of any size. Update collects 64-byte blocks
 * and passes each full one to Compress, which folds it into _state; Finish pads the rest, adds the
 * length and writes the state out as bytes. Between updates _filled is below 64 and tells how many
 * bytes wait in _block. Finish does not restore the starting state, so each message needs a fresh
 * object.
 */
#include "service/Sha256.h"

#include <algorithm>
#include <cstring>

namespace service {
namespace {

// Fixed by the standard, order included. Changing one word changes the digests, and identities
// stored earlier would no longer match.
constexpr std::uint32_t ROUND_CONSTANTS[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// bits must be 1 to 31, as 0 would shift by 32, which is undefined. The callers use 2 to 25.
constexpr std::uint32_t RotateRight(std::uint32_t value, int bits) {
    return (value >> bits) | (value << (32 - bits));
}

// Built byte by byte, so neither the machine's byte order nor the pointer's alignment matters: 01
// 02 03 04 gives 0x01020304.
std::uint32_t ReadBigEndian(const std::uint8_t* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

} // namespace

void Sha256::Compress(const std::uint8_t* block) {
    std::uint32_t schedule[64];
    for (int i = 0; i < 16; ++i) {
        schedule[i] = ReadBigEndian(block + 4 * i);
    }
    // Stretches the block's 16 words to 64, each made from four earlier ones. The sums are meant
    // to wrap at 32 bits.
    for (int i = 16; i < 64; ++i) {
        const std::uint32_t s0 = RotateRight(schedule[i - 15], 7) ^
                                 RotateRight(schedule[i - 15], 18) ^ (schedule[i - 15] >> 3);
        const std::uint32_t s1 = RotateRight(schedule[i - 2], 17) ^
                                 RotateRight(schedule[i - 2], 19) ^ (schedule[i - 2] >> 10);
        schedule[i] = schedule[i - 16] + s0 + schedule[i - 7] + s1;
    }
    std::uint32_t a = _state[0], b = _state[1], c = _state[2], d = _state[3];
    std::uint32_t e = _state[4], f = _state[5], g = _state[6], h = _state[7];
    for (int i = 0; i < 64; ++i) {
        const std::uint32_t s1 = RotateRight(e, 6) ^ RotateRight(e, 11) ^ RotateRight(e, 25);
        const std::uint32_t choice = (e & f) ^ (~e & g);
        const std::uint32_t t1 = h + s1 + choice + ROUND_CONSTANTS[i] + schedule[i];
        const std::uint32_t s0 = RotateRight(a, 2) ^ RotateRight(a, 13) ^ RotateRight(a, 22);
        const std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
        const std::uint32_t t2 = s0 + majority;
        // The order counts: going from h up to a, each variable takes its neighbour's old value
        // before that is overwritten. t1 and t2 were worked out from the old values too.
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    // Added to the old state, not put in its place, so each block's result depends on the blocks
    // before it.
    _state[0] += a;
    _state[1] += b;
    _state[2] += c;
    _state[3] += d;
    _state[4] += e;
    _state[5] += f;
    _state[6] += g;
    _state[7] += h;
}

void Sha256::Update(std::string_view bytes) {
    if (bytes.empty()) {
        return; // an empty view may hold no pointer at all, which memcpy must not be given
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    std::size_t left = bytes.size();
    _byteCount += left;
    // Waiting bytes come first in the message, so they must be completed before new blocks. With
    // 60 waiting and 10 arriving, 4 complete the block and 6 are left for the end.
    if (_filled > 0) {
        const std::size_t taken = std::min(left, _block.size() - _filled);
        std::memcpy(_block.data() + _filled, data, taken);
        _filled += taken;
        data += taken;
        left -= taken;
        if (_filled < _block.size()) {
            return;
        }
        Compress(_block.data());
        _filled = 0;
    }
    // Whole blocks are read straight from the caller's memory, without a copy.
    for (; left >= _block.size(); data += _block.size(), left -= _block.size()) {
        Compress(data);
    }
    if (left > 0) {
        std::memcpy(_block.data(), data, left);
        _filled = left;
    }
}

Sha256::Digest Sha256::Finish() {
    const std::uint64_t bitCount = _byteCount * 8;
    // There is always room for this end marker, since at most 63 bytes are waiting.
    _block[_filled++] = 0x80;
    // The length needs the last 8 bytes. With 55 bytes waiting the marker makes 56 and all fits;
    // with 56 it makes 57, so this block is filled with zeros and another carries the length.
    if (_filled > 56) {
        std::memset(_block.data() + _filled, 0, _block.size() - _filled);
        Compress(_block.data());
        _filled = 0;
    }
    std::memset(_block.data() + _filled, 0, 56 - _filled);
    for (int i = 0; i < 8; ++i) {
        // Highest byte first: the 3-byte message "abc" has 24 bits, so the block ends in seven
        // zeros and 24.
        _block[56 + i] = static_cast<std::uint8_t>(bitCount >> (56 - 8 * i));
    }
    Compress(_block.data());
    _filled = 0;

    Digest digest{};
    for (std::size_t i = 0; i < _state.size(); ++i) {
        // Also highest byte first, which keeps the digest the same on every machine.
        digest[4 * i] = static_cast<std::uint8_t>(_state[i] >> 24);
        digest[4 * i + 1] = static_cast<std::uint8_t>(_state[i] >> 16);
        digest[4 * i + 2] = static_cast<std::uint8_t>(_state[i] >> 8);
        digest[4 * i + 3] = static_cast<std::uint8_t>(_state[i]);
    }
    return digest;
}

} // namespace service
