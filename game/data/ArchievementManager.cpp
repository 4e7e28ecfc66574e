/*
 * Loads the achievement catalogue from asset files and answers lookups in it. Initialize lists the
 * folder, reads each file and hands the text to ReadArchievementInfo, which yields either a
 * complete entry or an error. A bad file costs only its own entry. The class's methods share the
 * one Catalog behind TheCatalog(); lookups do not load it, so before Initialize they find nothing.
 */
#include "game/data/ArchievementManager.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/storage/FileIO.h"

#include <nlohmann/json.hpp>

namespace game {
namespace {

// Entry files are a few hundred bytes; anything far larger is not one.
constexpr std::size_t MAX_ENTRY_BYTES = 64 * 1024;

struct Catalog {
    bool IsInitialized = false;
    std::map<ArchievementInfo::EID, ArchievementInfo> Dict;
};

Catalog& TheCatalog() {
    // Built on the first call, so it is ready whatever the order in which other statics are set
    // up.
    static Catalog catalog;
    return catalog;
}

bool ReadString(const nlohmann::json& object, const char* member, std::string& out) {
    const auto found = object.find(member);
    if (found == object.end() || !found->is_string()) {
        return false;
    }
    out = found->get<std::string>();
    return true;
}

// On failure out may already hold the table, so the caller must drop it, as ReadArchievementInfo
// does by returning only an error.
bool ReadLocalized(const nlohmann::json& object, const char* member, engine::LocalizedString& out) {
    const auto found = object.find(member);
    return found != object.end() && found->is_object() && ReadString(*found, "table", out.Table) &&
           ReadString(*found, "key", out.Key) && !out.IsEmpty();
}

} // namespace

ArchievementInfoResult ReadArchievementInfo(std::string_view text, const std::string& assetName) {
    auto fail = [&](const std::string& what) {
        return ArchievementInfoResult{std::nullopt, assetName + ": " + what};
    };
    if (text.size() > MAX_ENTRY_BYTES) {
        return fail("is larger than an achievement entry can be");
    }
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(text, nullptr, false);
    } catch (const std::exception&) {
        // An exception ends in the same discarded value as a syntax error, which leaves one test
        // for both.
        root = nlohmann::json::value_t::discarded;
    }
    if (root.is_discarded() || !root.is_object()) {
        return fail("is not a JSON object");
    }
    ArchievementInfo info;
    info.AssetName = assetName;
    std::string name;
    if (!ReadString(root, "eID", name)) {
        return fail("\"eID\" must be the achievement's name, such as \"ShyKedama\"");
    }
    const std::optional<ArchievementInfo::EID> id = ArchievementInfo::FromName(name);
    // "None" is in the name table, so FromName finds it and it needs its own refusal.
    if (!id || *id == ArchievementInfo::EID::None) {
        return fail("\"eID\" \"" + name + "\" is not an achievement");
    }
    info.eID = *id;
    // A missing picture leaves the name empty and is accepted; one that is present but not a
    // string is an error.
    if (root.contains("Sprite") && !ReadString(root, "Sprite", info.Sprite)) {
        return fail("\"Sprite\" must be a sprite asset name");
    }
    if (!ReadLocalized(root, "Title", info.Title)) {
        return fail("\"Title\" must be {\"table\": ..., \"key\": ...}");
    }
    if (!ReadLocalized(root, "Description", info.Description)) {
        return fail("\"Description\" must be {\"table\": ..., \"key\": ...}");
    }
    return {std::move(info), {}};
}

void ArchievementManager::Initialize() {
    Catalog& catalog = TheCatalog();
    if (catalog.IsInitialized) {
        return;
    }
    // Set before the loading, so files that fail are not tried again by a later call; that takes a
    // Reset first.
    catalog.IsInitialized = true;
    catalog.Dict.clear();
    for (const engine::Resources::Found& asset :
         engine::Resources::List(RESOURCE_FOLDER, ".json")) {
        // One byte above the accepted size: a text that comes back with 65537 bytes is refused
        // below, not taken for a whole entry.
        const engine::ReadResult file = engine::ReadTextFile(asset.Path, MAX_ENTRY_BYTES + 1);
        if (!file.IsOk()) {
            engine::Log::Failure(asset.Name + ": " + file.Error);
            continue;
        }
        ArchievementInfoResult entry = ReadArchievementInfo(file.Text, asset.Name);
        if (!entry.Info) {
            engine::Log::Failure(entry.Error);
            continue;
        }
        const ArchievementInfo::EID id = entry.Info->eID;
        // emplace would keep the first entry too, but without the message.
        if (catalog.Dict.contains(id)) {
            engine::Log::Failure(asset.Name + " has duplicate ID " +
                                 std::string(ArchievementInfo::NameOf(id)) + "!");
            continue;
        }
        catalog.Dict.emplace(id, std::move(*entry.Info));
    }
}

bool ArchievementManager::IsInitialized() {
    return TheCatalog().IsInitialized;
}

const std::map<ArchievementInfo::EID, ArchievementInfo>& ArchievementManager::ArchievementDict() {
    return TheCatalog().Dict;
}

const ArchievementInfo* ArchievementManager::Find(ArchievementInfo::EID eID) {
    const auto& dict = TheCatalog().Dict;
    const auto found = dict.find(eID);
    // The pointer leads into the map itself, so it must not be used after Reset.
    return found == dict.end() ? nullptr : &found->second;
}

void ArchievementManager::Reset() {
    TheCatalog() = Catalog{};
}

} // namespace game
