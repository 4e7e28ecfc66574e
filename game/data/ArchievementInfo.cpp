/*
 * Maps achievement identifiers to their names and back, from one constant table. NameOf uses the
 * identifier's number as an index, while FromName searches by text, so only the first depends on
 * the table's order. The numbers must run without gaps from 0 (None) to COUNT.
 */
#include "game/data/ArchievementInfo.h"

namespace game {
namespace {

using E = ArchievementInfo::EID;

struct Named {
    E Id;
    std::string_view Name;
};

// Row n must hold the identifier with number n. COUNT fixes the size: an extra row does not
// compile, but a left-out one leaves an empty name at the end.
constexpr std::array<Named, ArchievementInfo::COUNT + 1> NAMES{{
    {E::None, "None"},
    {E::YouseiClassKarakasa, "YouseiClassKarakasa"},
    {E::KarakasaClassKarakasa, "KarakasaClassKarakasa"},
    {E::OniClassKarakasa, "OniClassKarakasa"},
    {E::IdolClassKarakasa, "IdolClassKarakasa"},
    {E::FullNanoka, "FullNanoka"},
    {E::ShyKedama, "ShyKedama"},
    {E::EternallyCastrelNosferatu, "EternallyCastrelNosferatu"},
    {E::Urameshiya, "Urameshiya"},
    {E::BorrowedCandies, "BorrowedCandies"},
    {E::ProRaccoonIdentifier, "ProRaccoonIdentifier"},
    {E::DeliveryComplete, "DeliveryComplete"},
    {E::DownTheHatch, "DownTheHatch"},
    {E::YumYumYummy, "YumYumYummy"},
    {E::VictoryOfTheHargrimAlliance, "VictoryOfTheHargrimAlliance"},
    {E::OniForUmbrellaYoukai, "OniForUmbrellaYoukai"},
    {E::ImYourDestruction, "ImYourDestruction"},
    {E::TinyLittleWorkers, "TinyLittleWorkers"},
    {E::YouDidAGoodJob, "YouDidAGoodJob"},
    {E::BeQuiet, "BeQuiet"},
    {E::JiangshiExtermination, "JiangshiExtermination"},
    {E::MikoExtermination, "MikoExtermination"},
    {E::MoreMoreMoreMore, "MoreMoreMoreMore"},
}};

} // namespace

const std::array<ArchievementInfo::EID, ArchievementInfo::COUNT>& ArchievementInfo::All() {
    static const std::array<EID, COUNT> all = [] {
        std::array<EID, COUNT> ids{};
        for (int i = 0; i < COUNT; ++i) {
            // Index 0 holds number 1 and index 21 holds number 22, so None is left out.
            ids[static_cast<size_t>(i)] = static_cast<EID>(i + 1);
        }
        return ids;
    }();
    return all;
}

std::string_view ArchievementInfo::NameOf(EID eID) {
    const auto value = static_cast<std::int32_t>(eID);
    // An enum can hold any cast number: -1 or 23 gives an empty name here instead of a read
    // outside the table.
    if (value < 0 || value > COUNT) {
        return {};
    }
    return NAMES[static_cast<size_t>(value)].Name;
}

std::optional<ArchievementInfo::EID> ArchievementInfo::FromName(std::string_view name) {
    for (const Named& named : NAMES) {
        if (named.Name == name) {
            return named.Id;
        }
    }
    return std::nullopt;
}

} // namespace game
