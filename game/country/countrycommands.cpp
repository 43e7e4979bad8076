/*
 * Carries out orders given to countries, each held as a command that can be written to a script
 * block and read back. A maker registered under the command's keyword supplies an empty command,
 * HandleToken fills it key by key and passes unknown keys to the base class, and Write puts out
 * the same keys. IsValid asks whether the game as it stands allows the order without changing
 * anything. Execute makes the change and looks countries and provinces up again, because commands
 * keep tags and ids rather than pointers to them, and earlier orders may have altered the game
 * meanwhile.
 */
#include "game/country/countrycommands.h"

#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/script/idtables.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/session/commandregistry.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/diplomacy.h"
#include "game/definitions/building.h"
#include "game/definitions/characterview.h"
#include "game/definitions/defines.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/government.h"
#include "game/definitions/governmentdatabase.h"
#include "game/definitions/idea.h"
#include "game/definitions/localise.h"
#include "game/definitions/modifier.h"
#include "game/definitions/omen.h"
#include "game/definitions/religion.h"
#include "game/definitions/party.h"
#include "game/map/construction.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/military/subunittype.h"
#include "game/military/revolts.h"
#include "game/military/subunittypedatabase.h"
#include "game/military/unit.h"
#include "game/ai/aiagent.h"
#include "game/state/gameidler.h"
#include "game/state/gamestate.h"
#include "game/state/messagehandler.h"
#include "engine/platform/audio/sound.h"
#include "engine/platform/random.h"
#include "engine/session/session.h"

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
// The omen's draw in the synchronisation trace.
constexpr int32_t kTagOmenDraw = 311;
// An omen's chance in thousandths of a per cent, at most 90 %.
constexpr int64_t kOmenChanceCap = 90000;

// One instance of this template exists per command type, so its address can serve as that type's
// maker. It needs the type's default constructor, which leaves the fields for HandleToken to fill.
template <typename TCommand>
std::unique_ptr<CCommand> MakePrototype()
{
    return std::make_unique<TCommand>();
}

// An unset tag gives null just as an unknown country does, so callers need a single test.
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
    // With ten buildings the indices 0 to 9 are good. The -1 that a command writes for "no
    // building" falls outside and comes back as null.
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
    // The type depends on who plays at this machine, so the same command posts different messages
    // on different machines. Nothing that changes the game may hang on this choice.
    CMessageHandler::GetInstance().PostMessage(CMessage(IsPlayerCountry(tag) ? ownType : otherType,
                                                        std::move(variables), tag, CCountryTag(), 0, std::string()));
}

// A subunit type read by name from a block; null for a name no type has.
void ReadUnitType(CScriptReader& reader, const CSubunitType*& type)
{
    std::string name;
    // A failed read leaves the type as it was; only a name that was read replaces it.
    if (reader.ReadString(name))
        type = CSubunitTypeDatabase::GetInstance().Find(name);
}

// Whether this machine orders the game: the host of a network game, or a
// game of one machine.
bool IsOrderingMachine()
{
    // Each step may be missing: without a game, an idler or a session there is no host to ask, and
    // the machine counts as the ordering one.
    const CGameState* game = PeekGameState();
    IGameIdler* idler = game != nullptr ? game->GetIdler() : nullptr;
    const CSession* session = idler != nullptr ? idler->GetSession() : nullptr;
    return session == nullptr || session->IsHost();
}

// Limits a level to 0 to 1000 thousandths: -200 becomes 0, 600 stays and 1500 becomes 1000.
CFixedPoint ClampMaintenance(CFixedPoint level)
{
    return CFixedPoint::FromThousandths(std::clamp(level.GetThousandths(), 0, 1000));
}
} // namespace

// Ties each command's keyword to its maker. A new command type needs a line here as well as its
// class, or its keyword has no maker to build the command from.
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
    SetCommandTypeMaker(KEYWORD_CHANGE_PREFERED_UNIT, &MakePrototype<CChangePreferredUnitCommand>);
    SetCommandTypeMaker(KEYWORD_BUILDUNIT, &MakePrototype<CBuildUnitCommand>);
    SetCommandTypeMaker(KEYWORD_CREATE_UNIT, &MakePrototype<CCreateUnitCommand>);
    SetCommandTypeMaker(KEYWORD_CALL_OMEN, &MakePrototype<CCallOmenCommand>);
    SetCommandTypeMaker(KEYWORD_CREATEVASSAL, &MakePrototype<CCreateVassalCommand>);
}

// Takes the country key and leaves the rest to CCommand. The commands derived from this class call
// it for keys they do not know themselves, so the tag is read in one place.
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

// Called by the derived Write methods right after CCommand::Write. The tag goes out as letters,
// which HandleToken looks up again, so the block does not depend on a country's index.
void CCountryCommand::WriteCountry(CScriptWriter& writer) const
{
    writer.WriteString(KEYWORD_COUNTRY, m_country.GetLetters());
}

// --- change_maintenance ---

CChangeMaintenanceCommand::CChangeMaintenanceCommand() : CCountryCommand(KEYWORD_CHANGE_MAINTENANCE, CCountryTag()) {}

// The levels are kept as given, even outside 0 to 1; Execute brings them into range.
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

// A plain copy of the command; the string argument is not used.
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
    // Compared with the levels as given, so a line is logged only when something was altered.
    // Levels of 1.250 and 0.500 are logged and applied as 1000 and 500 thousandths.
    if (land != m_land || naval != m_naval)
        TARN_LOG(LOG_GAME) << "change_maintenance for " << GetCountry().GetLetters()
                                      << " outside 0 to 1 taken as " << land.GetThousandths() << " and "
                                      << naval.GetThousandths() << " thousandths" << std::endl;
    country->SetMaintenance(land, naval);
    // Comes after SetMaintenance, so the modifier is worked out with the new levels in place.
    country->RecalculateModifier();
}

// --- cancel_unit ---

CCancelUnitCommand::CCancelUnitCommand() : CCountryCommand(KEYWORD_CANCEL_UNIT, CCountryTag()) {}

// The position is the item's place among the military items of the province's queue, counted from
// 0. Type and country are carried as well, so Execute can tell whether that place still holds the
// item meant.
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
    // A command without a type writes an empty name instead of reading through a null pointer.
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

// Checks only that country, type and province can be found. Whether the queue still holds the item
// is left to Execute, which does nothing if it does not.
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
    // For a queue of building, regiment, ship and position 1, the building is passed over, the
    // regiment counts as 0 and the ship as 1, so the ship at queue index 2 is taken.
    int32_t military = 0;
    for (size_t i = 0; i < queue.size(); ++i) {
        if (!queue[i]->IsMilitary())
            continue;
        // The counter moves on after the comparison, for items that do not match as well; without
        // that the later positions could not be reached.
        if (military++ != m_position)
            continue;
        // IsMilitary was tested above, and the cast rests on that test.
        const auto& item = static_cast<const CMilitaryConstruction&>(*queue[i]);
        // The queue may have moved since the order was given. If another type or another country's
        // item now stands at the position, nothing is cancelled or refunded.
        if (item.GetUnitType() != m_type || !(item.GetCountry() == GetCountry()))
            return;
        const int32_t category = m_type->GetCategory();
        // Half the regular price of the moment: 10000 thousandths times 1000 over 2000 gives 5000.
        // The product is taken in 64 bits, since a price above about 2147 points would overflow 32
        // bits.
        const CFixedPoint refund = CFixedPoint::FromThousandths(static_cast<int32_t>(
            int64_t{country->GetRegimentCost(category, false).GetThousandths()} * 1000 / 2000));
        // The refund is a negative expense in the same category that recruiting uses, so it lowers
        // that entry in the ledger.
        country->AddExpense(m_type->IsLandType() ? kLandExpense : kNavalExpense,
                            CFixedPoint::FromThousandths(-refund.GetThousandths()));
        // Gives back what CBuildUnitCommand took: one point to the province's mercenaries, or the
        // manpower of a regular land regiment. A regular ship took no manpower and returns none.
        if (item.IsMercenary())
            province->DrawMercenaries(CFixedPoint::FromThousandths(1000));
        else if (m_type->IsLandType())
            country->ChangeManpower(GetDefines().GetMilitary(4));
        // Removal comes last, because the item reference and the index are of no use afterwards.
        // The return ends the walk over a queue that has just changed.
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

// The command carries no tag of its own: the acting country is the province's owner at the time of
// asking, and the string is empty if the province is not found.
std::string CConstructBuildingCommand::GetActingCountry() const
{
    const CProvince* province = FindProvince(m_province);
    return province != nullptr ? province->GetOwner().GetLetters() : std::string();
}

void CConstructBuildingCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    // A building is written by its index in the database, so reader and writer must have the same
    // buildings in the same order.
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

// Built anew from the building and the province, not copied from this object, so other state of
// the base class is not carried over.
std::unique_ptr<CCommand> CConstructBuildingCommand::Clone(const std::string&) const
{
    return std::make_unique<CConstructBuildingCommand>(m_building, m_province);
}

bool CConstructBuildingCommand::IsValid() const
{
    // A province takes one non-military construction at a time. A building or a colony already
    // under way therefore rules out another, while recruiting does not.
    const CProvince* province = FindProvince(m_province);
    const CCountry* owner = province != nullptr ? FindCountry(province->GetOwner()) : nullptr;
    // Only what the owner may raise there: the building window and the
    // computer players offer nothing else.
    return m_building != nullptr && owner != nullptr && !province->HasNonMilitaryConstruction() &&
           owner->CanBuild(*m_building, *province);
}

// Guards only against missing objects. Whether the owner may build here, and whether the place is
// free, was for IsValid to settle.
void CConstructBuildingCommand::Execute()
{
    CProvince* province = FindProvince(m_province);
    CCountry* owner = province != nullptr ? FindCountry(province->GetOwner()) : nullptr;
    if (owner == nullptr || m_building == nullptr)
        return;
    auto item = std::make_unique<CBuildingConstruction>(*m_building);
    item->SetCountry(province->GetOwner());
    const CDate today = GetToday();
    // The build time is in days and is turned into hours, because dates are counted in hours.
    item->Start(today, CDate::FromHours(today.GetHours() + owner->GetBuildTime(*m_building) * CDate::kHoursPerDay));
    // The price the province window quoted: a building on the map costs more
    // for every copy, the queued ones included, so it is taken before this
    // one joins the queue.
    const CFixedPoint cost = owner->GetBuildingCost(*m_building);
    // Ownership goes to the province here and the item pointer is empty afterwards, so the item's
    // country and dates must be set before this line.
    province->AddConstruction(std::move(item));
    owner->AddExpense(kBuildingExpense, cost);
    // Redraws a window on the owner's own machine only; the game itself is the same with or
    // without it.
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
    // A negative location is refused before any lookup. A colony also shares the province's single
    // place for non-military constructions, so a second colonist is turned away while the first is
    // under way.
    const CProvince* province = m_location >= 0 ? FindProvince(m_location) : nullptr;
    const CCountry* country = FindCountry(GetCountry());
    if (province == nullptr || province->HasNonMilitaryConstruction() || country == nullptr)
        return false;
    // The colonisation rules of the country, but for the dangers of the day,
    // which the colony faces when it lands.
    return country->CanColonize(*province, true);
}

void CSendColonistCommand::Execute()
{
    CProvince* province = FindProvince(m_location);
    if (province == nullptr)
        return;
    auto item = std::make_unique<CColonyConstruction>();
    item->SetCountry(GetCountry());
    const CDate today = GetToday();
    // The colony is set to be done one day after the order, whatever the distance.
    item->Start(today, CDate::FromHours(today.GetHours() + CDate::kHoursPerDay));
    province->AddConstruction(std::move(item));
    // Only the machine of the country's own player asks for new map colours.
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
    // A treasury exactly equal to the cost is enough.
    if (country == nullptr || country->GetTreasury().GetThousandths() < country->GetStabilityCost().GetThousandths())
        return false;
    CDate last = country->GetLastStabilityBoost();
    // The default date means that there has been no boost yet, so there is no wait to observe.
    if (last == CDate())
        return true;
    // The define gives the wait in thousandths of a month, cut to whole months: 12500 gives 12.
    // Month 10 plus 12 makes 22, so this relies on SetMonth carrying the surplus into the year.
    last.SetMonth(last.GetMonth() + GetDefines().GetCountry(20).GetThousandths() / 1000);
    // The comparison is strict: on the very day the wait runs out the boost is still refused, and
    // the day after it is allowed.
    return last < GetToday();
}

void CBoostStabilityCommand::Execute()
{
    CCountry* country = FindCountry(GetCountry());
    if (country == nullptr)
        return;
    // The cost of the moment: an earlier command of the tick may have moved it.
    country->AddExpense(kStabilityExpense, country->GetStabilityCost());
    // One full point of stability. The date stored next is what IsValid measures the wait from, so
    // leaving it out would allow a boost whenever the treasury could pay.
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
    // The three tags travel as letters and are looked up on reading; ReadTag does the same work
    // for all of them.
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

// Needs two different countries that both exist and are not yet at war with each other. Comparing
// the pointers rules out the same country given twice.
bool CCreateSuccessionWarCommand::IsValid() const
{
    const CCountry* first = FindCountry(m_first);
    const CCountry* second = FindCountry(m_second);
    return first != nullptr && second != nullptr && first != second && first->Exists() && second->Exists() &&
           !first->IsAtWarWith(m_second);
}

// --- changeidea ---

CChangeIdeaCommand::CChangeIdeaCommand() : CCountryCommand(KEYWORD_CHANGEIDEA, CCountryTag()) {}

// The slot counts from 0 and may lie past the ideas held so far, as long as the government offers
// it.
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
        // The idea travels by its key. If the read fails the pointer keeps its earlier value.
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
    // Only an idea the country may take up.
    if (country == nullptr || m_idea == nullptr || !m_idea->IsValid() || !m_idea->IsAllowed(GetCountry()))
        return false;
    // The slot must be one of the government's, and an idea is held once.
    if (m_slot < 0 || m_slot >= country->GetGovernment().GetIdeaSlotTotal())
        return false;
    // The whole list is searched, the chosen slot included, so putting an idea into the slot it
    // already fills is refused too.
    const auto& held = country->GetIdeas();
    return std::find(held.begin(), held.end(), m_idea) == held.end();
}

// Runs IsValid again before acting. Two orders for the same idea may both pass their first check,
// and the second must then do nothing instead of costing stability.
void CChangeIdeaCommand::Execute()
{
    CCountry* country = FindCountry(GetCountry());
    if (country == nullptr || m_idea == nullptr || !IsValid())
        return;
    // A republic changes an idea for free when the ruler's party matches the category of the new
    // idea. Without a ruler to ask, the change is not free.
    bool free = false;
    if (country->GetGovernment().GetKind() == GOVERNMENT_REPUBLIC) {
        const CCharacterView* ruler = country->GetMonarch().Get<CCharacterView>();
        free = ruler != nullptr && ruler->GetParty() == GetIdeaCategory(m_idea->GetGroup().GetName());
    }
    const auto& held = country->GetIdeas();
    // A slot past the end of the list, or one whose idea is not valid, counts as empty. Filling it
    // replaces nothing and costs no stability.
    const bool replaces =
        static_cast<size_t>(m_slot) < held.size() && held[static_cast<size_t>(m_slot)]->IsValid();
    if (replaces && !free) {
        // Worked out before the decrease, so the shortfall is measured from the old stability. At
        // 1000 thousandths, 3000 less leaves -2000, and CheckRevolts gets 2; at 3000 or more it
        // gets 0.
        const int32_t left = country->GetStability().GetThousandths() - 3000;
        country->DecreaseStability(CFixedPoint::FromThousandths(3000));
        GetRevolts().CheckRevolts(*country, std::max(0, -left) / 1000);
    }
    country->SetIdea(*m_idea, m_slot, true);
    // Must follow SetIdea, or the modifier would still rest on the old idea.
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
    // Asks for a known country and a valid government. The stability to be paid does not matter
    // here: a low one does not stop the change.
    return FindCountry(GetCountry()) != nullptr && m_government != nullptr && m_government->IsValid();
}

void CChangeGovernmentCommand::Execute()
{
    CCountry* country = FindCountry(GetCountry());
    if (country == nullptr || m_government == nullptr || !m_government->IsValid())
        return;
    // Read before SetGovernment, because the cost is that of leaving the present government.
    // Afterwards the country would be asked for the cost of going from the new government to
    // itself.
    const int64_t conversion = country->GetGovernment().GetConversionCost(*m_government).GetThousandths();
    country->SetGovernment(*m_government, true);
    // Twice the conversion cost, at least one point, in whole points.
    const int64_t cost = std::max<int64_t>(conversion * 2000 / 1000, 1000) / 1000 * 1000;
    // A conversion cost of 1250 doubles to 2500 and is cut to 2000, two points; one of 300 gives
    // 600 and is raised to 1000. The cap of 1000000 keeps the value within 32 bits for the cast.
    country->DecreaseStability(CFixedPoint::FromThousandths(static_cast<int32_t>(std::min<int64_t>(cost, 1000000))));
    country->RecalculateModifier();
    PostChoiceMessage(*country, GetCountry(), "NEWFOGWE", "NEWFOGOTHER", "FOG", m_government->GetLocalisedName());
}

// --- change_prefered_unit ---

CChangePreferredUnitCommand::CChangePreferredUnitCommand() : CCountryCommand(KEYWORD_CHANGE_PREFERED_UNIT, CCountryTag())
{
}

// Only the type is carried; the category it is preferred in comes from the type itself when the
// command runs.
CChangePreferredUnitCommand::CChangePreferredUnitCommand(const CCountryTag& country, const CSubunitType* type)
    : CCountryCommand(KEYWORD_CHANGE_PREFERED_UNIT, country), m_type(type)
{
}

void CChangePreferredUnitCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    WriteCountry(writer);
    writer.WriteString(KEYWORD_UNIT, m_type != nullptr ? m_type->GetName() : std::string());
}

void CChangePreferredUnitCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_UNIT)
        ReadUnitType(reader, m_type);
    else
        CCountryCommand::HandleToken(reader, keyId);
}

std::unique_ptr<CCommand> CChangePreferredUnitCommand::Clone(const std::string&) const
{
    return std::make_unique<CChangePreferredUnitCommand>(*this);
}

bool CChangePreferredUnitCommand::IsValid() const
{
    const CCountry* country = FindCountry(GetCountry());
    if (country == nullptr || m_type == nullptr)
        return false;
    // The type must be among those the country's technology has enabled, compared by pointer, so
    // it has to be the database's own object.
    const auto& enabled = country->GetTechnology().GetEnabledUnitTypes();
    return std::find(enabled.begin(), enabled.end(), m_type) != enabled.end();
}

void CChangePreferredUnitCommand::Execute()
{
    CCountry* country = FindCountry(GetCountry());
    if (country == nullptr || m_type == nullptr)
        return;
    // There is one preferred type for each category, so this replaces the earlier choice in the
    // type's category and leaves the others alone.
    country->SetSubunitType(m_type->GetCategory(), m_type);
}

// --- buildunit ---

CBuildUnitCommand::CBuildUnitCommand() : CCountryCommand(KEYWORD_BUILDUNIT, CCountryTag()) {}

// The ids of the unit and the regiment are part of the order. Machines that run the same command
// therefore use the same ids, instead of each making up its own.
CBuildUnitCommand::CBuildUnitCommand(const CCountryTag& country, int32_t province, const CSubunitType* type,
                                     const CId& unit, const CId& regiment, bool mercenary)
    : CCountryCommand(KEYWORD_BUILDUNIT, country), m_province(province), m_type(type), m_unit(unit),
      m_regiment(regiment), m_mercenary(mercenary)
{
}

void CBuildUnitCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    WriteCountry(writer);
    writer.WriteInt(KEYWORD_PROVINCE, m_province);
    writer.WriteString(KEYWORD_UNIT, m_type != nullptr ? m_type->GetName() : std::string());
    writer.WriteKeyedId(KEYWORD_ID, m_unit);
    writer.WriteKeyedId(KEYWORD_REGIMENT, m_regiment);
    writer.WriteBool(KEYWORD_MERCENARY, m_mercenary);
}

void CBuildUnitCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_PROVINCE: reader.ReadInt(m_province); break;
    case KEYWORD_UNIT: ReadUnitType(reader, m_type); break;
    case KEYWORD_ID: m_unit = reader.ReadId(); break;
    case KEYWORD_REGIMENT: m_regiment = reader.ReadId(); break;
    case KEYWORD_MERCENARY: reader.ReadBool(m_mercenary); break;
    default: CCountryCommand::HandleToken(reader, keyId); break;
    }
}

std::unique_ptr<CCommand> CBuildUnitCommand::Clone(const std::string&) const
{
    return std::make_unique<CBuildUnitCommand>(*this);
}

bool CBuildUnitCommand::IsValid() const
{
    // Even the pirates need a type and a place for their regiment, and ids
    // no object holds yet.
    const CProvince* province = FindProvince(m_province);
    // The null tests come first. An id already in use is refused because two objects would
    // otherwise answer to it.
    if (m_type == nullptr || province == nullptr || FindObjectById(m_unit) != nullptr ||
        FindObjectById(m_regiment) != nullptr)
        return false;
    // Pirates pass here without the owner, recruiting and core tests below, as they need not own
    // the province they appear in.
    if (GetCountry().IsPirate())
        return FindCountry(GetCountry()) != nullptr;
    // The owner raises and pays: it must be the country the command acts
    // for, whose player the host checked.
    const CCountry* owner = FindCountry(province->GetOwner());
    if (owner == nullptr || !(province->GetOwner() == GetCountry()))
        return false;
    if (!owner->CanRecruit(*province, *m_type, m_mercenary))
        return false;
    // A regular regiment must be of a type the province's core countries have; mercenaries are
    // free of this rule.
    return m_mercenary || province->IsCoreCountryType(*m_type);
}

void CBuildUnitCommand::Execute()
{
    CProvince* province = FindProvince(m_province);
    CCountry* country = FindCountry(GetCountry());
    if (province == nullptr || country == nullptr || m_type == nullptr)
        return;
    const bool pirates = GetCountry().IsPirate();
    // Pirate regiments are marked as mercenaries whatever the command says.
    auto item = std::make_unique<CMilitaryConstruction>(*m_type, m_unit, m_regiment, m_mercenary || pirates);
    item->SetCountry(GetCountry());
    if (pirates) {
        // Ready at once and free.
        item->SetProvince(province);
        // The item is completed directly and never joins the province's queue, so the province has
        // to be set by hand first. It is destroyed on return, with nothing charged.
        item->Complete();
        country->Refresh();
        return;
    }
    const CDate today = GetToday();
    const int32_t days = country->GetRecruitTime(m_type->GetCategory(), *province);
    // The days are widened to 64 bits before they are turned into hours.
    item->Start(today, CDate::FromHours(today.GetHours() + int64_t{days} * CDate::kHoursPerDay));
    // The same define that CCancelUnitCommand gives back, so an order and its cancelling leave
    // manpower where it was; the two must be changed together.
    const CFixedPoint size = GetDefines().GetMilitary(4);
    if (m_type->IsLandType() && !m_mercenary) {
        country->ChangeManpower(CFixedPoint::FromThousandths(-size.GetThousandths()));
        // War exhaustion grows by the regiment's share of the greatest manpower: 1000 of 50000
        // thousandths gives 20, or 0.020. The floor of 1000 prevents a division by zero and limits
        // the jump for a country with hardly any men.
        const int64_t most = std::max(country->GetMaxManpower().GetThousandths(), 1000);
        country->ChangeWarExhaustion(
            CFixedPoint::FromThousandths(static_cast<int32_t>(int64_t{size.GetThousandths()} * 1000 / most)));
    }
    // One point leaves the province's mercenaries now, when the order is placed, and not when the
    // regiment is ready.
    if (m_mercenary)
        province->DrawMercenaries(CFixedPoint::FromThousandths(-1000));
    province->AddConstruction(std::move(item));
    if (CCountry* owner = FindCountry(province->GetOwner()))
        owner->Refresh();
    // The price follows the mercenary flag and is booked under land or naval expenses by the type.
    country->AddExpense(m_type->IsLandType() ? kLandExpense : kNavalExpense,
                        country->GetRegimentCost(m_type->GetCategory(), m_mercenary));
}

// --- create_unit ---

CCreateUnitCommand::CCreateUnitCommand() : CCountryCommand(KEYWORD_CREATE_UNIT, CCountryTag()) {}

// The id is chosen by whoever gives the order. The client-only flag makes Execute pass the command
// over on the ordering machine.
CCreateUnitCommand::CCreateUnitCommand(const CCountryTag& country, int32_t province, const CId& unit, bool navy,
                                       bool clientOnly)
    : CCountryCommand(KEYWORD_CREATE_UNIT, country), m_province(province), m_unit(unit), m_navy(navy),
      m_clientOnly(clientOnly)
{
}

void CCreateUnitCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    WriteCountry(writer);
    writer.WriteInt(KEYWORD_PROVINCE, m_province);
    writer.WriteKeyedId(KEYWORD_ID, m_unit);
    // The two flags are written only when set; a block without them leaves the reading command at
    // its defaults.
    if (m_navy)
        writer.WriteBool(KEYWORD_NAVY, true);
    if (m_clientOnly)
        writer.WriteBool(KEYWORD_CLIENT_ONLY, true);
}

void CCreateUnitCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_PROVINCE: reader.ReadInt(m_province); break;
    case KEYWORD_ID: m_unit = reader.ReadId(); break;
    case KEYWORD_NAVY: reader.ReadBool(m_navy); break;
    case KEYWORD_CLIENT_ONLY: reader.ReadBool(m_clientOnly); break;
    default: CCountryCommand::HandleToken(reader, keyId); break;
    }
}

std::unique_ptr<CCommand> CCreateUnitCommand::Clone(const std::string&) const
{
    return std::make_unique<CCreateUnitCommand>(*this);
}

bool CCreateUnitCommand::IsValid() const
{
    // The id is the new unit's: one an object holds already is refused.
    const CCountry* country = FindCountry(GetCountry());
    if (country == nullptr || FindProvince(m_province) == nullptr || FindObjectById(m_unit) != nullptr)
        return false;
    // A new unit is split off one of the country's units of its kind that
    // stand there, each split its own unit to split: never more empty ones
    // there than units with regiments or ships to give, wherever a machine
    // asks for one.
    int32_t manned = 0;
    int32_t empty = 0;
    for (const CListNode<CUnit*>* node = country->GetUnits().GetHead(); node != nullptr; node = node->GetNext()) {
        const CUnit* unit = node->GetValue();
        // The conditional picks which counter to raise. With two manned units and one empty one
        // the test below is 1 < 2 and a new unit is allowed; after it, 2 < 2 refuses the next.
        // With no unit there, 0 < 0 refuses as well.
        if (unit->IsNavy() == m_navy && unit->GetLocation() == m_province)
            ++(unit->GetSubunitCount() > 0 ? manned : empty);
    }
    return empty < manned;
}

void CCreateUnitCommand::Execute()
{
    // Tested before anything is touched, so on the host or in a game of one machine a client-only
    // command leaves no trace.
    if (m_clientOnly && IsOrderingMachine())
        return;
    CCountry* country = FindCountry(GetCountry());
    const CProvince* province = FindProvince(m_province);
    if (country == nullptr || province == nullptr)
        return;
    // Lives until the method returns, so the naming, adding and announcing of the unit take place
    // inside it.
    const CSyncSection section;
    std::unique_ptr<CUnit> made =
        m_navy ? std::unique_ptr<CUnit>(std::make_unique<CNavy>(m_unit)) : std::make_unique<CArmy>(m_unit);
    // Taken before the pointer is moved into the country. The object stays where it is, so the
    // reference is still good for the lines after AddUnit.
    CUnit& unit = *made;
    unit.SetName(country->GenerateUnitName(m_navy));
    country->AddUnit(std::move(made));
    unit.SetLocation(province->GetId());
    // Announced last, when the unit has its name, its country and its place.
    if (m_navy)
        AnnounceNewNavy(unit);
    else
        AnnounceNewArmy(unit);
}

// --- call_omen ---

CCallOmenCommand::CCallOmenCommand() : CCountryCommand(KEYWORD_CALL_OMEN, CCountryTag()) {}

CCallOmenCommand::CCallOmenCommand(const CCountryTag& country, const std::string& omen)
    : CCountryCommand(KEYWORD_CALL_OMEN, country), m_omen(omen)
{
}

void CCallOmenCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    WriteCountry(writer);
    writer.WriteString(KEYWORD_TAG, m_omen);
}

void CCallOmenCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_TAG)
        reader.ReadString(m_omen);
    else
        CCountryCommand::HandleToken(reader, keyId);
}

std::unique_ptr<CCommand> CCallOmenCommand::Clone(const std::string&) const
{
    return std::make_unique<CCallOmenCommand>(*this);
}

// A country has one omen at a time, so a second call is refused while the first is in force.
bool CCallOmenCommand::IsValid() const
{
    const CCountry* country = FindCountry(GetCountry());
    const COmen* omen = GetOmenDatabase().GetOmen(m_omen);
    return country != nullptr && !country->HasOmen() && omen != nullptr && omen->IsValid();
}

int32_t CCallOmenCommand::GetChance(const CCountry& country)
{
    const int64_t chance = int64_t{100000} * country.GetModifierValue(KEYWORD_OMEN_CHANCE).GetThousandths() / 1000;
    return static_cast<int32_t>(std::clamp<int64_t>(chance, 0, kOmenChanceCap) / 1000);
}

// The omen's power turned against the country and raised by the penalty. A power of 1.000 with a
// penalty of 0.500 gives -1000 times 1500 over 1000, or -1.500. The product is taken in 64 bits.
CFixedPoint CCallOmenCommand::GetFailedPower(const CCountry& country)
{
    const int64_t power = country.GetModifierValue(KEYWORD_OMEN_POWER).GetThousandths();
    const int64_t penalty = country.GetModifierValue(KEYWORD_OMEN_FAILURE_PENALTY).GetThousandths();
    return CFixedPoint::FromThousandths(static_cast<int32_t>(-power * (1000 + penalty) / 1000));
}

void CCallOmenCommand::Execute()
{
    CCountry* country = FindCountry(GetCountry());
    if (country == nullptr)
        return;
    // Every machine draws, so the outcome is the same everywhere.
    const int32_t draw = Random(kTagOmenDraw) % 100;
    const bool success = draw <= GetChance(*country);
    // The power carries the outcome from here on: positive modifiers help after a success, while a
    // failure passes on the negated value.
    const CFixedPoint power = success ? country->GetModifierValue(KEYWORD_OMEN_POWER) : GetFailedPower(*country);
    const COmen* omen = GetOmenDatabase().GetOmen(m_omen);
    // Comes after the draw, so even an unknown omen uses up one random number.
    if (omen == nullptr || !omen->IsValid())
        return;
    country->SetOmen(*omen, power, GetToday());

    // A copy made for the message text alone. The omen's modifiers are scaled by the power, so the
    // text shows the effect as it applies; the country got omen and power separately in SetOmen.
    CModifier effect(*omen);
    effect.Multiply(power);
    std::string effectText = effect.GetDescription();
    if (effectText.empty())
        effectText = Localise("none");
    CTextVariables variables;
    variables.Add("OMEN", omen->GetNameForReligion(country->GetReligion()));
    variables.Add("TITLE", country->GetRulerTitle());
    variables.Add("EFFECT", effectText);
    variables.Add("MESSENGER", Localise("MESSAGE_HEAD_GOV"));
    variables.Add("COUNTRY", country->GetName());
    // The line meant for the other players has a variable of its own, so it is filled in and
    // turned into a string before it goes into the message as STATUS_OTHER.
    CInternationalizedText other = GetText(TARN_SOURCE_LOCATION, success ? "OMEN_SUCCESS_O" : "OMEN_FAILURE_O");
    other.AddVariable("COUNTRY", country->GetName());
    variables.Add("STATUS", Localise(success ? "OMEN_SUCCESS" : "OMEN_FAILURE"));
    variables.Add("STATUS_SHORT", Localise(success ? "DIPLO_SUCCEEDED" : "DIPLO_FAILED"));
    variables.Add("STATUS_OTHER", other.GetString(GetSettings().GetTextFormat()));
    const bool own = IsPlayerCountry(GetCountry());
    // Heard only at the machine of the player whose omen failed.
    if (!success && own)
        GetSoundManager().PlaySound("omen_failure");
    CMessageHandler::GetInstance().PostMessage(CMessage(own ? "OMEN" : "OMENOTHER", std::move(variables), GetCountry(),
                                                        CCountryTag(), 0, std::string()));
}

// --- createvassal ---

CCreateVassalCommand::CCreateVassalCommand() : CCommand(KEYWORD_CREATEVASSAL, false) {}

void CCreateVassalCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    writer.WriteString(KEYWORD_FROM, m_from.GetLetters());
    writer.WriteString(KEYWORD_TO, m_to.GetLetters());
}

void CCreateVassalCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_FROM: ReadTag(reader, m_from); break;
    case KEYWORD_TO: ReadTag(reader, m_to); break;
    default: CCommand::HandleToken(reader, keyId); break;
    }
}

// The two tags are set one by one on a new command, so a field added to the class must be added
// here too.
std::unique_ptr<CCommand> CCreateVassalCommand::Clone(const std::string&) const
{
    auto copy = std::make_unique<CCreateVassalCommand>();
    copy->m_from = m_from;
    copy->m_to = m_to;
    return copy;
}

// Lists the core provinces of "from" that "to" both owns and controls, without the capital of
// "to", each once. Of cores 10, 11 and 12, where 11 is that capital and 12 is occupied by an
// enemy, only 10 is handed over. The list is empty if either country is unknown.
std::vector<int32_t> CCreateVassalCommand::GetHandedOver() const
{
    std::vector<int32_t> provinces;
    const CCountry* from = FindCountry(m_from);
    const CCountry* to = FindCountry(m_to);
    if (from == nullptr || to == nullptr)
        return provinces;
    for (const int32_t id : from->GetCoreProvinces()) {
        const CProvince* province = FindProvince(id);
        if (province != nullptr && id != to->GetCapital() && province->GetOwner() == m_to &&
            province->GetController() == m_to && std::find(provinces.begin(), provinces.end(), id) == provinces.end())
            provinces.push_back(id);
    }
    return provinces;
}

bool CCreateVassalCommand::IsValid() const
{
    const CCountry* from = FindCountry(m_from);
    const CCountry* to = FindCountry(m_to);
    // A release of nothing would leave "from" without land, free to be
    // released again and again, a tribute more each time.
    return from != nullptr && to != nullptr && from != to && !from->Exists() && !GetHandedOver().empty();
}

// Releases "from" out of the land of "to" and binds it as a tributary. IsValid's test for at least
// one province is not repeated here, so the command must have passed it.
void CCreateVassalCommand::Execute()
{
    CCountry* from = FindCountry(m_from);
    CCountry* to = FindCountry(m_to);
    if (from == nullptr || to == nullptr || from == to || from->Exists())
        return;
    // Taken before independence is granted: afterwards "to" no longer owns these provinces, and
    // the same call would not find them.
    const std::vector<int32_t> provinces = GetHandedOver();
    // Unless the religion of "from" has the annex flag, "to" loses one point of badboy for each
    // province: four provinces give -4000 thousandths. The lower bound keeps the cast within 32
    // bits.
    if (!from->GetReligion().GetAnnex())
        to->ChangeBadboy(CFixedPoint::FromThousandths(static_cast<int32_t>(
            std::max<int64_t>(-int64_t{1000} * static_cast<int64_t>(provinces.size()), INT32_MIN + 1))));
    GetRevolts().GrantIndependence(m_from, provinces);

    auto tribute = std::make_unique<CTributeRelation>();
    // The country that releases comes first and the released one second; swapping them would turn
    // the tribute round.
    tribute->SetParties(m_to, m_from, GetToday());
    tribute->Apply();
    // Apply must run before this line, since the pointer is empty once the relation has been
    // handed over.
    GetDiplomacy().AddRelation(std::move(tribute));
    // 500 points, applied by ChangeRelation to both countries' entries for each other.
    to->ChangeRelation(m_from, CFixedPoint::FromThousandths(500000));
    // The new country takes over the government of the one that released it, in place of whatever
    // it had before.
    from->SetGovernment(to->GetGovernment(), true);
    // Both are refreshed at the end, when land, tribute and government are settled.
    to->Refresh();
    from->Refresh();
}
