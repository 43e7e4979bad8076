/*
 * Turns the statements of a province's history into entries that change the live province and can
 * be undone. The root takes date keys as blocks and passes other keys to CProvinceHistory, which
 * picks the entry class by keyword, then tries the key as a building's, then reports it as
 * unknown. An entry that replaces a value saves the province's present one when applied and sets
 * it again when undone, so an undo counts on an earlier apply of the same entry and on the reverse
 * order of the replay. Writing gives the new value and not the saved one.
 */
#include "game/history/provincehistory.h"

#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/script/token.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/building.h"
#include "game/definitions/countrytagfinder.h"
#include "game/definitions/culture.h"
#include "game/definitions/religion.h"
#include "game/definitions/tradegoods.h"
#include "game/map/province.h"
#include "game/map/valueblock.h"

namespace
{
// The value as thousandths ("24.5" is 24500); a binary save carries the
// thousandths themselves.
CFixedPoint Thousandths(CScriptReader& reader)
{
    CFixedPoint value;
    if (reader.GetSource().IsBinary()) {
        reader.ReadFixedPoint(value);
        return value;
    }
    int thousandths = 0;
    reader.GetValue().ToThousandths(thousandths);
    return CFixedPoint::FromThousandths(thousandths);
}

std::string NameOf(const CProvince* province)
{
    return province != nullptr ? province->GetName() : std::string();
}

// "XXX" stands for no owner; the tag of no country is "---".
CCountryTag Target(const CCountryTag& tag)
{
    return tag.IsNull() ? CCountryTag() : tag;
}

std::string TypeName(const CCulture& culture)
{
    return culture.GetName();
}
std::string TypeName(const CReligion& religion)
{
    return religion.GetName();
}
std::string TypeName(const CTradeGoods& goods)
{
    return goods.GetKey();
}

// The second parameter is there to choose the overload by its type and is not read, so
// CProvinceHistoryType may pass a null m_new.
const CCulture* Current(const CProvince& province, const CCulture*)
{
    return &province.GetCulture();
}
const CReligion* Current(const CProvince& province, const CReligion*)
{
    return &province.GetReligion();
}
const CTradeGoods* Current(const CProvince& province, const CTradeGoods*)
{
    return &province.GetTradeGoods();
}

void Set(CProvince& province, const CCulture& culture)
{
    province.SetCulture(culture, false);
}
void Set(CProvince& province, const CReligion& religion)
{
    province.SetReligion(religion, false);
}
void Set(CProvince& province, const CTradeGoods& goods)
{
    province.SetTradeGoods(goods, false);
}
} // namespace

int32_t CProvinceHistory::GetToken() const
{
    return KEYWORD_PROVINCE;
}

void CProvinceHistory::HandleToken(CScriptReader& reader, int32_t keyId)
{
    const std::string text(reader.GetValue().GetTextView());
    const std::string name = NameOf(m_province);
    // Owner and controller take "XXX" as no country without a word; a core
    // of no country is reported.
    const auto tag = [&](const std::string& unknown, bool nullAllowed) {
        if (nullAllowed && text == "XXX")
            return CCountryTag();
        // An unknown tag is logged, but the entry is still made with whatever the finder returned.
        const CCountryTag found = FindCountryTag(text);
        if (!found.IsValid())
            TARN_LOG(LOG_ERROR) << unknown << "\n";
        return found;
    };
    Pointer entry;
    switch (keyId) {
    case KEYWORD_OWNER:
        entry = std::make_shared<CProvinceHistoryOwner>(
            m_province, keyId, tag(("Unknown countrytag for " + text + " owner-change in " + name), true));
        break;
    case KEYWORD_CONTROLLER:
        entry = std::make_shared<CProvinceHistoryOwner>(
            m_province, keyId, tag(("Unknown countrytag " + text + " for control-change in " + name), true));
        break;
    case KEYWORD_ADD_CORE:
        entry = std::make_shared<CProvinceHistoryOwner>(
            m_province, keyId, tag(("Unknown countrytag " + text + " for add-core in " + name), false));
        break;
    case KEYWORD_REMOVE_CORE:
        entry = std::make_shared<CProvinceHistoryOwner>(
            m_province, keyId, tag(("Unknown countrytag " + text + " for remove-core in " + name), false));
        break;
    case KEYWORD_CULTURE: {
        const CCulture& culture = GetCultureDatabase().GetCulture(text);
        if (!culture.IsValid())
            TARN_LOG(LOG_ERROR) << "Unknown Culture in ProvinceHistory ==>'" << text << "'<==  for " << name << "\n";
        // An unknown culture still makes an entry, with a null pointer: applying it leaves the
        // province's culture alone and writing it gives nothing. With no entry at all, the
        // statement would fall to the building lookup below and be reported a second time.
        entry = std::make_shared<CProvinceHistoryCulture>(m_province, keyId, culture.IsValid() ? &culture : nullptr);
        break;
    }
    case KEYWORD_RELIGION: {
        const CReligion* religion = GetReligionDatabase().GetReligion(text);
        if (religion == nullptr)
            TARN_LOG(LOG_ERROR) << "Unknown Religion in ProvinceHistory ==>'" << text << "'<==  for " << name << "\n";
        entry = std::make_shared<CProvinceHistoryReligion>(m_province, keyId, religion);
        break;
    }
    case KEYWORD_TRADE_GOODS: {
        const CTradeGoods* goods = GetTradeGoodsDatabase().GetTradeGoods(text);
        if (goods == nullptr)
            TARN_LOG(LOG_ERROR) << "Unknown TradeGoods in ProvinceHistory ==>'" << text << "'<==  for " << name
                                << "\n";
        entry = std::make_shared<CProvinceHistoryTradeGoods>(m_province, keyId, goods);
        break;
    }
    case KEYWORD_CAPITAL:
    case KEYWORD_SPLIT:
        entry = std::make_shared<CProvinceHistoryText>(m_province, keyId, text);
        break;
    case KEYWORD_REVOLT_RISK: {
        CFixedPoint value;
        reader.ReadFixedPoint(value);
        entry = std::make_shared<CProvinceHistoryValue>(m_province, keyId, value);
        break;
    }
    case KEYWORD_POPULATION:
    case KEYWORD_BARBARIAN_POWER:
    case KEYWORD_CIVILIZATION_VALUE:
        entry = std::make_shared<CProvinceHistoryValue>(m_province, keyId, Thousandths(reader));
        break;
    case KEYWORD_EVENT:
        if (reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
            auto event = std::make_shared<CProvinceHistoryEvent>(m_province);
            ReadObjectBlock(reader, *event);
            entry = std::move(event);
        }
        break;
    default:
        break;
    }
    // Reached by keywords without a case above and by an event without a braced value. Buildings
    // come from their database and not from fixed keywords, so they are looked up by the key's
    // text; a braced value goes straight to SkipUnknown. Only the exact word "yes" makes an entry
    // that builds, and another value makes one that removes.
    if (entry == nullptr && !reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
        const std::string key(reader.GetKey().GetTextView());
        if (const CBuilding* building = GetBuildingDatabase().GetBuilding(key))
            entry = std::make_shared<CProvinceHistoryBuilding>(m_province, *building, text == "yes");
    }
    if (entry == nullptr) {
        SkipUnknown(reader, "Unknown History Command ==>'" + std::string(reader.GetKey().GetTextView()) +
                                "'<==  for province: " + reader.GetFileName());
        return;
    }
    AddChild(std::move(entry));
}

void CProvinceHistoryRoot::HandleToken(CScriptReader& reader, int32_t keyId)
{
    // Dates are tried first, because the base method does not know them. The block is a plain
    // CProvinceHistory, which does not look for dates either, so a dated block inside another is
    // logged and skipped.
    if (ReadDatedBlock(reader, [this] { return std::make_shared<CProvinceHistory>(m_province); }) == nullptr)
        CProvinceHistory::HandleToken(reader, keyId);
}

void CProvinceHistoryOwner::WriteBlock(CScriptWriter& writer) const
{
    // No owner or controller reads back from "XXX".
    const bool change = m_token == KEYWORD_OWNER || m_token == KEYWORD_CONTROLLER;
    writer.WriteString(m_token, change && m_tag.GetIndex() == 0 ? std::string("XXX") : m_tag.GetLetters());
}

void CProvinceHistoryOwner::Execute(bool apply)
{
    if (m_province == nullptr)
        return;
    CProvince& province = *m_province;
    const CDate day;
    switch (m_token) {
    // An owner entry also sets the controller, so a controller of the same day has to follow it:
    // owner = ALD and then controller = EAS ends with EAS in control, while the other order ends
    // with ALD.
    case KEYWORD_OWNER:
        if (apply) {
            // Both are saved because both are replaced. If ALD owns a province that EAS controls
            // and the entry gives it to a third country, the undo returns the ownership to ALD and
            // the control to EAS.
            m_oldOwner = province.GetOwner();
            m_oldController = province.GetController();
            // Owner and controller together; what a transfer in play also
            // moves (units, constructions, people) is not the history's.
            province.SetOwner(Target(m_tag), day, false, false);
            province.SetController(Target(m_tag), day, false);
        } else {
            province.SetOwner(m_oldOwner, day, false, false);
            province.SetController(m_oldController, day, false);
        }
        return;
    case KEYWORD_CONTROLLER:
        if (apply) {
            const CCountryTag target = Target(m_tag);
            // The check sees the owner as he is at this step and only logs; the controller is set
            // all the same.
            if (!province.GetOwner().IsValid() && target.IsValid())
                TARN_LOG(LOG_ERROR) << province.GetName() << "has no owner set when " << target.GetLetters()
                                    << " is set as controller. \n";
            m_oldController = province.GetController();
            province.SetController(target, day, false);
        } else {
            province.SetController(m_oldController, day, false);
        }
        return;
    case KEYWORD_ADD_CORE:
    case KEYWORD_REMOVE_CORE:
        // The comparison swaps the action on an undo: applying KEYWORD_ADD_CORE or undoing
        // KEYWORD_REMOVE_CORE adds the core, and the other two cases remove it.
        if (apply == (m_token == KEYWORD_ADD_CORE))
            province.AddCore(m_tag);
        else
            province.RemoveCore(m_tag);
        return;
    default:
        return;
    }
}

template <typename T>
void CProvinceHistoryType<T>::WriteBlock(CScriptWriter& writer) const
{
    if (m_new != nullptr)
        writer.WriteWord(m_token, TypeName(*m_new));
}

template <typename T>
void CProvinceHistoryType<T>::Execute(bool apply)
{
    // A type the files do not know leaves the province's as it is.
    if (m_province == nullptr)
        return;
    if (apply) {
        m_old = Current(*m_province, m_new);
        if (m_new != nullptr)
            Set(*m_province, *m_new);
    } else if (m_old != nullptr) {
        Set(*m_province, *m_old);
    }
}

// The template's method bodies stand in this source file, so other files can link only against the
// types instantiated here; a further type needs its own line, and its own TypeName, Current and
// Set above.
template class CProvinceHistoryType<CCulture>;
template class CProvinceHistoryType<CReligion>;
template class CProvinceHistoryType<CTradeGoods>;

void CProvinceHistoryText::WriteBlock(CScriptWriter& writer) const
{
    writer.WriteString(m_token, m_new);
}

void CProvinceHistoryText::Execute(bool apply)
{
    if (m_province == nullptr)
        return;
    // HandleToken makes this entry for two keywords, so one that is not the capital is
    // KEYWORD_SPLIT, which holds the population text.
    const bool capital = m_token == KEYWORD_CAPITAL;
    if (apply)
        m_old = capital ? m_province->GetCapital() : m_province->GetPopulationText();
    const std::string& value = apply ? m_new : m_old;
    if (capital)
        m_province->SetCapital(value, false);
    else
        m_province->SetPopulationText(value);
}

void CProvinceHistoryValue::WriteBlock(CScriptWriter& writer) const
{
    writer.WriteFixedPoint(m_token, m_new);
}

// Get and Set use m_province unchecked and rely on the null check in Execute. HandleToken makes
// these entries for four keywords, the default being the civilization value; a new keyword needs a
// case in both methods, or it would read and change that value.
CFixedPoint CProvinceHistoryValue::Get() const
{
    switch (m_token) {
    case KEYWORD_REVOLT_RISK:
        // The whole part only.
        return CFixedPoint::FromThousandths(m_province->GetRevoltRiskValue().GetThousandths() / 1000 * 1000);
    case KEYWORD_POPULATION:
        return m_province->GetTotalPopulation();
    case KEYWORD_BARBARIAN_POWER:
        return m_province->GetBarbarianPower();
    default:
        return m_province->GetCivilizationValue();
    }
}

void CProvinceHistoryValue::Set(CFixedPoint value) const
{
    switch (m_token) {
    case KEYWORD_REVOLT_RISK:
        m_province->SetRevoltRisk(value, false);
        return;
    case KEYWORD_POPULATION:
        m_province->SetTotalPopulation(value);
        return;
    case KEYWORD_BARBARIAN_POWER:
        m_province->SetBarbarianPower(value);
        return;
    default:
        m_province->SetCivilizationValue(value);
        return;
    }
}

void CProvinceHistoryValue::Execute(bool apply)
{
    if (m_province == nullptr)
        return;
    if (apply)
        m_old = Get();
    Set(apply ? m_new : m_old);
}

// The same for every building; which one is meant shows in the key that WriteBlock writes, the
// building's own keyword.
int32_t CProvinceHistoryBuilding::GetToken() const
{
    return KEYWORD_BUILDING;
}

void CProvinceHistoryBuilding::WriteBlock(CScriptWriter& writer) const
{
    writer.WriteKeyword(m_building->GetKeywordId(), m_stands ? KEYWORD_YES : KEYWORD_NO);
}

void CProvinceHistoryBuilding::Execute(bool apply)
{
    if (m_province == nullptr)
        return;
    CProvince& province = *m_province;
    // The undo follows what stood before and not the opposite of m_stands: undoing a "yes" for a
    // building that was already there leaves it standing, and undoing a "no" for one that was
    // missing does not build it.
    if (apply)
        m_stoodBefore = province.HasBuilding(*m_building);
    if (apply ? m_stands : m_stoodBefore)
        province.SetBuilding(*m_building, false);
    else
        province.RemoveBuilding(*m_building, false);
    // Runs after an undo as well, and only logs: the building stays. Owner and capital are read as
    // they are at this step, so the owner's statement has to run before the building's; a province
    // without an owner country is reported too.
    if (m_building->IsCapitalOnly() && province.HasBuilding(*m_building)) {
        const CCountry* owner = province.GetOwnerCountry();
        if (owner == nullptr || owner->GetCapitalProvince() != &province)
            TARN_LOG(LOG_ERROR) << "A capital-only building '" << m_building->GetKey() << "' has been added to "
                                << province.GetName() << "\n";
    }
}

int32_t CProvinceHistoryEvent::GetToken() const
{
    return KEYWORD_EVENT;
}

// The record writes the statement, and the entry adds nothing of its own.
void CProvinceHistoryEvent::WriteBlock(CScriptWriter& writer) const
{
    m_record.Write(writer, KEYWORD_EVENT);
}
