/*
 * Turns lists, running values and costs into localised display text. The list functions for
 * provinces and countries share one joiner that places separators by position. The CCountry
 * methods either pick a localisation key from a value or fill variables into a localised text.
 * GetTextVariables differs from the rest: it refills a member and hands out a reference to it, so
 * its contents last only until the next call.
 */
#include "game/country/countrytexts.h"

#include "engine/platform/localisation.h"
#include "engine/platform/strings.h"
#include "game/country/country.h"
#include "game/definitions/characterview.h"
#include "game/definitions/culture.h"
#include "game/definitions/fixedpointmath.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/government.h"
#include "game/definitions/localise.h"
#include "game/definitions/modifierdatabase.h"
#include "game/definitions/modifierkind.h"
#include "game/definitions/building.h"
#include "engine/script/keywordids.h"
#include "engine/script/token.h"
#include "game/definitions/staticmodifier.h"
#include "game/state/messagehandler.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/military/subunittype.h"

#include <algorithm>
#include <array>
#include <functional>

std::string GetModifierBreakdown(const CModifier& modifier, int32_t keywordId)
{
    // A keyword that belongs to no modifier kind gives an empty text.
    const CModifierKind* kind = FindModifierKind(keywordId);
    return kind != nullptr ? modifier.GetBreakdownText(kind->GetIndex(), CFixedPoint::FromThousandths(1000))
                           : std::string();
}

namespace
{
// Writes count elements through `element` with the separators of a running
// text; `element` answers false for an element it does not write.
std::string JoinRunningText(size_t count, const std::function<bool(size_t, std::string&)>& element)
{
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        // A skipped element writes no separator of its own but still counts in the remaining
        // number of those before it.
        if (!element(i, text))
            continue;
        // With three elements the remaining numbers are 2, 1 and 0, which give ", ", then a blank
        // and the localised word, then nothing. No blank is added after the word here.
        const size_t remaining = count - i - 1;
        if (remaining >= 2)
            text += ", ";
        else if (remaining == 1)
            text += " " + Localise("AND");
    }
    return text;
}

bool Contains(const std::vector<CCountryTag>& tags, const CCountryTag& tag)
{
    // Tags are equal when their indices are, so the letters play no part in the match.
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// The upper bounds of the badboy levels 0 to 8, as shares of the limit.
constexpr std::array<int32_t, 9> BADBOY_LEVEL_BOUNDS = {10, 100, 200, 400, 600, 800, 1000, 1200, 1400};
// The upper bounds of the tyranny levels 0 to 5.
constexpr std::array<int32_t, 6> TYRANNY_LEVEL_BOUNDS = {2000, 8000, 14000, 20000, 26000, 32000};
} // namespace

std::string FormatProvinceList(const std::vector<const CProvince*>& provinces)
{
    // Lives outside the lambda, so that it remembers the provinces across the joiner's calls.
    std::vector<const CProvince*> written;
    return JoinRunningText(provinces.size(), [&](size_t i, std::string& text) {
        const CProvince* province = provinces[i];
        if (province == nullptr || std::find(written.begin(), written.end(), province) != written.end())
            return false;
        written.push_back(province);
        text += province->GetName();
        return true;
    });
}

std::string FormatProvinceIdList(const CList<int32_t>& provinceIds)
{
    // Ids that find no province stay in as null pointers, which keeps the count the separators are
    // worked out from.
    std::vector<const CProvince*> provinces;
    for (int32_t id : provinceIds)
        provinces.push_back(FindProvince(id));
    return FormatProvinceList(provinces);
}

std::string FormatCountryList(const std::vector<CCountryTag>& tags, const std::vector<CCountryTag>& marked)
{
    return JoinRunningText(tags.size(), [&](size_t i, std::string& text) {
        text += tags[i].GetName();
        if (!marked.empty() && Contains(marked, tags[i]))
            text += "*";
        return true;
    });
}

std::string FormatCountryListWithFlags(const std::vector<CCountryTag>& tags)
{
    return JoinRunningText(tags.size(), [&](size_t i, std::string& text) {
        text += tags[i].GetName() + " (@" + tags[i].GetLetters() + ")";
        return true;
    });
}

std::string CCountry::GetName() const
{
    // With a region set, the localised name of the primary culture goes before the base name. The
    // culture is used unchecked and must be set by then.
    if (m_region.empty())
        return m_tag.GetBaseName();
    return Localise(m_primaryCulture->GetName()) + " " + m_tag.GetBaseName();
}

std::string CCountry::GetRulerTitle() const
{
    const CCharacterView* monarch = m_monarch.Get<CCharacterView>();
    // Without a monarch the title is the one for a ruler who is not female.
    const bool female = monarch != nullptr && monarch->IsFemale();
    return m_government->GetRulerTitle(female, m_religion, m_primaryCulture, m_subject);
}

bool CCountry::IsPlayerCountry() const
{
    return m_tag.GetIndex() == GetPlayerTagIndex();
}

const CTextVariables& CCountry::GetTextVariables()
{
    const CCharacterView* monarch = m_monarch.Get<CCharacterView>();
    const CCountry* player = nullptr;
    // The country is found by index alone, so the letters can stay empty. A negative index means
    // there is no player country.
    if (const int32_t index = GetPlayerTagIndex(); index >= 0)
        player = CCountryTag(std::string(), index).GetCountry();
    // The member is reused, so the last call's variables have to go first.
    // UpdateTriggeredModifiers and UpdateCores copy the result before they add their own.
    m_textVariables.ClearNodes();
    m_textVariables.Add("MONARCHNAME", monarch != nullptr ? monarch->GetName() : Localise("NO_CHAR"));
    m_textVariables.Add("COUNTRY", GetName());
    // This is the title of the player's ruler, not of this country's; RULERTITLE below is this
    // country's. Without a player country only the localised "MY" and a blank remain.
    m_textVariables.Add("MONARCHTITLE", Localise("MY") + " " + (player != nullptr ? player->GetRulerTitle() : ""));
    m_textVariables.Add("RULERTITLE", GetRulerTitle());
    return m_textVariables;
}

std::string CCountry::FormatRelationChangeLine(CFixedPoint monthly, const std::string& key)
{
    // The monthly change is shown as a yearly one with two decimals: 250 thousandths a month are
    // 0.25 * 12 = 3.00. The plus sign is added by hand, for values above zero only.
    const int32_t value = monthly.GetThousandths();
    std::string text = value >= 1 ? "\xA7G+" : value < 0 ? "\xA7R" : "\xA7Y";
    text += FloatToStringFixed(static_cast<float>(value) / 1000.0f * 12.0f, 2);
    return text + "\xA7W: " + Localise(key) + "\n";
}

std::string CCountry::GetSuccessionLawName(int32_t law)
{
    static constexpr std::array<const char*, 5> KEYS = {
        "SUCC_AGNATIC", "SUCC_COGNATIC", "SUCC_AGNATIC_SENIORITY", "SUCC_EGYPTIAN", "SUCC_OLD_EGYPTIAN"};
    // A law outside the five keys gives an empty text instead of reading past the array.
    if (law < 0 || law >= static_cast<int32_t>(KEYS.size()))
        return std::string();
    return Localise(KEYS[static_cast<size_t>(law)]);
}

std::string CCountry::GetBadboyText() const
{
    // The level comes from the share of the limit, in thousandths. A badboy of 15 with a limit of
    // 30 gives 500, which passes the bounds 10, 100, 200 and 400 but not 600, so the level is 4.
    // From 1400 on it is 9, so each key needs the texts 0 to 9.
    const int32_t ratio = DivideFixed(m_badboy, GetBadboyLimit()).GetThousandths();
    size_t level = 0;
    while (level < BADBOY_LEVEL_BOUNDS.size() && ratio >= BADBOY_LEVEL_BOUNDS[level])
        ++level;
    // Another country's text names it.
    const std::string key = (IsPlayerCountry() ? "BADBOY" : "BADBOYOTHER") + std::to_string(level);
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, key);
    text.AddVariable("COUNTRY", GetName());
    return text.GetString(GetSettings().GetTextFormat());
}

std::string CCountry::GetTyrannyText() const
{
    std::string text;
    // Only the player's own country shows the level line. Here the bounds are absolute values, not
    // shares: a tyranny of 9.5 is 9500, which passes 2000 and 8000, so the level is 2. From 32000
    // on it is 6.
    if (IsPlayerCountry()) {
        size_t level = 0;
        while (level < TYRANNY_LEVEL_BOUNDS.size() && m_tyranny.GetThousandths() >= TYRANNY_LEVEL_BOUNDS[level])
            ++level;
        text = Localise("TYRANNY" + std::to_string(level));
    }
    // Written for other countries too, whose text then begins with the blank lines.
    text += "\n\n";
    if (m_tyranny.GetThousandths() > 0)
        text += Localise("CHAR_LOY_REDUCED_BY") + ": \xA7Y" + FixedPointToStringFixed(m_tyranny.GetThousandths(), 1) +
                "\xA7W\n";
    return text + m_tyrannyModifier.GetDescription();
}

std::string CCountry::GetBuildingCostText(const CBuilding& building) const
{
    const auto& format = GetSettings().GetTextFormat();
    // The building's own cost is shown without the country's modifier; the breakdown in the last
    // line tells what changes it.
    return GetText(TARN_SOURCE_LOCATION, "BASE_COST").GetString(format) + ": \xA7Y" +
           std::string(CToken(building.GetCost()).GetTextView()) + "\xA7W\xA4\n" +
           GetModifierBreakdown(m_modifier, KEYWORD_BUILD_COST);
}

std::string CCountry::GetBuildingTimeText(const CBuilding& building) const
{
    const auto& format = GetSettings().GetTextFormat();
    // As with the cost, the time is the building's own, and the breakdown of the build time
    // modifier follows it.
    return GetText(TARN_SOURCE_LOCATION, "BASE_TIME").GetString(format) + ": \xA7Y" +
           std::to_string(building.GetTime()) + "\xA7W " + GetText(TARN_SOURCE_LOCATION, "DAYS").GetString(format) +
           "\n" + GetModifierBreakdown(m_modifier, KEYWORD_BUILD_TIME);
}

std::string CCountry::GetRegimentCostText(const CSubunitType& type, const CProvince& province, bool mercenary) const
{
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "COST");
    // Unlike the building texts, cost and time come from the country's own calculation: the cost
    // by category and mercenary state, the time by category and province.
    text.AddVariable("AMOUNT", std::string(CToken(GetRegimentCost(type.GetCategory(), mercenary)).GetTextView()));
    text.AddVariable("TIME", std::to_string(GetRecruitTime(type.GetCategory(), province)));
    return text.GetString(GetSettings().GetTextFormat());
}

std::string CCountry::GetNavalMaintenanceText(CFixedPoint factor)
{
    // The factor is applied to a local copy, so the database's entry keeps its values for the next
    // call. If the entry is missing, the default modifier is scaled and described instead.
    CStaticModifier modifier;
    if (const CStaticModifier* naval = GetModifierDatabase().GetModifier("naval_maintenance"))
        modifier = *naval;
    modifier.Multiply(factor);
    return modifier.GetDescription();
}

std::string FormatCasusBelliList(const CList<CCountryTag>& tags)
{
    const int32_t playerIndex = GetPlayerTagIndex();
    const CCountry* player = playerIndex >= 0 ? CCountryTag(std::string(), playerIndex).GetCountry() : nullptr;
    std::string text;
    for (const CCountryTag& tag : tags) {
        // Without a player country each line shows the default date.
        const CDate end = player != nullptr ? player->GetRelation(tag).GetCasusBelliEnd() : CDate();
        CInternationalizedText expires = GetText(TARN_SOURCE_LOCATION, "EXPIRES_ON");
        expires.AddVariable("DATE", end.ToString());
        // The line break is decided by comparing with the list's tail, which exists whenever the
        // loop body runs.
        text += tag.GetName() + " (@" + tag.GetLetters() + ") -  " + expires.GetString(GetSettings().GetTextFormat());
        // Every entry of another country than the last entry's ends its line.
        if (tag.GetIndex() != tags.GetTail()->GetValue().GetIndex())
            text += "\n";
    }
    return text;
}
