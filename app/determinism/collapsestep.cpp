// The determinism step of the game start and of countries that break up,
// split and are annexed.
#include "app/determinism/workloadtools.h"

#include "engine/platform/random.h"
#include "engine/platform/system.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/territory.h"
#include "game/definitions/invention.h"
#include "game/definitions/technology.h"
#include "game/definitions/technologydatabase.h"
#include "game/map/province.h"
#include "game/military/unit.h"
#include "game/military/war.h"

#include <memory>
#include <stdexcept>

namespace
{
void AddText(CDigest& digest, const std::string& text)
{
    digest.Add(text.data(), text.size());
}

// The order of the units and of their subunits is part of the result: the same forces raised in
// another order give another digest. Strength and morale are left out, so this shows which units
// exist, what they are made of and where they stand.
void AddUnits(CDigest& digest, const CCountry& country)
{
    for (const CUnit* unit : country.GetUnits()) {
        AddText(digest, unit->GetName());
        digest.AddInt(unit->GetLocation());
        digest.AddInt(unit->GetId().GetNumber());
        for (const auto& subunit : unit->GetSubunits()) {
            AddText(digest, subunit->GetName());
            AddText(digest, subunit->GetType()->GetName());
            digest.AddInt(subunit->GetHome());
        }
    }
}
// What the game start set beside the forces: money, manpower, stability and
// war exhaustion, the technology, the inventions and the opinions.
void AddStart(CDigest& digest, const CCountry& country)
{
    // Fixed-point values go in as whole thousandths, so 1.5 enters as 1500 and no rounding can
    // hide a small difference.
    for (const CFixedPoint value : {country.GetManpower(), country.GetTreasury(), country.GetStability(),
                                    country.GetWarExhaustion()})
        digest.AddInt(value.GetThousandths());
    const CTechnologyDatabase& technologies = GetTechnologyDatabase();
    for (int32_t index = 0; index < technologies.GetTechnologyCount(); ++index) {
        const CTechnology& technology = *technologies.GetTechnologyByIndex(index);
        digest.AddInt(country.GetTechnology().GetLevel(technology));
        digest.AddInt(country.GetTechnology().GetProgress(technology).GetThousandths());
    }
    // The list number is folded into the value, so an invention that moves to another list changes
    // the digest: index 7 enters as 7 from list 0 and as 2007 from list 2. This keeps the lists
    // apart while indices stay below 1000.
    for (int32_t list = 0; list < CCountry::INVENTION_LIST_COUNT; ++list)
        for (const CInvention* invention : country.GetInventions(list))
            digest.AddInt(invention->GetIndex() + list * 1000);
    for (int32_t other = 0; other < country.GetRelationCount(); ++other)
        digest.AddInt(country.GetRelation(other).GetValue().GetThousandths());
}
} // namespace

void SampleStartAndAnnexation(SWorkloadContext& context)
{
    const CSampleWorld world(context, "collapse");
    const CMap& map = world.GetMap();
    CWorkloadGame game;
    // The count is set to zero with the seed, before anything below can draw, so the total added
    // at the end counts from this point.
    GetSystem()->SetRandomSeed(71);
    GetSystem()->SetRandomCount(0);
    SeedGlobalRandom();
    FurnishSampleProvinces(map);
    BuildTerritories();

    const CCountryDatabase& countries = GetCountryDatabase();
    // Index 0 is passed over here and in the second pass below.
    for (int32_t index = 1; index < countries.GetCount(); ++index) {
        CCountry& country = *countries.GetCountry(index);
        country.GetTechnology().RebuildAllowed();
        country.Refresh();
        country.RecalculateModifier();
        country.RecalculateMaxManpower();
        // The derived values above are worked out before the country's start is set up. The digest
        // then takes each country straight after its own start, so an effect that a later country
        // has on an earlier one shows only in the second pass.
        country.InitGameStart();
        AddUnits(context.digest, country);
        AddStart(context.digest, country);
    }

    const auto tag = [&](const char* letters) { return countries.FindTag(letters); };
    const auto country = [&](const char* letters) -> CCountry& { return *tag(letters).GetCountry(); };
    // The list of active wars owns the new war, and the reference is only used to fill it. The
    // name is made last, when both sides are in.
    const auto war = [&](const char* attacker, const char* defender) {
        CWar& made = GetActiveWars().Add(std::make_unique<CWar>());
        made.AddAttacker(tag(attacker));
        made.AddDefender(tag(defender));
        made.MakeName(false, true);
    };
    // ALD and EAS each stand in two wars, once as attacker and once as defender, while WES is in
    // none until ALD's wars are extended to it.
    war("ALD", "EAS");
    war("NOR", "ALD");
    war("EAS", "RED");
    country("ALD").ChangeRelation(tag("WES"), CFixedPoint::FromThousandths(45500));
    country("ALD").ExtendWarsTo(tag("WES"));
    // RED is broken up and refreshed before NOR annexes it, so that annexation works on what the
    // break-up left.
    country("RED").OnCountryBroken();
    country("RED").Refresh();
    country("ALD").Annex(tag("EAS"));
    country("NOR").Annex(tag("RED"));

    CDigest& digest = context.digest;
    for (int32_t id = 1; id < map.GetProvinceCount(); ++id) {
        digest.AddInt(map.GetProvince(id)->GetOwner().GetIndex());
        digest.AddInt(map.GetProvince(id)->GetController().GetIndex());
    }
    // The second pass also visits the annexed countries, whose entries must still exist in the
    // database.
    for (int32_t index = 1; index < countries.GetCount(); ++index) {
        const CCountry& held = *countries.GetCountry(index);
        AddUnits(digest, held);
        digest.AddInt(held.GetBadboy().GetThousandths());
        for (int32_t other = 0; other < held.GetRelationCount(); ++other) {
            digest.AddInt(held.GetRelation(other).GetValue().GetThousandths());
            digest.AddInt(held.GetRelation(other).IsAtWar() ? 1 : 0);
        }
    }
    for (const auto& fought : GetActiveWars().GetWars()) {
        AddText(digest, fought->GetName());
        for (const CCountryTag& side : fought->GetAttackers())
            digest.AddInt(side.GetIndex());
        // The offset tells the sides apart: a country of index 3 enters as 3 when it attacks and
        // as 103 when it defends.
        for (const CCountryTag& side : fought->GetDefenders())
            digest.AddInt(side.GetIndex() + 100);
    }
    digest.AddInt(GetSystem()->GetRandomCount());
    // NOR is not checked, because only ALD is required to hold units at the end.
    if (!country("EAS").GetUnits().IsEmpty() || !country("RED").GetUnits().IsEmpty() ||
        country("ALD").GetUnits().IsEmpty())
        throw std::runtime_error("an annexed country kept its units, or the annexer had none");
    // The wars are cleared while the game and the world still stand; those two locals go at the
    // closing brace, the game first.
    GetActiveWars().Clear();
}
