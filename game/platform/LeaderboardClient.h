#pragma once
// The game's client of the hosted leaderboard service: board references by public key,
// uploads under the client's local player identity, pages of entries, and the reset of
// that identity. Every call returns at once; its handlers run later on the main thread at
// the same point of the frame as the back-end client's, also after a scene reload, never
// once the program has begun to quit.
//
// Implementations: EmbeddedLeaderboardClient and OnlineLeaderboardClient (HTTPS).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace game::platform {

// One board, as the service configuration names it.
struct LeaderboardReference {
    std::string Name;      // "CollectedCandyLB_Mobile"
    std::string PublicKey; // 64 lowercase hex digits
};

struct LeaderboardQuery {
    std::int32_t Skip = 0;
    std::int32_t Take = 100;         // at most 100
    std::int32_t TimePeriodDays = 0; // 0: all time; N: uploaded in the last N x 24 hours
};

struct LeaderboardEntry {
    std::string UserName;
    std::int32_t Score = 0;
    std::uint64_t UploadTime = 0; // seconds since 1970-01-01 00:00:00 UTC
    std::string Extra;
    std::int32_t Rank = 0;        // within the period; equal scores share a rank
    bool IsCurrentPlayer = false; // uploaded under the client's current identity
};

struct LeaderboardUpload {
    std::string UserName; // 1-32 characters after Unicode NFC, no control characters
    std::int32_t Score = 0;
    std::string Extra; // at most 100 bytes
};

struct UploadReceipt {
    std::int32_t Rank = 0; // the entry's all-time rank after the upload
    std::uint64_t UploadTime = 0;
};

class LeaderboardClient {
public:
    using ErrorHandler = std::function<void(const std::string& error)>;
    using EntriesHandler = std::function<void(const std::vector<LeaderboardEntry>& entries)>;
    // Runs once per upload: true with the receipt, or false (then onError runs too).
    using UploadHandler = std::function<void(bool bSuccess, const UploadReceipt& receipt)>;

    virtual ~LeaderboardClient() = default;

    virtual void GetEntries(const LeaderboardReference& board, const LeaderboardQuery& query,
                            EntriesHandler onLoaded, ErrorHandler onError) = 0;
    // A later upload to the same board under the same identity replaces the entry, so
    // sending one again never makes a second entry. On failure: onComplete(false, {}),
    // then onError with the service's error text.
    virtual void UploadEntry(const LeaderboardReference& board, const LeaderboardUpload& upload,
                             UploadHandler onComplete, ErrorHandler onError) = 0;
    // Discards the local player identity and takes a new one at once: uploads asked for
    // from now on are made under the new identity. Kept in the client's own stored value.
    virtual void ResetPlayer() = 0;
};

} // namespace game::platform
