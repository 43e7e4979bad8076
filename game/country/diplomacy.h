// Dated agreements and claims between two countries, and the list that owns
// them. A relation is made, applied (its pointer goes into the relation
// records of both countries), added to the diplomacy list, and ended by
// Remove (the pointers go), removal from the list and destruction.
//
//     diplomacy = {
//         alliance = { first = "ROM" second = "SAM" start_date = "470.1.1" }
//         tribute = { first = "ROM" second = "ETR" start_date = "471.5.1" value = 2.500 }
//     }
//
// Kinds: alliance, royal marriage (both symmetric, never expire); guarantee
// and warning (the first party gives it; they expire after 20 years); union
// (the first party is the senior partner) and tribute (the second pays the
// first) share one slot of the records and never expire; casus belli (the
// first holds it against the second; only the first's record lists it; it
// expires after one year).
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/fixedpoint.h"
#include "engine/script/date.h"
#include "engine/script/globals.h"
#include "engine/script/persistent.h"
#include "game/country/countrytag.h"

#include <cstdint>
#include <memory>
#include <vector>

class CCountryRelation;
class CDiplomaticHistoryRoot;
class CHistoryEntry;

class CDiplomaticRelation : public CPersistent
{
public:
    // Twenty and one years of 365 days.
    static constexpr int32_t LONG_TERM_HOURS = 175200;
    static constexpr int32_t ONE_YEAR_HOURS = 8760;

    CDiplomaticRelation() = default;

    void SetParties(const CCountryTag& first, const CCountryTag& second, const CDate& start);
    const CCountryTag& GetFirst() const { return m_first; }
    const CCountryTag& GetSecond() const { return m_second; }
    void SetFirst(const CCountryTag& tag) { m_first = tag; }
    void SetSecond(const CCountryTag& tag) { m_second = tag; }
    const CDate& GetStartDate() const { return m_startDate; }
    const CDate& GetEndDate() const { return m_endDate; }
    bool IsCancelled() const { return m_cancelled; }
    void SetCancelled(bool cancelled) { m_cancelled = cancelled; }

    // Whether the relation has run its time by today.
    virtual bool IsExpired() const = 0;
    // The kind's keyword id ("alliance" ...).
    virtual int32_t GetType() const = 0;
    // Puts the relation into the records of both parties, or takes it out.
    virtual void Apply() = 0;
    virtual void Remove() = 0;

    void Write(CScriptWriter& writer) const override;
    // Other keys are ignored.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

    // Whether both parties are countries of the database.
    bool HasKnownParties() const;

protected:
    // The first party's record about the second, and the reverse.
    CCountryRelation& FirstRecord() const;
    CCountryRelation& SecondRecord() const;
    // Expired when the start lies more than `hours` before today.
    bool ExpiredAfter(int32_t hours) const;

private:
    CCountryTag m_first;
    CCountryTag m_second;
    CDate m_startDate;
    CDate m_endDate;
    bool m_cancelled = false;
};

// A relation kept in one slot of both records.
class CSlotRelation : public CDiplomaticRelation
{
public:
    void Apply() override;
    void Remove() override;

protected:
    using Slot = void (CCountryRelation::*)(CDiplomaticRelation*);
    explicit CSlotRelation(Slot slot) : m_slot(slot) {}

private:
    // Runs after the slot changed, in both records.
    virtual void AfterChange() const;

    Slot m_slot;
};

class CAllianceRelation final : public CSlotRelation
{
public:
    CAllianceRelation();
    bool IsExpired() const override { return false; }
    int32_t GetType() const override;

private:
    void AfterChange() const override;
};

class CGuaranteeRelation final : public CSlotRelation
{
public:
    CGuaranteeRelation();
    bool IsExpired() const override { return ExpiredAfter(LONG_TERM_HOURS); }
    int32_t GetType() const override;
};

class CRoyalMarriageRelation final : public CSlotRelation
{
public:
    CRoyalMarriageRelation();
    bool IsExpired() const override { return false; }
    int32_t GetType() const override;
};

class CUnionRelation final : public CSlotRelation
{
public:
    CUnionRelation();
    bool IsExpired() const override { return false; }
    int32_t GetType() const override;
};

class CWarningRelation final : public CSlotRelation
{
public:
    CWarningRelation();
    bool IsExpired() const override { return ExpiredAfter(LONG_TERM_HOURS); }
    int32_t GetType() const override;
};

class CTributeRelation final : public CSlotRelation
{
public:
    CTributeRelation();
    bool IsExpired() const override { return false; }
    int32_t GetType() const override;

    CFixedPoint GetValue() const { return m_value; }
    void SetValue(CFixedPoint value) { m_value = value; }

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

private:
    CFixedPoint m_value;
};

class CCasusBelliRelation final : public CDiplomaticRelation
{
public:
    bool IsExpired() const override { return ExpiredAfter(ONE_YEAR_HOURS); }
    int32_t GetType() const override;
    // Listed in the first party's record about the second only.
    void Apply() override;
    void Remove() override;
    // One year after the start.
    CDate GetEnd() const;
};

// A new relation of the kind the keyword id names; null for any other id.
std::unique_ptr<CDiplomaticRelation> CreateDiplomaticRelation(int32_t keyId);

// The game's diplomatic relations in force, in the order they were added,
// and the history of the relations that a new game takes from the history
// files. A relation is shared: the list holds it while it is in force, the
// history's entries of its beginning and end for as long as they live; it
// goes with the last of them. Saved as "diplomacy", the history under
// "history".
class CDiplomacy final : public CPersistent
{
public:
    CDiplomacy();
    ~CDiplomacy() override;

    CDiplomacy(const CDiplomacy&) = delete;
    CDiplomacy& operator=(const CDiplomacy&) = delete;

    // The list holds the relation from now on (a relation it holds already
    // is not listed twice).
    void AddRelation(std::shared_ptr<CDiplomaticRelation> relation);
    // Takes the relation out of the list and hands it back; not taken out
    // of the records. Null when it is not listed.
    std::shared_ptr<CDiplomaticRelation> RemoveRelation(const CDiplomaticRelation* relation);
    // Ends the relation: out of the records and the list; destroyed unless
    // a history entry still holds it.
    void EndRelation(CDiplomaticRelation* relation);
    // Lets go of every relation without taking it out of the records.
    void DeleteRelations();
    bool HasRelation(const CDiplomaticRelation* relation) const;

    const std::vector<std::shared_ptr<CDiplomaticRelation>>& GetRelations() const { return m_relations; }

    const CDiplomaticHistoryRoot& GetHistory() const { return *m_history; }
    // An entry or a block straight into the history, keeping its date.
    void AppendToHistory(std::shared_ptr<CHistoryEntry> entry);
    // Empties the history (its entries go with their last holder).
    void ResetHistory();

    // Each relation that is not cancelled, under its kind's keyword, then
    // the history when it holds anything.
    void Write(CScriptWriter& writer) const override;
    // A relation of a known kind is read, applied and listed; a casus belli
    // that has already expired is dropped, and so is a relation naming a
    // country the database does not hold (with an error line). "history"
    // is the history, read for the record. Other keys are logged and their
    // values skipped.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

private:
    std::vector<std::shared_ptr<CDiplomaticRelation>> m_relations;
    std::unique_ptr<CDiplomaticHistoryRoot> m_history;
};

inline constinit CSingletonOwner<CDiplomacy> g_diplomacy;

// The game's diplomacy list, made on first use.
inline CDiplomacy& GetDiplomacy()
{
    return g_diplomacy.Get();
}
