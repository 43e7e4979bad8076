// A character's history: its blocks and root, the factory of its statements
// and its entries.
#include "game/character/characterhistory.h"

#include "game/character/character.h"
#include "engine/script/keywordids.h"
#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "game/definitions/gamesettings.h"
#include "engine/script/idtables.h"
#include "engine/script/rangedread.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/script/token.h"
#include "game/character/family.h"
#include "game/character/objective.h"
#include "game/character/title.h"
#include "game/character/trait.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/culture.h"
#include "game/definitions/religion.h"
#include "game/history/eventrecord.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/region.h"
#include "game/map/valueblock.h"
#include "game/military/battleresult.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace
{
// Gives the text as a plain string in the text format of the game settings; the titles and
// descriptions built here end in this call.
std::string Render(const CInternationalizedText& text)
{
    return text.GetString(GetSettings().GetTextFormat());
}

std::string RenderKey(const std::string& key)
{
    return Render(GetText(TARN_SOURCE_LOCATION, key));
}

// The change rule of the titles: the direction, and the size of the change
// in whole units (fixed-point changes truncated toward zero).
std::string ChangeTitle(const std::string& key, int64_t change, bool thousandths)
{
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, key);
    // A change of 0 takes the CH_DEC side with the size 0. The direction is chosen before the size
    // is cut, so a fixed-point change of -999 thousandths still reads as CH_DEC, also with the
    // size 0.
    text.AddVariable("DIRECTION", RenderKey(change > 0 ? "CH_INC" : "CH_DEC"));
    // The sign is dropped because the direction already tells it. Callers pass a difference
    // computed in 64 bits, so even the widest gap between two 32-bit values can be negated without
    // overflow.
    int64_t size = change > 0 ? change : -change;
    if (thousandths)
        size /= 1000;
    text.AddVariable("CHANGE", std::to_string(size));
    return Render(text);
}

// Covers the titles that need a single variable; the name must be the one that the text under the
// key uses.
std::string OneVariableTitle(const std::string& key, const std::string& name, const std::string& value)
{
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, key);
    text.AddVariable(name, value);
    return Render(text);
}

// The effective attribute the character has now: his own value with his
// modifier's part, never below 0.
int32_t EffectiveAttribute(const CCharacter& character, int32_t attribute)
{
    return character.GetEffectiveAttribute(attribute);
}
} // namespace

// --- Values: what each two-value entry reads, sets, writes and shows ---

namespace
{
// Declared without a body, so a kind that has no specialisation fails to compile instead of doing
// nothing at run time. Each specialisation provides TOKEN, Get, Apply, Write and Title, partly
// through a shared base, and CCharacterHistoryValue calls them without knowing the kind.
template <ECharacterValue Kind>
struct SValueRules;

template <>
struct SValueRules<CHARACTER_VALUE_NAME>
{
    static constexpr int32_t TOKEN = KEYWORD_NAME;
    static std::string Get(const CCharacter& c) { return c.GetName(); }
    static void Apply(CCharacter& c, const std::string& v) { c.SetName(v); }
    static void Write(CScriptWriter& w, const std::string& v) { w.WriteString(TOKEN, v); }
    // Name, genes, sex and birth province give an empty title, so these changes have no text of
    // their own; the other kinds build one.
    static std::string Title(const std::string&, const std::string&) { return {}; }
};

template <>
struct SValueRules<CHARACTER_VALUE_FAMILY_NAME>
{
    static constexpr int32_t TOKEN = KEYWORD_FAMILY_NAME;
    static std::string Get(const CCharacter& c) { return c.GetFamilyName(); }
    static void Apply(CCharacter& c, const std::string& v) { c.SetFamilyName(v); }
    static void Write(CScriptWriter& w, const std::string& v) { w.WriteString(TOKEN, v); }
    // Uses the new value only; the old one is a parameter because GetTitle passes both to every
    // kind.
    static std::string Title(const std::string& v, const std::string&)
    {
        return OneVariableTitle("CH_FAMILY_CHANGE", "FAMILY", v);
    }
};

template <>
struct SValueRules<CHARACTER_VALUE_DNA>
{
    static constexpr int32_t TOKEN = KEYWORD_DNA;
    static std::string Get(const CCharacter& c) { return c.GetDna(); }
    static void Apply(CCharacter& c, const std::string& v) { c.SetDna(v); }
    static void Write(CScriptWriter& w, const std::string& v) { w.WriteString(TOKEN, v); }
    static std::string Title(const std::string&, const std::string&) { return {}; }
};

template <>
struct SValueRules<CHARACTER_VALUE_FEMALE>
{
    static constexpr int32_t TOKEN = KEYWORD_FEMALE;
    static bool Get(const CCharacter& c) { return c.IsFemale(); }
    static void Apply(CCharacter& c, bool v) { c.SetFemale(v); }
    static void Write(CScriptWriter& w, bool v) { w.WriteBool(TOKEN, v); }
    static std::string Title(bool, bool) { return {}; }
};

template <>
struct SValueRules<CHARACTER_VALUE_BIRTH_PROVINCE>
{
    // The home country is not remembered as a value of its own. Each Apply, forward or back,
    // derives it from whoever owns the province at that moment; without a map or a known province
    // it stays as it was.
    static constexpr int32_t TOKEN = KEYWORD_BIRTH_PROVINCE;
    static int32_t Get(const CCharacter& c) { return c.GetProvince(); }
    // The province's owner becomes his home country; an id the map does not
    // hold changes only the id.
    static void Apply(CCharacter& c, int32_t v)
    {
        c.SetProvince(v);
        const CMap* map = GetMap();
        if (const CProvince* province = map != nullptr ? map->GetProvince(v) : nullptr; province != nullptr)
            c.SetHomeCountry(province->GetOwner());
    }
    static void Write(CScriptWriter& w, int32_t v) { w.WriteInt(TOKEN, v); }
    static std::string Title(int32_t, int32_t) { return {}; }
};

template <>
struct SValueRules<CHARACTER_VALUE_EMPLOYER_COUNTRY>
{
    static constexpr int32_t TOKEN = KEYWORD_EMPLOYER_COUNTRY;
    static CCountryTag Get(const CCharacter& c) { return c.GetCountryTag(); }
    static void Apply(CCharacter& c, const CCountryTag& v) { c.SetCountry(v, false); }
    // Written under KEYWORD_WHO although TOKEN, which GetToken returns, is
    // KEYWORD_EMPLOYER_COUNTRY. HandleToken takes both keys to the same kind of entry, so what is
    // written here can be read again.
    static void Write(CScriptWriter& w, const CCountryTag& v) { w.WriteString(KEYWORD_WHO, v.GetLetters()); }
    static std::string Title(const CCountryTag& v, const CCountryTag&)
    {
        return OneVariableTitle("CH_ALLEGIANCE", "WHERE", v.GetName());
    }
};

template <>
struct SValueRules<CHARACTER_VALUE_CULTURE>
{
    static constexpr int32_t TOKEN = KEYWORD_CULTURE;
    static const CCulture* Get(const CCharacter& c) { return c.GetCulture(); }
    static void Apply(CCharacter& c, const CCulture* v) { c.SetCulture(v); }
    // The entry keeps a plain pointer to the culture and does not own it. Null is its value until
    // Set is called, and then no statement is written.
    static void Write(CScriptWriter& w, const CCulture* v)
    {
        if (v != nullptr)
            w.WriteString(TOKEN, v->GetName());
    }
    // A null culture still gives a title, with an empty text in place of the culture.
    static std::string Title(const CCulture* v, const CCulture*)
    {
        return OneVariableTitle("CH_CULTURE_CHANGE", "CULTURE", v != nullptr ? v->GetLocalisedName() : std::string());
    }
};

template <>
struct SValueRules<CHARACTER_VALUE_RELIGION>
{
    static constexpr int32_t TOKEN = KEYWORD_RELIGION;
    static const CReligion* Get(const CCharacter& c) { return c.GetReligion(); }
    static void Apply(CCharacter& c, const CReligion* v) { c.SetReligion(v); }
    // Writes the religion's name, which is the text HandleToken looks up in the religion database;
    // null writes nothing, as with the culture.
    static void Write(CScriptWriter& w, const CReligion* v)
    {
        if (v != nullptr)
            w.WriteString(TOKEN, v->GetName());
    }
    static std::string Title(const CReligion* v, const CReligion*)
    {
        return OneVariableTitle("CH_RELIGION_CHANGE", "RELIGION",
                                v != nullptr ? v->GetLocalisedName() : std::string());
    }
};

// Holds what the three attributes share; Apply and Title stay with each kind because the setter
// and the text key differ. The old value is the effective attribute, so a title measures the
// change from there: with 7 in effect, an entry of 9 shows CH_INC and 2.
template <int32_t Token, int32_t Attribute>
struct SAttributeRules
{
    static constexpr int32_t TOKEN = Token;
    static int32_t Get(const CCharacter& c) { return EffectiveAttribute(c, Attribute); }
    static void Write(CScriptWriter& w, int32_t v) { w.WriteInt(TOKEN, v); }
};

template <>
struct SValueRules<CHARACTER_VALUE_MILITARY> : SAttributeRules<KEYWORD_MILITARY, ATTRIBUTE_MARTIAL>
{
    static void Apply(CCharacter& c, int32_t v) { c.SetMartial(v); }
    static std::string Title(int32_t v, int32_t old)
    {
        // The new value is widened before the subtraction, so the difference is computed in 64
        // bits and cannot overflow.
        return ChangeTitle("CH_MARTIAL_CHANGE", int64_t{v} - old, false);
    }
};

template <>
struct SValueRules<CHARACTER_VALUE_CHARISMA> : SAttributeRules<KEYWORD_CHARISMA, ATTRIBUTE_CHARISMA>
{
    static void Apply(CCharacter& c, int32_t v) { c.SetCharisma(v); }
    static std::string Title(int32_t v, int32_t old)
    {
        return ChangeTitle("CH_CHARISMA_CHANGE", int64_t{v} - old, false);
    }
};

template <>
struct SValueRules<CHARACTER_VALUE_FINESSE> : SAttributeRules<KEYWORD_FINESSE, ATTRIBUTE_FINESSE>
{
    static void Apply(CCharacter& c, int32_t v) { c.SetFinesse(v); }
    static std::string Title(int32_t v, int32_t old)
    {
        return ChangeTitle("CH_FINESSE_CHANGE", int64_t{v} - old, false);
    }
};

// Shared by the fixed-point kinds. The change is kept in thousandths and ChangeTitle cuts it to
// whole units: going from 12.5 to 10 gives 10000 - 12500 = -2500, shown as CH_DEC with the size 2.
template <int32_t Token>
struct SFixedRules
{
    static constexpr int32_t TOKEN = Token;
    static void Write(CScriptWriter& w, CFixedPoint v) { w.WriteFixedPoint(TOKEN, v); }
    static int64_t Change(CFixedPoint v, CFixedPoint old)
    {
        return int64_t{v.GetThousandths()} - old.GetThousandths();
    }
};

template <>
struct SValueRules<CHARACTER_VALUE_FERTILITY> : SFixedRules<KEYWORD_FERTILITY>
{
    static CFixedPoint Get(const CCharacter& c) { return c.GetFertility(); }
    static void Apply(CCharacter& c, CFixedPoint v) { c.SetFertility(v); }
    static std::string Title(CFixedPoint v, CFixedPoint old)
    {
        return ChangeTitle("CH_FERTILITY_CHANGE", Change(v, old), true);
    }
};

// The token speaks of a change, yet the entry carries the new popularity itself, which goes
// straight to SetPopularity. Wealth and loyalty work the same way; the difference is computed for
// the title only.
template <>
struct SValueRules<CHARACTER_VALUE_POPULARITY> : SFixedRules<KEYWORD_POPULARITY_CHANGE>
{
    static CFixedPoint Get(const CCharacter& c) { return c.GetPopularity(); }
    static void Apply(CCharacter& c, CFixedPoint v) { c.SetPopularity(v); }
    static std::string Title(CFixedPoint v, CFixedPoint old)
    {
        return ChangeTitle("CH_POPULARITY_CHANGE", Change(v, old), true);
    }
};

template <>
struct SValueRules<CHARACTER_VALUE_WEALTH> : SFixedRules<KEYWORD_WEALTH_CHANGE>
{
    static CFixedPoint Get(const CCharacter& c) { return c.GetWealth(); }
    static void Apply(CCharacter& c, CFixedPoint v) { c.SetWealth(v); }
    static std::string Title(CFixedPoint v, CFixedPoint old)
    {
        return ChangeTitle("CH_WEALTH_CHANGE", Change(v, old), true);
    }
};

template <>
struct SValueRules<CHARACTER_VALUE_LOYALTY> : SFixedRules<KEYWORD_LOYALTY_CHANGE>
{
    // The old value is the effective loyalty, so the title counts the change from that and not
    // from a stored base value.
    static CFixedPoint Get(const CCharacter& c) { return c.GetEffectiveLoyalty(); }
    static void Apply(CCharacter& c, CFixedPoint v) { c.SetLoyalty(v); }
    static std::string Title(CFixedPoint v, CFixedPoint old)
    {
        return ChangeTitle("CH_LOYALTY_CHANGE", Change(v, old), true);
    }
};

// Gives each kind a defined value before Set is called: null for cultures and religions, otherwise
// 0, false, an empty text or a default-constructed object.
template <typename T>
T InitialValue()
{
    if constexpr (std::is_pointer_v<T>)
        return nullptr;
    else
        return T{};
}
} // namespace

template <ECharacterValue Kind>
CCharacterHistoryValue<Kind>::CCharacterHistoryValue(CCharacter* owner)
    : CCharacterHistory(owner), m_new(InitialValue<Value>()), m_old(InitialValue<Value>())
{
    // Genes start as nine '0' characters, the same length HandleToken brings them to, and
    // CharFlagIsSet reads that as no genes. The test must be made at compile time, since the value
    // types of the other kinds cannot take a string.
    if constexpr (Kind == CHARACTER_VALUE_DNA) {
        m_new = std::string(9, '0');
        m_old = m_new;
    }
}

// Takes the character's present value as the old one, so an entry recorded in play has to be set
// before the character changes; afterwards old and new would be equal and a change title would
// show 0. Without an owner the old value stays at its initial one.
template <ECharacterValue Kind>
void CCharacterHistoryValue<Kind>::Set(const Value& value)
{
    m_new = value;
    if (m_owner != nullptr)
        m_old = SValueRules<Kind>::Get(*m_owner);
}

template <ECharacterValue Kind>
int32_t CCharacterHistoryValue<Kind>::GetToken() const
{
    return SValueRules<Kind>::TOKEN;
}

template <ECharacterValue Kind>
void CCharacterHistoryValue<Kind>::WriteBlock(CScriptWriter& writer) const
{
    SValueRules<Kind>::Write(writer, m_new);
}

// Going forward, the old value is read again because the character may have changed since Set; it
// must be read before Apply overwrites it. Entries on the same value have to be taken back in
// reverse order: from a wealth of 3, entries of 5 and 8 remember 3 and 5, so undoing the second
// gives 5 and undoing the first gives 3.
template <ECharacterValue Kind>
void CCharacterHistoryValue<Kind>::Execute(bool apply)
{
    if (m_owner == nullptr)
        return;
    if (apply) {
        m_old = SValueRules<Kind>::Get(*m_owner);
        SValueRules<Kind>::Apply(*m_owner, m_new);
    } else {
        SValueRules<Kind>::Apply(*m_owner, m_old);
    }
}

template <ECharacterValue Kind>
std::string CCharacterHistoryValue<Kind>::GetTitle() const
{
    // The old value is the one from the last Set or forward Execute, so a change title can differ
    // before and after the entry is replayed.
    return SValueRules<Kind>::Title(m_new, m_old);
}

// The member functions are defined in this source file, so other files can link only to the kinds
// instantiated here. A new kind needs both a specialisation of SValueRules and a line in this
// list.
template class CCharacterHistoryValue<CHARACTER_VALUE_NAME>;
template class CCharacterHistoryValue<CHARACTER_VALUE_FAMILY_NAME>;
template class CCharacterHistoryValue<CHARACTER_VALUE_DNA>;
template class CCharacterHistoryValue<CHARACTER_VALUE_FEMALE>;
template class CCharacterHistoryValue<CHARACTER_VALUE_BIRTH_PROVINCE>;
template class CCharacterHistoryValue<CHARACTER_VALUE_EMPLOYER_COUNTRY>;
template class CCharacterHistoryValue<CHARACTER_VALUE_CULTURE>;
template class CCharacterHistoryValue<CHARACTER_VALUE_RELIGION>;
template class CCharacterHistoryValue<CHARACTER_VALUE_MILITARY>;
template class CCharacterHistoryValue<CHARACTER_VALUE_CHARISMA>;
template class CCharacterHistoryValue<CHARACTER_VALUE_FINESSE>;
template class CCharacterHistoryValue<CHARACTER_VALUE_FERTILITY>;
template class CCharacterHistoryValue<CHARACTER_VALUE_POPULARITY>;
template class CCharacterHistoryValue<CHARACTER_VALUE_WEALTH>;
template class CCharacterHistoryValue<CHARACTER_VALUE_LOYALTY>;

// --- Birth and death ---

void CCharacterHistoryBirth::Execute(bool apply)
{
    if (m_owner == nullptr)
        return;
    CFamilyDatabase& families = CFamilyDatabase::GetInstance();
    // Replaying a birth only switches the character on or off in the family database. His birth
    // date is not touched here; HandleToken gives it to him while the history is read.
    if (apply)
        families.ActivateCharacter(*m_owner);
    else
        families.DeactivateCharacter(*m_owner);
}

std::string CCharacterHistoryBirth::GetTitle() const
{
    return RenderKey("CH_BORN");
}

void CCharacterHistoryDeath::Execute(bool apply)
{
    if (m_owner == nullptr)
        return;
    CFamilyDatabase& families = CFamilyDatabase::GetInstance();
    if (apply) {
        // The earlier death date must be saved before SetDeathDate replaces it. Reading a history
        // may already have set one, and going back restores exactly that date instead of clearing
        // it.
        m_oldDeathDate = m_owner->GetDeathDate();
        families.MarkDead(*m_owner);
        // The new death date is the entry's own date, which it got from its dated block, and not a
        // date kept as a value.
        m_owner->SetDeathDate(GetDate());
    } else {
        families.ReviveCharacter(*m_owner);
        m_owner->SetDeathDate(m_oldDeathDate);
    }
}

std::string CCharacterHistoryDeath::GetTitle() const
{
    return RenderKey("CH_DIED");
}

// --- Traits, titles and objectives ---

void CCharacterHistoryTrait::WriteBlock(CScriptWriter& writer) const
{
    // The token is written along with the trait's key, so one class serves both the gain and the
    // loss of a trait.
    writer.WriteString(m_token, m_trait->GetKey());
}

void CCharacterHistoryTrait::Execute(bool apply)
{
    if (m_owner == nullptr)
        return;
    // The comparison folds four cases into two. Applying a gain and taking back a loss both add
    // the trait; applying a loss and taking back a gain both remove it.
    if (apply == (m_token == KEYWORD_ADD_TRAIT))
        m_owner->AddTrait(*m_trait);
    else
        m_owner->RemoveTrait(*m_trait);
}

std::string CCharacterHistoryTrait::GetTitle() const
{
    return OneVariableTitle(m_token == KEYWORD_ADD_TRAIT ? "CH_GAIN_TRAIT" : "CH_LOST_TRAIT", "TRAIT",
                            m_trait->GetName());
}

void CCharacterHistoryTitle::WriteBlock(CScriptWriter& writer) const
{
    writer.WriteString(m_token, m_title->GetKey());
}

void CCharacterHistoryTitle::Execute(bool apply)
{
    if (m_owner == nullptr)
        return;
    // The same folding as for traits: the title is added when a grant is applied or a removal is
    // taken back, and removed in the other two cases.
    if (apply == (m_token == KEYWORD_GIVE_TITLE))
        m_owner->AddTitle(*m_title, false);
    else
        m_owner->RemoveTitle(*m_title, false);
}

std::string CCharacterHistoryTitle::GetTitle() const
{
    // Only a granted title has a text; a removal shows nothing. The owner is needed because the
    // title's name depends on the country he belongs to when the text is asked for.
    if (m_token != KEYWORD_GIVE_TITLE || m_owner == nullptr)
        return {};
    return OneVariableTitle("CH_GAINED_TITLE", "TITLE", m_title->GetNameForCountry(m_owner->GetCountryTag()));
}

// The type's key and the title text are copied now because Execute later moves the objective into
// the character and leaves m_objective null. WriteBlock relies on that copy to write the entry
// after the move.
CCharacterHistoryAddObjective::CCharacterHistoryAddObjective(CCharacter* owner, std::unique_ptr<CObjective> objective)
    : CCharacterHistory(owner), m_objective(std::move(objective))
{
    if (m_objective != nullptr) {
        m_typeName = m_objective->GetType().GetKey();
        m_title = OneVariableTitle("CH_GAIN_OBJECTIVE", "OBJECTIVE", m_objective->GetTitleText());
    }
}

// Defined here, where CObjective is a complete type, because the unique_ptr member must be able to
// delete it.
CCharacterHistoryAddObjective::~CCharacterHistoryAddObjective() = default;

void CCharacterHistoryAddObjective::WriteBlock(CScriptWriter& writer) const
{
    // An entry built without an objective has no type name and writes nothing.
    if (!m_typeName.empty())
        writer.WriteString(KEYWORD_ADD_OBJECTIVE, m_typeName);
}

void CCharacterHistoryAddObjective::Execute(bool apply)
{
    // The character takes the objective the first time only; he keeps it
    // when the replay goes back.
    if (apply && m_owner != nullptr && m_objective != nullptr)
        m_owner->SetObjective(false, std::move(m_objective));
}

// --- Parents, friends, rivals and spouses ---

void CCharacterRefHistoryEntry::WriteBlock(CScriptWriter& writer) const
{
    // Only the id of the other character is written, under the token that tells the kind of
    // relation.
    writer.WriteKeyedId(m_token, m_other.GetId());
}

void CCharacterRefHistoryEntry::Execute(bool apply)
{
    if (m_owner == nullptr)
        return;
    // The other character is looked up at each replay and not when the entry is read, so an entry
    // may name someone who is created later. Null matters only where the character object itself
    // is needed: for a new friend or rival and for a marriage.
    CCharacter* other = ResolveCharacter(m_other);
    switch (m_token) {
    // Parents are set by reference without a lookup. Going back clears the reference; unlike the
    // value entries, this one remembers no earlier parent.
    case KEYWORD_FATHER: m_owner->SetFatherRef(apply ? m_other : CCharacterRef()); break;
    case KEYWORD_MOTHER: m_owner->SetMotherRef(apply ? m_other : CCharacterRef()); break;
    case KEYWORD_ADD_FRIEND:
    case KEYWORD_REMOVE_FRIEND:
        // As with traits, taking back a lost friend adds him again. Adding needs the character
        // himself and the entry's date, and is passed over when he cannot be found; removing works
        // from the reference alone.
        if (apply == (m_token == KEYWORD_ADD_FRIEND)) {
            if (other != nullptr)
                m_owner->AddFriend(*other, GetDate());
        } else {
            m_owner->RemoveFriend(m_other);
        }
        break;
    case KEYWORD_ADD_RIVAL:
    case KEYWORD_REMOVE_RIVAL:
        // Follows the same rule as friends, with the rival list in place of the friend list.
        if (apply == (m_token == KEYWORD_ADD_RIVAL)) {
            if (other != nullptr)
                m_owner->AddRival(*other, GetDate());
        } else {
            m_owner->RemoveRival(m_other);
        }
        break;
    case KEYWORD_ADD_SPOUSE:
        // A spouse who cannot be found is logged in both directions, and the owner's spouses stay
        // as they are.
        if (other == nullptr) {
            TARN_LOG(LOG_ERROR) << (apply ? "Tried to marry wife that does not exist. ID:"
                                          : "Tried to divorce wife that does not exist. ID:")
                                << m_owner->GetId().GetNumber() << " trid to marry ID: " << m_other.GetId().GetNumber()
                                << "\n";
            break;
        }
        if (apply) {
            // The check keeps a spouse from being entered twice when the marriage already stands,
            // for example when it was concluded in play before the entry is replayed.
            if (!m_owner->IsSpouse(m_other))
                m_owner->AddSpouse(m_other);
        } else {
            m_owner->RemoveSpouse(m_other);
        }
        break;
    // Works on the reference alone, so a divorce goes through even when the former spouse can no
    // longer be found. Going back restores the marriage only if it is not already there.
    case KEYWORD_REMOVE_SPOUSE:
        if (apply)
            m_owner->RemoveSpouse(m_other);
        else if (!m_owner->IsSpouse(m_other))
            m_owner->AddSpouse(m_other);
        break;
    default: break;
    }
}

// Parents have no title and leave through the default case. For the rest the other character's
// present name is looked up each time, so a later change of name shows in old entries too, and an
// unknown character gives an empty title.
std::string CCharacterRefHistoryEntry::GetTitle() const
{
    const char* key = nullptr;
    switch (m_token) {
    case KEYWORD_ADD_FRIEND: key = "CH_GAIN_FRIEND"; break;
    case KEYWORD_REMOVE_FRIEND: key = "CH_LOSE_FRIEND"; break;
    case KEYWORD_ADD_RIVAL: key = "CH_ADD_RIVAL"; break;
    case KEYWORD_REMOVE_RIVAL: key = "CH_LOST_RIVAL"; break;
    case KEYWORD_ADD_SPOUSE: key = "CH_MARRIED"; break;
    case KEYWORD_REMOVE_SPOUSE: key = "CH_DIVORCE"; break;
    default: return {};
    }
    const CCharacter* other = ResolveCharacter(m_other);
    if (other == nullptr)
        return {};
    return OneVariableTitle(key, "WHO", other->GetName());
}

// --- Events ---

void CCharacterHistoryEvent::WriteBlock(CScriptWriter& writer) const
{
    m_record.Write(writer, KEYWORD_EVENT, KEYWORD_ID, false);
}

// --- Battles ---

bool CCharacterHistoryBattle::LedAttackers() const
{
    // Whoever is not the attackers' leader is treated as having led the defenders. The result must
    // be set, as it is used here without a check.
    return m_result->GetAttacker().GetLeader() == m_owner;
}

std::string CCharacterHistoryBattle::GetTitle() const
{
    // True when he led the attackers and they won, or led the defenders and the attackers lost.
    // With AttackerWon false and LedAttackers false the two are equal, so the defending leader
    // sees WON.
    const bool won = m_result->AttackerWon() == LedAttackers();
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "CH_BATTLE_RESULT_SHORT");
    text.AddVariable("RESULT", RenderKey(won ? "WON" : "LOST"));
    text.AddVariable("NAME", RenderKey("BATTLE_OF") + " " + m_result->GetName());
    return Render(text);
}

std::string CCharacterHistoryBattle::GetDescription() const
{
    const bool attacker = LedAttackers();
    // Both sides are picked by the same flag, so the figures are always told from the owner's
    // point of view, whichever side he led.
    const CBattleResultSide& us = attacker ? m_result->GetAttacker() : m_result->GetDefender();
    const CBattleResultSide& them = attacker ? m_result->GetDefender() : m_result->GetAttacker();
    const CMap* map = GetMap();
    const CProvince* location = map != nullptr ? map->GetProvince(m_result->GetLocation()) : nullptr;
    // A location that cannot be found counts as not being land and takes the CH_NBATTLE text.
    const bool land = location != nullptr && location->IsLand();
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, land ? "CH_BATTLE_RESULT_LONG" : "CH_NBATTLE_RESULT_LONG");
    text.AddVariable("US", std::to_string(us.GetTotal()));
    text.AddVariable("OUR_LOSSES", std::to_string(us.GetLosses()));
    text.AddVariable("THEM", std::to_string(them.GetTotal()));
    text.AddVariable("THEIR_LOSSES", std::to_string(them.GetLosses()));
    // A side may have fought without a leader; the name of the null character then fills the
    // variable.
    const CCharacter* enemy = them.GetLeader();
    text.AddVariable("ENEMY", (enemy != nullptr ? *enemy : CCharacter::GetNullCharacter()).GetName());
    return Render(text);
}

// --- Ruler and governor ---

std::string CCharacterHistoryRuler::GetTitle() const
{
    // The ruler's title is asked of the country when the text is built, not kept from the time of
    // the entry; a country that cannot be found leaves it empty.
    const CCountry* country = CountryOf(m_country);
    return OneVariableTitle("CH_RULER", "WHERE", country != nullptr ? country->GetRulerTitle() : std::string());
}

std::string CCharacterHistoryGovernor::GetTitle() const
{
    const CMap* map = GetMap();
    const CRegion* region = map != nullptr ? map->FindRegion(m_region) : nullptr;
    // When the map does not know the region, its stored key is shown in place of the display name.
    return OneVariableTitle("CH_GOVERNOR", "WHERE", region != nullptr ? region->GetDisplayName() : m_region);
}

// --- Blocks, roots and the factory ---

void CCharacterHistory::Write(CScriptWriter& writer) const
{
    // Leaves out character entries that are not to be saved. Children that are no character
    // entries have no such flag and are written as they are.
    for (const Pointer& child : GetChildren())
        if (const CCharacterHistory* entry = child->AsCharacterEntry(); entry == nullptr || entry->IsSaved())
            child->WriteBlock(writer);
}

namespace
{
// A dated block written as its statements inside braces.
class CBlockStatements final : public CPersistent
{
public:
    // WriteNamedObject takes an object that writes itself, and this wrapper lends it the block. It
    // holds only a reference, so the block must outlive it; the root makes it as a temporary for a
    // single call.
    explicit CBlockStatements(const CHistoryEntry& block) : m_block(block) {}
    void Write(CScriptWriter& writer) const override { m_block.Write(writer); }

private:
    const CHistoryEntry& m_block;
};
} // namespace

namespace
{
// One saved character entry is enough. An entry of another type does not count, so a block holding
// nothing else is not a saved block.
bool IsSavedBlock(const CHistoryEntry& block)
{
    for (const auto& child : block.GetChildren()) {
        const CCharacterHistory* entry = child->AsCharacterEntry();
        if (entry != nullptr && entry->IsSaved())
            return true;
    }
    return false;
}
} // namespace

// Uses the same test as Write, so it is true exactly when Write would put out at least one dated
// block.
bool CCharacterHistoryRoot::HasSavedEntries() const
{
    const auto& children = GetChildren();
    return std::any_of(children.begin(), children.end(), [](const Pointer& child) { return IsSavedBlock(*child); });
}

// Blocks are named by their date. Those without a saved entry are passed over as a whole;
// otherwise they would leave a date with empty braces behind.
void CCharacterHistoryRoot::Write(CScriptWriter& writer) const
{
    for (const Pointer& child : GetChildren())
        if (IsSavedBlock(*child))
            writer.WriteNamedObject(child->GetDate().ToString(), CBlockStatements(*child));
}

void CCharacterHistoryRoot::HandleToken(CScriptReader& reader, int32_t keyId)
{
    CCharacter* owner = m_owner;
    // A dated block is tried first, and new blocks get the root's owner. A null result means the
    // key was no date, and the statement is then read as one that stands directly in the root.
    if (ReadDatedBlock(reader, [owner] { return std::make_shared<CCharacterHistory>(owner); }) == nullptr)
        CCharacterHistory::HandleToken(reader, keyId);
}

namespace
{
std::string ReadText(CScriptReader& reader)
{
    std::string text;
    reader.ReadString(text);
    return text;
}

CFixedPoint ReadFixed(CScriptReader& reader)
{
    CFixedPoint value;
    reader.ReadFixedPoint(value);
    return value;
}

// Set runs while the history is being read, so the old value it notes is only provisional; the
// forward Execute replaces it with the value found at replay.
template <ECharacterValue Kind>
CHistoryEntry::Pointer MakeValue(CCharacter* owner, const typename CCharacterHistoryValue<Kind>::Value& value)
{
    auto entry = std::make_shared<CCharacterHistoryValue<Kind>>(owner);
    entry->Set(value);
    return entry;
}
} // namespace

void CCharacterHistory::HandleToken(CScriptReader& reader, int32_t keyId)
{
    // The text is copied and the brace noted before any case moves the reader on. Culture,
    // religion, trait, title and objective work from this copy alone.
    const std::string text(reader.GetValue().GetTextView());
    const bool braced = reader.GetValue().Is(TOKEN_OPEN_BRACE);
    CCharacter* owner = m_owner;
    // Used in the error messages only; 0 stands for a history without an owner.
    const uint32_t number = owner != nullptr ? owner->GetId().GetNumber() : 0;
    // Stays null when a case refuses its value, as for a birth province of 0 or an unknown trait.
    Pointer entry;
    switch (keyId) {
    case KEYWORD_NAME: entry = MakeValue<CHARACTER_VALUE_NAME>(owner, ReadText(reader)); break;
    case KEYWORD_FAMILY_NAME: entry = MakeValue<CHARACTER_VALUE_FAMILY_NAME>(owner, ReadText(reader)); break;
    case KEYWORD_DNA: {
        // Shorter texts are filled up with '0', "no gene".
        std::string code = ReadText(reader).substr(0, 9);
        // Longer texts were already cut to nine characters above: twelve letters keep the first
        // nine, while "abc" becomes "abc000000".
        code.resize(9, '0');
        entry = MakeValue<CHARACTER_VALUE_DNA>(owner, code);
        break;
    }
    case KEYWORD_FEMALE: {
        bool female = false;
        reader.ReadBool(female);
        entry = MakeValue<CHARACTER_VALUE_FEMALE>(owner, female);
        break;
    }
    case KEYWORD_BIRTH: {
        CDate date;
        date.Parse(ReadText(reader));
        // The date goes to the owner at once, while the entry itself keeps none of it and only
        // activates him when it is replayed.
        if (owner != nullptr)
            owner->SetBirthDate(date);
        entry = std::make_shared<CCharacterHistoryBirth>(owner);
        break;
    }
    case KEYWORD_DEATH: {
        // A date gives his death date at once, as "birth" gives his birth
        // date: nothing else makes a historical character die in play.
        CDate date;
        // A block in braces has to be skipped whole, or its contents would be read as further
        // statements. In that case, and for a text that is no date or a year below 2, the owner's
        // death date is left alone, but the entry is made all the same.
        if (braced)
            reader.SkipBlock();
        else if (date.Parse(ReadText(reader)) && date.GetYear() >= 2 && owner != nullptr)
            owner->SetDeathDate(date);
        entry = std::make_shared<CCharacterHistoryDeath>(owner);
        break;
    }
    case KEYWORD_BIRTH_PROVINCE: {
        int32_t id = 0;
        reader.ReadInt(id);
        // Only positive ids name a province here; 0 or a negative number makes no entry.
        if (id > 0)
            entry = MakeValue<CHARACTER_VALUE_BIRTH_PROVINCE>(owner, id);
        break;
    }
    case KEYWORD_EMPLOYER_COUNTRY:
    case KEYWORD_WHO: {
        // Upper-cased first: the tag table files tags by their letters' case.
        std::string letters = ReadText(reader).substr(0, 3);
        // At most three letters are left at this point, so "romans" is looked up as "ROM". The
        // cast to unsigned char is required because toupper is undefined for negative char values.
        for (char& letter : letters)
            letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
        const CCountryTag tag = GetCountryDatabase().FindTag(letters);
        // A tag the database does not know makes no entry and, unlike an unknown culture or
        // religion, is not logged.
        if (tag.IsValid())
            entry = MakeValue<CHARACTER_VALUE_EMPLOYER_COUNTRY>(owner, tag);
        break;
    }
    case KEYWORD_CULTURE: {
        const CCulture& culture = GetCultureDatabase().GetCulture(text);
        // The culture lookup returns a reference, so an unknown name shows only in IsValid; the
        // religion lookup returns a pointer and needs the null check as well.
        if (culture.IsValid())
            entry = MakeValue<CHARACTER_VALUE_CULTURE>(owner, &culture);
        else
            TARN_LOG(LOG_ERROR) << "Failed to read culturechange for character " << number << " to TAG: " << text
                                << "\n";
        break;
    }
    case KEYWORD_RELIGION: {
        const CReligion* religion = GetReligionDatabase().GetReligion(text);
        if (religion != nullptr && religion->IsValid())
            entry = MakeValue<CHARACTER_VALUE_RELIGION>(owner, religion);
        else
            TARN_LOG(LOG_ERROR) << "Failed to read religionchange for character " << number << " to TAG: " << text
                                << "\n";
        break;
    }
    case KEYWORD_MILITARY:
    case KEYWORD_CHARISMA:
    case KEYWORD_FINESSE: {
        // The three keys share one read with the same limits on both sides of 0; the attribute
        // chosen here serves only to name the value for ReadIntInRange.
        const int32_t attribute = keyId == KEYWORD_MILITARY   ? ATTRIBUTE_MARTIAL
                                  : keyId == KEYWORD_CHARISMA ? ATTRIBUTE_CHARISMA
                                                              : ATTRIBUTE_FINESSE;
        int32_t value = 0;
        ReadIntInRange(reader, GetAttributeName(attribute), value, -ATTRIBUTE_LIMIT, ATTRIBUTE_LIMIT);
        // The kind is a template argument and must be known at compile time, so the key has to be
        // turned into one of three separate calls.
        if (keyId == KEYWORD_MILITARY)
            entry = MakeValue<CHARACTER_VALUE_MILITARY>(owner, value);
        else if (keyId == KEYWORD_CHARISMA)
            entry = MakeValue<CHARACTER_VALUE_CHARISMA>(owner, value);
        else
            entry = MakeValue<CHARACTER_VALUE_FINESSE>(owner, value);
        break;
    }
    case KEYWORD_FERTILITY: entry = MakeValue<CHARACTER_VALUE_FERTILITY>(owner, ReadFixed(reader)); break;
    case KEYWORD_POPULARITY_CHANGE: entry = MakeValue<CHARACTER_VALUE_POPULARITY>(owner, ReadFixed(reader)); break;
    case KEYWORD_WEALTH_CHANGE: entry = MakeValue<CHARACTER_VALUE_WEALTH>(owner, ReadFixed(reader)); break;
    case KEYWORD_LOYALTY_CHANGE: entry = MakeValue<CHARACTER_VALUE_LOYALTY>(owner, ReadFixed(reader)); break;
    case KEYWORD_ADD_TRAIT:
    case KEYWORD_REMOVE_TRAIT:
        // The key is passed on as the entry's token, which later decides whether replaying adds or
        // removes the trait. An unknown trait makes no entry.
        if (const CTrait& trait = CTraitDatabase::GetInstance().GetTrait(text); trait.IsValid())
            entry = std::make_shared<CCharacterHistoryTrait>(owner, keyId, trait);
        break;
    case KEYWORD_GIVE_TITLE:
    case KEYWORD_REMOVE_TITLE:
        if (const CTitle& title = CTitleDatabase::GetInstance().GetTitle(text); title.IsValid())
            entry = std::make_shared<CCharacterHistoryTitle>(owner, keyId, title);
        break;
    case KEYWORD_ADD_OBJECTIVE:
        // The objective is built for a particular character, so without an owner the statement is
        // dropped. A valid one passes into the entry's ownership, and from there to the character
        // at the first replay.
        if (owner != nullptr) {
            auto objective = std::make_unique<CObjective>();
            objective->SetByName(*owner, text);
            if (objective->IsValid())
                entry = std::make_shared<CCharacterHistoryAddObjective>(owner, std::move(objective));
        }
        break;
    case KEYWORD_FATHER:
    case KEYWORD_MOTHER:
    case KEYWORD_ADD_FRIEND:
    case KEYWORD_REMOVE_FRIEND:
    case KEYWORD_ADD_RIVAL:
    case KEYWORD_REMOVE_RIVAL:
    case KEYWORD_ADD_SPOUSE:
    case KEYWORD_REMOVE_SPOUSE: {
        // Only the reference is stored, without a check that the character exists, since he may be
        // read later; Execute resolves it.
        const CId id = reader.ReadId();
        entry = std::make_shared<CCharacterRefHistoryEntry>(owner, keyId, CCharacterRef(id, text));
        break;
    }
    case KEYWORD_EVENT: {
        auto event = std::make_shared<CCharacterHistoryEvent>(owner);
        // The event's fields are read only from a block in braces; any other value leaves the
        // entry as it was constructed.
        if (braced)
            ReadObjectBlock(reader, *event);
        entry = event;
        break;
    }
    default:
        SkipUnknown(reader, "Unknown History Command ==>'" + std::string(reader.GetKey().GetTextView()) +
                                "'<==  for Country" + reader.GetFileName());
        // Leaves the function instead of the switch, so an unknown key adds no child.
        return;
    }
    AddChild(std::move(entry));
}

// --- Recording during play ---

void CCharacter::AppendToHistory(std::shared_ptr<CHistoryEntry> entry)
{
    // The entry keeps its own date.
    if (entry == nullptr)
        return;
    // The date must be taken from the entry before the next line moves it away.
    m_history->SetDate(entry->GetDate());
    m_history->AddChild(std::move(entry));
}

// Wraps the entry in a block of its own, giving the layers the root's Write and HasDivorced count
// on: root, dated block, entry. AppendToHistory adds what it is given directly under the root, so
// that should already be a block.
void CCharacter::AddHistoryEntry(std::shared_ptr<CHistoryEntry> entry, const CDate& date)
{
    if (entry == nullptr)
        return;
    // The token is noted now because the entry has been moved into its block by the time the limit
    // is applied.
    const bool event = entry->GetToken() == KEYWORD_EVENT;
    auto block = std::make_shared<CCharacterHistory>(this);
    // Entry and block get the same date: the block's is written as its name, the entry's is what a
    // death or a friendship takes over when it is replayed.
    entry->SetDateRecursive(date);
    block->AddChild(std::move(entry));
    block->SetDateRecursive(date);
    m_history->SetDate(date);
    m_history->AddChild(std::move(block));
    // Only a new event can push the number of event records over its limit, so the older blocks
    // are trimmed in that case alone.
    if (event)
        m_history->DropOldestBlocksOf(KEYWORD_EVENT, MAX_EVENT_RECORDS);
}

// The value holds either a text or a number, and get_if gives null for the one it does not hold. A
// value of the wrong type, an unknown title or an unlisted key therefore leaves the entry null,
// and the overload called at the end returns without recording. Birth and death ignore the value,
// so the "yes" passed by Die has no effect.
void CCharacter::AddHistoryEntry(int32_t keyId, HistoryValue value, const CDate& date)
{
    const std::string* text = std::get_if<std::string>(&value);
    const int32_t* number = std::get_if<int32_t>(&value);
    std::shared_ptr<CHistoryEntry> entry;
    switch (keyId) {
    case KEYWORD_WHO:
    case KEYWORD_EMPLOYER_COUNTRY:
        if (text != nullptr) {
            auto country = std::make_shared<CCharacterHistoryEmployerCountry>(this);
            // The text is looked up as it stands, without the upper-casing done in HandleToken, so
            // the caller must give the letters in the case the tag table uses.
            country->Set(GetCountryDatabase().FindTag(*text));
            entry = country;
        }
        break;
    case KEYWORD_GIVE_TITLE:
    case KEYWORD_REMOVE_TITLE:
        if (text != nullptr)
            if (const CTitle& title = CTitleDatabase::GetInstance().GetTitle(*text); title.IsValid())
                entry = std::make_shared<CCharacterHistoryTitle>(this, keyId, title);
        break;
    case KEYWORD_ADD_SPOUSE:
    case KEYWORD_REMOVE_SPOUSE:
        // The number must be positive before it is cast to an unsigned id; a negative one would
        // turn into a large id.
        if (number != nullptr && *number > 0) {
            const CId id(ID_TYPE, static_cast<uint32_t>(*number));
            // The lookup only supplies a name for the reference. A spouse who cannot be found is
            // still recorded, with an empty name.
            const CCharacter* spouse = FindObjectById<CCharacter>(id);
            entry = std::make_shared<CCharacterRefHistoryEntry>(
                this, keyId, CCharacterRef(id, spouse != nullptr ? spouse->GetName() : std::string()));
        }
        break;
    case KEYWORD_FAMILY_NAME:
        if (text != nullptr) {
            auto family = std::make_shared<CCharacterHistoryFamilyName>(this);
            family->Set(*text);
            entry = family;
        }
        break;
    case KEYWORD_BIRTH: entry = std::make_shared<CCharacterHistoryBirth>(this); break;
    case KEYWORD_DEATH: entry = std::make_shared<CCharacterHistoryDeath>(this); break;
    default: break;
    }
    AddHistoryEntry(std::move(entry), date);
}

// Searches only this character's own history, so a divorce noted solely in the other's history is
// not seen. One past divorce is enough, even if the two have married again since. The token is
// compared first, and the cast is then needed to reach the reference.
bool CCharacter::HasDivorced(const CCharacter& other) const
{
    for (const auto& block : m_history->GetChildren())
        for (const auto& entry : block->GetChildren())
            if (entry->GetToken() == KEYWORD_REMOVE_SPOUSE)
                if (const auto* divorce = dynamic_cast<const CCharacterRefHistoryEntry*>(entry.get());
                    divorce != nullptr && divorce->GetCharacterRef().GetId() == other.GetId())
                    return true;
    return false;
}
