// The game set-up's summary of the chosen country ("singleplayer"), with its
// rows of enemy and ally shields.
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/icon.h"
#include "engine/gui/textbox.h"
#include "engine/platform/localisation.h"
#include "engine/platform/system.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/country/countryrelation.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/government.h"
#include "game/interface/frontend/frontend.h"
#include "game/interface/frontend/gamesetup.h"
#include "game/interface/portrait.h"
#include "game/state/gamestate.h"

#include <algorithm>

// Shrinks the wished spacing until a row of `count` shields fits in SHIELD_ROW_WIDTH, or until the
// step falls below SHIELD_MIN_SPACING. Enemies halve the step and allies divide it by 1.5, both
// cut to whole numbers: a row that keeps failing to fit goes 30, 15, 7 for wars and 30, 20, 13 for
// allies.
int32_t CGameSetup::FitShieldSpacing(int32_t offset, size_t count, bool allies)
{
    // At least 1, since `fits` divides by the spacing and a layout offset of 0 would divide by
    // zero.
    int32_t spacing = std::max(offset, 1);
    const auto fits = [count](int32_t s) { return static_cast<size_t>(SHIELD_ROW_WIDTH / s) >= count; };
    while (!fits(spacing)) {
        spacing = allies ? static_cast<int32_t>(static_cast<double>(spacing) / 1.5) : spacing / 2;
        // Gives up on fitting: the step just below the minimum is returned as it is, so a very
        // long row can be wider than SHIELD_ROW_WIDTH.
        if (spacing < SHIELD_MIN_SPACING)
            break;
    }
    return spacing;
}

// The state for a tag without a usable country: ShowSummary comes here before it touches anything
// else, so each text it would have filled gets a neutral value.
void CGameSetup::ShowNoCountry()
{
    ShowWindowByName("singleplayer", false);
    ShowWindowByName("no_player", true);
    CFixedWindow* summary = m_window != nullptr ? m_window->GetWindow("singleplayer") : nullptr;
    for (const char* name : {"selected_nation_label", "selected_fog", "selected_ruler"})
        SetElementText(summary, name, "");
    for (const char* name : {"military_value", "economy_value", "diplomacy_value"})
        SetElementText(summary, name, "1");
    SetElementText(summary, "difficultybar", "50%");
    // Kept in step with the "50%" text above, as ShowSummary does with its own value.
    m_difficultyBar = 50;
    SetElementText(summary, "selected_nation_status_label", "");
    ReleaseIcons(m_allyIcons);
    ReleaseIcons(m_warIcons);
}

// Fills the whole summary from the country's data, then the two shield rows, and swaps the windows
// last, when the texts are in place.
void CGameSetup::ShowSummary(const CCountryTag& tag)
{
    // GetCountry is asked only of a real tag; a real tag that yields no country ends in
    // ShowNoCountry as well.
    const CCountry* country = IsRealCountry(tag) ? tag.GetCountry() : nullptr;
    if (country == nullptr) {
        ShowNoCountry();
        return;
    }
    CFixedWindow* summary = m_window != nullptr ? m_window->GetWindow("singleplayer") : nullptr;
    if (CIcon* shield = PlayerShield())
        shield->SetIndex(tag.GetIndex());
    SetElementText(summary, "selected_nation_label", tag.GetName());
    SetElementText(summary, "selected_fog", country->GetGovernment().GetName());
    SetElementText(summary, "military_value", std::to_string(country->GetMilitaryRating()));
    SetElementText(summary, "economy_value", std::to_string(country->GetEconomyRating()));
    SetElementText(summary, "diplomacy_value", std::to_string(country->GetDiplomaticRating()));
    m_difficultyBar = DifficultyBarValue(country->GetDifficultyRating());
    SetElementText(summary, "difficultybar", std::to_string(m_difficultyBar) + "%");

    // The ruler's face, made when he has none yet, at his age today; nothing
    // of it is counted by the game's generator.
    CCharacter* ruler = country->GetMonarch().Get<CCharacter>();
    // Switched off for the DNA, the ageing and the portrait together, and on again below. A return
    // added in between would leave it off for the code that follows.
    SetInSyncSection(false);
    if (ruler != nullptr) {
        if (!ruler->HasDna())
            ruler->GenerateDna(4);
        ruler->UpdateAge(GetGameState()->GetDate());
    }
    // Reached with a null ruler too, when the monarch resolves to no character.
    if (CIcon* portrait = summary != nullptr ? summary->GetIcon("character_portrait") : nullptr)
        SetCharacterPortrait(portrait, ruler);
    SetInSyncSection(true);

    // The loop below only appends, so the tags and icons of the country shown before must go
    // first.
    m_warTags.clear();
    m_allyTags.clear();
    ReleaseIcons(m_allyIcons);
    ReleaseIcons(m_warIcons);
    CCountryTag unionLord;
    CCountryTag tributeLord;
    for (int32_t index = 0; index < country->GetRelationCount(); ++index) {
        const CCountryRelation& relation = country->GetRelation(index);
        const CCountryTag& other = relation.GetOther();
        if (!IsRealCountry(other) || other == tag)
            continue;
        if (relation.IsAtWar())
            m_warTags.push_back(other);
        if (relation.HasAlliance())
            m_allyTags.push_back(other);
        // Each match overwrites the one before: with several such relations the last in the list
        // is the one named.
        if (relation.OtherIsSeniorPartner())
            unionLord = other;
        if (relation.OtherReceivesTribute())
            tributeLord = other;
    }
    // Added after the relations, so this shield stands last in the row, and "wars_label" reads
    // ATWAR even when no relation is at war.
    if (country->IsInCivilWar())
        m_warTags.push_back(country->GetCivilWarOpponent());

    // Tribute goes before union: a country with both lords reads VASSAL_SUBJECT with the tribute
    // lord's name.
    if (IsRealCountry(tributeLord) || IsRealCountry(unionLord)) {
        const bool tribute = IsRealCountry(tributeLord);
        CInternationalizedText status =
            GetText(TARN_SOURCE_LOCATION, tribute ? "VASSAL_SUBJECT" : "UNION_SUBJECT");
        status.AddVariable("LORD", (tribute ? tributeLord : unionLord).GetName());
        SetElementText(summary, "selected_nation_status_label", status.GetString(GetSettings().GetTextFormat()));
    } else {
        SetElementText(summary, "selected_nation_status_label", LocalText("INDEPENDANT"));
    }
    // Only a union replaces the ruler's name, by that of the senior partner's monarch; a country
    // that merely pays tribute keeps its own. A lord without a monarch leaves the text empty.
    const CCountry* lord = IsRealCountry(unionLord) ? unionLord.GetCountry() : nullptr;
    const CCharacter* shownRuler = lord != nullptr ? lord->GetMonarch().Get<CCharacter>() : ruler;
    SetElementText(summary, "selected_ruler", shownRuler != nullptr ? shownRuler->GetName() : std::string());

    LayOutShieldRow(m_warTags, "warshield_position", false, m_warIcons);
    LayOutShieldRow(m_allyTags, "alliesshield_position", true, m_allyIcons);
    // The labels go by the tags, not the icons, because MakeShield may return null for a tag.
    SetElementText(summary, "wars_label", LocalText(m_warTags.empty() ? "ATPEACE" : "ATWAR"));
    SetElementText(summary, "allies_label", LocalText(m_allyTags.empty() ? "FE_NOALLIES" : "FE_ALLIES"));
    ShowWindowByName("singleplayer", true);
    ShowWindowByName("no_player", false);
}

// Appends to `icons` without clearing it, so the caller releases the old row first.
void CGameSetup::LayOutShieldRow(const std::vector<CCountryTag>& tags, const char* positionName, bool allies,
                                 std::vector<CIcon*>& icons)
{
    // Both rows start from "warshield_offset"; only the way the step shrinks differs between them.
    const int32_t spacing = FitShieldSpacing(FindPosition("warshield_offset").x, tags.size(), allies);
    const CPoint position = FindPosition(positionName);
    const int32_t width = m_frontEnd.GetGui().GetResolution().first;
    // The position counts from the right screen edge, and the row starts half its length to the
    // left of it. With x -200, width 1280, spacing 30 and four tags it starts at 1020, and the
    // shields stand at 1020, 1050, 1080 and 1110. The product is taken in signed 64 bits.
    int32_t x = position.x + width -
                static_cast<int32_t>(static_cast<int64_t>(spacing) * static_cast<int64_t>(tags.size()) / 2);
    for (const CCountryTag& tag : tags) {
        if (CIcon* shield = MakeShield("war_shield", tag, x, position.y))
            icons.push_back(shield);
        // Moves on even when no shield was made, which leaves a gap and keeps the others centred.
        x += spacing;
    }
}

void CGameSetup::ShowWindowByName(const char* name, bool shown)
{
    if (CFixedWindow* window = m_window != nullptr ? m_window->GetWindow(name) : nullptr) {
        if (shown)
            window->Show();
        else
            window->Hide();
    }
}
