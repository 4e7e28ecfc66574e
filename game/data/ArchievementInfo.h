#pragma once
// The achievements by identifier.

#include <cstdint>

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
};

} // namespace game
