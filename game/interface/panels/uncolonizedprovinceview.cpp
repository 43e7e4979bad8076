/*
 * Fills and drives the panel of a province without an owner. SetProvince writes what depends on
 * the chosen province: the horde chance, the barbarians' shield and their name. Update turns the
 * colonize button on or off by CCountry::CanColonize, and a click posts a CSendColonistCommand
 * through the screen instead of changing the province here. GetTooltip explains the button through
 * GetColonizeText, which asks CanColonize with the same arguments as Update, so a change to one
 * needs the same change in the other.
 */
#include "game/interface/panels/uncolonizedprovinceview.h"

#include "engine/gui/fixedwindow.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/icon.h"
#include "engine/gui/textbox.h"
#include "engine/gui/widget.h"
#include "engine/platform/localisation.h"
#include "engine/platform/strings.h"
#include "engine/script/keywordids.h"
#include "game/country/country.h"
#include "game/country/countrycommands.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/gamesettings.h"
#include "game/interface/idler.h"
#include "game/interface/panels/provincepanelscreen.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/state/gamestate.h"

namespace
{
// All three limits are compared with GetThousandths, so 10000 means a population of 10, 50000 a
// civilization of 50 and 2000 a barbarian power of 2.
constexpr int32_t SETTLER_POPULATION = 10000;
constexpr int32_t SETTLER_CIVILIZATION = 50000;
constexpr int32_t SAFE_BARBARIAN_POWER = 2000;

CButton* ColonizeButton(CFixedWindow* window)
{
    // A missing window comes out as a null button, so callers have one pointer to test for both
    // cases.
    return window != nullptr ? window->GetButton("colonize") : nullptr;
}

CCountry* PlayerCountry()
{
    CGameState* game = GetGameState();
    // An index of 0 or below stands for no player country; callers must be ready for null.
    return game->GetPlayerTagIndex() > 0 ? GetCountryDatabase().GetCountry(game->GetPlayerTagIndex()) : nullptr;
}

// A neighbour of the country's own that could send settlers, whoever
// controls it.
bool HasSettlerNeighbour(const CCountry& country, const CProvince& province)
{
    const CMap* map = GetMap();
    const CProvinceTemplate* place = map != nullptr ? map->GetProvinceTemplate(province.GetId()) : nullptr;
    // Without a map or a template the loop body never runs and the answer is false.
    for (int32_t i = 0; place != nullptr && i < place->GetAdjacencyCount(); ++i) {
        const CProvince* neighbour = FindProvince(place->GetNeighbourId(i));
        // One province must meet both limits. Neighbours with population 12 and civilization 40,
        // and with 8 and 60, do not add up to a source.
        if (neighbour != nullptr && neighbour->IsOwnedBy(country.GetTag()) &&
            neighbour->GetTotalPopulation().GetThousandths() >= SETTLER_POPULATION &&
            neighbour->GetCivilizationValue().GetThousandths() >= SETTLER_CIVILIZATION)
            return true;
    }
    return false;
}

std::string Render(CInternationalizedText& text)
{
    // The parameter is a non-const reference, so callers hold the text in a variable first, which
    // is also where they bind its variables.
    return text.GetString(GetSettings().GetTextFormat());
}
} // namespace

CUncolonizedProvinceView::CUncolonizedProvinceView(CProvincePanelScreen& screen) : CProvinceView(screen, TEMPLATE)
{
    m_colonizeHandler.onClick = [this] { OnColonizeClicked(); };
    // The button starts disabled and stays so until an Update has found that the player can
    // colonize.
    if (CButton* colonize = ColonizeButton(m_window)) {
        colonize->AddListener(&m_colonizeHandler);
        colonize->Disable();
    }
}

CUncolonizedProvinceView::~CUncolonizedProvinceView()
{
    // The window may be gone from the GUI manager before this view is; asking Contains first
    // avoids reaching for a button through a stale pointer.
    if (m_window != nullptr && GetScreen().GetPanelIdler().GetGui().Contains(m_window))
        if (CButton* colonize = ColonizeButton(m_window))
            colonize->RemoveListener(&m_colonizeHandler);
    m_colonizeHandler.Reset();
}

int32_t CUncolonizedProvinceView::GetHordeChance(const CProvince& province)
{
    const int64_t value = province.GetModifiers().GetKeywordValue(KEYWORD_BARBARIAN_SPAWN_CHANCE).GetThousandths();
    // From thousandths to whole per cent, with the fraction cut off: 50 (0.050) gives 5000000,
    // then 5000, then 5; 19 gives 1.
    const int64_t percent = value * 100000 / 1000 / 1000;
    return percent < 0 ? 0 : static_cast<int32_t>(percent);
}

void CUncolonizedProvinceView::SetProvince(CProvince* province)
{
    // The base class hears of the province even when it is null; the texts below need a real one
    // and are left as they were.
    CProvinceView::SetProvince(province);
    if (province == nullptr || m_window == nullptr)
        return;
    SetText("horde_chance", IntToString(GetHordeChance(*province)) + "%");
    const CCountryTag barbarians = GetCountryDatabase().FindTag("BAR");
    if (CIcon* shield = m_window->GetIcon("pv_shield")) {
        shield->SetIndex(barbarians.GetIndex());
        shield->Show();
    }
    SetText("country_name", barbarians.GetName());
}

void CUncolonizedProvinceView::Update(float time, bool force)
{
    CProvinceView::Update(time, force);
    CButton* colonize = ColonizeButton(m_window);
    if (colonize == nullptr)
        return;
    const CCountry* player = PlayerCountry();
    // Asked anew on each call, so the button follows changes in the game without a new
    // SetProvince. No player country or no province counts as no.
    if (player != nullptr && GetProvince() != nullptr && player->CanColonize(*GetProvince(), false))
        colonize->Enable();
    else
        colonize->Disable();
}

void CUncolonizedProvinceView::OnColonizeClicked()
{
    if (GetProvince() == nullptr)
        return;
    // The command carries a tag and an id, not pointers, so it does not depend on this view
    // staying alive.
    GetScreen().PostPanelCommand(std::make_unique<CSendColonistCommand>(GetPlayerTag(), GetProvince()->GetId()));
}

std::string CUncolonizedProvinceView::GetColonizeText(const CCountry* country, const CProvince& province)
{
    if (country == nullptr) {
        CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "COLONIZE_IRO_ERROR");
        return Render(text);
    }
    const char* key = "COLONIZE_IRO_ERROR";
    // The best source under an empty tag is set against the country's own best, to tell whether
    // another province outbids it.
    const CProvince* best = province.FindColonySource(CCountryTag());
    const CProvince* ours = province.FindColonySource(country->GetTag());
    // The first matching reason wins, so the order decides what the player reads: an owned
    // province with a siege reports the owner. A barbarian power of exactly 2.000 passes, 2.001 is
    // reported. When nothing matches, the general error key stays.
    if (country->CanColonize(province, false))
        key = "COLONIZE_IRO";
    else if (country->IsSubject())
        key = "COLONIZE_IRO_TRIBUTARY";
    else if (province.HasOwner())
        key = "COLONIZE_IRO_ERR_OWNED";
    else if (province.HasConstruction())
        key = "COLONIZE_IRO_ERR_PROCESS";
    else if (!HasSettlerNeighbour(*country, province)) {
        // Returns early because the shared ending binds no variables. The limits are divided by
        // 1000 to show 10 and 50.
        CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "COLONIZE_IRO_ERR_NO_NEIGH");
        text.AddVariable("NUMBER", IntToString(SETTLER_POPULATION / 1000));
        text.AddVariable("CIV", IntToString(SETTLER_CIVILIZATION / 1000));
        return Render(text);
    } else if (best != nullptr && ours != nullptr && best != ours) {
        // Reached only when both sources exist and differ; if the country's own province is the
        // best one, the later reasons are tried.
        CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "COLONIZE_IRO_ERR_OTHER_BETTER");
        text.AddVariable("COUNTRY", best->GetOwner().GetName());
        text.AddVariable("OTHER", best->GetName());
        text.AddVariable("OTHER_VALUE", FixedPointToStringFixed(best->GetColonySourceValue().GetThousandths(), 1));
        text.AddVariable("US", ours->GetName());
        text.AddVariable("US_VALUE", FixedPointToStringFixed(ours->GetColonySourceValue().GetThousandths(), 1));
        return Render(text);
    } else if (province.GetBarbarianPower().GetThousandths() > SAFE_BARBARIAN_POWER)
        key = "COLONIZE_IRO_ERR_BARB";
    else if (province.HasCombat() || province.HasSiege())
        key = "COLONIZE_IRO_ERR_COMBAT";
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, key);
    return Render(text);
}

CTooltipText CUncolonizedProvinceView::GetTooltip(const CWidget& element)
{
    CTooltipText tooltip = CProvinceView::GetTooltip(element);
    if (GetProvince() == nullptr)
        return tooltip;
    const std::string& name = element.GetTypeName();
    // The horde texts belong to elements named as part of the province view, while the colonize
    // button below is matched by its type name alone.
    if (element.GetName() == PROVINCE_VIEW_NAME) {
        if (name == "horde_chance")
            tooltip.SetHeader(GetProvince()->GetModifiers().GetBreakdownText(
                FindModifierKindIndex(KEYWORD_BARBARIAN_SPAWN_CHANCE), CFixedPoint::FromThousandths(1000)));
        else if (name == "label_horde_chance")
            tooltip.SetHeader(Text("HORDE_CHANCE_IRO"));
    }
    if (name == "colonize")
        tooltip.SetHeader(GetColonizeText(PlayerCountry(), *GetProvince()));
    return tooltip;
}
