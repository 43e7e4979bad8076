// The save blocks of units and subunits, a unit's place in its province's
// unit list, and what it sums over its subunits.
#include "game/military/unit.h"

#include "game/character/character.h"

std::string FormatAmount(CFixedPoint amount)
{
    const int32_t men = amount.GetThousandths();
    if (men >= 100000)
        return std::to_string(men / 1000) + "K";
    if (men >= 1000) {
        const int32_t rest = men % 1000;
        return std::to_string(men / 1000) + (rest < 10 ? ",00" : rest < 100 ? ",0" : ",") + std::to_string(rest);
    }
    return std::to_string(men);
}

int32_t GetArmyMercenaryFraction(const std::vector<CUnit*>& units)
{
    int64_t weighted = 0;
    int64_t subunits = 0;
    for (const CUnit* unit : units) {
        if (unit == nullptr || !unit->IsArmy())
            continue;
        const int64_t count = unit->GetSubunitCount();
        if (count == 0)
            continue;
        const int64_t mercenaries = std::count_if(unit->GetSubunits().begin(), unit->GetSubunits().end(),
                                                  [](const auto& subunit) { return subunit->IsMercenary(); });
        weighted += mercenaries * 1000 / count * count;
        subunits += count;
    }
    return subunits != 0 ? static_cast<int32_t>(weighted / subunits) : 0;
}

const CCharacter* CUnit::GetCommander() const
{
    CId id = m_leader.GetId();
    if (IsArmy() && HasRegion()) {
        const CCountry* country = m_owner.GetCountry();
        id = country != nullptr ? country->GetGovernorId(m_region) : CId();
    }
    const CCharacter* character = id.IsNull() ? nullptr : FindObjectById<CCharacter>(id);
    return character != nullptr && character->IsValid() ? character : nullptr;
}

CSubunit::~CSubunit()
{
    SetPersonalLoyalty(nullptr);
}

void CSubunit::SetPersonalLoyalty(CCharacter* character)
{
    if (character != nullptr && !character->IsValid())
        character = nullptr;
    if (character == m_loyalTo)
        return;
    if (m_loyalTo != nullptr)
        m_loyalTo->RemoveLoyalSubunit(*this);
    m_loyalTo = character;
    if (m_loyalTo != nullptr)
        m_loyalTo->AddLoyalSubunit(*this);
}

void CSubunit::Write(CScriptWriter& writer) const
{
    CIdHolder::Write(writer);
    writer.WriteString(KEYWORD_NAME, m_name);
    writer.WriteInt(KEYWORD_HOME, m_home);
    if (m_type != nullptr)
        writer.WriteString(KEYWORD_TYPE, m_type->GetName());
    writer.WriteFixedPoint(KEYWORD_MORALE, m_morale);
    writer.WriteFixedPoint(KEYWORD_EXPERIENCE, m_experience);
    writer.WriteFixedPoint(KEYWORD_STRENGTH, m_strength);
    if (m_mercenary)
        writer.WriteKeyword(KEYWORD_MERCENARY, KEYWORD_YES);
    if (m_loyalTo != nullptr)
        writer.WriteKeyedId(KEYWORD_LOYALTY, m_loyalTo->GetId());
}

void CSubunit::HandleToken(CScriptReader& reader, int32_t keyId)
{
    std::string text;
    switch (keyId) {
    case KEYWORD_NAME: reader.ReadString(m_name); break;
    case KEYWORD_HOME: reader.ReadInt(m_home); break;
    case KEYWORD_TYPE:
        if (reader.ReadString(text))
            m_type = CSubunitTypeDatabase::GetInstance().Find(text);
        break;
    case KEYWORD_MORALE: reader.ReadFixedPoint(m_morale); break;
    case KEYWORD_EXPERIENCE: reader.ReadFixedPoint(m_experience); break;
    case KEYWORD_STRENGTH: reader.ReadFixedPoint(m_strength); break;
    case KEYWORD_MERCENARY: m_mercenary = reader.GetValue().Is(KEYWORD_YES); break;
    case KEYWORD_LOYALTY: m_loyaltyRead = reader.ReadId(); break;
    default: CIdHolder::HandleToken(reader, keyId); break;
    }
}

void CSubunit::OnReadEnd()
{
    if (!GetId().IsNull())
        Register(GetId());
    if (!m_loyaltyRead.IsNull())
        SetPersonalLoyalty(FindObjectById<CCharacter>(m_loyaltyRead));
    m_loyaltyRead = CId();
}

CUnit::~CUnit()
{
    LeaveLocation();
}

std::vector<CUnit*> CUnit::GetCargo() const
{
    std::vector<CUnit*> cargo;
    for (const auto& army : m_cargo)
        cargo.push_back(army.get());
    return cargo;
}

void CUnit::Board(std::unique_ptr<CUnit> army)
{
    if (army == nullptr || !IsNavy() || !army->IsArmy())
        return;
    army->m_transport = this;
    m_cargo.push_back(std::move(army));
}

std::unique_ptr<CUnit> CUnit::Unload(const CUnit& army)
{
    for (auto carried = m_cargo.begin(); carried != m_cargo.end(); ++carried)
        if (carried->get() == &army) {
            std::unique_ptr<CUnit> held = std::move(*carried);
            m_cargo.erase(carried);
            held->m_transport = nullptr;
            return held;
        }
    return nullptr;
}

void CUnit::SetLocation(int32_t provinceId)
{
    LeaveLocation();
    m_location = provinceId;
    if (CProvince* province = m_location != 0 ? FindProvince(m_location) : nullptr)
        province->AddUnit(*this);
}

bool CUnit::IsBlockading(const CProvince& province) const
{
    if (m_inCombat || m_trespassing)
        return false;
    const CCountry* country = GetCountryDatabase().GetCountry(m_owner);
    return country != nullptr && country->IsAtWarWith(province.GetController()) && country->CanBlockade();
}

CSubunit& CUnit::AddSubunit(std::unique_ptr<CSubunit> subunit)
{
    subunit->SetUnit(this);
    m_subunits.push_back(std::move(subunit));
    return *m_subunits.back();
}

std::unique_ptr<CSubunit> CUnit::RemoveSubunit(const CSubunit& subunit)
{
    const auto found = std::find_if(m_subunits.begin(), m_subunits.end(),
                                    [&](const auto& held) { return held.get() == &subunit; });
    if (found == m_subunits.end())
        return nullptr;
    std::unique_ptr<CSubunit> removed = std::move(*found);
    m_subunits.erase(found);
    removed->SetUnit(nullptr);
    return removed;
}

int32_t CUnit::CountSubunitsOfCategory(int32_t category) const
{
    return static_cast<int32_t>(std::count_if(m_subunits.begin(), m_subunits.end(),
                                              [&](const auto& held) { return held->GetCategory() == category; }));
}

int32_t CUnit::CountLoyalMercenaries() const
{
    return static_cast<int32_t>(std::count_if(m_subunits.begin(), m_subunits.end(), [](const auto& held) {
        const CCharacter* follows = held->GetLoyalCharacter();
        return held->IsMercenary() && follows != nullptr && follows->IsValid();
    }));
}

CFixedPoint CUnit::GetTotalStrength() const
{
    int32_t sum = 0;
    for (const auto& held : m_subunits)
        sum = static_cast<int32_t>(static_cast<uint32_t>(sum) + static_cast<uint32_t>(held->GetStrength().GetThousandths()));
    return CFixedPoint::FromThousandths(sum);
}

void CUnit::Write(CScriptWriter& writer) const
{
    CIdHolder::Write(writer);
    writer.WriteString(KEYWORD_NAME, m_name);
    writer.WriteInt(KEYWORD_LOCATION, m_location);
    if (m_retreating)
        writer.WriteKeyword(KEYWORD_RETREAT, KEYWORD_YES);
    for (const auto& subunit : m_subunits)
        writer.WriteObject(m_navy ? KEYWORD_SHIP : KEYWORD_REGIMENT, *subunit);
    if (!m_navy && !m_region.empty())
        writer.WriteString(KEYWORD_REGION, m_region);
}

void CUnit::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_NAME: reader.ReadString(m_name); break;
    case KEYWORD_LOCATION: reader.ReadInt(m_location); break;
    case KEYWORD_RETREAT: m_retreating = reader.GetValue().Is(KEYWORD_YES); break;
    case KEYWORD_REGION:
        if (m_navy)
            CIdHolder::HandleToken(reader, keyId);
        else
            reader.ReadString(m_region);
        break;
    case KEYWORD_REGIMENT:
    case KEYWORD_SHIP: {
        auto subunit = std::make_unique<CSubunit>();
        if (!ReadObjectBlock(reader, *subunit))
            break;
        if (GetSubunitCount() >= MAX_SUBUNITS) {
            LogSaveError("more than " + std::to_string(MAX_SUBUNITS) + " subunits");
            break;
        }
        AddSubunit(std::move(subunit));
        break;
    }
    default: CIdHolder::HandleToken(reader, keyId); break;
    }
}

void CUnit::OnReadEnd()
{
    if (!GetId().IsNull())
        Register(GetId());
    const int32_t location = m_location;
    m_location = 0;
    if (FindProvince(location) != nullptr)
        SetLocation(location);
    else if (location != 0)
        LogSaveError("a location " + std::to_string(location) + " that names no province");
}

CFixedPoint CUnit::GetAverageMorale() const
{
    if (m_subunits.empty())
        return CFixedPoint();
    int64_t sum = 0;
    for (const auto& held : m_subunits)
        sum += held->GetMorale().GetThousandths();
    return CFixedPoint::FromThousandths(static_cast<int32_t>(sum / static_cast<int64_t>(m_subunits.size())));
}

void CUnit::LeaveLocation()
{
    if (CProvince* province = m_location != 0 ? FindProvince(m_location) : nullptr)
        province->RemoveUnit(*this);
}

void CUnit::LogSaveError(const std::string& what) const
{
    std::optional<CLogEntry> entry;
    OpenLogEntry(entry, "unit", __LINE__, LOG_ERROR)
        << "Unit " << GetId().GetNumber() << " of " << m_owner.GetLetters() << " has " << what << std::endl;
}
