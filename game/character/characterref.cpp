/*
 * Looks up characters through their references, keeps lists of references in order, and writes and
 * reads those lists in scripts. Lookups go by id, so a list read from a script holds ids with
 * empty names and finds its characters only when asked. The list reader runs on the general block
 * reader, which walks the entries and leaves each entry's content to a callback.
 */
#include "game/character/characterref.h"

#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "game/character/character.h"

CCharacter* ResolveCharacter(CCharacterRef& reference)
{
    return reference.Resolve<CCharacter>();
}

CCharacter* FindCharacter(const CCharacterRef& reference)
{
    return reference.Get<CCharacter>();
}

CCharacterRef MakeCharacterRef(const CCharacter& character)
{
    return CCharacterRef(character.GetId(), character.GetName());
}

// Nodes marked as removed can still be linked in the list, so they are skipped here.
CListNode<CCharacterRef>* FindCharacterNode(const CCharacterRefList& list, const CId& id)
{
    for (auto* node = list.GetHead(); node != nullptr; node = node->GetNext())
        if (!node->IsRemoved() && node->GetValue().GetId() == id)
            return node;
    return nullptr;
}

bool ContainsCharacter(const CCharacterRefList& list, const CId& id)
{
    return FindCharacterNode(list, id) != nullptr;
}

void InsertByBirthDate(CCharacterRefList& list, const CCharacterRef& reference)
{
    const CCharacter* added = FindCharacter(reference);
    if (added == nullptr)
        return;
    // Walks from the latest birth backwards to the first one strictly earlier. With births in
    // years 1, 5 and 9, another 5 stops at 1 and goes in before the old 5. When nobody is earlier,
    // it goes to the front.
    for (auto* node = list.GetTail(); node != nullptr; node = node->GetPrevious()) {
        const CCharacter* listed = FindCharacter(node->GetValue());
        if (listed == nullptr || !(listed->GetBirthDate() < added->GetBirthDate()))
            continue;
        if (node->GetNext() == nullptr)
            list.PushBack(reference);
        else
            list.InsertBefore(reference, node->GetNext());
        return;
    }
    list.PushFront(reference);
}

void WriteCharacterRefList(CScriptWriter& writer, int32_t keyId, const CCharacterRefList& list)
{
    if (list.IsEmpty())
        return;
    writer.WriteKey(keyId);
    writer.BeginBlock();
    for (const auto* node = list.GetHead(); node != nullptr; node = node->GetNext()) {
        writer.WriteIndent();
        writer.WriteId(node->GetValue().GetId());
    }
    writer.EndBlock();
}

void ReadCharacterRefList(CScriptReader& reader, CCharacterRefList& list, int32_t limit)
{
    if (!reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
        reader.ReportMalformed();
        return;
    }
    ReadUnnamedBlocks(reader, [&] {
        // The id is read before the limit is checked, so a surplus entry is still consumed and
        // reading goes on at the next one.
        const CId id = reader.ReadId();
        if (list.GetCount() >= limit)
            return false;
        list.PushBack(CCharacterRef(id, std::string()));
        return true;
    });
}

void ReadUnnamedBlocks(CScriptReader& reader, const std::function<bool()>& readOne)
{
    for (;;) {
        // Only peeks, so the closing brace is still there for the ReadToken after the loop. End of
        // input stops the loop too, or an unclosed block would never end.
        const CToken& next = reader.PeekToken();
        if (next.Is(TOKEN_CLOSE_BRACE) || next.Is(TOKEN_END_OF_INPUT))
            break;
        reader.NextStatement();
        if (!reader.GetKey().Is(TOKEN_OPEN_BRACE)) {
            reader.ReportUnexpected();
            continue;
        }
        if (!readOne())
            reader.ReportMalformed();
    }
    reader.GetSource().ReadToken(); // the "}"
}
