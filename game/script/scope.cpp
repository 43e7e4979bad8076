/*
 * Answers which country, province and character a script acts on, and writes and reads that state.
 * Write leaves out invalid tags, province 0 and characters that are not real, while the seed is
 * written every time. ReadBlock wraps the scope in CScopePersistent, whose HandleToken passes each
 * key back to the scope. Keys absent from a block leave their members as they were, and ids are
 * resolved to pointers at once, so provinces and characters must exist before a scope is read.
 */
#include "game/script/scope.h"

#include "engine/platform/log.h"
#include "engine/script/idtables.h"
#include "engine/script/keywordids.h"
#include "engine/script/persistent.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "game/character/character.h"
#include "game/country/countrydatabase.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"

#include <string>

namespace
{
bool IsReal(const CCharacter* character)
{
    return character != nullptr && character->IsValid();
}

// The province of an id read from a block: null for 0, and for an id that
// names no province of the game, after a log line.
bool ReadProvince(CScriptReader& reader, CProvince*& target)
{
    const int32_t id = reader.GetValue().ToInt();
    // Id 0 is a valid answer that clears the target, not an error.
    if (id == 0) {
        target = nullptr;
        return true;
    }
    CProvince* province = FindProvince(id);
    if (province == nullptr) {
        TARN_LOG(LOG_ERROR) << "Scope names province " << id << ", which the game does not hold (file "
                            << reader.GetFileName() << ", line " << reader.GetLine() << ")\n";
        // The target keeps its former province here, unlike with id 0.
        return false;
    }
    target = province;
    return true;
}

// The character of an id block: only an id of a character, registered as
// one, is taken; another kind of id is refused with a log line, and an id
// under which nothing is registered leaves the target as it was.
void ReadCharacter(CScriptReader& reader, CCharacter*& target)
{
    if (!reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
        TARN_LOG(LOG_ERROR) << "Scope character without an id block (file " << reader.GetFileName() << ", line "
                            << reader.GetLine() << ")\n";
        return;
    }
    const CId id = reader.ReadId();
    // Run-time ids are let through whatever their type; the typed lookup below then decides
    // whether a character is behind them.
    const bool characterType = id.GetType() == CCharacter::ID_TYPE || id.IsRunTime();
    // The untyped lookup comes first to tell an id with nothing registered, which passes silently,
    // from one that names another kind of object, which is logged.
    CIdHolder* holder = FindObjectById(id);
    if (holder == nullptr)
        return;
    CCharacter* character = characterType ? FindObjectById<CCharacter>(id) : nullptr;
    if (character == nullptr) {
        TARN_LOG(LOG_ERROR) << "Scope character id {" << id.GetNumber() << ", " << id.GetType()
                            << "} names no character (file " << reader.GetFileName() << ", line " << reader.GetLine()
                            << ")\n";
        return;
    }
    target = character;
}

// The scope as a persistent object, for the reader and the writer.
class CScopePersistent final : public CPersistent
{
public:
    // A const scope selects this constructor and leaves m_scope null, so such an object can write
    // but skips whatever it is asked to read.
    explicit CScopePersistent(const CScope& scope) : m_written(&scope) {}
    explicit CScopePersistent(CScope& scope) : m_written(&scope), m_scope(&scope) {}
    void Write(CScriptWriter& writer) const override { m_written->Write(writer); }
    void HandleToken(CScriptReader& reader, int32_t keyId) override
    {
        if (m_scope != nullptr)
            m_scope->HandleToken(reader, keyId);
        else
            reader.SkipBlock();
    }

private:
    // Neither pointer owns the scope, which must outlive this object.
    const CScope* m_written;
    CScope* m_scope = nullptr;
};

CCountryTag ReadTag(const CScriptReader& reader)
{
    return GetCountryDatabase().FindTag(reader.GetValue().GetTextView());
}
} // namespace

int32_t CScope::GetProvinceId() const
{
    // Null and the placeholder province look the same to callers, who can test for 0 alone.
    return m_province != nullptr ? m_province->GetId() : 0;
}

CCountry* CScope::GetThisCountry() const
{
    return m_this.GetCountry();
}

CProvince* CScope::GetProvinceOrFirst() const
{
    // Meant for reading, such as in texts; code that changes a province must first rule out id 0.
    // The result can still be null if province 0 is not found.
    return m_province != nullptr ? m_province : FindProvince(0);
}

CCharacter* CScope::GetRealCharacter() const
{
    // An invalid character is reported as null, so effects need only one check.
    return IsReal(m_character) ? m_character : nullptr;
}

CCountryTag CScope::GetCountryTag() const
{
    // The answer comes from the root scope, not from this one: first its country, then the owner
    // of its province, then its character's country.
    const CScope& root = GetRoot();
    if (root.m_this.IsValid())
        return root.m_this;
    // Province 0 is passed over, so that the placeholder's owner does not hide the character's
    // country.
    if (root.m_province != nullptr && root.m_province->GetId() != 0)
        return root.m_province->GetOwner();
    // The null character stands in for a missing one, so the function has a tag to return in every
    // case.
    const CCharacter* character = root.m_character != nullptr ? root.m_character : &CCharacter::GetNullCharacter();
    return character->GetCountryTag();
}

void CScope::Write(CScriptWriter& writer) const
{
    if (m_this.IsValid())
        writer.WriteString(KEYWORD_COUNTRY, m_this.GetLetters());
    if (GetProvinceId() != 0)
        writer.WriteInt(KEYWORD_PROVINCE, GetProvinceId());
    // Written under one of the two keys that HandleToken accepts for the character.
    if (IsReal(m_character))
        writer.WriteKeyedId(KEYWORD_CHAR, m_character->GetId());
    if (m_from.IsValid())
        writer.WriteString(KEYWORD_FROM_COUNTRY, m_from.GetLetters());
    if (m_fromProvince != nullptr && m_fromProvince->GetId() != 0)
        writer.WriteInt(KEYWORD_FROM_PROVINCE, m_fromProvince->GetId());
    if (IsReal(m_fromCharacter))
        writer.WriteKeyedId(KEYWORD_FROM_CHARACTER, m_fromCharacter->GetId());
    writer.WriteInt(KEYWORD_SEED, m_seed);
}

void CScope::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_COUNTRY:
        m_this = ReadTag(reader);
        break;
    case KEYWORD_FROM_COUNTRY:
        m_from = ReadTag(reader);
        break;
    case KEYWORD_PROVINCE:
        ReadProvince(reader, m_province);
        break;
    case KEYWORD_FROM_PROVINCE:
        ReadProvince(reader, m_fromProvince);
        break;
    case KEYWORD_SEED:
        m_seed = reader.GetValue().ToInt();
        break;
    case KEYWORD_CHAR:
    case KEYWORD_CHARACTER:
        ReadCharacter(reader, m_character);
        break;
    case KEYWORD_FROM_CHARACTER:
        ReadCharacter(reader, m_fromCharacter);
        break;
    // Unknown keys change nothing, and their block is skipped below, so reading goes on with the
    // next key.
    default:
        break;
    }
    // Whatever a key left of its block goes with it.
    reader.SkipBlock();
}

void CScope::ReadBlock(CScriptReader& reader)
{
    CScopePersistent persistent(*this);
    persistent.ReadBlock(reader);
    // The link to a root is not written, so a scope that has been read must not keep one from its
    // earlier use.
    m_root = nullptr;
}

void CScope::WriteBlock(CScriptWriter& writer, int32_t keyId) const
{
    // The temporary lives until the end of this statement, long enough for the call that uses it.
    writer.WriteObject(keyId, CScopePersistent(*this));
}
