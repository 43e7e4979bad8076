// A new game on the sample world from a fixed seed in which barbarians rise
// and are beaten, the pirates' ship types are chosen, a civil-war faction
// wins and takes over its parent's tag, and the religions' shares move.
#include "app/determinism/workloadtools.h"

#include "engine/platform/system.h"
#include "game/character/character.h"
#include "game/character/family.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/definitions/religion.h"
#include "game/map/province.h"
#include "game/military/combatmanager.h"
#include "game/military/horde.h"
#include "game/military/hordes.h"
#include "game/military/subunittype.h"
#include "game/military/unit.h"
#include "game/state/gamestate.h"
#include "game/state/headlessgame.h"

#include <stdexcept>
#include <vector>

namespace
{
constexpr int32_t kSteppe = 13;

// Takes the pirates' orders into the digest instead of posting them.
class CDigestedOrders final : public CWorldOrderPoster
{
public:
    explicit CDigestedOrders(CDigest& digest) : m_digest(digest) {}
    void PostMoveOrder(const CUnit& unit, const CProvince& target) override
    {
        m_digest.AddInt(unit.GetId().GetNumber());
        m_digest.AddInt(target.GetId());
    }
    void PostBuildUnit(const CCountryTag& country, const CSubunitType& type, const CProvince& province,
                       bool mercenary) override
    {
        m_digest.AddInt(country.GetIndex());
        m_digest.Add(type.GetName().data(), type.GetName().size());
        m_digest.AddInt(province.GetId());
        m_digest.AddInt(mercenary ? 1 : 0);
    }

private:
    CDigest& m_digest;
};

// The draws, each country by index with its tag, treasury and ruler, every
// province's owner and controller, and each religion's share.
void AddGame(CDigest& digest, const CMap& map)
{
    digest.AddInt(GetSystem()->GetRandomCount());
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t index = 0; index < countries.GetCount(); ++index) {
        const CCountry& country = *countries.GetCountry(index);
        digest.Add(country.GetTag().GetLetters().data(), country.GetTag().GetLetters().size());
        digest.AddInt(country.GetTreasury().GetThousandths());
        digest.AddInt(country.GetMonarch().GetId().GetNumber());
        digest.AddInt(country.GetOwnedProvinces().GetCount());
    }
    for (int32_t id = 1; id < map.GetProvinceCount(); ++id) {
        const CProvince& province = *map.GetProvince(id);
        digest.AddInt(province.GetOwner().GetIndex());
        digest.AddInt(province.GetController().GetIndex());
        digest.AddInt(province.GetMercenary().GetThousandths());
    }
    const CReligionDatabase& religions = GetReligionDatabase();
    for (int32_t index = 0; index < religions.GetReligionCount(); ++index)
        digest.AddInt(religions.GetReligionByIndex(index).GetShare().GetThousandths());
}
} // namespace

void SampleCivilWarAndBarbarians(SWorkloadContext& context)
{
    const CSampleWorld world(context, "civil war");
    const CMap& map = world.GetMap();
    SetSystem(std::make_unique<CWinSystem>());
    StartHeadlessGame(GetDefines().GetStartDate(), 6060);
    CGameState& game = *GetGameState();
    for (int32_t day = 0; day < 40; ++day)
        game.AdvanceDay();
    AddGame(context.digest, map);

    // The pirates' ship for every sea zone.
    CDigestedOrders orders(context.digest);
    game.SetWorldOrderPoster(&orders);
    for (int32_t id = 1; id < game.GetProvinceCount(); ++id)
        if (!game.GetProvince(id)->IsLand())
            game.SpawnPirateShip(game.GetProvince(id));
    game.SetWorldOrderPoster(nullptr);

    // A horde rises in the steppe, a rebel army once no tag is free, and
    // Aldmoor's ruler beats the horde.
    CProvince& steppe = *game.GetProvince(kSteppe);
    steppe.SetBarbarianPower(CFixedPoint::FromThousandths(9000));
    game.SpawnHordeOrArmy(&steppe, CFixedPoint());
    game.SpawnHordeOrArmy(game.GetProvince(12), CFixedPoint());
    if (game.GetHordes()->GetHordes().empty())
        throw std::runtime_error("no horde rose in the steppe");
    CHorde& horde = *game.GetHordes()->GetHordes().back();
    horde.AddTreasury(CFixedPoint::FromThousandths(75000));
    CCountry& aldmoor = *GetCountryDatabase().FindTag("ALD").GetCountry();
    game.DefeatHorde(aldmoor.GetMonarch().Get<CCharacter>(), &horde);
    AddGame(context.digest, map);

    // Westmere rises as Northreach's faction and takes all of its land: the
    // day's civil-war pass gives it the victory and Northreach's tag.
    const CCountryTag parent = GetCountryDatabase().FindTag("NOR");
    const CCountryTag faction = GetCountryDatabase().FindTag("WES");
    parent.GetCountry()->SetCivilWarOpponent(faction);
    faction.GetCountry()->SetCivilWarOpponent(parent);
    faction.GetCountry()->SetCivilWarFaction(true);
    CCountry* old = parent.GetCountry();
    for (const int32_t id : std::vector<int32_t>(old->GetOwnedProvinces().begin(), old->GetOwnedProvinces().end()))
        game.GetProvince(id)->ChangeOwner(faction, game.GetDate(), false, true);
    game.AdvanceDay();
    if (parent.GetCountry() == old)
        throw std::runtime_error("the faction did not take over the old tag");
    AddGame(context.digest, map);

    for (int32_t day = 0; day < 365; ++day)
        game.AdvanceDay();
    AddGame(context.digest, map);
    DestroyGameState();
    CCombatManager::Destroy();
    CFamilyDatabase::Destroy();
    DeleteSystem();
}
