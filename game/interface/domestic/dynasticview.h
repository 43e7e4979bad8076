// The dynastic view ("dynastic_view", view 6): one character of the world.
// The info panel ("character_info") shows his portrait, name, flags, job,
// objective, traits, titles and the "stats" list (CCharacterStatEntry rows);
// the family tree ("family_tree") his parents, siblings, himself with his
// spouse and his children, joined by lines of "icon_tree_line" segments;
// "friends" and "rivals" his living friends and rivals; and, for a character
// of the player's country, "character_actions" the actions on him. Every
// portrait of the tree, of the friends and rivals and the spouse's makes
// that person the shown one. "history_button" opens his history window,
// "grant_title_button" the grant-title window.
//
// The view keeps the character by id. A character gone since is replaced by
// the ruler of the player's country at the next Show; each frame the view
// refreshes when his imprisonment, his life, his country or his post
// changed, or when the grant-title window closed.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/callback.h"
#include "engine/script/id.h"
#include "game/interface/domestic/characteractions.h"
#include "game/interface/domestic/domesticview.h"

#include <array>
#include <memory>
#include <string>

class CCharacterHistoryWindow;
class CElementContainer;
class CGrantTitleView;
class CJob;

class CDynasticView final : public CDomesticView
{
public:
    CDynasticView(const std::string& templateName, CDomesticViewOwner& owner);
    ~CDynasticView() override;

    // Refreshes everything from the game and shows the window.
    void Show() override;
    // Closes the history and grant-title windows first.
    void Hide() override;
    void Update() override;
    CTooltipText GetTooltip(const CWidget& element) const override;
    void GetName(std::string& name) const override { name = "DYNASTIC"; }
    // The character shown from the next Show on.
    void SetCharacter(const CCharacter& character) override;

    // The shown character now; the null character once he is gone.
    CCharacter& GetCharacter() const;
    CCharacterHistoryWindow* GetHistoryWindow() const { return m_historyWindow.get(); }
    CGrantTitleView* GetGrantTitleView() const { return m_grantTitleView.get(); }

    void OnHistory();
    void OnGrantTitle();
    void OnSpousePortrait();
    void OnAction(ECharacterAction action);

private:
    void Record(const CCharacter& character);
    void RefreshInfoPanel(CCharacter& character);
    void RefreshJob(CFixedWindow& info, const CCharacter& character);
    void RefreshStats(CFixedWindow& info, const CCharacter& character);
    void RefreshFamilyTree(const CCharacter& character);
    void RefreshPeople(const CCharacter& character, bool siblings);
    void RefreshFriendsAndRivals(const CCharacter& character);
    void RefreshActions(CCharacter& character);
    void CloseSubWindows();
    CTooltipText GetInfoTooltip(const CWidget& element, const CCharacter& character) const;
    CTooltipText GetTreeTooltip(const CWidget& element, const CCharacter& character) const;
    CTooltipText GetActionTooltip(const CWidget& element, CCharacter& character) const;
    std::string GetPrisonReason(const CCharacter& character) const;
    CFixedWindow* Sub(const char* name) const;
    CFixedWindow* Sub(const char* name, const char* inner) const;

    CId m_character;
    std::unique_ptr<CCharacterHistoryWindow> m_historyWindow;
    std::unique_ptr<CGrantTitleView> m_grantTitleView;
    CMemberCallback m_historyCallback;
    CMemberCallback m_grantTitleCallback;
    CMemberCallback m_spouseCallback;
    std::array<CMemberCallback, CHARACTER_ACTION_COUNT> m_actionCallbacks;
    bool m_dirty = false;
    bool m_lastPrisoner = false;
    bool m_lastAlive = true;
    bool m_grantViewWasOpen = false;
    int32_t m_lastCountry = 0;
    const CJob* m_lastJob = nullptr;
};
