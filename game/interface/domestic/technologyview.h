// The technology view ("domestic_technology", view 5): the player's yearly
// research in "tech_info_title" (its tooltip: the provinces that research
// most), one CTechEntry ("tech_entry") a technology of the database in
// "list_techs", and one line of advice in "guide".
//
// A row shows the technology's name, the level and the progress towards
// the next, and the character who leads its research: his portrait
// ("tech_leader") opens the office selection, whose pick is posted as
// "appoint_to_office"; his term locks the portrait until it has run.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/callback.h"
#include "engine/gui/popupdialog.h"
#include "engine/platform/fixedpoint.h"
#include "engine/script/date.h"
#include "engine/script/id.h"
#include "game/interface/domestic/domesticview.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CCharacterSelectionView;
class CCountry;
class CListBox;
class CTechnology;

// The progress bar's image, 0 to 100; 100 at the last level (no cost).
int32_t TechProgressImage(CFixedPoint progress, CFixedPoint cost);
// The whole months of a minimum term in the defines' thousandths.
int32_t TermMonths(CFixedPoint defineValue);
// The key of the research advice: leaders lacking, then a slave share
// (mean of the provinces' shares, fractions) below 0.2.
const char* TechnologyHintKey(bool leadersLacking, float slaveShareSum, int32_t provinces);
// The "tech_info_title" tooltip's header lines: at most 21 provinces by
// research points, highest first, coloured by points.
struct SResearchLine
{
    std::string province;
    int32_t points = 0;
};
std::string FormatResearchLines(std::vector<SResearchLine> lines);

class CTechEntry final : public CListEntry
{
public:
    CTechEntry(CDomesticViewOwner& owner, CGraphicalObject* parent, const CTechnology& technology);
    ~CTechEntry() override;

    CTechEntry(const CTechEntry&) = delete;
    CTechEntry& operator=(const CTechEntry&) = delete;

    // At most one of progress, level and leader is brought up to date a
    // call, then the buttons and the icon follow.
    void Refresh();
    // Shown, the row shows its marks as they hold.
    void Show() override;
    void Hide() override;
    CTooltipText GetTooltip(const CWidget& element) const;
    bool IsSelectionOpen() const;
    // Closes the leader's selection without a choice.
    void CloseSelection();
    const CTechnology& GetTechnology() const { return m_technology; }
    // While the leader's minimum term runs.
    bool IsLocked() const;
    CDate GetTermEnd() const;
    CFixedPoint GetShownProgress() const { return m_progress; }
    int32_t GetShownLevel() const { return m_level; }

    void OnLeaderClicked();
    void OnPortraitClicked();
    void OnCharacterSelected(const CCharacter* character);

private:
    const CCountry* GetCountry() const;
    CCharacter& GetShownLeader() const;
    CId CurrentLeaderId() const;
    void SetProgressImage();
    void SetLevelText();
    bool TimeLeftHolds() const;
    // Shows a mark of the row (the dynastic button, the term's icon) only
    // while the row itself is shown: a row of the closed view would draw it
    // alone on the screen.
    void ShowMark(CWidget* mark, bool shown) const;

    CDomesticViewOwner& m_owner;
    const CTechnology& m_technology;
    CMemberCallback m_leaderCallback;
    CMemberCallback m_portraitCallback;
    // Told the choice of the selection window; it outlives the window.
    CSelectCallback<CCharacter> m_chosenCallback;
    std::unique_ptr<CCharacterSelectionView> m_selection;
    CFixedPoint m_progress;
    int32_t m_level = 0;
    CId m_leader;
};

class CTechnologyView final : public CDomesticView
{
public:
    CTechnologyView(const std::string& templateName, CDomesticViewOwner& owner);
    ~CTechnologyView() override;

    void Show() override;
    void Hide() override;
    void Update() override;
    CTooltipText GetTooltip(const CWidget& element) const override;
    void GetName(std::string& name) const override { name = "TECHNOLOGY"; }

    CListBox* GetList() const;
    std::vector<CTechEntry*> GetRows() const;

private:
    void RefreshRows();
    std::string BuildHint() const;
};
