/*
 * Reads traits from script, links them to one another and builds the texts that describe them.
 * Loading takes two passes: the entries are read with opposites and opinions held as names, and
 * the names are then turned into indices, so a trait may name one that stands later in the file.
 * The texts are put together from the governor, ruler and personal layers, with the empty ones
 * left out.
 */
#include "game/character/trait.h"

#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/script/globals.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "game/character/scriptvalues.h"
#include "game/definitions/databasefile.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/localise.h"
#include "game/definitions/namesblock.h"

#include <algorithm>

namespace
{
constinit CSingletonOwner<CTraitDatabase> g_traitDatabase;
constinit CSingletonOwner<CNullTrait> g_nullTrait;

// Indexed by ECombatEvent, so the order here must stay that of the enum: KEYWORD_WEDGE stands at
// 2, which is COMBAT_WEDGE.
constexpr int32_t COMBAT_KEYWORDS[COMBAT_EVENT_COUNT] = {KEYWORD_RALLY, KEYWORD_ENVELOPE, KEYWORD_WEDGE,
                                                         KEYWORD_HOLD_GROUND, KEYWORD_FORCE_ATTACK};

// A block of "trait = value" statements.
class COpinionsBlock final : public CPersistent
{
public:
    explicit COpinionsBlock(std::vector<STraitOpinion>& opinions) : m_opinions(opinions) {}

    void HandleToken(CScriptReader& reader, int32_t) override
    {
        STraitOpinion opinion;
        opinion.name = std::string(reader.GetKey().GetTextView());
        // A statement whose value is no integer adds no opinion. The index stays 0 until
        // LinkOpposites resolves the name.
        if (reader.ReadInt(opinion.value))
            m_opinions.push_back(std::move(opinion));
    }

private:
    std::vector<STraitOpinion>& m_opinions;
};

} // namespace

int32_t GetCombatEventFromKeyword(int32_t keywordId)
{
    for (int32_t event = 0; event < COMBAT_EVENT_COUNT; ++event)
        if (COMBAT_KEYWORDS[event] == keywordId)
            return event;
    return COMBAT_NONE;
}

std::string GetCombatEventLine(int32_t event)
{
    // COMBAT_NONE is 5, the size of the table, so this test also keeps it from being used as an
    // index.
    if (event < 0 || event >= COMBAT_EVENT_COUNT)
        return std::string();
    CInternationalizedText enable = GetText(TARN_SOURCE_LOCATION, "ENABLE_COMBAT_EVENT");
    enable.AddVariable("WHICH", Localise(GetTokenTextView(COMBAT_KEYWORDS[event])));
    return enable.GetString(GetSettings().GetTextFormat());
}

// The base is built first, so GetLocalisedName can already use the key when the two layers take
// the trait's name.
CTrait::CTrait(std::string key, int32_t index)
    : CCharacterModifier(std::move(key)), m_index(index), m_rulerModifier(GetLocalisedName()),
      m_governorModifier(GetLocalisedName())
{
}

void CTrait::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_COUNTRY:
        ReadBlockValue(reader, m_rulerModifier);
        break;
    case KEYWORD_PROVINCE:
        ReadBlockValue(reader, m_governorModifier);
        break;
    case KEYWORD_COMBAT:
        // A word that is no combat keyword sets COMBAT_NONE, even when an earlier statement had
        // set an event.
        m_combatEvent = GetCombatEventFromKeyword(reader.GetValue().GetId());
        break;
    case KEYWORD_OPPOSITES:
        ReadNamesBlock(reader, m_oppositeNames);
        break;
    case KEYWORD_OPINIONS:
    {
        COpinionsBlock block(m_opinions);
        ReadBlockValue(reader, block);
        break;
    }
    case KEYWORD_CONGENITAL:
        m_congenital = reader.GetValue().Is(KEYWORD_YES);
        break;
    default:
        CModifier::HandleToken(reader, keyId);
        break;
    }
}

std::string CTrait::GetDescription() const
{
    std::string text = GetCombatEventLine(m_combatEvent);
    const std::string governor = m_governorModifier.GetDescription();
    if (!governor.empty())
        text += Localise("AS_GOVERNOR");
    text += governor;
    const std::string ruler = m_rulerModifier.GetDescription();
    if (!governor.empty() && !ruler.empty())
        text += "\n";
    if (!ruler.empty())
        text += Localise("AS_RULER");
    text += ruler;
    // The qualified call gives the text of the trait's own values; an unqualified one would come
    // back to this override without end.
    const std::string personal = CModifier::GetDescription();
    if (!ruler.empty() || !governor.empty())
        text += "\n";
    if (!personal.empty())
        text += Localise("AS_PERSONAL");
    return text + personal;
}

std::string CTrait::GetValueText(int32_t kindIndex, CFixedPoint factor) const
{
    std::string text;
    // Whether a layer appears is decided by its stored value, before the factor is applied.
    for (const CModifier* layer : {static_cast<const CModifier*>(&m_governorModifier),
                                   static_cast<const CModifier*>(&m_rulerModifier)})
        if (layer->GetValue(kindIndex).GetThousandths() != 0)
            text += layer->GetValueText(kindIndex, factor);
    if (GetValue(kindIndex).GetThousandths() != 0)
        text += CModifier::GetValueText(kindIndex, factor);
    return text;
}

CTrait& GetNullTrait()
{
    return g_nullTrait.Get();
}

CTraitDatabase& CTraitDatabase::GetInstance()
{
    return g_traitDatabase.Get();
}

void CTraitDatabase::Destroy()
{
    g_traitDatabase.Destroy();
}

void CTraitDatabase::Load(CScriptReader& reader)
{
    ReadEntries(reader);
    // Linking needs the whole database, so it starts after ReadEntries is done.
    for (CTrait* trait : GetElements()) {
        LinkOpposites(*trait);
        LogDatabaseEntry("Trait #", trait->GetIndex(), trait->GetKey(), trait->GetLocalisedName());
    }
}

void CTraitDatabase::LinkOpposites(CTrait& trait)
{
    for (const std::string& name : trait.m_oppositeNames) {
        CTrait* opposite = FindByName(name);
        // The null trait counts as unknown here, so it becomes nobody's opposite.
        if (opposite == nullptr || !opposite->IsValid()) {
            TARN_LOG(LOG_ERROR) << "Try to make unknown trait " << name << " into opposite of " << trait.GetKey()
                                << "\n";
            continue;
        }
        // The link is made in both directions at once. When brave and coward name each other,
        // linking brave gives both their index, and coward's turn then stops here without a second
        // entry or log line.
        if (trait.m_opposites.Contains(opposite->GetIndex()))
            continue;
        trait.AddOpposite(opposite->GetIndex());
        if (!opposite->m_opposites.Contains(trait.GetIndex()))
            opposite->AddOpposite(trait.GetIndex());
        TARN_LOG(LOG_SETUP) << "Made " << name << " into opposite of " << trait.GetKey() << "\n";
    }
    trait.m_oppositeNames.clear();

    // The predicate does two jobs: it stores the index in the opinions that stay and reports those
    // whose trait is unknown, which are then erased.
    std::erase_if(trait.m_opinions, [&](STraitOpinion& opinion) {
        const CTrait* other = FindByName(opinion.name);
        if (other != nullptr && other->IsValid()) {
            opinion.index = other->GetIndex();
            return false;
        }
        TARN_LOG(LOG_ERROR) << "Illegal opinion of " << opinion.name << " for trait " << trait.GetKey() << "\n";
        return true;
    });
}
