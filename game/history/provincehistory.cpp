#include "game/history/provincehistory.h"

#include "engine/platform/filesystem.h"
#include "engine/platform/fixedpoint.h"
#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "engine/script/persistent.h"
#include "engine/script/scriptreader.h"
#include "engine/script/tokensource.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/building.h"
#include "game/definitions/culture.h"
#include "game/definitions/religion.h"
#include "game/definitions/tradegoods.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/valueblock.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <vector>

namespace
{
// The date of the undated statements.
const CDate kFirstDay("1.1.1");

// One statement of a file: its date, its key and its value as read.
struct SStatement
{
    CDate date;
    int32_t keyId;
    std::string key;
    CToken value;
};

// The statements of a file, undated ones and those of its dated blocks; a
// dated block reads into another of these with its date.
class CProvinceStatements final : public CPersistent
{
public:
    CProvinceStatements(std::vector<SStatement>& statements, const CDate& date)
        : m_statements(&statements), m_date(date)
    {
    }

    void HandleToken(CScriptReader& reader, int32_t keyId) override
    {
        CDate date;
        const std::string key(reader.GetKey().GetTextView());
        if (m_date == kFirstDay && date.Parse(key)) {
            CProvinceStatements block(*m_statements, date);
            ReadObjectBlock(reader, block);
            return;
        }
        if (reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
            reader.ReportUnexpected();
            reader.SkipBlock();
            return;
        }
        m_statements->push_back(SStatement{m_date, keyId, key, reader.GetValue()});
    }

private:
    std::vector<SStatement>* m_statements;
    CDate m_date;
};

// The value as thousandths ("24.5" is 24500).
CFixedPoint Thousandths(const CToken& value)
{
    int thousandths = 0;
    value.ToThousandths(thousandths);
    return CFixedPoint::FromThousandths(thousandths);
}

// The tag of the letters; "XXX" stands for none. An unknown tag is logged.
CCountryTag FindTag(const std::string& letters, const std::string& file)
{
    if (letters == "XXX")
        return CCountryTag();
    const CCountryTag tag = GetCountryDatabase().FindTag(letters);
    if (!tag.IsValid())
        TARN_LOG(LOG_ERROR) << "Unknown country '" << letters << "' in " << file << "\n";
    return tag;
}

void Apply(CProvince& province, const SStatement& statement, const std::string& file)
{
    const std::string text(statement.value.GetTextView());
    const auto unknown = [&](const char* what) {
        TARN_LOG(LOG_ERROR) << "Unknown " << what << " '" << text << "' in " << file << "\n";
    };
    switch (statement.keyId) {
    case KEYWORD_OWNER:
        province.SetOwner(FindTag(text, file), statement.date, false, false);
        return;
    case KEYWORD_CONTROLLER:
        province.SetController(FindTag(text, file), statement.date, false);
        return;
    case KEYWORD_ADD_CORE:
        if (const CCountryTag tag = FindTag(text, file); tag.IsValid())
            province.AddCore(tag);
        return;
    case KEYWORD_REMOVE_CORE:
        if (const CCountryTag tag = FindTag(text, file); tag.IsValid())
            province.RemoveCore(tag);
        return;
    case KEYWORD_CULTURE: {
        const CCulture& culture = GetCultureDatabase().GetCulture(text);
        if (!culture.IsValid())
            unknown("culture");
        else
            province.SetCulture(culture);
        return;
    }
    case KEYWORD_RELIGION:
        if (const CReligion* religion = GetReligionDatabase().GetReligion(text))
            province.SetReligion(*religion);
        else
            unknown("religion");
        return;
    case KEYWORD_TRADE_GOODS:
        if (const CTradeGoods* goods = GetTradeGoodsDatabase().GetTradeGoods(text))
            province.SetTradeGoods(*goods);
        else
            unknown("trade goods");
        return;
    case KEYWORD_CAPITAL:
        province.SetCapital(text);
        return;
    case KEYWORD_SPLIT:
        province.SetPopulationText(text);
        return;
    case KEYWORD_POPULATION:
        province.SetTotalPopulation(Thousandths(statement.value));
        return;
    case KEYWORD_CIVILIZATION_VALUE:
        province.SetCivilizationValue(Thousandths(statement.value));
        return;
    case KEYWORD_BARBARIAN_POWER:
        province.SetBarbarianPower(Thousandths(statement.value));
        return;
    default:
        break;
    }
    if (const CBuilding* building = GetBuildingDatabase().GetBuilding(statement.key)) {
        if (text == "yes")
            province.SetBuilding(*building, false);
        else
            province.RemoveBuilding(*building, false);
        return;
    }
    TARN_LOG(LOG_ERROR) << "Unknown province history key '" << statement.key << "' in " << file << "\n";
}
} // namespace

int32_t ApplyProvinceHistory(const std::string& folder, const CDate& until)
{
    const CMap* map = GetMap();
    if (map == nullptr)
        return 0;
    int32_t applied = 0;
    for (const std::string& file : FileSystem::GetFiles(folder, ".txt", false)) {
        int32_t id = 0;
        const auto [end, error] = std::from_chars(file.data(), file.data() + file.size(), id);
        if (error != std::errc() || end == file.data() || id <= 0 || id >= map->GetProvinceCount()) {
            TARN_LOG(LOG_ERROR) << "Province history file '" << file << "' names no province\n";
            continue;
        }
        std::vector<SStatement> statements;
        CProvinceStatements reader(statements, kFirstDay);
        CScriptReader(std::make_unique<CTextTokenSource>(folder + "\\" + file), "UNNAMED_SESSION").Read(reader);
        std::stable_sort(statements.begin(), statements.end(),
                         [](const SStatement& a, const SStatement& b) { return a.date < b.date; });
        CProvince& province = *map->GetProvince(id);
        for (const SStatement& statement : statements)
            if (!(until < statement.date))
                Apply(province, statement, file);
        ++applied;
    }
    return applied;
}
