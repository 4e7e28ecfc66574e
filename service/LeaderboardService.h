#pragma once
// Leaderboards: boards named by a public key, one entry per (board, player identity), pages
// read with ranks that equal scores share.
//
// A player identity is a secret of the uploading client (256 random bits as 64 hex digits,
// see NewPlayerIdentity): a second upload under the same identity replaces that entry, so
// a retry never makes a duplicate, and pages tell the asking client which entries are its
// own without ever showing anyone's identity. Identities are stored only as digests.
//
// Thread-safe; every call is one transaction of the Storage.

#include "service/Clock.h"
#include "service/LeaderboardTypes.h"
#include "service/Result.h"
#include "service/Storage.h"

#include <memory>
#include <string_view>
#include <vector>

namespace service {

class LeaderboardService {
public:
    LeaderboardService(std::shared_ptr<Storage> storage, std::shared_ptr<const Clock> clock);

    // A new board with a fresh random public key (server operators make boards this way).
    Result<BoardInfo> CreateBoard(std::string_view name) const;
    // Registers a board whose key is already known (a client's configured boards); true
    // when it was new, false when the key was there already (its name is kept).
    Result<bool> AddBoard(const BoardInfo& board) const;
    Result<std::optional<BoardInfo>> FindBoard(std::string_view publicKey) const;

    // Makes or replaces the identity's entry on the board. The user name is stored in NFC;
    // names outside 1-32 characters, with control characters, or an extra text above 100
    // bytes are refused, never cut. NotFound for an unknown board.
    Result<UploadReceipt> Upload(const EntryUpload& upload) const;

    // One page: Skip >= 0, Take 0-100 (more is TooLarge), PeriodDays >= 0. With PeriodDays
    // N > 0 only entries uploaded at most N x 24 hours before now count, for the page and
    // for the ranks. Order: higher score, then earlier upload, then the earlier write.
    Result<std::vector<LeaderboardEntry>> GetEntries(const EntryQuery& query) const;

    // A fresh local player identity for a client.
    static Result<std::string> NewPlayerIdentity();
    static bool IsPublicKey(std::string_view text);
    static bool IsPlayerIdentity(std::string_view text);

private:
    std::shared_ptr<Storage> _storage;
    std::shared_ptr<const Clock> _clock;
};

} // namespace service
