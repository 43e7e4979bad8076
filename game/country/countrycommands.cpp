#include "game/country/countrycommands.h"

#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/session/commandregistry.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/map/construction.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/military/subunittype.h"
#include "game/military/subunittypedatabase.h"

#include <algorithm>

namespace
{
// Ledger expense categories of regiments and ships.
constexpr int32_t kLandExpense = 2;
constexpr int32_t kNavalExpense = 3;

template <typename TCommand>
std::unique_ptr<CCommand> MakePrototype()
{
    return std::make_unique<TCommand>();
}

CCountry* FindCountry(const CCountryTag& tag)
{
    return tag.IsValid() ? GetCountryDatabase().GetCountry(tag) : nullptr;
}

// A maintenance level as the sliders offer it: none (0) to full (1.000).
CFixedPoint ClampMaintenance(CFixedPoint level)
{
    return CFixedPoint::FromThousandths(std::clamp(level.GetThousandths(), 0, 1000));
}
} // namespace

void InstallCountryCommandTypes()
{
    SetCommandTypeMaker(KEYWORD_CHANGE_MAINTENANCE, &MakePrototype<CChangeMaintenanceCommand>);
    SetCommandTypeMaker(KEYWORD_CANCEL_UNIT, &MakePrototype<CCancelUnitCommand>);
}

void CCountryCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId != KEYWORD_COUNTRY) {
        CCommand::HandleToken(reader, keyId);
        return;
    }
    std::string letters;
    reader.ReadString(letters);
    m_country = GetCountryDatabase().FindTag(letters);
}

void CCountryCommand::WriteCountry(CScriptWriter& writer) const
{
    writer.WriteString(KEYWORD_COUNTRY, m_country.GetLetters());
}

// --- change_maintenance ---

CChangeMaintenanceCommand::CChangeMaintenanceCommand() : CCountryCommand(KEYWORD_CHANGE_MAINTENANCE, CCountryTag()) {}

CChangeMaintenanceCommand::CChangeMaintenanceCommand(const CCountryTag& country, CFixedPoint land, CFixedPoint naval)
    : CCountryCommand(KEYWORD_CHANGE_MAINTENANCE, country), m_land(land), m_naval(naval)
{
}

void CChangeMaintenanceCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    WriteCountry(writer);
    writer.WriteFixedPoint(KEYWORD_LAND_MAINTENANCE, m_land);
    writer.WriteFixedPoint(KEYWORD_NAVAL_MAINTENANCE, m_naval);
}

void CChangeMaintenanceCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_LAND_MAINTENANCE)
        reader.ReadFixedPoint(m_land);
    else if (keyId == KEYWORD_NAVAL_MAINTENANCE)
        reader.ReadFixedPoint(m_naval);
    else
        CCountryCommand::HandleToken(reader, keyId);
}

std::unique_ptr<CCommand> CChangeMaintenanceCommand::Clone(const std::string&) const
{
    return std::make_unique<CChangeMaintenanceCommand>(*this);
}

bool CChangeMaintenanceCommand::IsValid() const
{
    return FindCountry(GetCountry()) != nullptr;
}

void CChangeMaintenanceCommand::Execute()
{
    CCountry* country = FindCountry(GetCountry());
    if (country == nullptr)
        return;
    // The command is always valid; a level outside the sliders' range (a
    // damaged or forged block) is taken at the nearer end.
    const CFixedPoint land = ClampMaintenance(m_land);
    const CFixedPoint naval = ClampMaintenance(m_naval);
    if (land != m_land || naval != m_naval)
        TARN_LOG(LOG_GAME) << "change_maintenance for " << GetCountry().GetLetters()
                                      << " outside 0 to 1 taken as " << land.GetThousandths() << " and "
                                      << naval.GetThousandths() << " thousandths" << std::endl;
    country->SetMaintenance(land, naval);
    country->RecalculateModifier();
}

// --- cancel_unit ---

CCancelUnitCommand::CCancelUnitCommand() : CCountryCommand(KEYWORD_CANCEL_UNIT, CCountryTag()) {}

CCancelUnitCommand::CCancelUnitCommand(const CCountryTag& country, int32_t province, const CSubunitType* type,
                                       int32_t position)
    : CCountryCommand(KEYWORD_CANCEL_UNIT, country), m_province(province), m_type(type), m_position(position)
{
}

void CCancelUnitCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    WriteCountry(writer);
    writer.WriteInt(KEYWORD_PROVINCE, m_province);
    writer.WriteString(KEYWORD_UNIT, m_type != nullptr ? m_type->GetName() : std::string());
    writer.WriteInt(KEYWORD_COUNT, m_position);
}

void CCancelUnitCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    std::string name;
    switch (keyId) {
    case KEYWORD_PROVINCE: reader.ReadInt(m_province); break;
    case KEYWORD_UNIT:
        if (reader.ReadString(name))
            m_type = CSubunitTypeDatabase::GetInstance().Find(name);
        break;
    case KEYWORD_COUNT: reader.ReadInt(m_position); break;
    default: CCountryCommand::HandleToken(reader, keyId); break;
    }
}

std::unique_ptr<CCommand> CCancelUnitCommand::Clone(const std::string&) const
{
    return std::make_unique<CCancelUnitCommand>(*this);
}

bool CCancelUnitCommand::IsValid() const
{
    return FindCountry(GetCountry()) != nullptr && m_type != nullptr && FindProvince(m_province) != nullptr;
}

void CCancelUnitCommand::Execute()
{
    CCountry* country = FindCountry(GetCountry());
    CProvince* province = FindProvince(m_province);
    if (country == nullptr || province == nullptr || m_type == nullptr || m_position < 0)
        return;
    // The position counts the military items of the queue only.
    const auto& queue = province->GetConstructions();
    int32_t military = 0;
    for (size_t i = 0; i < queue.size(); ++i) {
        if (!queue[i]->IsMilitary())
            continue;
        if (military++ != m_position)
            continue;
        const auto& item = static_cast<const CMilitaryConstruction&>(*queue[i]);
        if (item.GetUnitType() != m_type || !(item.GetCountry() == GetCountry()))
            return;
        const int32_t category = m_type->GetCategory();
        const CFixedPoint refund = CFixedPoint::FromThousandths(static_cast<int32_t>(
            int64_t{country->GetRegimentCost(category, false).GetThousandths()} * 1000 / 2000));
        country->AddExpense(m_type->IsLandType() ? kLandExpense : kNavalExpense,
                            CFixedPoint::FromThousandths(-refund.GetThousandths()));
        if (item.IsMercenary())
            province->DrawMercenaries(CFixedPoint::FromThousandths(1000));
        else if (m_type->IsLandType())
            country->ChangeManpower(GetDefines().GetMilitary(4));
        province->RemoveConstruction(static_cast<int32_t>(i));
        return;
    }
}
