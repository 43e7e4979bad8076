// The peace negotiation with a country at war with the player's: one object
// of the in-game screen, made hidden as the screen enters.
//
// It opens on the small window "pre_peace": the war in words by its war
// score and who leads each side, the war score, both shields, and five
// choices: annex (enabled while the player's country may annex the
// opponent), demand, white peace, offer, cancel. Annex and white peace send
// at once; demand and offer open "peace_main_window", where the working
// peace offer is put together: the provinces the giving side may cede (tab
// "secede_provinces") or the cores it may give up ("give_up_cores"), one
// row each with its war-score cost and a check box, cash in steps of 10
// gold and a monthly tribute in steps of three tenths of the giver's
// tribute base (a fifth of its averaged income). The increase buttons are
// enabled only while the giver can pay (its treasury for the cash, half its
// averaged income for the tribute); "send" only while the offer has a term.
// A small map shows the receiving side (green), the giving side (red), the
// provinces chosen (bright green), the sea (blue) and the rest (grey).
//
// In demand mode the player receives and the opponent gives; in offer mode
// the reverse. Sending posts a peace request carrying a copy of the offer
// and hides the view; the request is judged when its command runs. The
// view hides itself as soon as the two are no longer at war.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/callback.h"
#include "engine/gui/checkbox.h"
#include "engine/gui/popupdialog.h"
#include "engine/gui/tooltiptext.h"
#include "game/country/countrytag.h"
#include "game/definitions/idref.h"
#include "game/military/peaceoffer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CButton;
class CCharacter;
class CFixedWindow;
class CGuiManager;
class CListBox;
class CMapWidget;
class CProvince;
class CWar;
class CWidget;
class IDiplomacyScreen;

class CPeaceView
{
public:
    static constexpr const char* PRE_TEMPLATE = "pre_peace";
    static constexpr const char* MAIN_TEMPLATE = "peace_main_window";
    static constexpr int32_t MAP_WIDTH = 375;
    static constexpr int32_t MAP_HEIGHT = 301;
    // The term lists.
    static constexpr int32_t TERMS_PROVINCES = 0;
    static constexpr int32_t TERMS_CORES = 1;

    explicit CPeaceView(IDiplomacyScreen& screen);
    ~CPeaceView();

    CPeaceView(const CPeaceView&) = delete;
    CPeaceView& operator=(const CPeaceView&) = delete;

    // The other country; the working offer starts empty, an offer.
    void SetOpponent(const CCountryTag& opponent);
    // The character who carries the request; null for none.
    void SetEnvoy(const CCharacter* envoy);
    // The pre-peace window with the war's situation.
    void Show();
    void Hide();
    bool IsShown() const { return m_shown; }
    // Every frame while shown.
    void Update();
    // "warscore": the war score explained; empty for the rest.
    CTooltipText GetTooltip(const CWidget& element) const;
    bool OwnsWidget(const CWidget* widget) const;
    // The province map over the main window, once its colours are made.
    void DrawMap();

    void OnAnnex();
    void OnDemand();
    void OnWhitePeace();
    void OnOffer();
    void OnCancel();
    void OnSend();
    void OnReset();
    void OnIncreaseCash();
    void OnDecreaseCash();
    void OnIncreaseTribute();
    void OnDecreaseTribute();
    // A tab button, or null to keep the selected one.
    void OnTabSelected(CButton* tab);
    void FillTermList(int32_t kind);
    void RefreshMap();

    // The situation text for the war score; the leaders' texts follow.
    static std::string GetSituationText(int32_t warScore, bool canAnnex, const CCountryTag& opponent);
    // The tribute as the window shows it: two decimals below 10, else one.
    static std::string FormatTribute(CFixedPoint tribute);
    // The tribute step of the giver: three tenths of a fifth of its
    // averaged income.
    static CFixedPoint GetTributeStep(const CCountryTag& giver);

    CPeaceOffer& GetOffer() { return m_offer; }
    const CCountryTag& GetOpponent() const { return m_opponent; }
    bool IsDemand() const { return m_demand; }
    bool IsMapReady() const { return m_mapReady; }
    CFixedWindow* GetPreWindow() const { return m_preWindow; }
    CFixedWindow* GetMainWindow() const { return m_mainWindow; }
    CListBox* GetTermList() const;
    const std::vector<uint32_t>& GetProvinceColours() const { return m_colours; }
    const CMapWidget* GetMapWidget() const { return m_map.get(); }

private:
    CCountryTag GetPlayer() const;
    CWar* FindWar() const;
    // The giver pays; the receiver gains.
    CCountryTag GetGiver() const;
    CCountryTag GetReceiver() const;
    void EnterMode(bool demand);
    void ShowShields(CFixedWindow* window);
    void Bind(CFixedWindow* window, const char* name, CMemberCallback& callback, const char* caption);
    void Unbind(CFixedWindow* window, const char* name, CMemberCallback& callback);

    IDiplomacyScreen& m_screen;
    CGuiManager& m_manager;
    CIdRef m_envoy;
    CCountryTag m_opponent;
    CFixedWindow* m_preWindow = nullptr;
    CFixedWindow* m_mainWindow = nullptr;
    bool m_shown = false;
    bool m_mapReady = false;
    CPeaceOffer m_offer;
    CMemberCallback m_reset;
    CButton* m_selectedTab = nullptr;
    CMemberCallback m_tab;
    bool m_demand = false;
    CMemberCallback m_send;
    CMemberCallback m_cancel;
    CMemberCallback m_cashUp;
    CMemberCallback m_cashDown;
    CMemberCallback m_tributeUp;
    CMemberCallback m_tributeDown;
    CMemberCallback m_demandChoice;
    CMemberCallback m_offerChoice;
    CMemberCallback m_whitePeace;
    CMemberCallback m_annex;
    std::unique_ptr<CMapWidget> m_map;
    std::vector<uint32_t> m_colours;
};

// A row of the term list: the province's name, its cost ("score") and a
// check box whose click toggles the province in the offer.
class CPeaceTermEntry : public CListEntry, private CMultiCallbackBase
{
public:
    CPeaceTermEntry(CGuiManager& manager, const char* templateName, CProvince& province, CPeaceView& view,
                    const std::string& score, bool checked);
    ~CPeaceTermEntry() override;
    virtual void Toggle() = 0;
    CProvince& GetProvince() const { return m_province; }

protected:
    CPeaceView& m_view;
    CProvince& m_province;

private:
    void OnChecked() override { Toggle(); }
    void OnUnchecked() override { Toggle(); }
};

// A province the giving side may cede: its value, doubled again while its
// owner holds it.
class CSecedeProvinceEntry final : public CPeaceTermEntry
{
public:
    static constexpr const char* TEMPLATE = "secede_province_entry";
    CSecedeProvinceEntry(CGuiManager& manager, CProvince& province, CPeaceView& view);
    void Toggle() override;
};

// A core the giving country may give up: half its province's peace value.
class CRenounceCoreEntry final : public CPeaceTermEntry
{
public:
    static constexpr const char* TEMPLATE = "renounce_core_entry";
    CRenounceCoreEntry(CGuiManager& manager, CProvince& province, CPeaceView& view);
    void Toggle() override;
};
