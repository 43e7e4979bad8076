/*
 * Turns relation blocks into history entries and plays those entries against the game's diplomacy.
 * Saved histories and folder files read a relation through one helper, but they differ in the
 * result: a saved block gives one entry, while a file's block gives a start entry and, with an end
 * date, an ending one too. Such a pair shares a single relation object. Running an entry adds that
 * object to the diplomacy or takes it out, and writing it borrows the relation's cancel mark for a
 * moment.
 */
#include "game/history/diplomatichistory.h"

#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/script/token.h"
#include "game/country/diplomacy.h"
#include "game/map/valueblock.h"

namespace
{
// A relation of the keyword read from its block; null for another key.
std::shared_ptr<CDiplomaticRelation> ReadRelation(CScriptReader& reader, int32_t keyId)
{
    std::unique_ptr<CDiplomaticRelation> relation = CreateDiplomaticRelation(keyId);
    if (relation == nullptr)
        return nullptr;
    // The kind is checked before the block is read, so a kind that history does not keep is
    // refused with its value still unread and the caller can skip it.
    switch (keyId) {
    case KEYWORD_ALLIANCE:
    case KEYWORD_ROYAL_MARRIAGE:
    case KEYWORD_UNION:
    case KEYWORD_TRIBUTE:
    case KEYWORD_CASUS_BELLI:
        break;
    default:
        return nullptr;
    }
    if (!ReadObjectBlock(reader, *relation))
        return nullptr;
    return relation;
}
} // namespace

int32_t CDiplomaticHistory::GetToken() const
{
    return KEYWORD_DIPLOMACY;
}

void CDiplomaticHistory::HandleToken(CScriptReader& reader, int32_t keyId)
{
    std::shared_ptr<CDiplomaticRelation> relation = ReadRelation(reader, keyId);
    if (relation == nullptr) {
        SkipUnknown(reader, "Unknown History Command ==>'" + std::string(reader.GetKey().GetTextView()) +
                                "'<==  for diplomacy: " + reader.GetFileName());
        return;
    }
    // In a save the cancel mark only tells an ending from a beginning. It moves into the entry,
    // and the relation itself is left uncancelled.
    const bool ending = relation->IsCancelled();
    relation->SetCancelled(false);
    AddChild(std::make_shared<CDiplomaticHistoryRelation>(ending, std::move(relation)));
}

void CDiplomaticHistoryRoot::HandleToken(CScriptReader& reader, int32_t keyId)
{
    // Null means that no dated block was read, so the key is taken as a relation statement of the
    // root itself.
    if (ReadDatedBlock(reader, [] { return std::make_shared<CDiplomaticHistory>(false); }) == nullptr)
        CDiplomaticHistory::HandleToken(reader, keyId);
}

void CDiplomaticHistoryRoot::Write(CScriptWriter& writer) const
{
    // The statements of a block, or the one statement, under its date.
    class CDated final : public CPersistent
    {
    public:
        explicit CDated(const CHistoryEntry& entry) : m_entry(&entry) {}
        void Write(CScriptWriter& writer) const override
        {
            // An entry without children is itself the statement; one with children lends only its
            // date, and the loop writes what it holds.
            if (m_entry->GetChildCount() == 0)
                m_entry->WriteBlock(writer);
            for (const Pointer& child : m_entry->GetChildren())
                child->WriteBlock(writer);
        }

    private:
        const CHistoryEntry* m_entry;
    };
    for (const Pointer& child : GetChildren()) {
        // Only a lone statement of the first day goes out bare. An alliance entry dated 460.1.1 is
        // wrapped in a block of that date, as the bare form would lose it.
        if (child->GetChildCount() == 0 && child->GetDate() == g_historyFirstDay)
            child->WriteBlock(writer);
        else
            writer.WriteNamedObject(child->GetDate().ToString(), CDated(*child));
    }
}

void CDiplomaticHistoryRoot::ReadFile(CScriptReader& reader)
{
    // The file's statements, each handed to ReadFileStatement.
    class CFile final : public CPersistent
    {
    public:
        explicit CFile(CDiplomaticHistoryRoot& root) : m_root(&root) {}
        void HandleToken(CScriptReader& reader, int32_t keyId) override { m_root->ReadFileStatement(reader, keyId); }

    private:
        CDiplomaticHistoryRoot* m_root;
    };
    CFile file(*this);
    reader.Read(file);
}

void CDiplomaticHistoryRoot::ReadFileStatement(CScriptReader& reader, int32_t keyId)
{
    std::shared_ptr<CDiplomaticRelation> relation = ReadRelation(reader, keyId);
    if (relation == nullptr) {
        // A braced value is skipped whole, or its contents would be read as statements of the
        // file.
        if (reader.GetValue().Is(TOKEN_OPEN_BRACE))
            reader.SkipBlock();
        return;
    }
    const CDiplomaticRelation& read = *relation;
    // The root's date is set before each AddChild, so that the entry added next falls on it.
    SetDate(read.GetStartDate());
    AddChild(std::make_shared<CDiplomaticHistoryRelation>(false, relation));
    // An end year of 1 or less counts as no end. A tribute from 465.1.1 to 480.1.1 gives two
    // entries, one at each date.
    if (read.GetEndDate().GetYear() > 1) {
        SetDate(read.GetEndDate());
        AddChild(std::make_shared<CDiplomaticHistoryRelation>(true, relation));
    }
}

int32_t CDiplomaticHistoryRelation::GetToken() const
{
    return m_relation->GetType();
}

void CDiplomaticHistoryRelation::WriteBlock(CScriptWriter& writer) const
{
    CDiplomaticRelation& relation = *m_relation;
    const bool cancelled = relation.IsCancelled();
    // The relation is shared, so the mark is set only for the writing and then put back as it was.
    if (m_ending)
        relation.SetCancelled(true);
    writer.WriteObject(relation.GetType(), relation);
    relation.SetCancelled(cancelled);
}

void CDiplomaticHistoryRelation::Execute(bool apply)
{
    CDiplomacy& diplomacy = GetDiplomacy();
    // Applying a beginning or undoing an ending puts the relation in force; applying an ending or
    // undoing a beginning takes it out.
    if (apply != m_ending) {
        // Into force, unless the diplomacy holds it already or the parties
        // are not countries of the game.
        if (diplomacy.HasRelation(m_relation.get()) || !m_relation->HasKnownParties())
            return;
        diplomacy.AddRelation(m_relation);
        m_relation->Apply();
        return;
    }
    // Out of force, unless the diplomacy no longer holds it (it may have
    // been ended there since).
    if (diplomacy.RemoveRelation(m_relation.get()) != nullptr)
        m_relation->Remove();
}
