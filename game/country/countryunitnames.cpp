// The names of the country's new armies, navies, regiments and ships.
#include "game/country/country.h"

#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "game/definitions/culture.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/localise.h"
#include "game/definitions/unitcounters.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/military/unit.h"

#include <algorithm>

namespace
{
// Synchronisation trace numbers of the draws.
constexpr int32_t kMercenaryNameDraw = 33;
constexpr int32_t kShipNameDraw = 11;
// A country draws at most this many ship names at random.
constexpr int32_t kShipNameTries = 10;

// The numbered text of the key: "NUM" is the number's text, "ORDER" its
// ordinal suffix, then the variables given.
std::string NumberedName(const std::string& key, int32_t number, const char* variable, const std::string& value)
{
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, key);
    // A number shows as it is unless a table gives it a text.
    const std::string digits = std::to_string(number);
    text.AddVariable("NUM", HasText(digits) ? Localise(digits) : digits);
    text.AddVariable("ORDER", Localise(CCountry::GetOrdinalSuffixKey(number)));
    if (variable != nullptr)
        text.AddVariable(variable, value);
    return text.GetString(GetSettings().GetTextFormat());
}

// Tries numbers 1, 2, ... until `accept` takes a name. A text that ignores
// the number (a missing key) would never change: after `bound` numbers the
// last name is taken, with one log line.
template <typename Make, typename Accept>
std::string FirstFreeNumberedName(int32_t bound, Make make, Accept accept)
{
    std::string name;
    for (int32_t number = 1; number <= bound; ++number) {
        name = make(number);
        if (accept(name))
            return name;
    }
    TARN_LOG(LOG_ERROR) << "No free name after " << bound << " numbers; '" << name << "' is used again\n";
    return name;
}
} // namespace

const char* CCountry::GetOrdinalSuffixKey(int32_t number)
{
    static constexpr const char* SUFFIXES[10] = {"TH", "ST", "ND", "RD", "TH", "TH", "TH", "TH", "TH", "TH"};
    if (number >= 11 && number <= 13)
        return "TH";
    const int32_t last = number % 10;
    return SUFFIXES[last < 0 ? -last : last];
}

std::string CCountry::GenerateUnitName(bool navy) const
{
    const std::string key =
        std::string(navy ? "NAVY_NAME_" : "ARMY_NAME_") + m_primaryCulture->GetCultureGroup().GetName();
    return FirstFreeNumberedName(
        m_units.GetCount() + 1, [&](int32_t number) { return NumberedName(key, number, nullptr, ""); },
        [&](const std::string& name) { return !IsUnitNameUsed(name); });
}

std::string CCountry::GenerateRegimentName(const CSubunitType& type, const CProvince& home, bool mercenaryStyle) const
{
    if (type.IsShip()) {
        const std::vector<std::string>& names = GetShipNames();
        const auto free = [&](const std::string& name) { return !IsNavalRegimentNameUsed(name); };
        const int32_t tries = std::min(kShipNameTries, static_cast<int32_t>(names.size()));
        for (int32_t i = 0; i < tries; ++i) {
            const uint32_t draw = static_cast<uint32_t>(Random(kShipNameDraw));
            const std::string& name = names[draw % names.size()];
            if (free(name))
                return name;
        }
        if (const auto found = std::find_if(names.begin(), names.end(), free); found != names.end())
            return *found;
        for (const int32_t id : m_ownedProvinces)
            if (const CProvince* province = FindProvince(id); province != nullptr && free(province->GetName()))
                return province->GetName();
        return type.GetName();
    }

    if (mercenaryStyle)
        Random(kMercenaryNameDraw); // keeps every machine's generator in step
    int32_t regiments = static_cast<int32_t>(m_regimentNames.size());
    for (const CUnit* unit : m_units)
        regiments += unit->IsArmy() ? unit->GetSubunitCount() : 0;
    const std::string key = "REGIMENT_NAME_" + m_primaryCulture->GetCultureGroup().GetName();
    return FirstFreeNumberedName(
        regiments + 1,
        [&](int32_t number) {
            return mercenaryStyle ? NumberedName("MERCENARY_NAME", number, "TYPE", GetUnitTypeName(type))
                                  : NumberedName(key, number, "HOME", home.GetName());
        },
        [&](const std::string& name) {
            return name == "REGIMENT_NAME" || name.empty() || name == "aa" || !IsLandRegimentNameUsed(name);
        });
}

std::unique_ptr<CSubunit> CCountry::CreateSubunit(const CProvince& home, const CSubunitType& type, bool mercenary)
{
    auto subunit = MakeSubunit(type, CId(CSubunit::ID_TYPE, static_cast<uint32_t>(TakeSubunitNumber())));
    subunit->SetName(GenerateRegimentName(type, home, false));
    subunit->SetType(&type);
    subunit->SetHome(home.GetId());
    subunit->SetMercenary(mercenary);
    subunit->SetMorale(GetLandMorale());
    m_regimentNames.push_back(subunit->GetName());
    return subunit;
}
