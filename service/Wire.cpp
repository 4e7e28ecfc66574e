/*
 * Turns requests, replies and errors into JSON text and back, in pairs of a writer and a reader
 * that must agree on field names and types. A reader first parses the body into one object, then
 * takes its members through small typed helpers, and gives up with an InvalidArgument error at the
 * first one that does not fit, so a caller gets a whole value or none. Only shape, type and number
 * range are checked here; lengths and the content of texts are not. Fields unknown to a reader are
 * ignored. The readers keep no state between calls.
 */
#include "service/Wire.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <limits>

namespace service::wire {
namespace {

using Json = nlohmann::json;

std::string Dump(const Json& json) {
    // Every text the services hand out is valid UTF-8; replace is only a guard.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Error Bad(std::string message) {
    return MakeError(ErrorCode::InvalidArgument, std::move(message));
}

// Parsing runs with exceptions off, so malformed input yields a discarded value that must be
// tested before any other use. Text after the closing brace also counts as malformed. When a
// member name occurs twice, the library keeps the last value.
Result<Json> ParseObject(std::string_view body, std::string_view what) {
    Json json = Json::parse(body, nullptr, false);
    if (json.is_discarded()) {
        return Bad("the " + std::string(what) + " is not valid JSON (UTF-8 text)");
    }
    if (!json.is_object()) {
        return Bad("the " + std::string(what) + " must be one JSON object");
    }
    return json;
}

// Each reader takes a member of an object; `required` members must be there.
Result<std::string> Text(const Json& object, const char* name, bool required = true,
                         std::string fallback = {}) {
    const auto found = object.find(name);
    if (found == object.end()) {
        if (required) {
            return Bad(std::string("the field '") + name + "' is missing");
        }
        return fallback;
    }
    // A member that is present but null is refused here even when it is optional; the fallback is
    // used only when the name is absent.
    if (!found->is_string()) {
        return Bad(std::string("the field '") + name + "' must be a text");
    }
    return found->get<std::string>();
}

// Reads an integer within low to high, both included. The fallback is returned as it is, without a
// range check. `high` must not be negative, because it is compared as an unsigned number below.
Result<std::int64_t> Whole(const Json& object, const char* name, std::int64_t low,
                           std::int64_t high, bool required = true, std::int64_t fallback = 0) {
    const auto found = object.find(name);
    if (found == object.end()) {
        if (required) {
            return Bad(std::string("the field '") + name + "' is missing");
        }
        return fallback;
    }
    std::int64_t value = 0;
    // The library stores parsed non-negative integers as unsigned, and is_number_integer is true
    // for those too, so this case has to be asked first.
    if (found->is_number_unsigned()) {
        const auto raw = found->get<std::uint64_t>();
        // Compared before the cast: 18446744073709551615 would otherwise turn into -1 and could
        // pass as a valid negative value.
        if (raw > static_cast<std::uint64_t>(high)) {
            return Bad(std::string("the field '") + name + "' is out of range");
        }
        value = static_cast<std::int64_t>(raw);
    } else if (found->is_number_integer()) {
        value = found->get<std::int64_t>();
    } else {
        // Numbers written with a fraction or exponent land here, even 1.0, and so do integers too
        // large for 64 bits, which the library parses as floating point.
        return Bad(std::string("the field '") + name + "' must be a whole number");
    }
    // Needed for both branches: an unsigned value has been held only against `high` so far, and a
    // negative one against nothing. A rank of -1 with low 0 stops here.
    if (value < low || value > high) {
        return Bad(std::string("the field '") + name + "' is out of range (" + std::to_string(low) +
                   " to " + std::to_string(high) + ")");
    }
    return value;
}

// Flags are optional, so the caller has to choose what absence means. Only true and false count; 1
// or "true" is refused.
Result<bool> Flag(const Json& object, const char* name, bool fallback) {
    const auto found = object.find(name);
    if (found == object.end()) {
        return fallback;
    }
    if (!found->is_boolean()) {
        return Bad(std::string("the field '") + name + "' must be true or false");
    }
    return found->get<bool>();
}

// Finds a required member of exactly the given type. The result points into `object`, so the
// parsed JSON must outlive it; the readers below keep theirs in a local variable until they
// return. Optional members are tested with contains() before this is called.
Result<const Json*> Member(const Json& object, const char* name, Json::value_t type,
                           const char* typeName) {
    const auto found = object.find(name);
    if (found == object.end()) {
        return Bad(std::string("the field '") + name + "' is missing");
    }
    if (found->type() != type) {
        return Bad(std::string("the field '") + name + "' must be " + typeName);
    }
    return &*found;
}

// Kept as 64-bit values so that Whole can compare before anything is narrowed: 2147483648 is
// refused as out of range instead of wrapping to -2147483648.
constexpr std::int64_t I32_MIN = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t I32_MAX = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t I64_MAX = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t I64_MIN = std::numeric_limits<std::int64_t>::min();

} // namespace

// The key is inserted without percent-encoding, so it must already be fit to stand as one path
// segment.
std::string EntriesPath(std::string_view boardKey) {
    return std::string(BOARDS_PATH) + std::string(boardKey) + ENTRIES_SUFFIX;
}

std::string ErrorBody(std::string_view code, std::string_view message) {
    // A braced list whose items are all pairs starting with a text becomes a JSON object, which
    // gives {"error":{"code":"...","message":"..."}}. ReadErrorBody expects this nesting.
    return Dump(Json{{"error", {{"code", code}, {"message", message}}}});
}

std::string ErrorBody(const Error& error) {
    return ErrorBody(CodeName(error.Code), error.Message);
}

// Returns nullopt for a body of another shape, such as an HTML error page, so the caller can fall
// back on what else it knows about the reply. The code is required; a missing message becomes an
// empty text, but one of the wrong type rejects the body.
std::optional<WireError> ReadErrorBody(std::string_view body) {
    Json json = Json::parse(body, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        return std::nullopt;
    }
    const auto error = json.find("error");
    if (error == json.end() || !error->is_object()) {
        return std::nullopt;
    }
    Result<std::string> code = Text(*error, "code");
    Result<std::string> message = Text(*error, "message", false);
    if (!code || !message) {
        return std::nullopt;
    }
    return WireError{code.Value(), message.Value()};
}

// The inverse of CodeName, found by comparing names exactly. A new ErrorCode must be added to this
// list too, or its name will read back as nullopt.
std::optional<ErrorCode> CodeFromName(std::string_view name) {
    for (ErrorCode code : {ErrorCode::InvalidArgument, ErrorCode::Unauthorized, ErrorCode::NotFound,
                           ErrorCode::Conflict, ErrorCode::TooLarge, ErrorCode::StorageFailure}) {
        if (CodeName(code) == name) {
            return code;
        }
    }
    return std::nullopt;
}

std::string WriteLogin(const LoginRequest& request) {
    return Dump(Json{{"titleId", request.TitleId},
                     {"customId", request.CustomId},
                     {"createAccount", request.bCreateAccount}});
}

Result<LoginRequest> ReadLogin(std::string_view body) {
    Result<Json> json = ParseObject(body, "login");
    SERVICE_RETURN_IF_FAILED(json);
    Result<std::string> title = Text(json.Value(), "titleId");
    SERVICE_RETURN_IF_FAILED(title);
    Result<std::string> customId = Text(json.Value(), "customId");
    SERVICE_RETURN_IF_FAILED(customId);
    // When the field is absent no account is asked for, so creating one takes an explicit true.
    Result<bool> create = Flag(json.Value(), "createAccount", false);
    SERVICE_RETURN_IF_FAILED(create);
    return LoginRequest{title.Value(), customId.Value(), create.Value()};
}

std::string WriteDataUpdate(const DataUpdate& update) {
    // Starts as an object because a default Json is null: with no entries, "set" would be written
    // as null, and ReadDataUpdate refuses that.
    Json set = Json::object();
    for (const auto& [key, value] : update.Entries) {
        set[key] = value;
    }
    return Dump(Json{{"set", set}, {"remove", update.KeysToRemove}});
}

// Both parts are optional, so {} gives an update that changes nothing. A key named in both 'set'
// and 'remove' ends up in both; Storage::WritePlayerData removes before it sets.
Result<DataUpdate> ReadDataUpdate(std::string_view body) {
    Result<Json> json = ParseObject(body, "data update");
    SERVICE_RETURN_IF_FAILED(json);
    DataUpdate update;
    if (json.Value().contains("set")) {
        Result<const Json*> set = Member(json.Value(), "set", Json::value_t::object, "an object");
        SERVICE_RETURN_IF_FAILED(set);
        for (const auto& [key, value] : set.Value()->items()) {
            // Values are texts only; a number or nested object has to be sent as a string. One bad
            // value refuses the whole update.
            if (!value.is_string()) {
                return Bad("the value of data key '" + key + "' must be a text");
            }
            update.Entries[key] = value.get<std::string>();
        }
    }
    if (json.Value().contains("remove")) {
        Result<const Json*> remove =
            Member(json.Value(), "remove", Json::value_t::array, "a list of keys");
        SERVICE_RETURN_IF_FAILED(remove);
        for (const Json& key : *remove.Value()) {
            if (!key.is_string()) {
                return Bad("every key in 'remove' must be a text");
            }
            update.KeysToRemove.push_back(key.get<std::string>());
        }
    }
    return update;
}

std::string WriteStatisticsUpdate(const std::vector<StatisticUpdate>& updates) {
    // An explicit array, so that no updates are written as [] and not as null, which the reader
    // would refuse.
    Json list = Json::array();
    for (const StatisticUpdate& update : updates) {
        list.push_back({{"name", update.Name}, {"value", update.Value}});
    }
    return Dump(Json{{"statistics", list}});
}

// The list itself is required but may be empty. Order and repeated names are kept as sent.
Result<std::vector<StatisticUpdate>> ReadStatisticsUpdate(std::string_view body) {
    Result<Json> json = ParseObject(body, "statistics update");
    SERVICE_RETURN_IF_FAILED(json);
    Result<const Json*> list =
        Member(json.Value(), "statistics", Json::value_t::array, "a list of {name, value}");
    SERVICE_RETURN_IF_FAILED(list);
    std::vector<StatisticUpdate> updates;
    for (const Json& item : *list.Value()) {
        if (!item.is_object()) {
            return Bad("every statistic must be an object {name, value}");
        }
        Result<std::string> name = Text(item, "name");
        SERVICE_RETURN_IF_FAILED(name);
        Result<std::int64_t> value = Whole(item, "value", I32_MIN, I32_MAX);
        SERVICE_RETURN_IF_FAILED(value);
        // The cast loses nothing, since Whole has already limited the value to 32 bits.
        updates.push_back({name.Value(), static_cast<std::int32_t>(value.Value())});
    }
    return updates;
}

std::string WriteUpload(const EntryUpload& upload) {
    return Dump(Json{{"playerIdentity", upload.PlayerIdentity},
                     {"userName", upload.UserName},
                     {"score", upload.Score},
                     {"extra", upload.Extra},
                     {"wantRank", upload.bWantRank}});
}

// Identity, name and score are required. A missing 'extra' becomes an empty text and a missing
// 'wantRank' counts as true, so a client has to send false to go without the rank.
Result<EntryUpload> ReadUpload(std::string_view body) {
    Result<Json> json = ParseObject(body, "upload");
    SERVICE_RETURN_IF_FAILED(json);
    Result<std::string> identity = Text(json.Value(), "playerIdentity");
    SERVICE_RETURN_IF_FAILED(identity);
    Result<std::string> name = Text(json.Value(), "userName");
    SERVICE_RETURN_IF_FAILED(name);
    Result<std::int64_t> score = Whole(json.Value(), "score", I32_MIN, I32_MAX);
    SERVICE_RETURN_IF_FAILED(score);
    Result<std::string> extra = Text(json.Value(), "extra", false);
    SERVICE_RETURN_IF_FAILED(extra);
    Result<bool> wantRank = Flag(json.Value(), "wantRank", true);
    SERVICE_RETURN_IF_FAILED(wantRank);
    EntryUpload upload;
    upload.PlayerIdentity = identity.Value();
    upload.UserName = name.Value();
    upload.Score = static_cast<std::int32_t>(score.Value());
    upload.Extra = extra.Value();
    upload.bWantRank = wantRank.Value();
    return upload;
}

std::string WriteLoginResult(const LoginResult& result) {
    return Dump(Json{{"playerId", result.PlayerId},
                     {"sessionTicket", result.SessionTicket},
                     {"ticketExpiresAt", result.TicketExpiresAt},
                     {"newlyCreated", result.bNewlyCreated}});
}

Result<LoginResult> ReadLoginResult(std::string_view body) {
    Result<Json> json = ParseObject(body, "login reply");
    SERVICE_RETURN_IF_FAILED(json);
    Result<std::string> player = Text(json.Value(), "playerId");
    SERVICE_RETURN_IF_FAILED(player);
    Result<std::string> ticket = Text(json.Value(), "sessionTicket");
    SERVICE_RETURN_IF_FAILED(ticket);
    // The bounds are those of the type itself, so the check only turns away numbers that a signed
    // 64-bit value cannot hold.
    Result<std::int64_t> expires = Whole(json.Value(), "ticketExpiresAt", I64_MIN, I64_MAX);
    SERVICE_RETURN_IF_FAILED(expires);
    Result<bool> created = Flag(json.Value(), "newlyCreated", false);
    SERVICE_RETURN_IF_FAILED(created);
    return LoginResult{player.Value(), ticket.Value(), expires.Value(), created.Value()};
}

std::string WritePlayerData(const PlayerData& data) {
    // Builds {"data":{key:{"value":...,"lastUpdated":...}}}, with the data keys as member names.
    // Starting as an object keeps a player without data at {} instead of null.
    Json records = Json::object();
    for (const auto& [key, record] : data) {
        records[key] = {{"value", record.Value}, {"lastUpdated", record.LastUpdated}};
    }
    return Dump(Json{{"data", records}});
}

Result<PlayerData> ReadPlayerData(std::string_view body) {
    Result<Json> json = ParseObject(body, "player data reply");
    SERVICE_RETURN_IF_FAILED(json);
    Result<const Json*> records = Member(json.Value(), "data", Json::value_t::object, "an object");
    SERVICE_RETURN_IF_FAILED(records);
    PlayerData data;
    for (const auto& [key, record] : records.Value()->items()) {
        if (!record.is_object()) {
            return Bad("the record of '" + key + "' must be an object");
        }
        Result<std::string> value = Text(record, "value");
        SERVICE_RETURN_IF_FAILED(value);
        // A record without a time is accepted and gets 0, while a missing value fails the whole
        // reply.
        Result<std::int64_t> updated = Whole(record, "lastUpdated", I64_MIN, I64_MAX, false);
        SERVICE_RETURN_IF_FAILED(updated);
        // emplace would keep an older record of the same key, but the names of a parsed object are
        // already unique.
        data.emplace(key, DataRecord{value.Value(), updated.Value()});
    }
    return data;
}

std::string WriteStatisticEntries(const std::vector<StatisticEntry>& entries) {
    Json list = Json::array();
    for (const StatisticEntry& entry : entries) {
        list.push_back({{"position", entry.Position},
                        {"rank", entry.Rank},
                        {"playerId", entry.PlayerId},
                        {"value", entry.Value}});
    }
    return Dump(Json{{"entries", list}});
}

Result<std::vector<StatisticEntry>> ReadStatisticEntries(std::string_view body) {
    Result<Json> json = ParseObject(body, "leaderboard reply");
    SERVICE_RETURN_IF_FAILED(json);
    Result<const Json*> list = Member(json.Value(), "entries", Json::value_t::array, "a list");
    SERVICE_RETURN_IF_FAILED(list);
    std::vector<StatisticEntry> entries;
    for (const Json& item : *list.Value()) {
        if (!item.is_object()) {
            return Bad("every entry must be an object");
        }
        // Position and rank may be 0 but not negative, while the value below may use the whole
        // signed 32-bit range.
        Result<std::int64_t> position = Whole(item, "position", 0, I32_MAX);
        SERVICE_RETURN_IF_FAILED(position);
        Result<std::int64_t> rank = Whole(item, "rank", 0, I32_MAX);
        SERVICE_RETURN_IF_FAILED(rank);
        Result<std::string> player = Text(item, "playerId");
        SERVICE_RETURN_IF_FAILED(player);
        Result<std::int64_t> value = Whole(item, "value", I32_MIN, I32_MAX);
        SERVICE_RETURN_IF_FAILED(value);
        // Filled by position: the order must match the fields of StatisticEntry. Position and rank
        // share a type, so swapping them would still compile.
        entries.push_back({static_cast<std::int32_t>(position.Value()),
                           static_cast<std::int32_t>(rank.Value()), player.Value(),
                           static_cast<std::int32_t>(value.Value())});
    }
    return entries;
}

std::string WriteReceipt(const UploadReceipt& receipt) {
    return Dump(Json{{"rank", receipt.Rank},
                     {"uploadedAt", receipt.UploadedAt},
                     {"userName", receipt.UserName}});
}

Result<UploadReceipt> ReadReceipt(std::string_view body) {
    Result<Json> json = ParseObject(body, "upload reply");
    SERVICE_RETURN_IF_FAILED(json);
    Result<std::int64_t> rank = Whole(json.Value(), "rank", 0, I32_MAX);
    SERVICE_RETURN_IF_FAILED(rank);
    // The low bound is 0 because the time ends up unsigned: -1 would become 18446744073709551615
    // in the cast below. The upper bound is the signed maximum, the most Whole can return.
    Result<std::int64_t> uploaded = Whole(json.Value(), "uploadedAt", 0, I64_MAX);
    SERVICE_RETURN_IF_FAILED(uploaded);
    Result<std::string> name = Text(json.Value(), "userName", false);
    SERVICE_RETURN_IF_FAILED(name);
    return UploadReceipt{static_cast<std::int32_t>(rank.Value()),
                         static_cast<std::uint64_t>(uploaded.Value()), name.Value()};
}

std::string WriteEntries(const std::vector<LeaderboardEntry>& entries) {
    Json list = Json::array();
    for (const LeaderboardEntry& entry : entries) {
        list.push_back({{"userName", entry.UserName},
                        {"score", entry.Score},
                        {"uploadedAt", entry.UploadedAt},
                        {"extra", entry.Extra},
                        {"rank", entry.Rank},
                        {"isMine", entry.IsMine}});
    }
    return Dump(Json{{"entries", list}});
}

// One malformed entry fails the whole list, so a caller does not get a page with silent gaps. Only
// 'extra' and 'isMine' may be missing, and then read as an empty text and false.
Result<std::vector<LeaderboardEntry>> ReadEntries(std::string_view body) {
    Result<Json> json = ParseObject(body, "entries reply");
    SERVICE_RETURN_IF_FAILED(json);
    Result<const Json*> list = Member(json.Value(), "entries", Json::value_t::array, "a list");
    SERVICE_RETURN_IF_FAILED(list);
    std::vector<LeaderboardEntry> entries;
    for (const Json& item : *list.Value()) {
        if (!item.is_object()) {
            return Bad("every entry must be an object");
        }
        Result<std::string> name = Text(item, "userName");
        SERVICE_RETURN_IF_FAILED(name);
        Result<std::int64_t> score = Whole(item, "score", I32_MIN, I32_MAX);
        SERVICE_RETURN_IF_FAILED(score);
        Result<std::int64_t> uploaded = Whole(item, "uploadedAt", 0, I64_MAX);
        SERVICE_RETURN_IF_FAILED(uploaded);
        Result<std::string> extra = Text(item, "extra", false);
        SERVICE_RETURN_IF_FAILED(extra);
        Result<std::int64_t> rank = Whole(item, "rank", 0, I32_MAX);
        SERVICE_RETURN_IF_FAILED(rank);
        Result<bool> mine = Flag(item, "isMine", false);
        SERVICE_RETURN_IF_FAILED(mine);
        // Also filled by position, in the same order in which WriteEntries names the fields.
        entries.push_back({name.Value(), static_cast<std::int32_t>(score.Value()),
                           static_cast<std::uint64_t>(uploaded.Value()), extra.Value(),
                           static_cast<std::int32_t>(rank.Value()), mine.Value()});
    }
    return entries;
}

// Parses decimal digits with an optional minus sign, independent of locale. from_chars skips no
// spaces and takes no plus sign, so " 5" and "+5" are refused. Tighter limits, such as no negative
// positions, are left to the caller.
Result<std::int32_t> ReadQueryNumber(std::string_view name, std::string_view text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, problem] = std::from_chars(text.data(), end, value);
    // stop != end catches trailing characters: "12x" parses as 12 but stops at the x. Numbers
    // beyond 64 bits set `problem`, while 3000000000 parses well and fails only against I32_MAX.
    if (text.empty() || problem != std::errc() || stop != end || value < I32_MIN ||
        value > I32_MAX) {
        return Bad("the query parameter '" + std::string(name) + "' must be a whole number");
    }
    return static_cast<std::int32_t>(value);
}

} // namespace service::wire
