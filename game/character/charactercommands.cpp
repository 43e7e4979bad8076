/*
 * Turns orders about characters into commands that can be written, read back by key, cloned,
 * checked and previewed. A blank command made for its keyword is filled token by token: each class
 * takes its own keys and hands the rest to the shared base, which holds the country and the
 * character. IsValid judges the order against the present state of the game, and the character is
 * looked up anew at each step. The previews share one walk over the country's characters, which
 * either changes their loyalty or only describes the change.
 */
#include "game/character/charactercommands.h"

#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/platform/strings.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/session/commandregistry.h"
#include "game/character/character.h"
#include "game/character/charactermessages.h"
#include "game/character/job.h"
#include "game/character/title.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/government.h"
#include "game/definitions/localise.h"
#include "game/definitions/party.h"
#include "game/map/gamelink.h"

#include <algorithm>

namespace {

template <typename TCommand>
std::unique_ptr<CCommand> MakePrototype()
{
    // The command starts with default fields; HandleToken fills them as the keys are read.
    return std::make_unique<TCommand>();
}

template <typename TCommand>
std::unique_ptr<CCommand> CloneOf(const TCommand& command)
{
    // Copies through the concrete type, so the fields of the derived command are kept along with
    // the shared ones.
    return std::make_unique<TCommand>(command);
}

// A null pointer gives an empty reference, which the appointment commands take as an order to
// vacate the post.
CCharacterRef ReferenceTo(const CCharacter* character)
{
    return character != nullptr ? MakeCharacterRef(*character) : CCharacterRef();
}

} // namespace

// Ties each keyword to the maker of its class. The appointment, title and envoy constructors below
// pass the same keyword to the base as their type, so the two must be kept in step.
void InstallCharacterCommandTypes()
{
    SetCommandTypeMaker(KEYWORD_APPOINT_TO_OFFICE, &MakePrototype<CAppointToOfficeCommand>);
    SetCommandTypeMaker(KEYWORD_APPOINT_TO_COURT, &MakePrototype<CAppointToCourtCommand>);
    SetCommandTypeMaker(KEYWORD_GRANT_TITLE_COMMAND, &MakePrototype<CGrantTitleCommand>);
    SetCommandTypeMaker(KEYWORD_SIEZE_ENVOY_COMMAND, &MakePrototype<CSiezeEnvoyCommand>);
    SetCommandTypeMaker(KEYWORD_TOGGLE_PRISON_COMMAND, &MakePrototype<CTogglePrisonCommand>);
    SetCommandTypeMaker(KEYWORD_EXECUTE_CHARACTER_COMMAND, &MakePrototype<CExecuteCharacterCommand>);
    SetCommandTypeMaker(KEYWORD_BANISH_CHARACTER_COMMAND, &MakePrototype<CBanishCharacterCommand>);
    SetCommandTypeMaker(KEYWORD_ASSASSINATE_CHARACTER_COMMAND, &MakePrototype<CAssassinateCharacterCommand>);
    SetCommandTypeMaker(KEYWORD_SMEAR_CHARACTER_COMMAND, &MakePrototype<CSmearCharacterCommand>);
    SetCommandTypeMaker(KEYWORD_BRIBE_CHARACTER_COMMAND, &MakePrototype<CBribeCharacterCommand>);
}

// --- Shared fields ---

CCountryCharacterCommand::CCountryCharacterCommand(int32_t typeId) : CCommand(typeId, false) {}

CCountryCharacterCommand::CCountryCharacterCommand(int32_t typeId, const CCountryTag& country,
                                                   const CCharacter* character)
    : CCommand(typeId, false), m_country(country), m_character(ReferenceTo(character))
{
}

void CCountryCharacterCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_CHARACTER:
        // Only the id is stored in the script, so the reference is rebuilt with an empty second
        // part.
        m_character = CCharacterRef(reader.ReadId(), std::string());
        return;
    case KEYWORD_COUNTRY: {
        std::string letters;
        reader.ReadString(letters);
        m_country = GetCountryDatabase().FindTag(letters);
        return;
    }
    default:
        CCommand::HandleToken(reader, keyId);
    }
}

void CCountryCharacterCommand::WriteCountry(CScriptWriter& writer) const
{
    // The tag is written as its letters, not its index, and HandleToken finds it again by those
    // letters.
    writer.WriteString(KEYWORD_COUNTRY, m_country.GetLetters());
}

void CCountryCharacterCommand::WriteCharacter(CScriptWriter& writer) const
{
    writer.WriteKeyedId(KEYWORD_CHARACTER, m_character.GetId());
}

// Resolves the reference at each call and keeps no pointer. The result can be null, and can differ
// between the check of a command and its run, so callers test it each time.
CCharacter* CCountryCharacterCommand::LookUpCharacter() const
{
    return ResolveCharacter(m_character);
}

// Membership goes by the employer, not by the country the character stands in: an envoy abroad is
// still a member of the country he serves.
bool CCountryCharacterCommand::IsLivingMember(const CCharacter& character) const
{
    return character.IsValid() && character.IsLiving(GetToday()) &&
           character.GetEmployerTag().GetIndex() == m_country.GetIndex();
}

// --- Appointments ---

bool CCountryCharacterCommand::IsValidAppointment() const
{
    if (!m_country.IsValid())
        return false;
    // No character at all is a valid order, as it vacates the post. An id that is set but finds
    // nobody fails below.
    if (m_character.GetId().IsNull())
        return true;
    const CCharacter* character = LookUpCharacter();
    return character != nullptr && IsLivingMember(*character);
}

CAppointToOfficeCommand::CAppointToOfficeCommand() : CCountryCharacterCommand(KEYWORD_APPOINT_TO_OFFICE) {}

CAppointToOfficeCommand::CAppointToOfficeCommand(const CCountryTag& country, const CCharacter* character,
                                                 std::string tag)
    : CCountryCharacterCommand(KEYWORD_APPOINT_TO_OFFICE, country, character), m_tag(std::move(tag))
{
}

void CAppointToOfficeCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    WriteCountry(writer);
    WriteCharacter(writer);
    writer.WriteString(KEYWORD_TAG, m_tag);
}

void CAppointToOfficeCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_TAG)
        reader.ReadString(m_tag);
    else
        CCountryCharacterCommand::HandleToken(reader, keyId);
}

std::unique_ptr<CCommand> CAppointToOfficeCommand::Clone(const std::string&) const
{
    return CloneOf(*this);
}

bool CAppointToOfficeCommand::IsValid() const
{
    // The tag is not looked at here; Execute looks the technology up and stops if there is none.
    return IsValidAppointment();
}

CAppointToCourtCommand::CAppointToCourtCommand() : CCountryCharacterCommand(KEYWORD_APPOINT_TO_COURT) {}

CAppointToCourtCommand::CAppointToCourtCommand(const CCountryTag& country, const CCharacter* character,
                                               std::string tag, int32_t value)
    : CCountryCharacterCommand(KEYWORD_APPOINT_TO_COURT, country, character), m_tag(std::move(tag)), m_value(value)
{
}

void CAppointToCourtCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    WriteCountry(writer);
    WriteCharacter(writer);
    writer.WriteString(KEYWORD_TAG, m_tag);
    writer.WriteInt(KEYWORD_VALUE, m_value);
}

void CAppointToCourtCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_TAG)
        reader.ReadString(m_tag);
    else if (keyId == KEYWORD_VALUE)
        reader.ReadInt(m_value);
    else
        CCountryCharacterCommand::HandleToken(reader, keyId);
}

std::unique_ptr<CCommand> CAppointToCourtCommand::Clone(const std::string&) const
{
    return CloneOf(*this);
}

// The country value of the defines that counts the senate's seats.
constexpr int32_t DEFINE_SENATE_SEATS = 23;

// Adds the seat check to the shared one. For titles that are not senatorial the value is not
// tested here; Execute checks a censor's place against the list of holders.
bool CAppointToCourtCommand::IsValid() const
{
    if (!IsValidAppointment())
        return false;
    // A senatorial title goes to one of the senate's seats.
    const CTitle& title = CTitleDatabase::GetInstance().GetTitle(m_tag);
    if (!title.IsSenatorial())
        return true;
    // The define is fixed point and the division drops any fraction: 8.5 is 8500 thousandths and
    // gives 8 seats, so the values 0 to 7 pass.
    const int32_t seats = GetDefines().GetCountry(DEFINE_SENATE_SEATS).GetThousandths() / 1000;
    return m_value >= 0 && m_value < seats;
}

// --- Title grant ---

CGrantTitleCommand::CGrantTitleCommand() : CCountryCharacterCommand(KEYWORD_GRANT_TITLE_COMMAND) {}

CGrantTitleCommand::CGrantTitleCommand(const CCountryTag& country, const CCharacter* character, std::string title)
    : CCountryCharacterCommand(KEYWORD_GRANT_TITLE_COMMAND, country, character), m_title(std::move(title))
{
}

void CGrantTitleCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    WriteCountry(writer);
    WriteCharacter(writer);
    writer.WriteString(KEYWORD_TITLE, m_title);
}

void CGrantTitleCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_TITLE)
        reader.ReadString(m_title);
    else
        CCountryCharacterCommand::HandleToken(reader, keyId);
}

std::unique_ptr<CCommand> CGrantTitleCommand::Clone(const std::string&) const
{
    return CloneOf(*this);
}

// Unlike an appointment, a grant needs a character, so an empty reference is refused. The title
// must also exist, be open to this character and be of a kind that can be granted.
bool CGrantTitleCommand::IsValid() const
{
    const CCharacter* character = LookUpCharacter();
    if (!GetCountry().IsValid() || character == nullptr || !IsLivingMember(*character))
        return false;
    const CTitle& title = CTitleDatabase::GetInstance().GetTitle(m_title);
    return title.IsValid() && character->CanBeGrantedTitle(title, false) && title.IsGrantable();
}

void CGrantTitleCommand::Execute()
{
    const CTitle& title = CTitleDatabase::GetInstance().GetTitle(m_title);
    CCharacter* character = LookUpCharacter();
    // The character and his claim to the title are tested again, since this method looks both up
    // for itself and does not lean on an earlier IsValid.
    if (character == nullptr || !character->IsValid() || !character->CanBeGrantedTitle(title, false))
        return;
    title.ApplyGainEffect(GetCountry(), *character);
    character->AddTitle(title, true);
}

// --- Commands on one character ---

void CCharacterCommand::Write(CScriptWriter& writer) const
{
    // The character goes before the country here, the reverse of the appointments and the grant.
    // Reading goes by key, so either order loads, but the written form differs.
    CCommand::Write(writer);
    WriteCharacter(writer);
    WriteCountry(writer);
}

// Asks nothing about whom the target serves or where he stands, so that a command aimed at another
// country's man, such as the seizure of an envoy, can start from it.
bool CCharacterCommand::IsValidTarget() const
{
    const CCharacter* character = LookUpCharacter();
    return character != nullptr && character->IsLiving(GetToday()) && GetCountry().IsValid();
}

bool CCharacterCommand::IsValid() const
{
    if (!IsValidTarget())
        return false;
    // A prisoner stands in the country that holds him.
    return LookUpCharacter()->GetCountryTag().GetIndex() == GetCountry().GetIndex();
}

CSiezeEnvoyCommand::CSiezeEnvoyCommand() : CCharacterCommand(KEYWORD_SIEZE_ENVOY_COMMAND) {}

CSiezeEnvoyCommand::CSiezeEnvoyCommand(const CCharacter* character, bool kill, const CCountryTag& country)
    : CCharacterCommand(KEYWORD_SIEZE_ENVOY_COMMAND, country, character), m_kill(kill)
{
}

void CSiezeEnvoyCommand::Write(CScriptWriter& writer) const
{
    CCharacterCommand::Write(writer);
    writer.WriteBool(KEYWORD_KILL, m_kill);
}

void CSiezeEnvoyCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_KILL)
        reader.ReadBool(m_kill);
    else
        CCharacterCommand::HandleToken(reader, keyId);
}

std::unique_ptr<CCommand> CSiezeEnvoyCommand::Clone(const std::string&) const
{
    return CloneOf(*this);
}

// The order of the tests matters. An exposed agent is accepted before the test for the country's
// own service, which logs its refusal, and only then is the ordinary envoy looked at.
bool CSiezeEnvoyCommand::IsValid() const
{
    if (!IsValidTarget())
        return false;
    const CCharacter& envoy = *LookUpCharacter();
    const int32_t seizing = GetCountry().GetIndex();
    // Someone already held cannot be seized again, whichever of the grounds below would apply.
    if (envoy.IsPrisoner())
        return false;
    // An agent caught at an intrigue against the seizing country, still in
    // the service of another.
    if (const CCountry* seizer = GetCountry().GetCountry();
        seizer != nullptr && seizer->HasExposedAgent(envoy.GetId()) && envoy.GetCountryTag().IsValid() &&
        envoy.GetCountryTag().GetIndex() != seizing && envoy.GetCountryTag().GetLetters() != "XXX")
        return true;
    // A man in the seizing country's own service is no envoy to it: no
    // honest answer names him.
    if (envoy.GetEmployerTag().GetIndex() == seizing) {
        TARN_LOG(LOG_ERROR) << "Seizure of " << envoy.GetId().GetNumber() << " by " << GetCountry().GetLetters()
                            << " refused: he serves it" << std::endl;
        return false;
    }
    if (envoy.GetCountryTag().GetIndex() != seizing || !envoy.HasJob() || !envoy.GetJob().IsDiploJob())
        return false;
    // The cast rests on the IsDiploJob test just above, so the two must stay together.
    const CDiploJob& post = static_cast<const CDiploJob&>(envoy.GetJob());
    // An envoy at its court, and only as the answer to what he brought: an
    // action it has not accepted (a declined request, a declaration), once.
    // An envoy whose errand was accepted, or who was seized already, may
    // still stand there when an answer sent the same day arrives: refused
    // quietly.
    const CCountry* seizer = GetCountry().GetCountry();
    return post.GetHost().GetIndex() == seizing && post.GetCountry().IsValid() &&
           post.GetCountry().GetIndex() != seizing && seizer != nullptr && seizer->HasSeizableEnvoy(envoy.GetId());
}

// --- Court reactions ---

namespace {

constexpr int32_t NAMED_REACTION_LINES = 10;
// Loyalty in thousandths: 95.
constexpr int32_t ALREADY_LOYAL_ABOVE = 95000;

// "\n" + the key's text + ":"
std::string HeaderLine(std::string_view key)
{
    return "\n" + Localise(key) + ":";
}

// "\n   " + the key's text + ": " + the value in the value colour.
std::string ValueLine(std::string_view key, int32_t value)
{
    // The pair after the colon switches the colour and the last pair switches it back, so that
    // text added later is not coloured.
    return "\n   " + Localise(key) + ": \xA7" "Y" + std::to_string(value) + "\xA7" "W";
}

std::string NameLine(const CCharacter& character)
{
    return "\n" + character.GetDisplayName() + ":";
}

// Only a loss carries a sign: -5 shows as "-5" in the R colour, 5 as plain "5" in the G colour.
std::string SignedChange(int32_t change)
{
    return (change < 0 ? "\xA7" "R" : "\xA7" "G") + std::to_string(change) + "\xA7" "W";
}

} // namespace

CCountry* CCharacterCommand::FindActingCountry() const
{
    return GetCountryDatabase().GetCountry(GetCountry());
}

// Walks the country's characters once and returns the text of how each reacts. Unless previewOnly
// is set, the same pass also changes their loyalty, although the method is const, so the preview
// and the effect come from the same sums. Returns an empty string if the target, the country or
// the reactions are not found.
std::string CCharacterCommand::ApplyCourtReactions(bool previewOnly, const std::string& indent) const
{
    const CCharacter* target = LookUpCharacter();
    CCountry* country = FindActingCountry();
    const SCourtReactions* row = GetCourtReactions();
    if (target == nullptr || country == nullptr || row == nullptr)
        return std::string();
    const SCourtReactions& reactions = *row;
    const int32_t index = GetCountry().GetIndex();
    const bool republic = country->GetGovernment().GetKind() == GOVERNMENT_REPUBLIC;
    const int32_t party = target->GetParty();
    // The range is tested first because the party number is used to fetch the party, and a
    // character may have a number outside it.
    const bool leadsParty = party >= 0 && party < PARTY_COUNT &&
                            country->GetParty(party).GetLeader().GetId() == target->GetId();
    const bool heldHere = target->GetPrisonerHome().GetIndex() == index;
    const CCharacterRef targetRef = MakeCharacterRef(*target);

    // Stays 0 outside a republic, so no party line is added at the end there and each change that
    // is not 0 is listed by name.
    int32_t common = republic ? reactions.republic : 0;
    int32_t count = 0;
    std::string text;
    for (const CIdRef& reference : country->GetCharacters()) {
        CCharacter* member = reference.Get<CCharacter>();
        // The list can hold characters whom another country employs; these do not react, and
        // neither does the target himself.
        if (member == nullptr || member->GetId() == target->GetId() || member->GetEmployerTag().GetIndex() != index)
            continue;
        // A friend is never also counted as a rival, but the change for a child is added on top:
        // if friendOf were -10 and childOf -20, a child who is also a friend would change by -30.
        int32_t change = member->IsFriend(targetRef) ? reactions.friendOf
                         : member->IsRival(targetRef) ? reactions.rivalOf
                                                      : 0;
        const CCharacterRef memberRef = MakeCharacterRef(*member);
        if (target->IsChild(memberRef))
            change += reactions.childOf;
        const bool partyMember = member->GetParty() == party;
        // In a republic the target's party shares in it. 'A': while he is
        // held here, everyone takes the common change, which becomes the
        // party-leader change from the first member of the party he leads on.
        // 'B': the same, but everyone takes the common change held or not.
        // 'C': only the members of his party take it, while he is held here.
        if (republic) {
            // The default case serves 'C' and any other letter.
            switch (reactions.rule) {
            case 'A':
                if (heldHere) {
                    if (partyMember && leadsParty)
                        common = reactions.partyLeader;
                    change += common;
                }
                break;
            case 'B':
                if (heldHere && partyMember && leadsParty)
                    common = reactions.partyLeader;
                change += common;
                break;
            default:
                if (partyMember && heldHere)
                    change += common;
                break;
            }
        }
        if (change == 0)
            continue;
        // The changes are whole points, while loyalty is fixed point: -5 becomes -5000
        // thousandths.
        if (!previewOnly)
            member->AddLoyalty(CFixedPoint::FromThousandths(change * 1000));
        // A change equal to the common one is not listed by name, as the party line after the loop
        // speaks for it.
        if (change != common) {
            if (count < NAMED_REACTION_LINES)
                text += "\n" + indent + member->GetDisplayName() + " (" + SignedChange(change) + ")";
            else if (count == NAMED_REACTION_LINES)
                text += "\n" + indent + "\xA7" "Y...\xA7" "W";
        }
        ++count;
    }
    // Shows the common change as the loop left it, so the party-leader value if a member of the
    // led party brought it in.
    if (common != 0)
        text += "\n" + indent + GetPartyName(party) + " " + Localise("CHAR_MEMBERS") + " (" + SignedChange(common) +
                ")";
    return Trim(text);
}

// The choice depends on the target's state at the moment of the call. Once the toggle has taken
// effect the same question gives the other row, so the reactions have to be worked out before it.
const SCourtReactions* CTogglePrisonCommand::GetCourtReactions() const
{
    const CCharacter* target = LookUpCharacter();
    return target != nullptr && target->IsPrisoner() ? &kReleaseReactions : &kImprisonReactions;
}

// --- Previews ---

std::string CCharacterCommand::GetReactionsBlock() const
{
    // Asks in preview mode, so building the text changes nobody's loyalty. The heading is added
    // only if somebody reacts.
    const std::string reactions = ApplyCourtReactions(true, "   ");
    return reactions.empty() ? std::string() : "\n" + Localise("CHAR_ACTION_EXTRA_DESC") + "   " + reactions;
}

// Shared by execution and banishment, which differ only in the three numbers passed in. The lines
// for holdings and gold appear only if the target has any to lose.
std::string CCharacterCommand::GetRemovalPreview(int32_t tyranny, int32_t prestige, int32_t confiscatedPerMille) const
{
    const CCharacter* target = LookUpCharacter();
    if (target == nullptr)
        return std::string();
    std::string text = HeaderLine("LEDGER_COUNTRY") + ValueLine("TYRANNY", tyranny) + NameLine(*target);
    if (target->HasHoldings())
        text += "\n   " + Localise("CHAR_HOLDINGS_LOST");
    // In thousandths, as is the product below: wealth of 250 is 250000, and at 10 per mille gives
    // 2500, shown as 2.5. The product is taken in 64 bits because at that rate a wealth of about
    // 214,749 would already overflow 32.
    const int32_t wealth = target->GetWealth().GetThousandths();
    if (wealth > 0)
        text += "\n   " + Localise("CHAR_GOLD_CONFISCATED") + ": \xA7" "Y" +
                FixedPointToStringFixed(static_cast<int32_t>(int64_t{wealth} * confiscatedPerMille / 1000), 1) +
                "\xA7" "W";
    return Trim(text + ValueLine("STAT_FAMILY_PRESTIGE", prestige) + GetReactionsBlock());
}

std::string CExecuteCharacterCommand::GetPreviewText() const
{
    // Tyranny 4, family prestige -10 and a hundredth of the target's wealth; banishment halves
    // each of the three.
    return GetRemovalPreview(4, -10, 10);
}

std::string CBanishCharacterCommand::GetPreviewText() const
{
    return GetRemovalPreview(2, -5, 5);
}

// Describes release if the target is a prisoner and imprisonment if he is not, the same split that
// GetCourtReactions makes.
std::string CTogglePrisonCommand::GetPreviewText() const
{
    const CCharacter* target = LookUpCharacter();
    const CCountry* country = FindActingCountry();
    if (target == nullptr || country == nullptr)
        return std::string();
    const int32_t index = GetCountry().GetIndex();
    if (target->IsPrisoner()) {
        // If the prisoner's home is this country, his own loyalty and the court react. For any
        // other home the text speaks only of a change of 50 in relations with it.
        if (target->GetPrisonerHome().GetIndex() == index)
            return Trim(HeaderLine("LEDGER_COUNTRY") + NameLine(*target) + ValueLine("STAT_LOYALTY", 10) +
                        GetReactionsBlock());
        CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "RELATION_CHANGE");
        text.AddVariable("PASSIVE", target->GetPrisonerHome().GetName());
        text.AddVariable("ACTIVE", GetCountry().GetName());
        text.AddVariable("MUCH", "50");
        return text.GetString(GetSettings().GetTextFormat());
    }
    const int32_t government = country->GetGovernment().GetKind();
    // At most one warning is shown, and the first match wins: heir, then the ruler's brother, then
    // a man with a post or title. A woman is warned about only as an heir.
    std::string warning;
    // The first three of the heirs that are characters.
    std::vector<CCharacter*> heirs;
    for (const CIdRef& reference : country->GetHeirs())
        if (CCharacter* heir = FindCharacter(reference); heir != nullptr && heirs.size() < 3)
            heirs.push_back(heir);
    const CCharacter* ruler = country->GetMonarch().Get<CCharacter>();
    // Called last in its condition, so the chiefs are searched only under a tribal government and
    // only if no job or title has settled the matter.
    const auto isClanChief = [&] {
        for (const CIdRef& chief : country->GetClanChiefs())
            if (chief.GetId() == target->GetId())
                return true;
        return false;
    };
    // Compares addresses, which works as long as both lookups lead to the same character object.
    if (std::find(heirs.begin(), heirs.end(), target) != heirs.end())
        warning = government == GOVERNMENT_REPUBLIC ? "CHAR_IMPRISON_SUCCESSOR_WARNING" : "CHAR_IMPRISON_HEIR_WARNING";
    else if (!target->IsFemale() && ruler != nullptr && target->IsSibling(MakeCharacterRef(*ruler)))
        warning = "CHAR_IMPRISON_SIBLING_WARNING";
    else if (!target->IsFemale() && (target->HasJob() || target->HasCourtierOrSenatorialTitle() ||
                                     (government == GOVERNMENT_TRIBAL && isClanChief())))
        warning = "CHAR_IMPRISON_TITLED_WARNING";
    const std::string text = (warning.empty() ? std::string() : Localise(warning)) + HeaderLine("LEDGER_COUNTRY") +
                             ValueLine("TYRANNY", 2) + NameLine(*target) + ValueLine("STAT_LOYALTY", -50) +
                             ValueLine("STAT_POPULARITY", -50) + ValueLine("STAT_FAMILY_PRESTIGE", -5) +
                             GetReactionsBlock();
    return Trim(text);
}

// --- Bribe ---

CFixedPoint CBribeCharacterCommand::GetGain(int32_t draw)
{
    // A draw of 0 or more gives a whole number of points from 5 to 34: 0 gives 5000 thousandths,
    // or 5; 67 leaves 7 and gives 12; 29 gives 34.
    return CFixedPoint::FromThousandths(draw % 30 * 1000 + 5000);
}

std::string CBribeCharacterCommand::GetPreviewText() const
{
    const CCountry* country = FindActingCountry();
    const CCharacter* target = LookUpCharacter();
    if (country == nullptr || target == nullptr)
        return std::string();
    const CFixedPoint cost = GetDefines().GetCharacter(DEFINE_BRIBE_COST);
    // A treasury that exactly equals the cost is enough.
    if (country->GetTreasury().GetThousandths() < cost.GetThousandths())
        return Localise("CANT_AFFORD_BRIBE");
    // Loyalty of exactly 95 can still be bribed; only more than that counts as loyal already.
    if (target->GetEffectiveLoyalty().GetThousandths() > ALREADY_LOYAL_ABOVE)
        return Localise("ALREADY_LOYAL");
    return Trim(HeaderLine("LEDGER_COUNTRY") + "\n   " + Localise("GOLD") + ": \xA7" "R" +
                FixedPointToStringFixed(-cost.GetThousandths(), 0) + "\xA7" "W" + NameLine(*target) +
                "\n   " + Localise("STAT_LOYALTY") + ": \xA7" "Y5\xA7" "W - \xA7" "Y35\xA7" "W");
}

// --- Intrigue ---

std::string CCharacterCommand::GetIntriguePreview(int32_t costDefine, CFixedPoint chance, bool smear) const
{
    const CCharacter* target = LookUpCharacter();
    const CCountry* country = FindActingCountry();
    if (target == nullptr || country == nullptr)
        return std::string();
    const CCharacter* ruler = country->GetMonarch().Get<CCharacter>();
    if (target->GetCountryTag().GetIndex() != GetCountry().GetIndex())
        return Localise("INTRIGUE_USE_DIPLO_ACTION");
    if (target->IsRuler())
        return Localise("INTRIGUE_NOT_AGAINST_RULER");
    // The heir is protected only in a monarchy; under other governments this test lets him
    // through.
    if (country->GetPrimaryHeirId() == target->GetId() && country->GetGovernment().GetKind() == GOVERNMENT_MONARCHY)
        return Localise("INTRIGUE_NOT_AGAINST_HEIR");
    if (ruler != nullptr && ruler->IsMarried(GetToday()) && ruler->GetSpouseRef().GetId() == target->GetId())
        return Localise("INTRIGUE_NOT_AGAINST_SPOUSE");
    // Asks the ruler whether the target is his child, not the other way round.
    if (ruler != nullptr && ruler->IsChild(MakeCharacterRef(*target)))
        return Localise("INTRIGUE_NOT_AGAINST_OFFSPRING");
    const int32_t cost = GetDefines().GetCharacter(costDefine).GetThousandths();
    const std::string costText = "\xA7" "Y" + FixedPointToStringFixed(cost, 1) + "\xA4\xA7" "W";
    if (country->GetTreasury().GetThousandths() < cost)
        return Localise("INTRIGUE_NOT_AFFORD") + costText;
    std::string text = "\n" + Localise("INTRIGUE_COST") + ": " + costText;
    // The chance is a fraction of one, turned into a percentage in thousandths: 0.35 is 350, which
    // becomes 35000 and shows as 35.0%.
    text += "\n" + Localise("SUCCESS_CHANCE") + ": \xA7" "Y" +
            FixedPointToStringFixed(static_cast<int32_t>(int64_t{chance.GetThousandths()} * 100000 / 1000), 1) +
            "%\xA7" "W";
    if (smear)
        text += NameLine(*target) + ValueLine("STAT_POPULARITY", -30);
    text += "\n(" + Localise("IF_DISCOVERED") + "):" + HeaderLine("LEDGER_COUNTRY") +
            ValueLine("TYRANNY", smear ? 1 : 4);
    if (smear)
        text += ValueLine("STAT_POPULARITY", 10);
    return Trim(text + GetReactionsBlock());
}

// The chance formulas take the ruler by reference, so a country without one passes the null
// character.
CCharacter& CCharacterCommand::GetRuler(const CCountry& country)
{
    CCharacter* ruler = country.GetMonarch().Get<CCharacter>();
    return ruler != nullptr ? *ruler : CCharacter::GetNullCharacter();
}

std::string CAssassinateCharacterCommand::GetPreviewText() const
{
    // The target and the country are tested here as well as in GetIntriguePreview, because the
    // chance is worked out from both before that call is made.
    CCharacter* target = LookUpCharacter();
    const CCountry* country = FindActingCountry();
    if (target == nullptr || country == nullptr)
        return std::string();
    return GetIntriguePreview(DEFINE_ASSASSINATION_COST,
                              CCountry::GetAssassinationChance(*target, GetRuler(*country)), false);
}

std::string CSmearCharacterCommand::GetPreviewText() const
{
    CCharacter* target = LookUpCharacter();
    const CCountry* country = FindActingCountry();
    if (target == nullptr || country == nullptr)
        return std::string();
    // Smearing has its own cost and uses the general intrigue chance; the last argument adds the
    // popularity lines and lowers the tyranny from 4 to 1.
    return GetIntriguePreview(DEFINE_SMEAR_COST, CCountry::GetIntrigueChance(*target, GetRuler(*country)), true);
}
