// A year of the sample world's relations: the furnished world with ties,
// a war, badboy and relation values spread over the whole range, drifting
// month by month as the countries' monthly update drifts them; every
// relation value of every month, and at the year's end each playable
// country's explanations, standing and offers, go into the digest.
#include "app/determinism/workloadtools.h"

#include "engine/platform/system.h"
#include "engine/script/token.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/diplomacy.h"
#include "game/country/territory.h"
#include "game/diplomacy/diplomaticactions.h"
#include "game/military/war.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
// The playable countries of the sample world.
constexpr int32_t FIRST_PLAYABLE = 4;
constexpr int32_t LAST_PLAYABLE = 8;

void AddText(CDigest& digest, const std::string& text)
{
    digest.Add(text.data(), text.size());
}

template <typename T>
void Tie(int32_t first, int32_t second)
{
    const CCountryDatabase& countries = GetCountryDatabase();
    auto relation = std::make_unique<T>();
    relation->SetParties(countries.GetTagAt(first), countries.GetTagAt(second), CDate("479.6.1"));
    relation->Apply();
    GetDiplomacy().AddRelation(std::move(relation));
}

// Each country's relation towards every country drifts by half its monthly
// change; both sides take the new value.
void DriftRelations(const CCountryDatabase& countries)
{
    for (int32_t a = 0; a < countries.GetCount(); ++a) {
        CCountry& country = *countries.GetCountry(a);
        for (int32_t b = 0; b < countries.GetCount(); ++b) {
            const CCountryTag other = countries.GetTagAt(b);
            const int32_t half = country.GetMonthlyRelationChange(other).GetThousandths() / 2;
            const int32_t value = country.GetRelation(b).GetValue().GetThousandths() + half;
            country.GetRelation(b).SetValue(CFixedPoint::FromThousandths(value));
            countries.GetCountry(b)->GetRelation(a).SetValue(CFixedPoint::FromThousandths(value));
        }
        for (int32_t b = 0; b < countries.GetCount(); ++b)
            country.GetRelation(b).RemoveExpiredRelations();
    }
}

void RunRelationYear(SWorkloadContext& context)
{
    const CSampleWorld world(context, "relations");
    const CMap& map = world.GetMap();
    FurnishSampleProvinces(map);
    CWorkloadGame game;
    BuildTerritories();
    const CCountryDatabase& countries = GetCountryDatabase();
    CDigest& digest = context.digest;
    {
        Tie<CAllianceRelation>(4, 5);
        Tie<CTributeRelation>(7, 6);
        Tie<CRoyalMarriageRelation>(5, 8);
        Tie<CGuaranteeRelation>(8, 4);
        Tie<CWarningRelation>(6, 4);
        countries.GetCountry(6)->GetRelation(5).SetMilitaryAccess(true);
        CWar war;
        war.AddAttacker(countries.GetTagAt(7));
        war.AddDefender(countries.GetTagAt(4));
        for (int32_t a = 0; a < countries.GetCount(); ++a) {
            CCountry& country = *countries.GetCountry(a);
            country.SetBadboy(CFixedPoint::FromThousandths(a * 2500));
            for (int32_t b = 0; b < countries.GetCount(); ++b)
                country.GetRelation(b).SetValue(CFixedPoint::FromThousandths(((a * 37 + b * 11) % 251 - 100) * 1000));
            country.UpdateSubjectStatus();
            country.Refresh();
        }
        for (int32_t month = 2; month <= 13; ++month) {
            game->SetDate(CDate(std::to_string(480 + month / 13) + "." + std::to_string((month - 1) % 12 + 1) + ".1"));
            DriftRelations(countries);
            for (int32_t a = 0; a < countries.GetCount(); ++a)
                for (int32_t b = 0; b < countries.GetCount(); ++b)
                    digest.AddInt(countries.GetCountry(a)->GetRelation(b).GetValue().GetThousandths());
        }
        for (int32_t a = FIRST_PLAYABLE; a <= LAST_PLAYABLE; ++a) {
            const CCountry& country = *countries.GetCountry(a);
            AddText(digest, country.GetDiplomaticStatusText());
            for (int32_t b = FIRST_PLAYABLE; b <= LAST_PLAYABLE; ++b) {
                AddText(digest, country.GetRelationChangeText(countries.GetTagAt(b)));
                std::vector<std::unique_ptr<CDiplomaticAction>> offers;
                country.GetDiplomaticActions(offers, countries.GetTagAt(b), nullptr);
                for (const auto& action : offers) {
                    AddText(digest, GetTokenText(action->GetSaveKeyword()));
                    digest.AddInt(action->GetValue() ? 1 : 0);
                }
            }
        }
    }
    GetDiplomacy().DeleteRelations();
    g_diplomacy.Destroy();
}
} // namespace

void SampleRelationYear(SWorkloadContext& context)
{
    // The system object lists the localisation tables, so that the texts
    // digested are the sample's own.
    SetSystem(std::make_unique<CWinSystem>());
    RunRelationYear(context);
    DeleteSystem();
}
