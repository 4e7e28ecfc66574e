#pragma once
// The achievements: their identifiers and one catalogue entry (an asset file in the game's
// resource folder "Archievements/", see ArchievementCatalog.h).

#include "engine/localization/LocalizedString.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {

struct ArchievementInfo {
    enum class EID : std::int32_t {
        None = 0,
        YouseiClassKarakasa = 1,
        KarakasaClassKarakasa = 2,
        OniClassKarakasa = 3,
        IdolClassKarakasa = 4,
        FullNanoka = 5,
        ShyKedama = 6,
        EternallyCastrelNosferatu = 7,
        Urameshiya = 8,
        BorrowedCandies = 9,
        ProRaccoonIdentifier = 10,
        DeliveryComplete = 11,
        DownTheHatch = 12,
        YumYumYummy = 13,
        VictoryOfTheHargrimAlliance = 14,
        OniForUmbrellaYoukai = 15,
        ImYourDestruction = 16,
        TinyLittleWorkers = 17,
        YouDidAGoodJob = 18,
        BeQuiet = 19,
        JiangshiExtermination = 20,
        MikoExtermination = 21,
        MoreMoreMoreMore = 22,
    };
    static constexpr int COUNT = 22;

    // The identifier.
    EID eID = EID::None;
    // The picture: a sprite asset ("art/archievements/sheet.json#ShyKedama"); may be empty.
    std::string Sprite;
    // The title and the description, resolved by the localization service.
    engine::LocalizedString Title;
    engine::LocalizedString Description;
    // The asset it was read from ("Archievements/ShyKedama.json"), for messages.
    std::string AssetName;

    // The 22 achievements, 1 to 22.
    static const std::array<EID, COUNT>& All();
    // The identifier's name as the program spells it ("ShyKedama", "None"); empty for a
    // value outside the enumeration.
    static std::string_view NameOf(EID eID);
    // The identifier of that exact name ("None" included); nothing for any other text.
    static std::optional<EID> FromName(std::string_view name);
};

} // namespace game
