#pragma once
// What an online client could not send yet: saves and statistics of the back-end's player,
// uploads to the leaderboards. Kept in a small JSON file in the data folder (written
// atomically, readable only by the user: uploads carry the player identity) so that it is
// sent again after a restart too. Newer values replace older ones of the same key,
// statistic or (board, identity), so resending never duplicates anything and never brings
// back an older value. Used from one thread (its client's worker).

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game::platform {

inline constexpr const char* BACKEND_OUTBOX_FILE = "backend-outbox.json";
inline constexpr const char* LEADERBOARD_OUTBOX_FILE = "leaderboard-outbox.json";

// A player's pending back-end writes; the player is the SHA-256 of the login's custom id
// (the id itself is never written down).
struct PendingSave {
    std::map<std::string, std::optional<std::string>> Data; // key -> value, or removal
    std::map<std::string, std::int32_t> Statistics;

    bool IsEmpty() const { return Data.empty() && Statistics.empty(); }
    bool operator==(const PendingSave&) const = default;
};

struct PendingUpload {
    std::string BoardKey;
    std::string BoardName;
    std::string Identity;
    std::string UserName;
    std::int32_t Score = 0;
    std::string Extra;

    bool operator==(const PendingUpload&) const = default;
};

// What an outbox file holds.
struct OutboxContents {
    std::map<std::string, PendingSave> Saves; // by player
    std::vector<PendingUpload> Uploads;       // in the order they were made

    bool operator==(const OutboxContents&) const = default;
};

struct OutboxReadResult {
    OutboxContents Contents; // empty when the text is not an outbox
    std::string Problem;     // why the text is not an outbox this program wrote; empty when it is

    bool IsOk() const { return Problem.empty(); }
};

// The file's text, read and written (the file itself is Outbox's). A player without pending
// writes is not written.
OutboxReadResult ReadOutboxText(std::string_view text);
std::string WriteOutboxText(const OutboxContents& contents);

class Outbox {
public:
    // Loads the file; a damaged one is moved aside ("<file>.corrupt-<UTC time>") and the
    // reason kept in Problem().
    explicit Outbox(std::filesystem::path file);

    const std::string& Problem() const { return _problem; }
    bool IsEmpty() const;

    std::map<std::string, PendingSave>& Saves() { return _saves; } // by player
    std::vector<PendingUpload>& Uploads() { return _uploads; }

    // Keeps an upload, replacing a pending one of the same board and identity.
    void AddUpload(const PendingUpload& upload);
    // Forgets the pending upload of that board and identity (a newer one went through).
    bool RemoveUpload(const std::string& boardKey, const std::string& identity);

    // Writes the file atomically (removes it when empty); the error text, empty on success.
    std::string Store();

private:
    std::filesystem::path _file;
    std::string _problem;
    std::map<std::string, PendingSave> _saves;
    std::vector<PendingUpload> _uploads;
};

} // namespace game::platform
