#pragma once
// Secrets and digests: random tokens from the kernel's generator (getrandom) and SHA-256
// (Sha256.h) for what is stored in place of a secret.

#include "service/Result.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace service {

// `byteCount` random bytes as 2 × byteCount lowercase hexadecimal digits; an error only when
// the generator cannot be seeded (never a weaker fallback).
Result<std::string> RandomHex(std::size_t byteCount);

// The SHA-256 digest of the bytes as 64 lowercase hexadecimal digits.
std::string Sha256Hex(std::string_view bytes);

// True when the text is exactly `digitCount` lowercase hexadecimal digits.
bool IsLowerHex(std::string_view text, std::size_t digitCount);

} // namespace service
