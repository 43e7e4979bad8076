// What a country keeps about another country, itself included: its opinion
// (-200 to 200), the diplomatic relations that link the two (owned by the
// diplomacy list, pointed at here), the war between them, truce and
// diplomat dates, military access and trade. Each country holds one record
// per country of the database, at the other country's index.
//
//     ROM = {
//         value = 25
//         military_access = yes
//         last_war = "480.3.1"
//     }
//
// The value is saved in whole units. Relation pointers, the war, the core
// claim and the war-ally flag are not saved: the diplomacy block, the wars
// and the country's refresh set them again.
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/fixedpoint.h"
#include "engine/platform/list.h"
#include "engine/script/date.h"
#include "engine/script/persistent.h"
#include "game/country/countrytag.h"

#include <algorithm>

class CDiplomaticRelation;
class CCasusBelliRelation;
class CWar;

class CCountryRelation final : public CPersistent
{
public:
    // Five years of 365 days.
    static constexpr int32_t TRUCE_HOURS = 43800;
    static constexpr int32_t MAX_VALUE = 200000;

    explicit CCountryRelation(const CCountryTag& other);

    // Everything but the other country back to its start.
    void Reset();

    const CCountryTag& GetOther() const { return m_other; }
    void SetOther(const CCountryTag& other) { m_other = other; }

    CFixedPoint GetValue() const { return m_value; }
    // Clamped to -200.000 ... 200.000. Inline: the month's drift sets two
    // values for every pair of countries.
    void SetValue(CFixedPoint value)
    {
        m_value = CFixedPoint::FromThousandths(std::clamp(value.GetThousandths(), -MAX_VALUE, MAX_VALUE));
    }

    // The relations in force between the two.
    CDiplomaticRelation* GetAlliance() const { return m_alliance; }
    CDiplomaticRelation* GetUnionOrTribute() const { return m_unionOrTribute; }
    CDiplomaticRelation* GetRoyalMarriage() const { return m_royalMarriage; }
    CDiplomaticRelation* GetGuarantee() const { return m_guarantee; }
    CDiplomaticRelation* GetWarning() const { return m_warning; }
    // The war between the two; null at peace.
    CWar* GetWar() const { return m_war; }
    const CList<CCasusBelliRelation*>& GetCasusBelli() const { return m_casusBelli; }
    // The alliance, union or tribute and marriage, and the core claim: each
    // change is counted for the owner (SetOwnerTieChanges).
    void SetAlliance(CDiplomaticRelation* relation)
    {
        m_alliance = relation;
        m_ownerTieChanges.Count();
    }
    void SetUnionOrTribute(CDiplomaticRelation* relation)
    {
        m_unionOrTribute = relation;
        m_ownerTieChanges.Count();
    }
    void SetRoyalMarriage(CDiplomaticRelation* relation)
    {
        m_royalMarriage = relation;
        m_ownerTieChanges.Count();
    }
    void SetGuarantee(CDiplomaticRelation* relation) { m_guarantee = relation; }
    void SetWarning(CDiplomaticRelation* relation) { m_warning = relation; }
    void SetWar(CWar* war)
    {
        m_war = war;
        ++s_warChanges;
        m_ownerWarChanges.Count();
    }
    // Counts every setting of any record's war, and every reset, over the
    // whole run: a list of the records at war stays true while it holds.
    static uint64_t GetWarChanges() { return s_warChanges; }
    // The owner's count of the changes of its own records' wars, counted as
    // the whole run's is, and on every assignment of a record too; a record
    // without one counts only in the whole run's.
    void SetOwnerWarChanges(uint64_t* changes) { m_ownerWarChanges.changes = changes; }
    // The owner's count of changes to the ties of its records (alliance,
    // union or tribute, marriage, core claim), raised by every setter of
    // them, by Reset and by assigning a record; null counts nothing.
    void SetOwnerTieChanges(uint64_t* changes) { m_ownerTieChanges.changes = changes; }
    void AddCasusBelli(CCasusBelliRelation* relation) { m_casusBelli.PushBack(relation); }
    void RemoveCasusBelli(CCasusBelliRelation* relation) { m_casusBelli.RemoveItem(relation); }
    void ClearCasusBelli() { m_casusBelli.Clear(); }

    bool HasAlliance() const { return m_alliance != nullptr; }
    bool HasUnionOrTribute() const { return m_unionOrTribute != nullptr; }
    bool HasUnion() const;
    // A union in which this country is the senior (the other the junior)
    // partner, and the reverse.
    bool OtherIsJuniorPartner() const;
    bool OtherIsSeniorPartner() const;
    // A tribute the other pays this country, and the reverse.
    bool OtherPaysTribute() const;
    bool OtherReceivesTribute() const;
    bool HasRoyalMarriage() const { return m_royalMarriage != nullptr; }
    // A guarantee this country gives, and one the other gives.
    bool GuaranteesOther() const;
    bool OtherGuarantees() const;
    // A warning this country gave, and one the other gave.
    bool WarnedOther() const;
    bool OtherWarned() const;
    bool IsAtWar() const { return m_war != nullptr; }
    // Not at war, and today lies from the last war up to five years after it.
    bool HasTruce() const;
    CDate GetTruceEnd() const;
    bool IsWarAlly() const { return m_warAlly; }
    bool HasCoreClaim() const { return m_coreClaim; }
    bool HasCasusBelli() const { return m_coreClaim || !m_casusBelli.IsEmpty(); }
    bool IsAtWarOrHasCasusBelli() const { return IsAtWar() || HasCasusBelli(); }
    // The latest end among the casus belli held; the default date for none.
    CDate GetCasusBelliEnd() const;
    bool HasMilitaryAccess() const { return m_militaryAccess; }
    bool IsTrading() const { return m_trading; }
    bool HasTradeAccess() const { return m_tradeAccess; }
    // Alliance, military access, trade access, trading or a tribute.
    bool HasAgreement() const;

    const CDate& GetLastSendDiplomat() const { return m_lastSendDiplomat; }
    const CDate& GetLastWar() const { return m_lastWar; }

    void SetCoreClaim(bool value)
    {
        m_coreClaim = value;
        m_ownerTieChanges.Count();
    }
    // Redraws the in-game screen while it is up.
    void SetMilitaryAccess(bool value);
    void SetWarAlly(bool value) { m_warAlly = value; }
    void SetLastWar(const CDate& date) { m_lastWar = date; }
    void SetLastSendDiplomat(const CDate& date) { m_lastSendDiplomat = date; }
    void SetTrading(bool value) { m_trading = value; }
    void SetTradeAccess(bool value) { m_tradeAccess = value; }

    // Ends the expired casus belli held against the other country, and a
    // warning or guarantee the other gave this one once it has expired:
    // each is taken from the diplomacy list and the records and destroyed.
    // Most records of a month's walk hold none of the three.
    void RemoveExpiredRelations()
    {
        if (!m_casusBelli.IsEmpty() || m_warning != nullptr || m_guarantee != nullptr)
            RemoveExpiredHeld();
    }

    void Write(CScriptWriter& writer) const override;
    // Other keys are ignored.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

private:
    void RemoveExpiredHeld();

    // Points at the owner's count. A copy points at the same count; a
    // record assigned another keeps its own owner, and counts the change.
    // A count of the owner's that a record raises; assigning a record
    // raises it too and keeps the pointer.
    struct SOwnerChanges
    {
        SOwnerChanges() = default;
        SOwnerChanges(const SOwnerChanges&) = default;
        SOwnerChanges& operator=(const SOwnerChanges&)
        {
            Count();
            return *this;
        }
        void Count() const
        {
            if (changes != nullptr)
                ++*changes;
        }

        uint64_t* changes = nullptr;
    };

    bool IsKind(const CDiplomaticRelation* relation, int32_t kind) const;
    bool FirstIsOther(const CDiplomaticRelation* relation) const;
    bool SecondIsOther(const CDiplomaticRelation* relation) const;

    CCountryTag m_other;
    CDiplomaticRelation* m_alliance = nullptr;
    CDiplomaticRelation* m_unionOrTribute = nullptr;
    CDiplomaticRelation* m_royalMarriage = nullptr;
    CDiplomaticRelation* m_guarantee = nullptr;
    CDiplomaticRelation* m_warning = nullptr;
    CWar* m_war = nullptr;
    inline static uint64_t s_warChanges = 0;
    SOwnerChanges m_ownerWarChanges;
    SOwnerChanges m_ownerTieChanges;
    CFixedPoint m_value;
    CList<CCasusBelliRelation*> m_casusBelli;
    bool m_coreClaim = false;
    bool m_militaryAccess = false;
    CDate m_lastSendDiplomat;
    CDate m_lastWar;
    bool m_warAlly = false;
    bool m_trading = false;
    bool m_tradeAccess = false;
};
