// Barbarian hordes pillaging a province they took or stand in: loot, burned
// colonies, plunder and burned buildings, warriors raised and culture
// turned, with the owner told when he is the player.
#include "engine/platform/audio/sound.h"
#include "engine/platform/localisation.h"
#include "engine/platform/random.h"
#include "engine/platform/strings.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/building.h"
#include "game/definitions/countrytagfinder.h"
#include "game/definitions/culture.h"
#include "game/definitions/defines.h"
#include "game/definitions/fixedpointmath.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/religion.h"
#include "game/state/messagehandler.h"
#include "game/map/construction.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/military/horde.h"
#include "game/military/hordes.h"

#include <algorithm>

namespace
{
// Trace numbers of the synchronised draws.
constexpr int32_t TAG_BUILDING_BURN = 60;
constexpr int32_t TAG_CULTURE_TURN = 61;

// A building burns when a draw's remainder modulo 100 is below this: one
// chance in ten for each building, walked in building order.
constexpr int32_t kBurnChancePerCent = 10;
// Country define value: the share of the loot that the horde carries off.
constexpr int32_t kLootDefine = 12;
// A colony burns with barbarian power from 1.000 and fewer people than 7.000.
constexpr int32_t kColonyPower = 1000;
constexpr int32_t kColonyPopulation = 7000;
// Civilization from 50.000 keeps a horde from plundering.
constexpr int32_t kCivilizedHorde = 50000;
// Warriors rise only above this barbarian power.
constexpr int32_t kWarriorPower = 2000;

std::string Localised(const CInternationalizedText& text)
{
    return text.GetString(GetSettings().GetTextFormat());
}

void PlayPillageSound()
{
    GetSoundManager().PlaySound("pillage");
}
} // namespace

void CProvince::ProcessHordes()
{
    // No hordes while no game runs.
    const CHordes* hordes = GetHordes();
    if (hordes == nullptr)
        return;
    for (CHorde* horde : hordes->FindHordesIn(*this))
        Pillage(*horde);
}

void CProvince::Pillage(CHorde& horde)
{
    const CCountryTag barbarians = FindCountryTag("BAR");
    CCountry* owner = PeekCountry(m_owner);
    const bool tellPlayer = owner != nullptr && IsPlayerCountry(m_owner);
    // The owner's variables, the messenger, the horde and the province.
    const auto post = [&](const char* type, const std::string* damage) {
        CTextVariables variables = owner->GetTextVariables();
        variables.Add("MESSENGER", Localised(GetText(TARN_SOURCE_LOCATION, "MESSAGE_HEAD_MARS")));
        variables.Add("NAME", horde.GetCountryName());
        variables.Add("PROV", m_name);
        if (damage != nullptr)
            variables.Add("DAMAGE", *damage);
        CMessageHandler::GetInstance().PostMessage(
            CMessage(type, std::move(variables), barbarians, barbarians, m_id, std::string()));
        PlayPillageSound();
    };

    if (!HasOwner()) {
        const int64_t power = m_barbarianPower.GetThousandths();
        if (&horde.GetCulture() == m_culture) {
            if (power > kWarriorPower && power < int64_t{1000} * horde.GetRegimentCount()) {
                horde.RecruitWarriors(*this);
                SetBarbarianPower(CFixedPoint::FromThousandths(1000));
            }
            return;
        }
        const int64_t size = horde.GetArmySize().GetThousandths();
        if (power < size) {
            const CFixedPoint share = DivideFixed(m_barbarianPower, horde.GetArmySize());
            const int64_t chance = int64_t{share.GetThousandths()} * 100 / 1000;
            if (Random(TAG_CULTURE_TURN) % 100 < chance) {
                SetCulture(horde.GetCulture(), true);
                SetBarbarianPower(ClampedFixedFromThousandths(power - 1000));
            }
        } else {
            horde.SufferAttrition(static_cast<int32_t>((power - size) / 1000));
        }
        return;
    }

    // Loot: the civilized wealth of the people.
    const CFixedPoint wealth = MultiplyFixed(m_civilizationValue, GetTotalPopulation());
    const CFixedPoint loot = DivideFixed(wealth, CFixedPoint::FromThousandths(100000));
    horde.AddTreasury(MultiplyFixed(GetDefines().GetCountry(kLootDefine), loot));

    if (m_barbarianPower.GetThousandths() >= kColonyPower && GetTotalPopulation().GetThousandths() < kColonyPopulation) {
        // The colony is burned down and left to its first people.
        if (tellPlayer)
            post("COLONYBURNED", nullptr);
        for (const CBuilding* building : std::vector<const CBuilding*>(m_buildings))
            if (building->IsValid())
                RemoveBuilding(*building, true);
        m_constructions.clear();
        if (owner != nullptr)
            owner->Refresh();
        const CDate today = GetToday();
        SetController(CCountryTag(), today, false);
        SetOwner(CCountryTag(), today, true, false);
        SetCulture(GetHistoricalCulture(), true);
        SetReligion(GetHistoricalReligion(), true);
        SetCivilizationValue(ClampedFixedFromThousandths(int64_t{m_civilizationValue.GetThousandths()} * 800 / 1000));
        SetBarbarianPower(ClampedFixedFromThousandths(int64_t{m_barbarianPower.GetThousandths()} + 1000));
        return;
    }

    if (!horde.ListsProvince(m_id))
        horde.AddProvince(m_id);
    const int64_t civilization = horde.GetCivilizationValue().GetThousandths();
    if (civilization >= kCivilizedHorde)
        return;
    const int64_t damage = std::max<int64_t>(horde.GetRegimentCount() * (kCivilizedHorde - civilization) / 50, 0);
    SetCivilizationValue(ClampedFixedFromThousandths(m_civilizationValue.GetThousandths() - damage));

    const CBuilding* burned = nullptr;
    for (const CBuilding* building : m_buildings) {
        if (!building->IsValid())
            continue;
        if (Random(TAG_BUILDING_BURN) % 100 < kBurnChancePerCent) {
            burned = building;
            break;
        }
    }
    if (burned != nullptr)
        RemoveBuilding(*burned, true);

    if (!tellPlayer)
        return;
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, burned != nullptr ? "BUILDING_BURNED" : "BARBARIAN_DAMAGE");
    if (burned != nullptr)
        text.AddVariable("BUILDING", burned->GetName());
    text.AddVariable("VAL", FixedPointToStringFixed(static_cast<int>(damage), 2));
    const std::string described = Localised(text);
    post("PLUNDER", &described);
}
