#pragma once
// Every limit of the services in one place. A request over a limit is refused as a whole
// (ErrorCode::TooLarge, or InvalidArgument for malformed text); nothing is ever cut short.
// Sizes are in bytes of UTF-8 unless they say characters (Unicode code points after NFC).

#include <cstddef>
#include <cstdint>

namespace service {

// Accounts and sessions.
inline constexpr std::size_t MAX_TITLE_ID_BYTES = 64;
inline constexpr std::size_t MAX_CUSTOM_ID_BYTES = 100;
inline constexpr std::size_t SESSION_TICKET_BYTES = 32; // 256 random bits, 64 hex digits
inline constexpr std::int64_t DEFAULT_TICKET_LIFETIME_SECONDS = 24 * 60 * 60;

// Per-player data.
inline constexpr std::size_t MAX_DATA_KEY_BYTES = 64;
inline constexpr std::size_t MAX_DATA_VALUE_BYTES = 32 * 1024;
inline constexpr std::size_t MAX_DATA_KEYS = 100; // stored keys per player, after an update

// Statistics.
inline constexpr std::size_t MAX_STATISTIC_NAME_BYTES = 64;
inline constexpr std::size_t MAX_STATISTICS_PER_UPDATE = 100;
inline constexpr std::int32_t MAX_STATISTIC_RESULTS = 100;

// Leaderboards.
inline constexpr std::size_t BOARD_KEY_DIGITS = 64;       // lowercase hex
inline constexpr std::size_t PLAYER_IDENTITY_DIGITS = 64; // lowercase hex, 256 bits
inline constexpr std::size_t MAX_BOARD_NAME_BYTES = 64;
inline constexpr std::size_t MIN_USER_NAME_CHARACTERS = 1;
inline constexpr std::size_t MAX_USER_NAME_CHARACTERS = 32;
inline constexpr std::size_t MAX_EXTRA_BYTES = 100;
inline constexpr std::int32_t MAX_PAGE_ENTRIES = 100;
inline constexpr std::int64_t SECONDS_PER_DAY = 24 * 60 * 60;

} // namespace service
