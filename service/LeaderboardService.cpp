/*
 * Checks each request, then hands it to the Storage, with times read from the Clock. A player
 * identity is turned into its SHA-256 digest before it is stored or compared, so uploads and pages
 * match by digest alone. An upload's rank comes from a count of higher scores, while a page's
 * ranks come from CompetitionRanks. The first failed check or storage call ends the method with
 * its error. The methods change no member, so calls share only the Storage and the Clock.
 */
#include "service/LeaderboardService.h"

#include "service/Crypto.h"
#include "service/Limits.h"
#include "service/Ranks.h"
#include "service/Text.h"

#include <limits>

namespace service {
namespace {

Status CheckBoardKey(std::string_view key) {
    if (!LeaderboardService::IsPublicKey(key)) {
        return MakeError(ErrorCode::InvalidArgument,
                         "a board's public key is 64 lowercase hexadecimal digits");
    }
    return Ok();
}

Status CheckIdentity(std::string_view identity) {
    if (!LeaderboardService::IsPlayerIdentity(identity)) {
        return MakeError(ErrorCode::InvalidArgument,
                         "a player identity is 64 lowercase hexadecimal digits");
    }
    return Ok();
}

Status CheckExtra(std::string_view extra) {
    // The size goes first, so the UTF-8 check is never given more than MAX_EXTRA_BYTES.
    if (extra.size() > MAX_EXTRA_BYTES) {
        return MakeError(ErrorCode::TooLarge, "the extra text has " + std::to_string(extra.size()) +
                                                  " bytes; at most " +
                                                  std::to_string(MAX_EXTRA_BYTES) + " are allowed");
    }
    if (!IsValidUtf8(extra)) {
        return MakeError(ErrorCode::InvalidArgument, "the extra text is not valid UTF-8 text");
    }
    return Ok();
}

Status CheckQuery(const EntryQuery& query) {
    SERVICE_RETURN_IF_FAILED(CheckBoardKey(query.BoardKey));
    // Empty is allowed and means no entry is marked as the caller's; anything else must be a
    // well-formed identity.
    if (!query.PlayerIdentity.empty()) {
        SERVICE_RETURN_IF_FAILED(CheckIdentity(query.PlayerIdentity));
    }
    if (query.Skip < 0) {
        return MakeError(ErrorCode::InvalidArgument, "skip is below 0");
    }
    if (query.Take < 0) {
        return MakeError(ErrorCode::InvalidArgument, "take is below 0");
    }
    if (query.Take > MAX_PAGE_ENTRIES) {
        return MakeError(ErrorCode::TooLarge, "a page holds at most " +
                                                  std::to_string(MAX_PAGE_ENTRIES) +
                                                  " entries, not " + std::to_string(query.Take));
    }
    if (query.PeriodDays < 0) {
        return MakeError(ErrorCode::InvalidArgument,
                         "the period is below 0 days (0 means all time)");
    }
    return Ok();
}

// Counts are 64-bit but ranks are 32-bit: 2,147,483,648 becomes 2,147,483,647 instead of wrapping
// to a negative rank.
std::int32_t ClampedRank(std::int64_t rank) {
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(rank, std::numeric_limits<std::int32_t>::max()));
}

} // namespace

// Both pointers must be non-null, as the methods dereference them without a check.
LeaderboardService::LeaderboardService(std::shared_ptr<Storage> storage,
                                       std::shared_ptr<const Clock> clock)
    : _storage(std::move(storage)), _clock(std::move(clock)) {}

bool LeaderboardService::IsPublicKey(std::string_view text) {
    return IsLowerHex(text, BOARD_KEY_DIGITS);
}

bool LeaderboardService::IsPlayerIdentity(std::string_view text) {
    return IsLowerHex(text, PLAYER_IDENTITY_DIGITS);
}

Result<std::string> LeaderboardService::NewPlayerIdentity() {
    // Each byte gives two digits, so 64 / 2 = 32 random bytes make an identity that
    // IsPlayerIdentity accepts.
    return RandomHex(PLAYER_IDENTITY_DIGITS / 2);
}

Result<BoardInfo> LeaderboardService::CreateBoard(std::string_view name) const {
    SERVICE_RETURN_IF_FAILED(CheckKeyText("board name", name, MAX_BOARD_NAME_BYTES));
    // A false from the storage means the key is taken, so another is drawn, four in all. A failing
    // generator or storage ends the loop at once, since a new key would not help.
    for (int attempt = 0; attempt < 4; ++attempt) {
        Result<std::string> key = RandomHex(BOARD_KEY_DIGITS / 2);
        SERVICE_RETURN_IF_FAILED(key);
        BoardInfo board{std::move(key.Value()), std::string(name)};
        Result<bool> added = _storage->AddBoard(board, _clock->NowSeconds());
        SERVICE_RETURN_IF_FAILED(added);
        if (added.Value()) {
            return board;
        }
    }
    return MakeError(ErrorCode::Conflict, "no free public key was found; try again");
}

Result<bool> LeaderboardService::AddBoard(const BoardInfo& board) const {
    SERVICE_RETURN_IF_FAILED(CheckBoardKey(board.PublicKey));
    SERVICE_RETURN_IF_FAILED(CheckKeyText("board name", board.Name, MAX_BOARD_NAME_BYTES));
    return _storage->AddBoard(board, _clock->NowSeconds());
}

Result<std::optional<BoardInfo>> LeaderboardService::FindBoard(std::string_view publicKey) const {
    SERVICE_RETURN_IF_FAILED(CheckBoardKey(publicKey));
    return _storage->FindBoard(publicKey);
}

Result<UploadReceipt> LeaderboardService::Upload(const EntryUpload& upload) const {
    SERVICE_RETURN_IF_FAILED(CheckBoardKey(upload.BoardKey));
    SERVICE_RETURN_IF_FAILED(CheckIdentity(upload.PlayerIdentity));
    Result<std::string> name = NormalizeUserName(upload.UserName);
    SERVICE_RETURN_IF_FAILED(name);
    SERVICE_RETURN_IF_FAILED(CheckExtra(upload.Extra));
    // Read once, so the stored entry and the receipt are based on the same moment.
    const std::int64_t now = _clock->NowSeconds();
    // Holds the digest in place of the identity. The same identity gives the same digest each
    // time, which is how a repeated upload can find the entry it replaces.
    EntryWrite entry{upload.BoardKey, Sha256Hex(upload.PlayerIdentity),
                     name.Value(),    upload.Score,
                     upload.Extra,    now};
    SERVICE_RETURN_IF_FAILED(_storage->WriteEntry(entry));
    // A clock set before 1970 gives a negative time, which would turn into a huge unsigned number;
    // the receipt shows 0 instead. The name is moved out only now that WriteEntry is done with it.
    UploadReceipt receipt{0, static_cast<std::uint64_t>(std::max<std::int64_t>(now, 0)),
                          std::move(name.Value())};
    if (upload.bWantRank) {
        // Outside the write, so writers never wait for the count; entries uploaded in
        // between may already count.
        Result<std::int64_t> higher = _storage->CountHigher(
            upload.BoardKey, std::numeric_limits<std::int64_t>::min(), upload.Score);
        SERVICE_RETURN_IF_FAILED(higher);
        // The lowest possible start time leaves no upload out, so this is the all-time rank
        // whatever period a page may use. With 3 higher scores the rank is 4, and equal scores get
        // the same number.
        receipt.Rank = ClampedRank(higher.Value() + 1);
    }
    return receipt;
}

Result<std::vector<LeaderboardEntry>>
LeaderboardService::GetEntries(const EntryQuery& query) const {
    SERVICE_RETURN_IF_FAILED(CheckQuery(query));
    // For all time the start is the lowest value, which excludes nothing. For 7 days it is now
    // minus 7 x 86,400 = 604,800 seconds, worked out in 64 bits so that a long period does not
    // overflow.
    const std::int64_t since =
        query.PeriodDays == 0
            ? std::numeric_limits<std::int64_t>::min()
            : _clock->NowSeconds() - std::int64_t{query.PeriodDays} * SECONDS_PER_DAY;
    std::vector<LeaderboardEntry> entries;
    if (query.Take == 0) {
        // Still refuse an unknown board, as a longer page would.
        Result<std::optional<BoardInfo>> board = _storage->FindBoard(query.BoardKey);
        SERVICE_RETURN_IF_FAILED(board);
        if (!board.Value()) {
            return MakeError(ErrorCode::NotFound, "there is no board with this public key");
        }
        return entries;
    }
    // The same start time governs the rows and the HigherThanFirst count that comes with them, so
    // the ranks below are ranks within the period.
    Result<StoredEntryPage> page =
        _storage->ReadEntries(query.BoardKey, since, query.Skip, query.Take);
    SERVICE_RETURN_IF_FAILED(page);
    std::vector<std::int32_t> scores;
    for (const StoredEntry& row : page.Value().Rows) {
        scores.push_back(row.Score);
    }
    // Gives one rank per row in the same order; the loop below relies on that when it indexes both
    // with i.
    const std::vector<std::int32_t> ranks =
        CompetitionRanks(query.Skip, page.Value().HigherThanFirst, scores);
    // Hashed once ahead of the loop, because the rows carry digests and not identities.
    const std::string mine =
        query.PlayerIdentity.empty() ? std::string() : Sha256Hex(query.PlayerIdentity);
    for (std::size_t i = 0; i < page.Value().Rows.size(); ++i) {
        StoredEntry& row = page.Value().Rows[i];
        // The name and extra text are moved out of the page, so a row must not be read again after
        // this. The test for an empty digest keeps a query without an identity from claiming a
        // row.
        entries.push_back(LeaderboardEntry{
            std::move(row.UserName), row.Score,
            static_cast<std::uint64_t>(std::max<std::int64_t>(row.UploadedAt, 0)),
            std::move(row.Extra), ranks[i], !mine.empty() && row.IdentityHash == mine});
    }
    return entries;
}

} // namespace service
