#pragma once
// The values the leaderboard service takes and gives.

#include <cstdint>
#include <string>

namespace service {

struct BoardInfo {
    std::string PublicKey; // 64 lowercase hex digits
    std::string Name;
};

struct EntryUpload {
    std::string BoardKey;
    std::string PlayerIdentity; // the uploading client's local player (64 hex digits)
    std::string UserName;       // 1-32 characters after NFC, no control characters
    std::int32_t Score = 0;
    std::string Extra; // at most 100 bytes of UTF-8
    // Counting the rank reads every entry above it: bulk uploaders may go without.
    bool bWantRank = true;
};

struct UploadReceipt {
    std::int32_t Rank = 0;        // the entry's all-time rank after the upload (0: not asked)
    std::uint64_t UploadedAt = 0; // seconds since 1970 UTC
    std::string UserName;         // as stored (NFC)
};

struct EntryQuery {
    std::string BoardKey;
    std::string PlayerIdentity; // whose entries count as "mine"; empty for nobody's
    std::int32_t Skip = 0;
    std::int32_t Take = 100;     // 0 to 100
    std::int32_t PeriodDays = 0; // 0: all time; N: uploaded in the last N x 24 hours
};

struct LeaderboardEntry {
    std::string UserName;
    std::int32_t Score = 0;
    std::uint64_t UploadedAt = 0; // seconds since 1970 UTC
    std::string Extra;
    std::int32_t Rank = 0; // within the period; equal scores share a rank (1, 2, 2, 4)
    bool IsMine = false;   // uploaded under the asking identity
};

} // namespace service
