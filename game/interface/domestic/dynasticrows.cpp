/*
 * Fills two sorts of list entries about a character: a clickable portrait with a death marker, and
 * a row with a label and a value. Both keep the character's id and resolve it when needed, so a
 * character that no longer resolves shows up as invalid. A portrait click hands the person to the
 * dynastic view and shows it again. A row's kind decides its template, its text or star icon and
 * its tooltips, and the attribute helpers serve both the row and its tooltip so that the two
 * agree.
 */
#include "game/interface/domestic/dynasticrows.h"

#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/icon.h"
#include "engine/gui/instanttextbox.h"
#include "engine/platform/localisation.h"
#include "engine/platform/strings.h"
#include "engine/script/keywordids.h"
#include "game/character/character.h"
#include "game/character/family.h"
#include "game/character/job.h"
#include "game/country/country.h"
#include "game/definitions/culture.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/modifierdatabase.h"
#include "game/definitions/modifierkind.h"
#include "game/definitions/party.h"
#include "game/definitions/religion.h"
#include "game/definitions/staticmodifier.h"
#include "game/interface/domestic/characteractions.h"
#include "game/interface/domestic/domesticviewowner.h"
#include "game/interface/domestic/dynasticview.h"
#include "game/interface/domestic/viewelements.h"
#include "game/interface/idler.h"
#include "game/interface/portrait.h"
#include "game/map/province.h"
#include "game/state/gamestate.h"

#include <algorithm>

namespace
{
// The keys of the labels, by kind.
constexpr const char* STAT_KEYS[CCharacterStatEntry::KIND_COUNT] = {
    "FAMILY",          "CHARACTER_AGE",   "STAT_MARTIAL",     "STAT_CHARISMA", "STAT_FINESSE",  "PARTY_ALLEGIANCE",
    "STAT_POPULARITY", "STAT_PROMINENCE", "STAT_LOYALTY",     "STAT_CORRUPT",  "STAT_WEALTH",   "STAT_RELIGION",
    "STAT_CULTURE",    "CHAR_LOCATION",   "STAT_HOLDINGS",    "BIRTH_PROVINCE",
};
// The keywords of the modifiers of the three attributes.
constexpr int32_t ATTRIBUTE_MODIFIERS[3] = {KEYWORD_MARTIAL, KEYWORD_CHARISMA, KEYWORD_FINESSE};
constexpr const char* CURRENCY = "\xA4";

// The value is in thousandths of a percent, so 45000 gives "45%". A fraction of one has to be
// scaled by 100 first, as the corruption row does.
std::string Percent(int64_t thousandths)
{
    return FixedPointToStringFixed(static_cast<int32_t>(thousandths), 0) + "%";
}

std::string ProvinceName(int32_t id)
{
    // Ids of 0 and below mean no province and are never looked up; these and unknown ids give an
    // empty name.
    const CProvince* province = id > 0 ? GetGameState()->GetProvince(id) : nullptr;
    return province != nullptr ? province->GetName() : std::string();
}

// His modifier's value of the attribute's kind, in whole points.
int32_t AttributeModifier(const CCharacter& character, int32_t attribute)
{
    // The division drops the fraction toward zero: 1900 thousandths count as 1 point and -900 as
    // 0.
    return character.GetModifier().GetKeywordValue(ATTRIBUTE_MODIFIERS[attribute]).GetThousandths() / 1000;
}

// The index follows ATTRIBUTE_MODIFIERS, 0 to 2, which is also the order of the row kinds from
// MARTIAL to FINESSE.
int32_t BaseAttribute(const CCharacter& character, int32_t attribute)
{
    switch (attribute) {
    case 0:
        return character.GetMartial();
    case 1:
        return character.GetCharisma();
    default:
        return character.GetFinesse();
    }
}
} // namespace

bool IsDeadCharacter(const CCharacter& character)
{
    // An invalid character does not count as dead, so an empty entry gets no death marker.
    return character.IsValid() && !character.IsLiving(GetGameState()->GetDate());
}

// --- Tree entries -----------------------------------------------------------------

CCharacterTreeEntry::CCharacterTreeEntry(CDynasticView& view, CDomesticViewOwner& owner, const CId& person)
    : CListEntry(owner.GetViewIdler().GetGui(), nullptr, "character_tree_entry"), m_view(view), m_owner(owner),
      m_person(person)
{
    m_click.onClick = [this] { OnPortraitClick(); };
    CFixedWindow* window = GetWindow();
    const CCharacter& character = GetPerson();
    // An id that resolves to nobody is cleared, which leaves the entry as an empty place: no click
    // is bound and the portrait is set without a character.
    if (!character.IsValid())
        m_person = CId();
    if (window == nullptr)
        return;
    CButton* portrait = FindClickable(window, "portrait");
    if (character.IsValid() && portrait != nullptr) {
        portrait->AddListener(&m_click);
        // Remembered so that the destructor takes the listener off only where it was added.
        m_clickBound = true;
    }
    SetCharacterPortrait(window->GetIcon("portrait"), character.IsValid() ? &character : nullptr);
    RefreshDeadMarker();
}

CCharacterTreeEntry::~CCharacterTreeEntry()
{
    CFixedWindow* window = GetWindow();
    // The window may be gone from the interface before the entry is, so its button is looked up
    // only while the GUI manager still holds the window.
    if (m_clickBound && window != nullptr && m_owner.GetViewIdler().GetGui().Contains(window))
        if (CButton* portrait = FindClickable(window, "portrait"))
            portrait->RemoveListener(&m_click);
    m_click.Reset();
}

CCharacter& CCharacterTreeEntry::GetPerson() const
{
    // Absence comes back as an invalid character, not as null, so callers test IsValid.
    return ResolveCharacter(m_person);
}

void CCharacterTreeEntry::Show()
{
    CListEntry::Show();
    // Set after the base's Show so that the marker's own state is the last one applied, and tested
    // anew because the person may have died since the entry was built.
    RefreshDeadMarker();
}

void CCharacterTreeEntry::RefreshDeadMarker()
{
    CFixedWindow* window = GetWindow();
    CIcon* dead = window != nullptr ? window->GetIcon("character_dead") : nullptr;
    if (dead == nullptr)
        return;
    if (IsDeadCharacter(GetPerson()))
        dead->Show();
    else
        dead->Hide();
}

void CCharacterTreeEntry::OnPortraitClick()
{
    CCharacter& person = GetPerson();
    if (!person.IsValid())
        return;
    // The person is set before Show, so the view is already on the new character when it is shown.
    m_view.SetCharacter(person);
    m_view.Show();
}

CTooltipText CCharacterTreeEntry::GetTooltip() const
{
    return GetPerson().GetInfoText();
}

// --- Stat rows --------------------------------------------------------------------

CCharacterStatEntry::CCharacterStatEntry(int32_t kind, const CCharacter& character, CDomesticViewOwner& owner,
                                         CGraphicalObject* parent)
    : CListEntry(owner.GetViewIdler().GetGui(), parent,
                 kind >= MARTIAL && kind <= FINESSE ? "character_stats_stars_entry" : "character_stats_entry"),
      m_kind(kind), m_character(character.IsValid() ? character.GetId() : CId())
{
    // The three attribute kinds were given the star template, whose "value" is an icon; in the
    // other template it is a text box. Fill and GetTooltip depend on this split.
    Fill(character);
}

// Frames run from 1 to 7. A total of 2 or less gives frame 1, each further point adds one, and 8
// or more stays at 7: a base of 6 with a modifier of 1 makes 7, less 2 is 5, so frame 6.
int16_t CCharacterStatEntry::StarFrame(const CCharacter& character, int32_t attribute)
{
    const int32_t value = std::max(0, BaseAttribute(character, attribute) + AttributeModifier(character, attribute));
    return static_cast<int16_t>(std::clamp(value - 2, 0, 6) + 1);
}

// The monthly income in thousandths: the province's base tax times a share that starts at one half
// and grows with finesse, modifier included. Finesse 9 gives 500 + 4500 * 1000 / 9000 = 1000, the
// full tax. Finesse 6 gives 500 + 333 = 833, so a base tax of 4000 yields 3332. There is no upper
// limit, so finesse 18 gives one and a half times the tax.
int64_t CCharacterStatEntry::HoldingsIncome(const CCharacter& character)
{
    const CProvince* province = character.HasHoldings() ? GetGameState()->GetProvince(character.GetHoldings()) : nullptr;
    // Holdings whose province cannot be found earn nothing, like having none.
    if (province == nullptr)
        return 0;
    const int64_t finesse = std::max(0, character.GetFinesse() + AttributeModifier(character, 2));
    const int64_t scaled = finesse * 1000 * 500 / 1000;
    const int64_t multiplier = 500 + scaled * 1000 / 9000;
    return static_cast<int64_t>(province->GetBaseTax().GetThousandths()) * multiplier / 1000;
}

void CCharacterStatEntry::Fill(const CCharacter& character)
{
    CFixedWindow* window = GetWindow();
    // The range test guards the index into STAT_KEYS below. A row that fails any of these tests
    // keeps what its template shows.
    if (window == nullptr || m_kind < 0 || m_kind >= KIND_COUNT || !character.IsValid())
        return;
    SetElementText(window, "name", ViewText(STAT_KEYS[m_kind]) + (m_kind == FAMILY ? ":" : ""));
    std::string value;
    switch (m_kind) {
    case FAMILY:
        value = character.GetFamilyDisplayName();
        StringToUpper(value);
        break;
    case AGE:
        // The dead have a text in place of the age; the value's tooltip still gives the age.
        value = IsDeadCharacter(character) ? ViewText("CHAR_IS_DEAD") : IntToString(character.GetAge());
        break;
    case MARTIAL:
    case CHARISMA:
    case FINESSE:
        if (CIcon* stars = window->GetIcon("value"))
            stars->SetSecondFrame(StarFrame(character, m_kind - MARTIAL));
        // The stars are the whole value, so the text written at the end is skipped.
        return;
    case PARTY:
        value = GetPartyShortName(character.GetParty());
        break;
    case POPULARITY:
        value = Percent(character.GetPopularity().GetThousandths());
        break;
    case PROMINENCE:
        value = Percent(character.GetProminence().GetThousandths());
        break;
    case LOYALTY:
        value = Percent(character.GetEffectiveLoyalty().GetThousandths());
        break;
    case CORRUPTION:
        // Corruption is a fraction of one, unlike the percentages above: 250 thousandths become
        // 25000 and read "25%". The widening comes before the multiplication, which could overflow
        // 32 bits.
        value = Percent(static_cast<int64_t>(character.GetCorruption().GetThousandths()) * 100000 / 1000);
        break;
    case WEALTH:
        value = FixedPointToStringFixed(character.GetWealth().GetThousandths(), 0) + CURRENCY;
        break;
    case RELIGION:
        value = character.GetReligion() != nullptr ? character.GetReligion()->GetLocalisedName() : "";
        break;
    case CULTURE:
        value = character.GetCulture() != nullptr ? character.GetCulture()->GetLocalisedName() : "";
        break;
    case LOCATION:
        value = character.GetLocation() != nullptr ? character.GetLocation()->GetName() : "";
        break;
    case HOLDINGS:
        value = ProvinceName(character.GetHoldings());
        break;
    case BIRTH_PROVINCE:
        value = ProvinceName(character.GetProvince());
        break;
    default:
        break;
    }
    SetElementText(window, "value", value);
}

CTooltipText CCharacterStatEntry::GetTooltip(const CWidget& element) const
{
    const CCharacter& character = ResolveCharacter(m_character);
    CFixedWindow* window = GetWindow();
    if (!character.IsValid() || window == nullptr)
        return {};
    const CWidget* label = window->GetInstantTextBox("name");
    const CWidget* value = window->GetInstantTextBox("value");
    // The star rows have no text box of this name, so their icon takes its place. Elements are
    // matched by identity, and one that is neither label nor value gets an empty tooltip.
    if (value == nullptr)
        value = window->GetIcon("value");
    if (&element == label)
        return GetLabelTooltip(character);
    if (&element == value)
        return GetValueTooltip(character);
    return {};
}

CTooltipText CCharacterStatEntry::GetLabelTooltip(const CCharacter& character) const
{
    CTooltipText tooltip;
    switch (m_kind) {
    case FAMILY:
        tooltip.SetHeader(ViewText("FAMILY_PRESTIGE") + ": \xA7Y" + IntToString(character.GetFamily().GetPrestige()) +
                          "\xA7W");
        tooltip.SetBody(ViewText("FAMILY_PRESTIGE_DESC"));
        break;
    // The age label has no tooltip; the details hang on its value.
    case AGE:
        break;
    case LOCATION:
    case BIRTH_PROVINCE:
        tooltip.SetHeader(ViewText(STAT_KEYS[m_kind]));
        break;
    case HOLDINGS: {
        tooltip.SetHeader(ViewText("STAT_HOLDINGS"));
        CInternationalizedText body = GetText(TARN_SOURCE_LOCATION, "STAT_HOLDINGS_DESC");
        const CProvince* province =
            character.HasHoldings() ? GetGameState()->GetProvince(character.GetHoldings()) : nullptr;
        body.AddVariable("PROVNAME", province != nullptr ? province->GetName() : "");
        // This is the plain base tax, not scaled by finesse as in the wealth tooltip, and 0 when
        // the province is missing.
        body.AddVariable("GOLD",
                         FixedPointToStringFixed(province != nullptr ? province->GetBaseTax().GetThousandths() : 0, 1));
        tooltip.SetBody(body.GetString(GetSettings().GetTextFormat()));
        break;
    }
    default:
        // The description's key is the label's key with "_DESC" added, so a new kind that lands
        // here needs both texts.
        tooltip.SetHeader(ViewText(STAT_KEYS[m_kind]));
        tooltip.SetBody(ViewText(std::string(STAT_KEYS[m_kind]) + "_DESC"));
        break;
    }
    return tooltip;
}

CTooltipText CCharacterStatEntry::GetValueTooltip(const CCharacter& character) const
{
    CTooltipText tooltip;
    std::string header;
    switch (m_kind) {
    case FAMILY:
        return GetLabelTooltip(character);
    case AGE:
        // The tooltip gives what the row leaves out: the age for the dead, whose row says only
        // that they are dead, and the birth date for the living, whose row has the age.
        if (IsDeadCharacter(character))
            header = ViewText("CHARACTER_DEAD") + " \xA7Y" + IntToString(character.GetAge()) + "\xA7W";
        else
            header = ViewText("BIRTH_DATE") + ": \xA7Y" +
                     character.GetBirthDate().ToLongText(false, GetSettings().GetTextFormat()) + "\xA7W";
        break;
    case MARTIAL:
    case CHARISMA:
    case FINESSE: {
        const int32_t attribute = m_kind - MARTIAL;
        // Base and modifiers are listed apart; StarFrame rates their sum.
        header = ViewText("BASE") + ": \xA7Y" + IntToString(BaseAttribute(character, attribute)) + "\xA7W\n" +
                 CharacterModifierText(character, ATTRIBUTE_MODIFIERS[attribute]);
        break;
    }
    case PARTY:
        header = PartyTooltipText(character.GetCountryTag().GetCountry(), character.GetParty());
        break;
    case POPULARITY:
        return GetCharacterPopularityTooltip(character);
    case PROMINENCE:
        // The stored value stands as the base, followed by the modifiers on prominence and on its
        // monthly change.
        header = ViewText("BASE") + ": \xA7G" +
                 FixedPointToStringFixed(character.GetStoredProminence().GetThousandths(), 1) + "\xA7W\n" +
                 CharacterModifierText(character, KEYWORD_PROMINENCE) + "\n" +
                 CharacterModifierText(character, KEYWORD_MONTHLY_CHARACTER_PROMINENCE);
        break;
    case LOYALTY:
        return GetCharacterLoyaltyTooltip(character);
    case CORRUPTION:
        header = CharacterModifierText(character, KEYWORD_CORRUPTION);
        break;
    case WEALTH: {
        header = CharacterModifierText(character, KEYWORD_MONTHLY_CHARACTER_WEALTH);
        // Only a province job with a positive income adds this line.
        if (character.HasJob() && character.GetJob().IsProvinceJob() &&
            character.GetJob().GetMonthlyIncome().GetThousandths() > 0)
            header += ViewText("REGION_TAXATION") + ": \xA7G+" +
                      FixedPointToStringFixed(character.GetJob().GetMonthlyIncome().GetThousandths(), 1) + "\xA7W (" +
                      ViewText("MOD_MONTHLY") + ")";
        if (character.HasHoldings())
            header += "\n" + ViewText("STAT_HOLDINGS") + ": \xA7G+" +
                      FixedPointToStringFixed(static_cast<int32_t>(HoldingsIncome(character)), 1) + "\xA7W (" +
                      ViewText("MOD_MONTHLY") + ")";
        if (const CCountry* country = CountryOf(character.GetCountryTag()))
            if (const int32_t cost = country->GetLoyalCohortsCost(character).GetThousandths(); cost != 0)
                header += "\n" + ViewText("loyal_cohorts") + ": \xA7R" + FixedPointToStringFixed(-cost, 1) + "\xA7W (" +
                          ViewText("MOD_MONTHLY") + ")";
        break;
    }
    case RELIGION:
        header = character.GetReligion() != nullptr ? character.GetReligion()->GetLocalisedName() : "";
        break;
    case CULTURE:
        // The row already names the culture, so the tooltip names its group.
        header = character.GetCulture() != nullptr ? character.GetCulture()->GetCultureGroup().GetLocalisedName() : "";
        break;
    // Location, holdings and birth province end here with an empty header; only their labels have
    // a tooltip text.
    default:
        break;
    }
    tooltip.SetHeader(header);
    return tooltip;
}
