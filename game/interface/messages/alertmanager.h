// The row of warning icons under the in-game screen's top bar: one icon for
// each of the 26 alert kinds whose condition holds for the player's country
// (a deficit, a free idea slot, a truce about to end, a civil war being lost
// ...). Each icon is a window of the type "alerticon_window" (its button
// "alerticon" and its icon "alerticon_banner"), placed from the position
// type "alerticon_startposition" onward, one "alerticon_offset" apart, in
// the order the icons appeared; an icon that goes leaves no gap. Its tooltip
// has the kind's "<name>_instant" text as header and its "<name>_delayed"
// text, with the kind's list, as body. A click on an icon hands the kind's
// name to the screen.
//
// Update evaluates every kind at most once every 3 seconds of the clock the
// window factory makes (the first call evaluates at once); the screen calls
// it every frame, also while paused. A missing window type, element or
// position type is logged once and its icon or place skipped.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/callback.h"
#include "engine/gui/tooltiptext.h"
#include "game/country/countrytag.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CCharacter;
class CClock;
class CCountry;
class CFixedWindow;
class CGraphicalObject;
class CGuiManager;
class CWidget;

// What the manager needs of the screen that shows its row.
class IAlertScreen
{
public:
    virtual ~IAlertScreen() = default;
    virtual CGuiManager& GetWindowFactory() = 0;
    // The parent of the icons' windows; null for the root.
    virtual CGraphicalObject* GetWindowParent() = 0;
    // A click on the icon of the kind of that name.
    virtual void OnAlertClicked(const std::string& name) = 0;
};

class CAlertManager
{
public:
    enum EKind : int32_t
    {
        DEFICITS = 0,
        LOW_MAINTENANCE,
        SHOULD_SACRIFICE,
        IDEA_SLOT,
        FREE_TRADE_ROUTES,
        PROVINCES_NEED_GOVERNORS,
        COUNTRY_AT_WAR,
        CASUS_BELLI_WILL_EXPIRE,
        TRUCE_WILL_EXPIRE,
        ALLIES_NOT_CALLED_IN,
        UNASSIGNED_OFFICES,
        DIPLO_ANNEXING,
        BUILD_PROVINCE_IMPROVEMENT,
        TROOPS_IN_FOREIGN_TERRITORY,
        REVOLTRISK_IN_PROVINCES,
        POPULIST_CIVIL_WAR,
        COUNCIL_CIVIL_WAR,
        GOVERNOR_INDEPENDENCE,
        UNASSIGNED_CENSOR,
        UNASSIGNED_MINISTER,
        AVAILABLE_DECISION,
        NO_ACTIVE_OMEN,
        GENERAL_CIVIL_WAR,
        WINNING_CIVIL_WAR,
        LOSING_CIVIL_WAR,
        CAN_COLONIZE_PROVINCES,
    };
    static constexpr int32_t KIND_COUNT = 26;
    static constexpr const char* WINDOW_TYPE = "alerticon_window";
    static constexpr const char* ICON = "alerticon";
    static constexpr const char* BANNER = "alerticon_banner";
    static constexpr double INTERVAL = 3.0;
    // The kinds' names, by kind; also the stems of their texts.
    static const std::array<const char*, KIND_COUNT> NAMES;
    // The order of the evaluation.
    static const std::array<int32_t, KIND_COUNT> ORDER;

    explicit CAlertManager(IAlertScreen& screen);
    // Releases the shown icons' windows.
    ~CAlertManager();
    CAlertManager(const CAlertManager&) = delete;
    CAlertManager& operator=(const CAlertManager&) = delete;

    // Evaluates every kind when 3 seconds have passed since the last time.
    void Update();
    // Evaluates every kind now.
    void Evaluate();
    // The tooltip of a kind's icon or banner; empty for any other element.
    CTooltipText GetTooltip(const CWidget& element) const;
    bool OwnsElement(const CWidget& element) const { return FindKind(element) >= 0; }
    // The icon's click: the screen hears the kind's name.
    void OnIconClicked(CWidget* element);

    bool IsShown(int32_t kind) const { return m_alerts.at(static_cast<size_t>(kind)).window != nullptr; }
    CFixedWindow* GetWindow(int32_t kind) const { return m_alerts.at(static_cast<size_t>(kind)).window; }
    int32_t GetX(int32_t kind) const { return m_alerts.at(static_cast<size_t>(kind)).x; }
    int32_t GetStartX() const { return m_startX; }
    int32_t GetNextX() const { return m_nextX; }
    int32_t GetStep() const { return m_step; }
    const CTooltipText& GetAlertTooltip(int32_t kind) const
    {
        return m_alerts.at(static_cast<size_t>(kind)).tooltip;
    }
    // The allies of the player's wars not fighting them, as last evaluated.
    const std::vector<CCountryTag>& GetAlliesNotCalledIn() const { return m_countryLists[ALLIES_NOT_CALLED_IN]; }
    // The kinds evaluated so far (counts Evaluate's runs).
    int32_t GetEvaluationCount() const { return m_evaluations; }

    // Shows or hides a kind's icon as the evaluation would.
    void Show(int32_t kind);
    void Hide(int32_t kind);

    // The colour code of a revolt risk in units: "§g" below 1, "§Y" below 4,
    // "§R" from 4.
    static const char* RevoltRiskColour(float risk);
    // Months from today within which a civil war's decision date counts as
    // near: half its years in months, at least 1.
    static int32_t CivilWarWindowMonths(int32_t years);
    // The strongest of the parties' strengths: the lower index on a tie.
    static int32_t StrongestParty(const std::vector<int32_t>& strengths);

private:
    struct SAlert
    {
        int32_t x = 0;
        int32_t y = 0;
        CFixedWindow* window = nullptr;
        CTooltipText tooltip;
        std::string name;
    };

    int32_t FindKind(const CWidget& element) const;
    void Register(int32_t kind, const char* name);
    // The kind's delayed text with the variables bound, as its body.
    void FormatDefaultText(int32_t kind);
    void FormatListText(int32_t kind, const std::string& list);
    void FormatCountryListText(int32_t kind);
    void FormatCasusBelliListText(int32_t kind);
    void FormatBody(int32_t kind);
    // Shows a hidden kind or hides a shown one as the condition says.
    void Set(int32_t kind, bool condition);

    void EvaluateKind(int32_t kind, CCountry& country);
    void EvaluateDeficits(CCountry& country);
    void EvaluateLowMaintenance(CCountry& country);
    void EvaluateSacrifice(CCountry& country);
    void EvaluateTradeRoutes(CCountry& country);
    void EvaluateGovernors(CCountry& country);
    void EvaluateOffices(CCountry& country);
    void EvaluateBuildings(CCountry& country);
    void EvaluateTroops(CCountry& country);
    void EvaluateRevoltRisk(CCountry& country);
    void EvaluateDecisions(CCountry& country);
    void EvaluateColonisation(CCountry& country);
    void PrepareCandidates(CCountry& country);
    void EvaluateAtWar(CCountry& country);
    void EvaluateCasusBelli(CCountry& country);
    void EvaluateTruces(CCountry& country);
    void EvaluateAllies(CCountry& country);
    void EvaluateCensors(CCountry& country);
    void EvaluateMinisters(CCountry& country);
    void EvaluatePopulists(CCountry& country);
    void EvaluateCouncil(CCountry& country);
    void EvaluateGovernorIndependence(CCountry& country);
    void EvaluateGeneralCivilWar(CCountry& country);
    void EvaluateCivilWarEnd(CCountry& country);
    // Set, then a kind that stays shown has its body formatted again when
    // `refresh` says so.
    void SetRefreshing(int32_t kind, bool condition, bool refresh);
    // A list that changed length re-formats a shown kind's body.
    void SetList(int32_t kind, std::string& field, std::string list, bool refreshWhenLengthChanged);

    IAlertScreen& m_screen;
    std::unique_ptr<CClock> m_clock;
    int32_t m_startX = 0;
    int32_t m_nextX = 0;
    int32_t m_startY = 0;
    int32_t m_step = 0;
    std::array<SAlert, KIND_COUNT> m_alerts;
    // Single precision: late in a long session the next evaluation falls on
    // the float's steps (1/128 s past 65,536 s).
    float m_nextEvaluation = 0.0f;
    bool m_evaluatedOnce = false;
    int32_t m_evaluations = 0;
    CMemberCallback m_clickCallback;
    std::array<std::vector<CCountryTag>, KIND_COUNT> m_countryLists;
    std::string m_deficitText;
    std::string m_maintenanceText;
    std::string m_buildingText;
    std::string m_tradeRouteList;
    std::string m_governorList;
    std::string m_officeList;
    std::string m_colonisationList;
    std::string m_sharedList;
    std::vector<int32_t> m_troopProvinces;
    size_t m_decisionListLength = 0;
    std::string m_civilWarProvince;
    std::string m_civilWarDate;
    std::vector<const CCharacter*> m_governorCandidates;
    std::vector<const CCharacter*> m_generalCandidates;
};
