/*
 * Keeps unsent saves and uploads in memory and mirrors them in one JSON file. The constructor
 * loads that file through ReadOutboxText, and Store writes it back through WriteOutboxText, or
 * removes it when nothing is pending. Changes to the uploads stay in memory until Store is called,
 * so the caller must call it after them. A document is taken whole or not at all: one malformed
 * item rejects it, the file is moved aside and the outbox starts empty.
 */
#include "game/platform/Outbox.h"

#include "engine/storage/FileIO.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <ctime>
#include <limits>

namespace game::platform {
namespace {

using Json = nlohmann::json;

// A file with another number here is treated as damaged, so a change to it sets aside the outboxes
// players already have.
constexpr int OUTBOX_VERSION = 1;
// 16 MiB, the limit given to the read at startup.
constexpr std::size_t MAX_OUTBOX_BYTES = 16 << 20;

// Names the file a damaged outbox is moved to. The largest unit comes first, so the names sort by
// time; two stamps within the same second are equal.
std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &parts);
    return stamp;
}

// Accepts whole numbers from -2147483648 to 2147483647. 2147483648 is refused, and so is 3.0,
// which JSON parsing stores as a floating-point number.
bool IsInt32(const Json& value) {
    if (value.is_number_unsigned()) { // read as a signed number it could wrap into range
        return value.get<std::uint64_t>() <=
               static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    }
    return value.is_number_integer() &&
           value.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
           value.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
}

// Json::value() throws when the member is there with another type than the default's.
bool IsVersion(const Json& json) {
    const auto version = json.find("version");
    return version != json.end() && version->is_number_integer() && *version == OUTBOX_VERSION;
}

// Reads the document; false (with the reason) when it is not one this program wrote.
bool Read(const Json& json, std::map<std::string, PendingSave>& saves,
          std::vector<PendingUpload>& uploads, std::string& why) {
    // The object test comes first because value() throws on anything that is not an object; the
    // same order is kept for each save and upload below.
    if (!json.is_object() || !IsVersion(json)) {
        why = "not an outbox of version " + std::to_string(OUTBOX_VERSION);
        return false;
    }
    // A missing member counts as empty. The result is held in a named variable because items()
    // refers to it throughout the loop below.
    const Json allSaves = json.value("saves", Json::object());
    const Json allUploads = json.value("uploads", Json::array());
    if (!allSaves.is_object() || !allUploads.is_array()) {
        why = "saves or uploads of the wrong kind";
        return false;
    }
    for (const auto& [player, save] : allSaves.items()) {
        if (!save.is_object()) {
            why = "a save is not an object";
            return false;
        }
        PendingSave pending;
        const Json data = save.value("data", Json::object());
        const Json statistics = save.value("statistics", Json::object());
        if (!data.is_object() || !statistics.is_object()) {
            why = "a save of the wrong kind";
            return false;
        }
        for (const auto& [key, value] : data.items()) {
            if (!value.is_string() && !value.is_null()) {
                why = "a saved value is not a text";
                return false;
            }
            // A null becomes an empty optional, which stays distinct from an empty text and from a
            // key that is absent; WriteOutboxText writes it back as null.
            pending.Data[key] = value.is_null()
                                    ? std::nullopt
                                    : std::optional<std::string>(value.get<std::string>());
        }
        for (const auto& [name, value] : statistics.items()) {
            if (!IsInt32(value)) {
                why = "a statistic is not a whole number";
                return false;
            }
            pending.Statistics[name] = value.get<std::int32_t>();
        }
        saves[player] = std::move(pending);
    }
    for (const Json& item : allUploads) {
        // A missing member yields a null value here, so it fails the same type test as a wrong
        // one, without an exception. Only boardName may be absent, and then becomes an empty text.
        // The item[...] reads below rely on this check, as a const object must not be indexed with
        // a missing key.
        if (!item.is_object() || !item.value("board", Json()).is_string() ||
            !item.value("identity", Json()).is_string() ||
            !item.value("userName", Json()).is_string() || !IsInt32(item.value("score", Json())) ||
            !item.value("extra", Json()).is_string() ||
            !item.value("boardName", Json("")).is_string()) {
            why = "an upload is incomplete";
            return false;
        }
        uploads.push_back({item["board"].get<std::string>(), item.value("boardName", ""),
                           item["identity"].get<std::string>(), item["userName"].get<std::string>(),
                           item["score"].get<std::int32_t>(), item["extra"].get<std::string>()});
    }
    return true;
}

} // namespace

OutboxReadResult ReadOutboxText(std::string_view text) {
    OutboxReadResult result;
    // With exceptions turned off, bad input comes back as a discarded value.
    const Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        result.Problem = "not JSON";
    } else if (!Read(json, result.Contents.Saves, result.Contents.Uploads, result.Problem)) {
        // Read may have filled in some saves or uploads before it met the bad one; these are
        // thrown away so that a failed result carries only the reason.
        result.Contents = {};
    }
    return result;
}

std::string WriteOutboxText(const OutboxContents& contents) {
    Json saves = Json::object();
    for (const auto& [player, save] : contents.Saves) {
        if (save.IsEmpty()) {
            continue;
        }
        Json data = Json::object();
        for (const auto& [key, value] : save.Data) {
            data[key] = value ? Json(*value) : Json(nullptr);
        }
        Json statistics = Json::object();
        for (const auto& [name, value] : save.Statistics) {
            statistics[name] = value;
        }
        saves[player] = {{"data", data}, {"statistics", statistics}};
    }
    Json uploads = Json::array();
    for (const PendingUpload& upload : contents.Uploads) {
        // The nested pairs form one JSON object, appended as a single element.
        uploads.push_back({{"board", upload.BoardKey},
                           {"boardName", upload.BoardName},
                           {"identity", upload.Identity},
                           {"userName", upload.UserName},
                           {"score", upload.Score},
                           {"extra", upload.Extra}});
    }
    const Json json = {{"version", OUTBOX_VERSION}, {"saves", saves}, {"uploads", uploads}};
    // The replace handler puts U+FFFD where a text, such as a user name, is not valid UTF-8; the
    // default handler would throw and nothing would be written. An indent of -1 keeps the document
    // on one line.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Outbox::Outbox(std::filesystem::path file) : _file(std::move(file)) {
    const engine::ReadResult read = engine::ReadTextFile(_file, MAX_OUTBOX_BYTES);
    // No file is the normal state of an empty outbox, so Problem() stays empty.
    if (read.IsMissing) {
        return;
    }
    std::string why = read.Error;
    if (read.IsOk()) {
        OutboxReadResult parsed = ReadOutboxText(read.Text);
        if (parsed.IsOk()) {
            _saves = std::move(parsed.Contents.Saves);
            _uploads = std::move(parsed.Contents.Uploads);
            return;
        }
        why = parsed.Problem;
    }
    std::error_code error;
    const std::filesystem::path aside = _file.string() + ".corrupt-" + UtcStamp();
    // The error-code form does not throw, so a failed move ends up in the problem text and the
    // outbox still starts.
    std::filesystem::rename(_file, aside, error);
    _problem = "'" + _file.string() + "' is damaged (" + why + ")" +
               (error ? "; it could not be moved aside: " + error.message()
                      : "; it was moved aside to '" + aside.string() + "'");
}

// A player whose save holds nothing does not count, even though the map still has an entry for it.
bool Outbox::IsEmpty() const {
    return _uploads.empty() && std::all_of(_saves.begin(), _saves.end(),
                                           [](const auto& save) { return save.second.IsEmpty(); });
}

// Keeps at most one upload for each board and identity. The new one goes to the end: with A and B
// waiting, another A leaves B, A.
void Outbox::AddUpload(const PendingUpload& upload) {
    RemoveUpload(upload.BoardKey, upload.Identity);
    _uploads.push_back(upload);
}

// Returns whether anything was removed, so a caller can skip writing the file when nothing
// changed.
bool Outbox::RemoveUpload(const std::string& boardKey, const std::string& identity) {
    const auto before = _uploads.size();
    std::erase_if(_uploads, [&](const PendingUpload& pending) {
        return pending.BoardKey == boardKey && pending.Identity == identity;
    });
    return _uploads.size() != before;
}

std::string Outbox::Store() {
    std::erase_if(_saves, [](const auto& save) { return save.second.IsEmpty(); });
    std::error_code error;
    if (IsEmpty()) {
        // Removing a file that is not there is no error, so storing an empty outbox twice succeeds
        // both times.
        std::filesystem::remove(_file, error);
        return error ? "'" + _file.string() + "' cannot be removed: " + error.message()
                     : std::string();
    }
    const engine::WriteResult written =
        engine::WriteFileAtomically(_file, WriteOutboxText({_saves, _uploads}));
    if (!written.IsOk()) {
        return written.Error;
    }
    // Leaves the file readable and writable by its owner only, as it holds player identities. The
    // result of this step is not part of the returned error.
    std::filesystem::permissions(
        _file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
        std::filesystem::perm_options::replace, error);
    return {};
}

} // namespace game::platform
