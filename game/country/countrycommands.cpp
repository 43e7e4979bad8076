#include "game/country/countrycommands.h"

#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/session/commandregistry.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/building.h"
#include "game/definitions/characterview.h"
#include "game/definitions/defines.h"
#include "game/definitions/government.h"
#include "game/definitions/governmentdatabase.h"
#include "game/definitions/idea.h"
#include "game/definitions/localise.h"
#include "game/definitions/party.h"
#include "game/map/construction.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/military/subunittype.h"
#include "game/military/revolts.h"
#include "game/military/subunittypedatabase.h"
#include "game/state/messagehandler.h"

#include <algorithm>

namespace
{
// Ledger expense categories of regiments and ships.
constexpr int32_t kLandExpense = 2;
constexpr int32_t kNavalExpense = 3;
// Ledger expense categories of buildings and of stability.
constexpr int32_t kBuildingExpense = 4;
constexpr int32_t kStabilityExpense = 5;
// The in-game screen's flag that redraws one province's window.
constexpr int32_t kUpdateProvinceWindow = 1;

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
// A tag read from a block: its letters looked up among the game's countries.
void ReadTag(CScriptReader& reader, CCountryTag& tag)
{
    std::string letters;
    reader.ReadString(letters);
    tag = GetCountryDatabase().FindTag(letters);
}

// The building at the index, or null for an index outside the database.
const CBuilding* BuildingAt(int32_t index)
{
    const auto& buildings = GetBuildingDatabase().GetElements();
    return index >= 0 && static_cast<size_t>(index) < buildings.size() ? buildings[static_cast<size_t>(index)]
                                                                         : nullptr;
}

// Tells everybody what the country chose: the message of the local
// player's type or the others', with the chancellor as messenger and the
// choice's name under the key.
void PostChoiceMessage(CCountry& country, const CCountryTag& tag, const char* ownType, const char* otherType,
                       const char* key, const std::string& name)
{
    CTextVariables variables = country.GetTextVariables();
    variables.Add("MESSENGER", Localise("MESSAGE_HEAD_CHAN"));
    variables.Add(key, name);
    variables.Add("COUNTRY", tag.GetName());
    CMessageHandler::GetInstance().PostMessage(CMessage(IsPlayerCountry(tag) ? ownType : otherType,
                                                        std::move(variables), tag, CCountryTag(), 0, std::string()));
}

CFixedPoint ClampMaintenance(CFixedPoint level)
{
    return CFixedPoint::FromThousandths(std::clamp(level.GetThousandths(), 0, 1000));
}
} // namespace

void InstallCountryCommandTypes()
{
    SetCommandTypeMaker(KEYWORD_CHANGE_MAINTENANCE, &MakePrototype<CChangeMaintenanceCommand>);
    SetCommandTypeMaker(KEYWORD_CANCEL_UNIT, &MakePrototype<CCancelUnitCommand>);
    SetCommandTypeMaker(KEYWORD_CONSTRUCTBUILDING, &MakePrototype<CConstructBuildingCommand>);
    SetCommandTypeMaker(KEYWORD_SEND_COLONIST, &MakePrototype<CSendColonistCommand>);
    SetCommandTypeMaker(KEYWORD_BOOST, &MakePrototype<CBoostStabilityCommand>);
    SetCommandTypeMaker(KEYWORD_CREATE_SUCCESSION_WAR, &MakePrototype<CCreateSuccessionWarCommand>);
    SetCommandTypeMaker(KEYWORD_CHANGEIDEA, &MakePrototype<CChangeIdeaCommand>);
    SetCommandTypeMaker(KEYWORD_CHANGEFOG, &MakePrototype<CChangeGovernmentCommand>);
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

// --- constructbuilding ---

CConstructBuildingCommand::CConstructBuildingCommand() : CCommand(KEYWORD_CONSTRUCTBUILDING, false) {}

CConstructBuildingCommand::CConstructBuildingCommand(const CBuilding* building, int32_t province)
    : CCommand(KEYWORD_CONSTRUCTBUILDING, false), m_building(building), m_province(province)
{
}

std::string CConstructBuildingCommand::GetActingCountry() const
{
    const CProvince* province = FindProvince(m_province);
    return province != nullptr ? province->GetOwner().GetLetters() : std::string();
}

void CConstructBuildingCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    writer.WriteInt(KEYWORD_BUILDING, m_building != nullptr ? m_building->GetIndex() : -1);
    writer.WriteInt(KEYWORD_PROVINCE, m_province);
}

void CConstructBuildingCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    int32_t index = -1;
    switch (keyId) {
    case KEYWORD_BUILDING:
        reader.ReadInt(index);
        m_building = BuildingAt(index);
        break;
    case KEYWORD_PROVINCE: reader.ReadInt(m_province); break;
    default: CCommand::HandleToken(reader, keyId); break;
    }
}

std::unique_ptr<CCommand> CConstructBuildingCommand::Clone(const std::string&) const
{
    return std::make_unique<CConstructBuildingCommand>(m_building, m_province);
}

bool CConstructBuildingCommand::IsValid() const
{
    const CProvince* province = FindProvince(m_province);
    return m_building != nullptr && province != nullptr && FindCountry(province->GetOwner()) != nullptr &&
           !province->HasNonMilitaryConstruction();
}

void CConstructBuildingCommand::Execute()
{
    CProvince* province = FindProvince(m_province);
    CCountry* owner = province != nullptr ? FindCountry(province->GetOwner()) : nullptr;
    if (owner == nullptr || m_building == nullptr)
        return;
    auto item = std::make_unique<CBuildingConstruction>(*m_building);
    item->SetCountry(province->GetOwner());
    const CDate today = GetToday();
    item->Start(today, CDate::FromHours(today.GetHours() + owner->GetBuildTime(*m_building) * CDate::kHoursPerDay));
    // The price the province window quoted: a building on the map costs more
    // for every copy, the queued ones included, so it is taken before this
    // one joins the queue.
    const CFixedPoint cost = owner->GetBuildingCost(*m_building);
    province->AddConstruction(std::move(item));
    owner->AddExpense(kBuildingExpense, cost);
    if (IsPlayerCountry(province->GetOwner()))
        RequestInGameUpdate(kUpdateProvinceWindow, m_province);
    owner->Refresh();
}

// --- send_colonist ---

CSendColonistCommand::CSendColonistCommand() : CCountryCommand(KEYWORD_SEND_COLONIST, CCountryTag()) {}

CSendColonistCommand::CSendColonistCommand(const CCountryTag& country, int32_t location)
    : CCountryCommand(KEYWORD_SEND_COLONIST, country), m_location(location)
{
}

void CSendColonistCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    WriteCountry(writer);
    writer.WriteInt(KEYWORD_LOCATION, m_location);
}

void CSendColonistCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_LOCATION)
        reader.ReadInt(m_location);
    else
        CCountryCommand::HandleToken(reader, keyId);
}

std::unique_ptr<CCommand> CSendColonistCommand::Clone(const std::string&) const
{
    return std::make_unique<CSendColonistCommand>(*this);
}

bool CSendColonistCommand::IsValid() const
{
    const CProvince* province = m_location >= 0 ? FindProvince(m_location) : nullptr;
    if (province == nullptr || province->HasNonMilitaryConstruction() || FindCountry(GetCountry()) == nullptr)
        return false;
    return !province->HasOwner() || province->GetOwner().GetIndex() == GetCountry().GetIndex();
}

void CSendColonistCommand::Execute()
{
    CProvince* province = FindProvince(m_location);
    if (province == nullptr)
        return;
    auto item = std::make_unique<CColonyConstruction>();
    item->SetCountry(GetCountry());
    const CDate today = GetToday();
    item->Start(today, CDate::FromHours(today.GetHours() + CDate::kHoursPerDay));
    province->AddConstruction(std::move(item));
    if (IsPlayerCountry(GetCountry()))
        RequestInGameUpdate(UPDATE_MAP_COLORS);
}

// --- boost ---

CBoostStabilityCommand::CBoostStabilityCommand() : CCountryCommand(KEYWORD_BOOST, CCountryTag()) {}

CBoostStabilityCommand::CBoostStabilityCommand(const CCountryTag& country) : CCountryCommand(KEYWORD_BOOST, country) {}

void CBoostStabilityCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    WriteCountry(writer);
}

std::unique_ptr<CCommand> CBoostStabilityCommand::Clone(const std::string&) const
{
    return std::make_unique<CBoostStabilityCommand>(*this);
}

bool CBoostStabilityCommand::IsValid() const
{
    const CCountry* country = FindCountry(GetCountry());
    if (country == nullptr || country->GetTreasury().GetThousandths() < country->GetStabilityCost().GetThousandths())
        return false;
    CDate last = country->GetLastStabilityBoost();
    if (last == CDate())
        return true;
    last.SetMonth(last.GetMonth() + GetDefines().GetCountry(20).GetThousandths() / 1000);
    return last < GetToday();
}

void CBoostStabilityCommand::Execute()
{
    CCountry* country = FindCountry(GetCountry());
    if (country == nullptr)
        return;
    // The cost of the moment: an earlier command of the tick may have moved it.
    country->AddExpense(kStabilityExpense, country->GetStabilityCost());
    country->ChangeStability(CFixedPoint::FromThousandths(1000));
    country->SetLastStabilityBoost(GetToday());
}

// --- create_succession_war ---

CCreateSuccessionWarCommand::CCreateSuccessionWarCommand() : CCommand(KEYWORD_CREATE_SUCCESSION_WAR, false) {}

void CCreateSuccessionWarCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    writer.WriteString(KEYWORD_TARGET, m_target.GetLetters());
    writer.WriteString(KEYWORD_FIRST, m_first.GetLetters());
    writer.WriteString(KEYWORD_SECOND, m_second.GetLetters());
}

void CCreateSuccessionWarCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_TARGET: ReadTag(reader, m_target); break;
    case KEYWORD_FIRST: ReadTag(reader, m_first); break;
    case KEYWORD_SECOND: ReadTag(reader, m_second); break;
    default: CCommand::HandleToken(reader, keyId); break;
    }
}

std::unique_ptr<CCommand> CCreateSuccessionWarCommand::Clone(const std::string&) const
{
    return std::make_unique<CCreateSuccessionWarCommand>(*this);
}

bool CCreateSuccessionWarCommand::IsValid() const
{
    const CCountry* first = FindCountry(m_first);
    const CCountry* second = FindCountry(m_second);
    return first != nullptr && second != nullptr && first != second && first->Exists() && second->Exists() &&
           !first->IsAtWarWith(m_second);
}

// --- changeidea ---

CChangeIdeaCommand::CChangeIdeaCommand() : CCountryCommand(KEYWORD_CHANGEIDEA, CCountryTag()) {}

CChangeIdeaCommand::CChangeIdeaCommand(const CCountryTag& country, const CIdea* idea, int32_t slot)
    : CCountryCommand(KEYWORD_CHANGEIDEA, country), m_slot(slot), m_idea(idea)
{
}

void CChangeIdeaCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    WriteCountry(writer);
    writer.WriteInt(KEYWORD_VALUE, m_slot);
    writer.WriteString(KEYWORD_IDEA, m_idea != nullptr ? m_idea->GetKey() : std::string());
}

void CChangeIdeaCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    std::string name;
    switch (keyId) {
    case KEYWORD_VALUE: reader.ReadInt(m_slot); break;
    case KEYWORD_IDEA:
        if (reader.ReadString(name))
            m_idea = GetIdeaDatabase().GetIdea(name);
        break;
    default: CCountryCommand::HandleToken(reader, keyId); break;
    }
}

std::unique_ptr<CCommand> CChangeIdeaCommand::Clone(const std::string&) const
{
    return std::make_unique<CChangeIdeaCommand>(GetCountry(), m_idea, m_slot);
}

bool CChangeIdeaCommand::IsValid() const
{
    const CCountry* country = FindCountry(GetCountry());
    if (country == nullptr || m_idea == nullptr || !m_idea->IsValid())
        return false;
    // The slot must be one of the government's, and an idea is held once.
    if (m_slot < 0 || m_slot >= country->GetGovernment().GetIdeaSlotTotal())
        return false;
    const auto& held = country->GetIdeas();
    return std::find(held.begin(), held.end(), m_idea) == held.end();
}

void CChangeIdeaCommand::Execute()
{
    CCountry* country = FindCountry(GetCountry());
    if (country == nullptr || m_idea == nullptr || !IsValid())
        return;
    bool free = false;
    if (country->GetGovernment().GetKind() == GOVERNMENT_REPUBLIC) {
        const CCharacterView* ruler = country->GetMonarch().Get<CCharacterView>();
        free = ruler != nullptr && ruler->GetParty() == GetIdeaCategory(m_idea->GetGroup().GetName());
    }
    const auto& held = country->GetIdeas();
    const bool replaces =
        static_cast<size_t>(m_slot) < held.size() && held[static_cast<size_t>(m_slot)]->IsValid();
    if (replaces && !free) {
        const int32_t left = country->GetStability().GetThousandths() - 3000;
        country->DecreaseStability(CFixedPoint::FromThousandths(3000));
        GetRevolts().CheckRevolts(*country, std::max(0, -left) / 1000);
    }
    country->SetIdea(*m_idea, m_slot, true);
    country->RecalculateModifier();
    PostChoiceMessage(*country, GetCountry(), "NEWIDEAWE", "NEWIDEAOTHER", "IDEA", m_idea->GetLocalisedName());
}

// --- changefog ---

CChangeGovernmentCommand::CChangeGovernmentCommand() : CCountryCommand(KEYWORD_CHANGEFOG, CCountryTag()) {}

CChangeGovernmentCommand::CChangeGovernmentCommand(const CCountryTag& country, const CGovernment* government)
    : CCountryCommand(KEYWORD_CHANGEFOG, country), m_government(government)
{
}

void CChangeGovernmentCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    WriteCountry(writer);
    writer.WriteString(KEYWORD_GOVERNMENT, m_government != nullptr ? m_government->GetKey() : std::string());
}

void CChangeGovernmentCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    std::string name;
    if (keyId == KEYWORD_GOVERNMENT) {
        if (reader.ReadString(name))
            m_government = GetGovernmentDatabase().GetGovernment(name);
    } else {
        CCountryCommand::HandleToken(reader, keyId);
    }
}

std::unique_ptr<CCommand> CChangeGovernmentCommand::Clone(const std::string&) const
{
    return std::make_unique<CChangeGovernmentCommand>(GetCountry(), m_government);
}

bool CChangeGovernmentCommand::IsValid() const
{
    return FindCountry(GetCountry()) != nullptr && m_government != nullptr && m_government->IsValid();
}

void CChangeGovernmentCommand::Execute()
{
    CCountry* country = FindCountry(GetCountry());
    if (country == nullptr || m_government == nullptr || !m_government->IsValid())
        return;
    const int64_t conversion = country->GetGovernment().GetConversionCost(*m_government).GetThousandths();
    country->SetGovernment(*m_government, true);
    // Twice the conversion cost, at least one point, in whole points.
    const int64_t cost = std::max<int64_t>(conversion * 2000 / 1000, 1000) / 1000 * 1000;
    country->DecreaseStability(CFixedPoint::FromThousandths(static_cast<int32_t>(std::min<int64_t>(cost, 1000000))));
    country->RecalculateModifier();
    PostChoiceMessage(*country, GetCountry(), "NEWFOGWE", "NEWFOGOTHER", "FOG", m_government->GetLocalisedName());
}
