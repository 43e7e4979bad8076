/*
 * Owns the hordes of the running game and gives them their shared day, their lookups, their save
 * blocks and their country names. All hordes move first; only then are those flagged as dissolved
 * wound up and erased. A search for a single horde walks the list in the order the hordes joined
 * it, so the earliest match wins. The name table is sized once from the country database, so the
 * countries must be loaded before this object is made.
 */
#include "game/military/hordes.h"

#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/culture.h"
#include "game/definitions/localise.h"
#include "game/map/province.h"
#include "game/military/unit.h"
#include "game/military/unitrules.h"

#include <algorithm>

namespace
{
// Set by the constructor and cleared by the destructor, never owned here; a second object would
// take the first one's place.
CHordes* g_hordes = nullptr;

// Trace number of the draw of a barbarian name.
constexpr int32_t TAG_BARBARIAN_NAME = 40;
// The key of a country without a barbarian name.
const std::string NO_BARBARIAN_NAME = "x";

} // namespace

CHordes* GetHordes()
{
    return g_hordes;
}

CHordes::CHordes()
{
    const CCountryTag barbarians = GetCountryDatabase().FindTag("BAR");
    if (barbarians.IsValid())
        m_barbarianTags.push_back(barbarians);
    // This size also limits what SetBarbarianNameKeys can restore later.
    m_barbarianNameKeys.assign(static_cast<size_t>(GetCountryDatabase().GetCount()), NO_BARBARIAN_NAME);
    g_hordes = this;
}

CHordes::~CHordes()
{
    // The hordes go while GetHordes still answers this object, so code run by their destruction
    // can still reach it.
    m_hordes.clear();
    g_hordes = nullptr;
}

CCountryTag CHordes::GetFreeBarbarianTag() const
{
    for (const CCountryTag& tag : m_barbarianTags) {
        const CCountry* country = tag.GetCountry();
        // A tag without a country object passes this test and is judged only by the hordes that
        // bear it.
        if (country != nullptr && country->Exists())
            continue;
        if (std::none_of(m_hordes.begin(), m_hordes.end(),
                         [&](const auto& horde) { return horde->GetCountryTag() == tag; }))
            return tag;
    }
    return CCountryTag();
}

CHorde& CHordes::SpawnHorde(CProvince& province, const CCountryTag& tag, CFixedPoint sizeFactor)
{
    // The horde is fully constructed before it joins the list, so lookups made during its
    // construction do not find it. The list holds pointers, so the returned reference survives
    // growth of the list and ends when DailyUpdate erases the horde.
    m_hordes.push_back(std::make_unique<CHorde>(province, tag, sizeFactor));
    return *m_hordes.back();
}

void CHordes::AddHorde(std::unique_ptr<CHorde> horde)
{
    m_hordes.push_back(std::move(horde));
}

void CHordes::DailyUpdate()
{
    // A horde's day may raise units but never hordes: the list holds still.
    for (const auto& horde : m_hordes)
        horde->DailyUpdate();
    // The flag is tested after every horde has moved, so a horde flagged during another's day
    // still has its own that day. Dissolve runs in the middle of the removal, when entries may
    // already have been shifted: it must not search or change m_hordes.
    std::erase_if(m_hordes, [](const auto& horde) {
        if (!horde->IsDissolved())
            return false;
        horde->Dissolve();
        return true;
    });
}

CHorde* CHordes::FindHorde(const CUnit& unit) const
{
    for (const auto& horde : m_hordes)
        if (horde->GetArmyRef().GetId() == unit.GetId())
            return horde.get();
    return nullptr;
}

CHorde* CHordes::FindHordeContaining(const CProvince& province) const
{
    for (const auto& horde : m_hordes)
        if (horde->HoldsProvince(province))
            return horde.get();
    return nullptr;
}

CUnit* CHordes::FindHordeArmy(const CProvince& province) const
{
    CHorde* horde = FindHordeContaining(province);
    return horde != nullptr ? horde->GetArmy() : nullptr;
}

bool CHordes::HordeHoldsProvinceOf(const CProvince& province, const CCountryTag& owner) const
{
    const CHorde* horde = FindHordeContaining(province);
    if (horde == nullptr)
        return false;
    std::vector<int32_t> held;
    // The whole list of the horde counts, not just the province asked about. If a horde lists 12
    // and 13, asking with province 12 and the owner of 13 answers true.
    horde->CollectProvincesOwnedBy(owner, held);
    return !held.empty();
}

std::vector<CHorde*> CHordes::FindHordesIn(const CProvince& province) const
{
    std::vector<CHorde*> found;
    for (const CUnit* unit : FindUnitsIn(province.GetId()))
        if (unit->GetOwner().IsBarbarian())
            if (CHorde* horde = FindHorde(*unit))
                found.push_back(horde);
    return found;
}

void CHordes::Write(CScriptWriter& writer) const
{
    for (const auto& horde : m_hordes)
        writer.WriteObject(KEYWORD_HORDE, *horde);
}

void CHordes::ReadHorde(CScriptReader& reader)
{
    auto horde = std::make_unique<CHorde>();
    reader.Read(*horde);
    AddHorde(std::move(horde));
}

void CHordes::PostAssault(CUnit& army)
{
    if (m_assaultPoster) {
        // With a poster set, the siege is left untouched here; the order takes effect only through
        // the poster.
        m_assaultPoster(army);
        return;
    }
    if (CSiegeCombat* siege = army.GetSiege())
        siege->SetAssault(true);
}

void CHordes::CreditDefeat(CHorde& horde, CCharacter* victor)
{
    if (m_defeatHandler) {
        m_defeatHandler(horde, victor);
        return;
    }
    TARN_LOG(LOG_GAME) << "The horde " << horde.GetCountryName() << " was beaten"
                       << (victor != nullptr ? " by " + victor->GetName() : std::string()) << std::endl;
}

void CHordes::AssignBarbarianName(const CCountryTag& tag, const CCulture& culture)
{
    const CCultureGroup& group = culture.GetCultureGroup();
    // Points at the strings of the culture group, in the group's order, so equal draws on
    // different machines pick equal names. The tag's own current key counts as used too.
    std::vector<const std::string*> free;
    for (const std::string& name : group.GetBarbarianNames())
        if (!IsBarbarianNameUsed(name))
            free.push_back(&name);
    if (free.empty()) {
        // The group name is not checked for use, so several tags may come to share it.
        SetBarbarianName(tag, group.GetName());
        return;
    }
    // A draw of 17 with 5 free names picks index 2. The draw is made even when a single name is
    // left, which keeps the generator's use the same for equal states.
    const size_t pick = static_cast<size_t>(Random(TAG_BARBARIAN_NAME)) % free.size();
    SetBarbarianName(tag, *free[pick]);
}

void CHordes::SetBarbarianName(const CCountryTag& tag, const std::string& key)
{
    const auto index = static_cast<size_t>(tag.GetIndex());
    // Growing a table of 100 for index 102 makes it 103 long, with "x" at 100 and 101. Growth
    // invalidates references GetBarbarianNameKey gave out earlier.
    if (index >= m_barbarianNameKeys.size())
        m_barbarianNameKeys.resize(index + 1, NO_BARBARIAN_NAME);
    m_barbarianNameKeys[index] = key;
}

bool CHordes::IsBarbarianNameUsed(const std::string& key) const
{
    return std::find(m_barbarianNameKeys.begin(), m_barbarianNameKeys.end(), key) != m_barbarianNameKeys.end();
}

const std::string& CHordes::GetBarbarianNameKey(const CCountryTag& tag) const
{
    const auto index = static_cast<size_t>(tag.GetIndex());
    return index < m_barbarianNameKeys.size() ? m_barbarianNameKeys[index] : NO_BARBARIAN_NAME;
}

std::string CHordes::GetBarbarianName(const CCountryTag& tag) const
{
    return Localise(GetBarbarianNameKey(tag));
}

std::string CHordes::GetBarbarianAdjective(const CCountryTag& tag) const
{
    // A tag without a name looks up "x_ADJ".
    return Localise(GetBarbarianNameKey(tag) + "_ADJ");
}

void CHordes::SetBarbarianNameKeys(const std::vector<std::string>& keys)
{
    // The shorter length decides: 3 keys given to a table of 5 replace the first three and leave
    // the last two.
    std::copy_n(keys.begin(), std::min(keys.size(), m_barbarianNameKeys.size()), m_barbarianNameKeys.begin());
}
