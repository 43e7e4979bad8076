// The history of the relations between countries: alliances, royal
// marriages, unions, tributes and casus belli, each from its start date to
// its end date, if any. The files of the diplomacy history folder list the
// relations, each in a block of its own:
//
//     alliance = { first = "ALD" second = "EAS" start_date = 460.1.1 }
//     tribute = { first = "RED" second = "NOR" start_date = 465.1.1
//                 end_date = 480.1.1 }
//
// Each relation gives an entry at its start that puts it in force and, with
// an end date, one at its end that takes it out; undoing does the opposite.
// A save's history of the game's diplomacy has the form of every history,
// an ending entry carrying "cancel = yes".
//
// Thread use: the main thread only.
#pragma once

#include "game/history/historyentry.h"

#include <memory>

class CDiplomaticRelation;

class CDiplomaticHistory : public CHistoryEntry
{
public:
    explicit CDiplomaticHistory(bool ending) : m_ending(ending) {}

    bool IsEnding() const { return m_ending; }

    bool IsDiplomacyEntry() const override { return true; }
    CDiplomaticHistory* AsDiplomacyEntry() override { return this; }
    int32_t GetToken() const override;
    void Write(CScriptWriter& writer) const override { WriteChildren(writer); }
    // The factory of saved histories: a relation block becomes an entry,
    // ending when the relation is cancelled.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

protected:
    bool m_ending;
};

class CDiplomaticHistoryRoot final : public CDiplomaticHistory
{
public:
    CDiplomaticHistoryRoot() : CDiplomaticHistory(false) {}

    bool IsRoot() const override { return true; }
    // The braced block of a save's "history".
    void WriteBlock(CScriptWriter& writer) const override { CPersistent::WriteBlock(writer); }
    // As every root, but a statement of a date of its own is written in a
    // block of that date, so that it comes back with it.
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    // A file of the diplomacy folder: relation blocks only; other
    // statements are passed over.
    void ReadFile(CScriptReader& reader);

private:
    void ReadFileStatement(CScriptReader& reader, int32_t keyId);
};

// An entry of a relation: its kind is the relation's. The beginning and the
// ending entry of one relation share it with each other and, while it is in
// force, with the game's diplomacy; it goes with the last of them.
class CDiplomaticHistoryRelation final : public CDiplomaticHistory
{
public:
    CDiplomaticHistoryRelation(bool ending, std::shared_ptr<CDiplomaticRelation> relation)
        : CDiplomaticHistory(ending), m_relation(std::move(relation))
    {
    }

    const CDiplomaticRelation& GetRelation() const { return *m_relation; }
    int32_t GetToken() const override;
    void WriteBlock(CScriptWriter& writer) const override;
    void Execute(bool apply) override;

private:
    std::shared_ptr<CDiplomaticRelation> m_relation;
};
