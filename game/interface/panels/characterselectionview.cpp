/*
 * Fills and runs a window in which the player picks a character for some purpose, and hands the
 * choice to the caller's handler. UpdateFilterButtons brings the window up: it builds the present
 * holder's row, then Refresh turns the country's eligible characters into rows, SetSortKey orders
 * them and FillList puts them in the list. Each row keeps a snapshot of its sort values and the
 * character's id, which is looked up again at a click or tooltip. A purpose is a derived view that
 * changes who is eligible, and the free functions hold rules and texts that work without a window.
 * The view owns its rows, and its callbacks must be detached before it goes.
 */
#include "game/interface/panels/characterselectionview.h"

#include "engine/gui/fixedwindow.h"
#include "engine/gui/overlappingbox.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/icon.h"
#include "engine/gui/instanttextbox.h"
#include "engine/gui/listbox.h"
#include "engine/gui/textbox.h"
#include "engine/gui/widget.h"
#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/platform/strings.h"
#include "engine/script/keywordids.h"
#include "game/character/character.h"
#include "game/character/family.h"
#include "game/character/job.h"
#include "game/character/objective.h"
#include "game/character/heldtitle.h"
#include "game/character/title.h"
#include "game/character/trait.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/culture.h"
#include "game/definitions/defines.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/government.h"
#include "game/definitions/modifierkind.h"
#include "game/character/characterref.h"
#include "game/interface/idler.h"
#include "game/interface/diplomacy/diplomacyscreen.h"
#include "game/interface/panels/characterentries.h"
#include "game/interface/panels/ownedrows.h"
#include "game/interface/portrait.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/map/region.h"
#include "game/military/unit.h"
#include "game/state/gamestate.h"

#include <algorithm>

namespace
{
// Integer division drops the fraction towards zero: 2999 gives 2, and -2500 gives -2, not -3.
int32_t Whole(int32_t thousandths)
{
    return thousandths / 1000;
}

// Character define 0 is the first adult age, in thousandths. Its fraction is dropped before the
// comparison, so a define of 16500 would let a character of 16 count as an adult.
bool IsAdult(const CCharacter& character)
{
    return character.GetAge() >= Whole(GetDefines().GetCharacter(0).GetThousandths());
}

// Null for no country, for a monarch id that finds nobody and for a monarch who is no longer
// valid, so callers need to test the result just once.
const CCharacter* RulerOf(const CCountry* country)
{
    if (country == nullptr)
        return nullptr;
    const CCharacter* ruler = FindObjectById<CCharacter>(country->GetMonarch().GetId());
    return ruler != nullptr && ruler->IsValid() ? ruler : nullptr;
}

// Compares ids with the monarch of the character's employer, not of the country his own tag names.
// A character whose employer has no country is no ruler here.
bool IsRuler(const CCharacter& character)
{
    const CCountry* country = character.GetEmployerTag().GetCountry();
    return country != nullptr && country->GetMonarch().GetId() == character.GetId();
}

// A tag of index 0 or less stands for no country and is not looked up, so the filters and rows get
// null for it.
CCountry* PlayerCountryOf(const CCountryTag& tag)
{
    return tag.GetIndex() > 0 ? tag.GetCountry() : nullptr;
}

// Tries the instant text box of that name first and the plain text box second, so callers need not
// know which kind the layout uses. A name found as neither is passed over.
void SetRowText(CFixedWindow* window, const char* name, const std::string& text)
{
    if (window == nullptr)
        return;
    if (CInstantTextBox* box = window->GetInstantTextBox(name))
        box->SetText(text);
    else if (CTextBox* plain = window->GetTextBox(name))
        plain->SetText(text);
}

std::string LocalText(const char* key)
{
    return GetText(TARN_SOURCE_LOCATION, key).GetString(GetSettings().GetTextFormat());
}

// Finds a button one window deeper. A missing window, sub-window or button gives null, which lets
// one set of tables serve layouts that lack some of the buttons.
CButton* SubButton(CFixedWindow* window, const char* sub, const char* name)
{
    CFixedWindow* inner = window != nullptr ? window->GetWindow(sub) : nullptr;
    return inner != nullptr ? inner->GetButton(name) : nullptr;
}
} // namespace

// The order is part of the sorting rule: the button at index i sets sort key i + 2, as the view's
// constructor wires it. "sortbutton_loyalty" at index 5 thus sets key 7, which
// CharacterSortsBefore compares by loyalty. Moving a name here means moving its case there.
const char* const CHARACTER_SORT_BUTTONS[CHARACTER_SORT_BUTTON_COUNT] = {
    "sortbutton_name",       "sortbutton_military", "sortbutton_charisma",   "sortbutton_finesse",
    "sortbutton_popularity", "sortbutton_loyalty",  "sortbutton_corruption", "sortbutton_prominence",
    "sortbutton_family",     "sortbutton_objective",
};
// Each entry gives the sub-window, the button in it and the filter kind MatchesSelectionFilter
// tests. The kind also indexes m_filterCallbacks, so it must stay below that array's size. Kinds
// 4, 5 and 9 have a rule but no button in this table.
const SCharacterFilterButton CHARACTER_FILTER_BUTTONS[CHARACTER_FILTER_BUTTON_COUNT] = {
    {"filter_buttons", "filterbutton_free", 0},
    {"filter_buttons", "filterbutton_employed", 1},
    {"filter_buttons", "filterbutton_unemployed", 2},
    {"filter_buttons", "filterbutton_imprisoned", 3},
    {"filter_buttons", "filterbutton_men", 7},
    {"filter_buttons", "filterbutton_women", 8},
    {"filter_buttons", "filterbutton_ruler_family", 6},
    {"filter_buttons_republics", "filterbutton_military", 10},
    {"filter_buttons_republics", "filterbutton_mercantile", 11},
    {"filter_buttons_republics", "filterbutton_religious", 12},
    {"filter_buttons_republics", "filterbutton_civic", 13},
    {"filter_buttons_republics", "filterbutton_populist", 14},
};

// --- The rules ------------------------------------------------------------------

int32_t GetEffectiveAttribute(const CCharacter& character, int32_t attribute)
{
    // Indexed by the attribute number, so the order must match the choice of base value below:
    // martial, charisma, finesse.
    static constexpr int32_t KEYWORDS[3] = {KEYWORD_MARTIAL, KEYWORD_CHARISMA, KEYWORD_FINESSE};
    if (attribute < 0 || attribute > 2)
        return 0;
    const int32_t base = attribute == 0 ? character.GetMartial()
                         : attribute == 1 ? character.GetCharisma()
                                          : character.GetFinesse();
    const int32_t modifier = Whole(character.GetModifier().GetKeywordValue(KEYWORDS[attribute]).GetThousandths());
    // The modifier may lower the attribute but not below 0: a base of 8 with a modifier of -2500
    // thousandths gives 6, and a base of 1 with -3000 gives 0.
    return std::max(0, base + modifier);
}

// Takes the values once, when the row is built. Sorting and the row's figures both read this copy,
// so they agree with each other, and a change in the character shows after the next Refresh.
SCharacterSortValues SCharacterSortValues::Of(const CCharacter& character, const std::string& rulerFamily)
{
    SCharacterSortValues values;
    values.name = character.GetName();
    for (int32_t i = 0; i < 3; ++i)
        values.attributes[static_cast<size_t>(i)] = GetEffectiveAttribute(character, i);
    values.popularity = character.GetPopularity().GetThousandths();
    values.loyalty = character.GetEffectiveLoyalty().GetThousandths();
    values.corruption = character.GetCorruption().GetThousandths();
    values.prominence = character.GetProminence().GetThousandths();
    values.family = character.GetFamily().GetMarkedName(rulerFamily);
    // The first objective stands for the character. Without one the text is empty, which sorts
    // ahead of every title under key 11.
    values.objective = character.GetObjectives().empty() || character.GetObjectives().front() == nullptr
                           ? std::string()
                           : character.GetObjectives().front()->GetTitleText();
    return values;
}

// The frame is the title type of the post itself, and -1 tells the caller to hide the icon. Being
// ruler is tested first, so a ruler who also holds a post shows the ruler's frame.
int32_t GetCharacterJobFrame(const CCharacter& character)
{
    constexpr int32_t RULER = 10;
    constexpr int32_t NO_POST = 16;
    if (!character.IsValid())
        return -1;
    if (character.IsRuler())
        return RULER;
    if (character.HasJob() && character.GetJob().GetTitleType() != NO_POST)
        return character.GetJob().GetTitleType();
    return -1;
}

// Looks from the ruler of the character's own country, not the player's: 0 is neither, 1 friend, 2
// rival. The ruler himself gets the friend's frame, and a character who is both friend and rival
// counts as friend because that is tested first.
int16_t GetCharacterRelationFrame(const CCharacter& character)
{
    constexpr int16_t FRIEND = 1;
    constexpr int16_t RIVAL = 2;
    const CCharacter* ruler = character.IsValid() ? RulerOf(character.GetCountryTag().GetCountry()) : nullptr;
    if (ruler == nullptr)
        return 0;
    if (character.IsRuler() || ruler->IsFriend(MakeCharacterRef(character)))
        return FRIEND;
    return ruler->IsRival(MakeCharacterRef(character)) ? RIVAL : 0;
}

// Both icons are set either way, shown or hidden, so the function can be called again on a row
// whose character has changed. An icon the layout lacks is skipped.
void ShowCharacterJobAndRelation(CFixedWindow& window, const CCharacter& character)
{
    if (CIcon* job = window.GetIcon("jobicon")) {
        const int32_t frame = GetCharacterJobFrame(character);
        if (frame < 0) {
            job->Hide();
        } else {
            job->Show();
            job->SetSecondFrame(static_cast<int16_t>(frame));
        }
    }
    if (CIcon* relation = window.GetIcon("friend_and_rival_frame")) {
        const int16_t frame = GetCharacterRelationFrame(character);
        if (frame == 0) {
            relation->Hide();
        } else {
            relation->Show();
            relation->SetSecondFrame(frame);
        }
    }
}

std::vector<SCharacterFigure> FormatCharacterFigures(const SCharacterSortValues& values)
{
    // Takes 64 bits and clamps to the 32-bit range, because the corruption passed in below is
    // multiplied by 100 first and could leave that range.
    const auto percent = [](int64_t thousandths) {
        return FixedPointToStringFixed(static_cast<int32_t>(std::clamp<int64_t>(thousandths, INT32_MIN, INT32_MAX)), 0) +
               "%";
    };
    // The literals before C and F are split because both letters are hexadecimal digits: written
    // together, the compiler would read them as part of the \xA7 escape. K is no such digit and
    // can follow directly. Corruption is kept as a fraction, so 250 thousandths times 100 is 25000
    // and shows as 25%, while a popularity of 25000 shows as 25% unscaled.
    return {
        {"character_military", "\xA7K" + IntToString(values.attributes[0])},
        {"character_charisma", "\xA7" "C" + IntToString(values.attributes[1])},
        {"character_finesse", "\xA7" "F" + IntToString(values.attributes[2])},
        {"character_popularity", percent(values.popularity)},
        {"character_loyalty", percent(values.loyalty)},
        {"character_corruption", percent(int64_t{values.corruption} * 100)},
        {"character_prominence", percent(values.prominence)},
    };
}

// A strict order, as std::stable_sort requires: equal values must give false both ways round.
// Texts run from low to high, numbers from high to low. A key without a case, such as 1, makes
// every pair equal, so a stable sort leaves the rows in the order they had.
bool CharacterSortsBefore(const SCharacterSortValues& a, const SCharacterSortValues& b, int32_t key)
{
    const auto units = [](int32_t thousandths) { return static_cast<float>(thousandths) / 1000.0f; };
    switch (key) {
    case 2:
        return a.name < b.name;
    case 3:
    case 4:
    case 5:
        // Keys 3 to 5 map onto attributes 0 to 2, so key 4 compares charisma.
        return a.attributes[static_cast<size_t>(key - 3)] > b.attributes[static_cast<size_t>(key - 3)];
    case 6:
        // Popularity is compared in whole units: 45200 and 45900 thousandths both become 45 and
        // tie, while 46000 comes before them. Loyalty, corruption and prominence keep their
        // fractions.
        return static_cast<int32_t>(units(a.popularity)) > static_cast<int32_t>(units(b.popularity));
    case 7:
        return units(a.loyalty) > units(b.loyalty);
    case 8:
        return units(a.corruption) > units(b.corruption);
    case 9:
        return units(a.prominence) > units(b.prominence);
    case 10:
        return a.family < b.family;
    case 11:
        return a.objective < b.objective;
    default:
        return false;
    }
}

// The kinds are the numbers in CHARACTER_FILTER_BUTTONS; an unknown kind lets nobody through. The
// player's ruler may be null, and then the kinds that depend on him (4, 5 and 6) match nobody.
bool MatchesSelectionFilter(const CCharacter& character, int32_t kind, const CCountry* playerCountry)
{
    const CCharacter* ruler = RulerOf(playerCountry);
    switch (kind) {
    case 0:
        return true;
    case 1:
        return character.HasJob() || IsRuler(character) || character.HasCourtierOrSenatorialTitle();
    case 2:
        // Narrower than the opposite of kind 1: prisoners, women and children are left out too, so
        // a character may match neither of the two.
        return !character.HasJob() && !IsRuler(character) && !character.HasCourtierOrSenatorialTitle() &&
               !character.IsPrisoner() && !character.IsFemale() && IsAdult(character);
    case 3:
        return character.IsPrisoner();
    case 4:
        return ruler != nullptr && character.IsFriend(CCharacterRef(ruler->GetId(), ruler->GetName()));
    case 5:
        return ruler != nullptr && character.IsRival(CCharacterRef(ruler->GetId(), ruler->GetName()));
    case 6: {
        if (ruler == nullptr)
            return false;
        const std::string& family = character.GetFamily().GetName();
        // An empty family name matches nobody, or else characters without a family would count as
        // kin of a ruler without one.
        return !family.empty() && family == ruler->GetFamily().GetName();
    }
    case 7:
        return !character.IsFemale();
    case 8:
        return character.IsFemale();
    case 9: {
        const CCountry* employer = character.GetEmployerTag().GetCountry();
        // True for a character whose employer is another country than his own, and also for one
        // whose employer tag leads to no country.
        return employer == nullptr || !(character.GetEmployerTag() == character.GetCountryTag());
    }
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
        // The five party kinds follow the party numbers in order: kind 12 asks for party 2.
        // Children do not match, whatever their party.
        return IsAdult(character) && character.GetParty() == kind - 10;
    default:
        return false;
    }
}

// The value is an index into KEYS, whose order must match VALUE_BUTTONS in
// CCharacterSelectionView::GetTooltip. An index out of range gives an empty tooltip.
CTooltipText GetCharacterValueTooltip(int32_t value)
{
    static constexpr std::array<std::array<const char*, 2>, CHARACTER_VALUE_COUNT> KEYS = {{
        {"STAT_MARTIAL", "STAT_MARTIAL_DESC"},
        {"STAT_CHARISMA", "STAT_CHARISMA_DESC"},
        {"STAT_FINESSE", "STAT_FINESSE_DESC"},
        {"STAT_POPULARITY", "STAT_POPULARITY_DESC"},
        {"STAT_LOYALTY", "STAT_LOYALTY_DESC"},
        {"STAT_CORRUPT", "STAT_CORRUPT_DESC"},
        {"STAT_PROMINENCE", "STAT_PROMINENCE_DESC"},
    }};
    CTooltipText tooltip;
    if (value < 0 || value >= CHARACTER_VALUE_COUNT)
        return tooltip;
    const CTextAttributes& format = GetSettings().GetTextFormat();
    tooltip.SetHeader(GetText(TARN_SOURCE_LOCATION, KEYS[static_cast<size_t>(value)][0]).GetString(format));
    tooltip.SetBody(GetText(TARN_SOURCE_LOCATION, KEYS[static_cast<size_t>(value)][1]).GetString(format));
    return tooltip;
}

// Empty when the modifier adds up to zero, so that callers can leave the line out instead of
// showing a breakdown of nothing.
std::string CharacterModifierText(const CCharacter& character, int32_t keyword)
{
    const int32_t kind = FindModifierKindIndex(keyword);
    if (character.GetModifier().GetValue(kind).GetThousandths() == 0)
        return {};
    return character.GetModifier().GetBreakdownText(kind, CFixedPoint::FromThousandths(1000));
}

// Children get an empty tooltip. The ruler's popularity gain is added on a line of its own, and
// for a ruler alone.
CTooltipText GetCharacterPopularityTooltip(const CCharacter& character)
{
    CTooltipText tooltip;
    if (!IsAdult(character))
        return tooltip;
    std::string header = CharacterModifierText(character, KEYWORD_MONTHLY_CHARACTER_POPULARITY);
    const std::string gain = CharacterModifierText(character, KEYWORD_RULER_POPULARITY_GAIN);
    if (character.IsRuler() && !gain.empty())
        header += "\n" + gain;
    tooltip.SetHeader(header);
    return tooltip;
}

CTooltipText GetCharacterLoyaltyTooltip(const CCharacter& character)
{
    CTooltipText tooltip;
    if (!IsAdult(character))
        return tooltip;
    // Starts from the character's plain loyalty, whereas the figure in the row is his effective
    // loyalty, so the two numbers can differ.
    std::string header = LocalText("BASE") + ": \xA7G" + FixedPointToStringFixed(character.GetLoyalty().GetThousandths(), 1) +
                         "\xA7W\n";
    // Tyranny is a positive number that weighs against loyalty, so the minus sign is written into
    // the text: 12500 thousandths shows as -12.5. Without tyranny the line is left out.
    if (const CCountry* employer = character.GetEmployerTag().GetCountry();
        employer != nullptr && employer->GetTyranny().GetThousandths() > 0)
        header += LocalText("TYRANNY") + ": \xA7R-" +
                  FixedPointToStringFixed(employer->GetTyranny().GetThousandths(), 1) + "\xA7W\n";
    header += CharacterModifierText(character, KEYWORD_MONTHLY_CHARACTER_LOYALTY);
    tooltip.SetHeader(header);
    return tooltip;
}

// The ruler's title takes the header, and a post he holds as well moves into the body under its
// own name. For anyone else the post is the header. A character with neither gets an empty
// tooltip.
CTooltipText GetCharacterPostTooltip(const CCharacter& character, bool aboutThePost)
{
    // The title type of the ruler's title.
    constexpr int32_t TITLE_TYPE_RULER = 10;
    std::string header;
    std::string body;
    const bool ruler = character.IsRuler();
    if (ruler) {
        if (const CCountry* country = character.GetCountryTag().GetCountry())
            header += country->GetRulerTitle();
        const CTitle& title = CTitleDatabase::GetInstance().GetTitleByType(TITLE_TYPE_RULER);
        if (title.IsValid())
            body += title.GetEffectsText();
    }
    if (character.HasJob()) {
        const CJob& job = character.GetJob();
        const CTitle& title = job.GetTitle();
        const CCountry* country = job.GetCountry().GetCountry();
        const std::string about = job.GetOfficeName(country != nullptr ? country->GetPrimaryCulture().GetName() : std::string());
        if (ruler) {
            body += "\n\n" + job.GetOfficeTitleName();
            if (title.IsValid())
                body += "\n" + title.GetEffectsText();
        } else {
            header += job.GetOfficeTitleName();
            // What the post is about, where it says more than its name (a
            // governor's region, a commander's unit).
            if (aboutThePost && about != job.GetOfficeTitleName())
                body += about + (title.IsValid() ? "\n\n" : "");
            if (title.IsValid())
                body += title.GetEffectsText();
        }
    }
    CTooltipText tooltip;
    tooltip.SetHeader(header);
    tooltip.SetBody(body);
    return tooltip;
}

// --- Rows ---------------------------------------------------------------------

CCharacterEntry::CCharacterEntry(CCharacterSelectionView& view, CGraphicalObject* parent, const CCharacter* character)
    : CListEntry(view.GetOwner().GetGui(), parent, "character_entry"), m_view(&view),
      m_character(character != nullptr ? character->GetId() : CId())
{
    // The callbacks capture this, so a row must stay at its address while they can fire. The view
    // holds rows by unique_ptr, and sorting therefore moves the pointers and not the rows.
    m_selectCallback.onClick = [this] { OnSelect(); };
    m_dynastyCallback.onClick = [this] { OnDynasticPortraitClicked(); };
    CFixedWindow* window = GetWindow();
    if (window == nullptr)
        return;
    CIcon* portrait = window->GetIcon("portrait_button");
    SetCharacterPortrait(portrait, character);
    CIcon* dynasty = window->GetIcon("portrait_dynastic_button");
    // An empty row, as for a post without a holder. It returns before any listener is added, with
    // the marks and the dynastic button hidden and the portrait disabled, so it cannot be chosen.
    if (character == nullptr || !character->IsValid()) {
        SetRowText(window, "character_name", "");
        if (dynasty != nullptr) {
            dynasty->Disable();
            dynasty->Hide();
        }
        for (const char* mark : {"jobicon", "friend_and_rival_frame"})
            if (CIcon* icon = window->GetIcon(mark))
                icon->Hide();
        if (portrait != nullptr)
            portrait->Disable();
        return;
    }
    if (dynasty != nullptr)
        dynasty->AddListener(&m_dynastyCallback);
    ShowCharacterJobAndRelation(*window, *character);
    const CCharacter* ruler = RulerOf(PlayerCountryOf(view.GetPlayerTag()));
    // The player's ruler's family name goes in so that the family text can be marked against it;
    // without a ruler it is empty.
    m_values = SCharacterSortValues::Of(*character, ruler != nullptr ? ruler->GetFamily().GetName() : "");
    SetRowText(window, "character_name", m_values.name);
    for (const SCharacterFigure& figure : FormatCharacterFigures(m_values))
        SetRowText(window, figure.element, figure.text);
    SetRowText(window, "character_family", m_values.family);
    SetRowText(window, "character_objective", m_values.objective);
    FillCharacterTraitsAndTitles(view.GetOwner(), *window, *character);
    if (portrait != nullptr) {
        portrait->AddListener(&m_selectCallback);
        // A character the view lists but does not let the player choose keeps his row with the
        // portrait disabled, as CEnvoySelectionView does for those who hold a job.
        if (view.CanChoose(*character))
            portrait->Enable();
        else
            portrait->Disable();
    }
}

// Runs the tooltip search over the trait and title boxes for its found flag and drops the text, so
// this answer cannot drift from what GetTooltip finds there.
bool CCharacterEntry::OwnsBoxMember(const CWidget& element) const
{
    bool found = false;
    if (CFixedWindow* window = GetWindow())
        GetCharacterBoxTooltip(*window, element, &found);
    return found;
}

bool CCharacterEntry::OwnsElement(const CWidget& element) const
{
    return ContainsElement(&element) || OwnsBoxMember(element);
}

// Past the boxes it goes by the element's name alone, and those names repeat in every row. The
// caller must first make sure with OwnsElement that the element belongs to this row, or it gets
// this character's text for another's figure. A character who has gone gives an empty tooltip.
CTooltipText CCharacterEntry::GetTooltip(const CWidget& element) const
{
    CTooltipText tooltip;
    CFixedWindow* window = GetWindow();
    const CCharacter* character = GetCharacter();
    if (window == nullptr || character == nullptr)
        return tooltip;
    // A trait or title answers for itself.
    bool inBox = false;
    CTooltipText boxed = GetCharacterBoxTooltip(*window, element, &inBox);
    if (inBox)
        return boxed;
    const std::string& name = element.GetTypeName();
    if (name == "jobicon")
        return GetCharacterPostTooltip(*character, true);
    if (name == "portrait_button")
        return character->GetInfoText();
    static constexpr struct
    {
        const char* element;
        int32_t keyword;
    } BREAKDOWNS[] = {
        {"character_military", KEYWORD_MARTIAL},     {"character_charisma", KEYWORD_CHARISMA},
        {"character_finesse", KEYWORD_FINESSE},      {"character_corruption", KEYWORD_CORRUPTION},
        {"character_prominence", KEYWORD_PROMINENCE},
    };
    for (const auto& breakdown : BREAKDOWNS)
        if (name == breakdown.element) {
            tooltip.SetHeader(CharacterModifierText(*character, breakdown.keyword));
            return tooltip;
        }
    if (name == "character_popularity")
        return GetCharacterPopularityTooltip(*character);
    if (name == "character_loyalty")
        return GetCharacterLoyaltyTooltip(*character);
    if (name == "character_objective" && !character->GetObjectives().empty() &&
        character->GetObjectives().front() != nullptr)
        tooltip.SetHeader(character->GetObjectives().front()->GetDescText());
    return tooltip;
}

CCharacterEntry::~CCharacterEntry()
{
    // The row's window may already have left the GUI, and its icons are touched only while the GUI
    // still contains it. The check goes through m_view, so the view must outlive its rows.
    if (CFixedWindow* window = GetWindow(); window != nullptr && m_view->GetOwner().GetGui().Contains(window)) {
        if (CIcon* portrait = window->GetIcon("portrait_button"))
            portrait->RemoveListener(&m_selectCallback);
        if (CIcon* dynasty = window->GetIcon("portrait_dynastic_button"))
            dynasty->RemoveListener(&m_dynastyCallback);
    }
    m_selectCallback.Reset();
    m_dynastyCallback.Reset();
}

// Does something only where the owner is also a diplomacy screen; with any other owner the cast
// gives null and the click passes without effect.
void CCharacterEntry::OnDynasticPortraitClicked()
{
    const CCharacter* character = GetCharacter();
    if (character == nullptr || !character->IsValid())
        return;
    if (auto* screen = dynamic_cast<IDiplomacyScreen*>(&m_view->GetOwner()))
        screen->ShowDiplomacyCharacter(*character);
}

// The marks are set after the base Show, so that those which should be hidden end up hidden even
// if the base shows the whole row. The character is looked up afresh: one who has gone since the
// row was built loses his marks and his dynastic button here.
void CCharacterEntry::Show()
{
    CListEntry::Show();
    CFixedWindow* window = GetWindow();
    if (window == nullptr)
        return;
    const CCharacter* character = GetCharacter();
    if (character != nullptr && character->IsValid()) {
        ShowCharacterJobAndRelation(*window, *character);
        return;
    }
    for (const char* hidden : {"jobicon", "friend_and_rival_frame", "portrait_dynastic_button"})
        if (CIcon* icon = window->GetIcon(hidden))
            icon->Hide();
}

// The row stores an id and not a pointer, since the character may go while the window is open.
// Both an id that finds nothing and an invalid character give null, so callers need to test just
// that.
const CCharacter* CCharacterEntry::GetCharacter() const
{
    if (m_character.IsNull())
        return nullptr;
    const CCharacter* character = FindObjectById<CCharacter>(m_character);
    return character != nullptr && character->IsValid() ? character : nullptr;
}

void CCharacterEntry::OnSelect()
{
    // A character gone since the list was filled is not chosen.
    const CCharacter* character = GetCharacter();
    if (character == nullptr)
        return;
    // The view is taken from the member before the handler runs, so nothing of this row is read
    // afterwards, even if the handler has the rows rebuilt. The view itself must survive the
    // handler, because it is hidden next.
    CCharacterSelectionView& view = *m_view;
    view.Choose(character);
    view.Hide();
}

// --- The window -----------------------------------------------------------------

CCharacterSelectionView::CCharacterSelectionView(CIdler& owner, SelectHandler handler, const CCharacter* presentHolder,
                                                 const CCountryTag& country, std::string tooltipContext,
                                                 int32_t sortKey)
    : m_owner(owner), m_handler(handler),
      m_presentHolder(presentHolder != nullptr && presentHolder->IsValid() ? presentHolder->GetId() : CId()),
      m_country(country.GetIndex() == 0 || country.GetLetters() == "XXX" ? owner.GetPlayerTag() : country),
      m_tooltipContext(std::move(tooltipContext)), m_sortKey(sortKey)
{
    // The wiring comes before the window is created, and a missing window ends the constructor
    // early. m_window then stays null, which the other methods test for. No rows are built here:
    // IsEligible and CanChoose belong to the derived purposes, which do not exist yet while this
    // constructor runs.
    m_cancelCallback.onClick = [this] { Hide(); };
    m_fireCallback.onClick = [this] { OnFire(); };
    for (size_t i = 0; i < m_sortCallbacks.size(); ++i) {
        // Sort keys start at 2 for the first button. The key is captured by value, because the
        // loop variable is gone when the click comes.
        const auto key = static_cast<int32_t>(i) + 2;
        m_sortCallbacks[i].onClick = [this, key] { SetSortKey(key, false); };
    }
    for (size_t i = 0; i < m_filterCallbacks.size(); ++i) {
        const auto kind = static_cast<int32_t>(i);
        m_filterCallbacks[i].onClick = [this, kind] { OnFilter(kind); };
    }
    m_window = owner.GetGui().CreateWindow("character_selection");
    if (m_window == nullptr) {
        TARN_LOG(LOG_ERROR) << "No window type character_selection for the character selection\n";
        return;
    }
    m_list = m_window->GetListBox("character_list");
    if (CButton* cancel = m_window->GetButton("cancel_button"))
        cancel->AddListener(&m_cancelCallback);
    if (m_list != nullptr)
        m_list->DestroyAllRows();
    for (size_t i = 0; i < m_sortCallbacks.size(); ++i)
        if (CButton* button = SubButton(m_window, "sort_buttons", CHARACTER_SORT_BUTTONS[i]))
            button->AddListener(&m_sortCallbacks[i]);
    for (const SCharacterFilterButton& filter : CHARACTER_FILTER_BUTTONS)
        if (CButton* button = SubButton(m_window, filter.window, filter.button))
            button->AddListener(&m_filterCallbacks[static_cast<size_t>(filter.kind)]);
    m_window->Hide();
    m_window->BringToFront();
    m_window->SetName(m_tooltipContext);
}

CCharacterSelectionView::~CCharacterSelectionView()
{
    // Once the GUI no longer contains the window, m_window and every pointer into it are stale, so
    // the widget calls below all depend on this one answer.
    const bool alive = m_window != nullptr && m_owner.GetGui().Contains(m_window);
    // The list lets go of the rows before m_entries destroys them, or else it would be left with
    // pointers to dead rows.
    if (alive && m_list != nullptr)
        m_list->RemoveAllRows();
    m_entries.clear();
    if (alive) {
        if (CButton* cancel = m_window->GetButton("cancel_button"))
            cancel->RemoveListener(&m_cancelCallback);
        if (CButton* fire = SubButton(m_window, "previous_character", "character_fire_button"))
            fire->RemoveListener(&m_fireCallback);
        for (size_t i = 0; i < m_sortCallbacks.size(); ++i)
            if (CButton* button = SubButton(m_window, "sort_buttons", CHARACTER_SORT_BUTTONS[i]))
                button->RemoveListener(&m_sortCallbacks[i]);
        for (const SCharacterFilterButton& filter : CHARACTER_FILTER_BUTTONS)
            if (CButton* button = SubButton(m_window, filter.window, filter.button))
                button->RemoveListener(&m_filterCallbacks[static_cast<size_t>(filter.kind)]);
    }
    // The holder's row sits in a sub-window of m_window and takes its listeners off its icons as
    // it goes, so it has to be destroyed before CloseAll.
    m_presentHolderRow.reset();
    if (alive)
        m_window->CloseAll();
    for (CMemberCallback& callback : m_sortCallbacks)
        callback.Reset();
    for (CMemberCallback& callback : m_filterCallbacks)
        callback.Reset();
    m_cancelCallback.Reset();
    m_fireCallback.Reset();
}

CCountryTag CCharacterSelectionView::GetPlayerTag() const
{
    return m_owner.GetPlayerTag();
}

// Brings the window up, and is also the call that first fills it: the constructor leaves it hidden
// and empty. Calling it again rebuilds both the holder's row and the list.
void CCharacterSelectionView::UpdateFilterButtons()
{
    if (m_window == nullptr)
        return;
    BuildPresentHolderRow();
    // Refresh(false) passes the present sort key on to SetSortKey, which would take the same key
    // on a sorted list for a second click and reverse the rows. Clearing the flag makes it sort
    // instead.
    m_sorted = false;
    Refresh(false);
    m_window->Show();
    const CCountry* player = PlayerCountryOf(GetPlayerTag());
    // The party filters show for a player country that is a republic and are hidden for any other,
    // or for none.
    if (CFixedWindow* republics = m_window->GetWindow("filter_buttons_republics")) {
        if (player != nullptr && player->GetGovernment().GetKind() == GOVERNMENT_REPUBLIC)
            republics->Show();
        else
            republics->Hide();
    }
    if (m_presentHolderRow != nullptr)
        m_presentHolderRow->Show();
}

// Needs m_window, which UpdateFilterButtons has tested. Without a valid holder the row is still
// built, as an empty one, and the dismiss button is disabled.
void CCharacterSelectionView::BuildPresentHolderRow()
{
    CFixedWindow* previous = m_window->GetWindow("previous_character");
    if (previous == nullptr)
        return;
    const CCharacter* holder = m_presentHolder.IsNull() ? nullptr : FindObjectById<CCharacter>(m_presentHolder);
    if (holder != nullptr && !holder->IsValid())
        holder = nullptr;
    // The row stands in the sub-window at its template's place, the
    // sub-window's corner.
    m_presentHolderRow = std::make_unique<CCharacterEntry>(*this, previous->GetVisual(), holder);
    if (CButton* fire = previous->GetButton("character_fire_button")) {
        if (holder != nullptr) {
            fire->AddListener(&m_fireCallback);
            fire->Enable();
        } else {
            fire->Disable();
        }
    }
}

// Only hides: the rows, the filter and the sort key stay for the next time. The holder's row is
// hidden and shown by separate calls.
void CCharacterSelectionView::Hide()
{
    if (m_window != nullptr)
        m_window->Hide();
    if (m_presentHolderRow != nullptr)
        m_presentHolderRow->Hide();
}

bool CCharacterSelectionView::IsShown() const
{
    return m_window != nullptr && m_window->IsShown();
}

bool CCharacterSelectionView::OwnsElement(const CWidget& element) const
{
    if (m_window == nullptr)
        return false;
    // The search by name yields one element, so it must be the very same object and not merely
    // share the name. Row elements repeat their names, which is why each row is asked as well.
    if (m_window->FindElement(element.GetTypeName()) == &element)
        return true;
    for (const auto& entry : m_entries)
        if (entry->ContainsElement(&element) || entry->OwnsBoxMember(element))
            return true;
    return m_presentHolderRow != nullptr &&
           (m_presentHolderRow->ContainsElement(&element) || m_presentHolderRow->OwnsBoxMember(element));
}

CTooltipText CCharacterSelectionView::GetTooltip(const CWidget& element) const
{
    const std::string& name = element.GetTypeName();
    if (name == "character_fire_button") {
        const CCharacter* holder =
            m_presentHolder.IsNull() ? nullptr : FindObjectById<CCharacter>(m_presentHolder);
        if (holder != nullptr && holder->IsValid()) {
            // A purpose that gives no title here falls through to the searches below instead of
            // showing a dismissal text with a gap in it.
            const std::string title = GetDismissalTitle(*holder);
            if (!title.empty())
                return holder->GetDismissalText(title);
        }
    }
    for (const auto& entry : m_entries)
        if (entry->OwnsElement(element))
            return entry->GetTooltip(element);
    if (m_presentHolderRow != nullptr && m_presentHolderRow->OwnsElement(element))
        return m_presentHolderRow->GetTooltip(element);
    // The sort buttons of the values name and explain them; the others
    // (name, family, objective) tell nothing.
    static constexpr const char* VALUE_BUTTONS[CHARACTER_VALUE_COUNT] = {
        "sortbutton_military",   "sortbutton_charisma",   "sortbutton_finesse",    "sortbutton_popularity",
        "sortbutton_loyalty",    "sortbutton_corruption", "sortbutton_prominence",
    };
    for (int32_t value = 0; value < CHARACTER_VALUE_COUNT; ++value)
        if (name == VALUE_BUTTONS[value])
            return GetCharacterValueTooltip(value);
    return {};
}

// A null character means that the post is to be left empty, which is what OnFire sends. A view
// without a handler ignores the choice.
void CCharacterSelectionView::Choose(const CCharacter* character)
{
    if (m_handler != nullptr)
        m_handler->OnSelect(character);
}

bool CCharacterSelectionView::PassesBaseRule(const CCharacter& character) const
{
    const CDate today = GetGameState()->GetDate();
    // A death date in year 1 or earlier stands for none, so such a character is not tested for
    // being alive at all. A later date excludes him once he is no longer alive today.
    if (character.GetDeathDate().GetYear() > 1 && !character.IsAlive(today))
        return false;
    return MatchesSelectionFilter(character, m_filter, PlayerCountryOf(GetPlayerTag()));
}

bool CCharacterSelectionView::IsEligible(const CCharacter& character) const
{
    return PassesBaseRule(character);
}

// Builds all rows anew from the country's characters. With resort set, the list is sorted under
// its present key; without it, the outcome depends on m_sorted, as SetSortKey explains.
void CCharacterSelectionView::Refresh(bool resort)
{
    if (m_list != nullptr) {
        m_list->Hide();
        m_list->RemoveAllRows();
    }
    m_entries.clear();
    const CCountry* country = m_country.GetCountry();
    if (country != nullptr && m_list != nullptr) {
        m_entries.reserve(country->GetCharacters().size());
        for (const CIdRef& reference : country->GetCharacters()) {
            const CCharacter* character = FindObjectById<CCharacter>(reference.GetId());
            if (character == nullptr || !character->IsValid())
                continue;
            // The filter is tested again here because some purposes, the commander's for one,
            // decide eligibility without PassesBaseRule. Without this second test the filter
            // buttons would do nothing in their windows.
            if (IsEligible(*character) && MatchesSelectionFilter(*character, m_filter, PlayerCountryOf(GetPlayerTag())))
                m_entries.push_back(std::make_unique<CCharacterEntry>(*this, m_list->GetContainer(), character));
        }
    }
    // Key 0 means no key yet and becomes 1, which leaves the characters in the country's own
    // order. Sorted by loyalty, a filter click takes key 7 from here, clears m_sortKey, and
    // SetSortKey(7, true) sorts and stores 7 again.
    const int32_t key = m_sortKey == 0 ? 1 : m_sortKey;
    if (resort)
        m_sortKey = 0;
    SetSortKey(key, resort);
    if (m_list != nullptr)
        m_list->Show();
}

void CCharacterSelectionView::SetSortKey(int32_t key, bool resort)
{
    // A second click on the same sort button turns the order round, and a third turns it back. A
    // forced sort or a new key goes to the other branch, which restores the key's own direction.
    if (key == m_sortKey && m_sorted && !resort) {
        std::reverse(m_entries.begin(), m_entries.end());
    } else {
        // The sort is stable, so equal rows keep their former order: sorting by family and then by
        // loyalty leaves characters of equal loyalty grouped by family.
        std::stable_sort(m_entries.begin(), m_entries.end(),
                         [key](const std::unique_ptr<CCharacterEntry>& a, const std::unique_ptr<CCharacterEntry>& b) {
                             return CharacterSortsBefore(a->GetValues(), b->GetValues(), key);
                         });
        m_sorted = true;
        m_sortKey = key;
    }
    FillList();
}

void CCharacterSelectionView::FillList()
{
    if (m_list == nullptr)
        return;
    // Hidden while the rows are exchanged and shown again when all are in place. The rows stay the
    // property of m_entries, so the list has to be filled anew after every change of that vector.
    m_list->Hide();
    ShowOwnedRows(*m_list, m_entries);
    if (m_window != nullptr)
        m_window->SetName(m_tooltipContext);
    m_list->Show();
}

// Forces a sort, so the new selection comes in the key's own direction even if the player had
// reversed the list before.
void CCharacterSelectionView::OnFilter(int32_t kind)
{
    m_filter = kind;
    Refresh(true);
}

void CCharacterSelectionView::OnFire()
{
    Choose(nullptr);
    Hide();
}

// --- The purposes ---------------------------------------------------------------

namespace
{
// The title of the holder's post, by its icon taken as a title type; empty
// without a post.
std::string PostTitleKey(const CCharacter& holder)
{
    if (!holder.HasJob())
        return {};
    return CTitleDatabase::GetInstance().GetTitleByType(holder.GetJob().GetTitleType()).GetKey();
}
} // namespace

// This key is what GetTooltip passes to the dismissal text; a holder without a job gives an empty
// one, and the text is then left out.
std::string CGovernorSelectionView::GetDismissalTitle(const CCharacter& holder) const
{
    return PostTitleKey(holder);
}

std::string CCommanderSelectionView::GetDismissalTitle(const CCharacter& holder) const
{
    return PostTitleKey(holder);
}

std::string COfficeSelectionView::GetDismissalTitle(const CCharacter& holder) const
{
    return PostTitleKey(holder);
}

CGovernorSelectionView::CGovernorSelectionView(CIdler& owner, SelectHandler handler, const CCharacter* presentHolder,
                                               int32_t province)
    : CCharacterSelectionView(owner, handler, presentHolder, CCountryTag(), "character_select_province",
                              SORT_FINESSE),
      m_province(province)
{
}

// The province stands for the first of its regions, and the appointment is judged by that region's
// name. A missing province or one without a region gives an empty name. The base rule comes in as
// a finished answer because this function does not depend on a view.
bool CGovernorSelectionView::IsEligibleGovernor(const CCharacter& character, const CCountryTag& player,
                                                int32_t province, bool baseRule)
{
    const CProvince* place = FindProvince(province);
    const std::string region =
        place != nullptr && !place->GetRegions().empty() && place->GetRegions().front() != nullptr
            ? place->GetRegions().front()->GetName()
            : std::string();
    return CanAppointGovernor(character, player, region) && baseRule;
}

bool CGovernorSelectionView::IsEligible(const CCharacter& character) const
{
    return IsEligibleGovernor(character, GetPlayerTag(), m_province, PassesBaseRule(character));
}

CCommanderSelectionView::CCommanderSelectionView(CIdler& owner, SelectHandler handler, const CCharacter* presentHolder,
                                                 bool navy)
    : CCharacterSelectionView(owner, handler, presentHolder, CCountryTag(), "commander_selection", 1),
      m_navy(navy)
{
}

bool CCommanderSelectionView::IsEligible(const CCharacter& character) const
{
    // PassesBaseRule is not asked, so whether a character may command rests on CanCommandUnit
    // together with the filter that Refresh applies.
    return CanCommandUnit(character, GetPlayerTag(), m_navy);
}

// The technology is held by address, not copied, so it must outlive the view.
COfficeSelectionView::COfficeSelectionView(CIdler& owner, SelectHandler handler, const CCharacter* presentHolder,
                                           const CTechnology& technology)
    : CCharacterSelectionView(owner, handler, presentHolder, CCountryTag(), "character_select", SORT_FINESSE),
      m_technology(&technology)
{
}

bool COfficeSelectionView::IsEligible(const CCharacter& character) const
{
    return CanHoldTechOffice(character, GetPlayerTag(), *m_technology);
}

CTitleSelectionView::CTitleSelectionView(CIdler& owner, SelectHandler handler, const CCharacter* presentHolder,
                                         std::string title)
    : CCharacterSelectionView(owner, handler, presentHolder, CCountryTag(), "government_view", SORT_FINESSE),
      m_title(std::move(title))
{
}

// Independent of any window, so the same rule can be asked elsewhere. The title is looked up by
// its key at each call, and an unknown key that gives an invalid title makes nobody eligible.
bool CTitleSelectionView::IsEligibleReceiver(const CCharacter& character, const CCountryTag& player,
                                             const std::string& title)
{
    const CTitle& granted = CTitleDatabase::GetInstance().GetTitle(title);
    return granted.IsValid() && IsAvailableForPost(character, player) && character.CanBeGrantedTitle(granted, false);
}

bool CTitleSelectionView::IsEligible(const CCharacter& character) const
{
    return IsEligibleReceiver(character, GetPlayerTag(), m_title) && PassesBaseRule(character);
}

CAssassinationSelectionView::CAssassinationSelectionView(CIdler& owner, SelectHandler handler,
                                                         const CCountryTag& country, const CId& target)
    : CCharacterSelectionView(owner, handler, nullptr, country, "character_select", 1), m_target(target)
{
}

// Rules out the player's own monarch, the target himself and a unit's commander who is away from
// land. A commander without a location passes, as does everyone on the first test when there is no
// player country.
bool CAssassinationSelectionView::IsEligibleAgent(const CCharacter& character, const CCountry* player,
                                                  const CId& target)
{
    if (player != nullptr && player->GetMonarch().GetId() == character.GetId())
        return false;
    if (character.HasJob() && character.GetJob().IsUnitJob()) {
        const CProvince* location = character.GetLocation();
        if (location != nullptr && !location->IsLand())
            return false;
    }
    return !(character.GetId() == target);
}

bool CAssassinationSelectionView::IsEligible(const CCharacter& character) const
{
    return IsEligibleAgent(character, PlayerCountryOf(GetPlayerTag()), m_target) && PassesBaseRule(character);
}

CVictorSelectionView::CVictorSelectionView(CIdler& owner, SelectHandler handler, const CCountryTag& country)
    : CCharacterSelectionView(owner, handler, nullptr, country, "character_select", 1)
{
}

bool CVictorSelectionView::HasRecentVictory(const CCharacter& character, const CDate& today)
{
    const CDate& victory = character.GetLastVictory();
    // A victory dated in year 1 or earlier means that the character has none, so he is turned away
    // before the deadline is worked out.
    if (victory.GetYear() <= 1)
        return false;
    CDate until = victory;
    until.SetMonth(until.GetMonth() + Whole(GetDefines().GetCharacter(14).GetThousandths()));
    // The last day is included: when today equals the deadline the victory still counts, and it
    // lapses the day after.
    return !(today > until);
}

bool CVictorSelectionView::IsEligible(const CCharacter& character) const
{
    return HasRecentVictory(character, GetGameState()->GetDate()) && PassesBaseRule(character);
}

CFreeHandSelectionView::CFreeHandSelectionView(CIdler& owner, SelectHandler handler, const CCountryTag& country)
    : CCharacterSelectionView(owner, handler, nullptr, country, "character_select", 1)
{
}

bool CFreeHandSelectionView::IsEligible(const CCharacter& character) const
{
    // A holder of a province job is let in ahead of the base rule. Refresh still holds him against
    // the chosen filter, so he disappears under one he does not match.
    if (character.HasJob() && character.GetJob().IsProvinceJob())
        return true;
    return PassesBaseRule(character);
}

// The present envoy is not given to the base as the holder, so his row stays empty. His id is kept
// to leave him out of the list instead.
CEnvoySelectionView::CEnvoySelectionView(CIdler& owner, SelectHandler handler, const CCharacter* presentEnvoy)
    : CCharacterSelectionView(owner, handler, nullptr, CCountryTag(), "character_select", 1),
      m_envoy(presentEnvoy != nullptr ? presentEnvoy->GetId() : CId())
{
}

bool CEnvoySelectionView::IsEligible(const CCharacter& character) const
{
    // Character define 0: the age from which a man may serve.
    if (static_cast<int64_t>(character.GetAge()) * 1000 < GetDefines().GetCharacter(0).GetThousandths())
        return false;
    return PassesBaseRule(character) && CanActAsEnvoy(character, GetPlayerTag()) && !(character.GetId() == m_envoy);
}

// Eligible characters who hold a job stay in the list, but their portraits are disabled, so the
// player sees them without being able to send them.
bool CEnvoySelectionView::CanChoose(const CCharacter& character) const
{
    return !character.HasJob();
}

CPrisonerSelectionView::CPrisonerSelectionView(CIdler& owner, SelectHandler handler, const CCountryTag& country)
    : CCharacterSelectionView(owner, handler, nullptr, country, "character_select", 1)
{
}

// Draws on the characters of the country given to the constructor and keeps the prisoners whose
// home is the player's country. The base rule is not asked, but the filter in Refresh still
// applies.
bool CPrisonerSelectionView::IsEligible(const CCharacter& character) const
{
    return character.IsPrisoner() && character.GetPrisonerHome() == GetPlayerTag();
}

