// A row of the characters view ("charview_entry"): one character of the
// player's country with his portrait, name, values, family, objective, job
// icon, traits, titles and his relation to the ruler, and the actions on
// him: execute, banish, imprison or release, assassinate, smear, bribe, a
// triumph, a free hand, a title to grant, and the portrait that opens the
// dynastic view. Every action is a command posted to the owner's session.
//
// The row keeps the character by id and resolves him before each use: a
// character gone since the row was made is the null character, on whom no
// click acts and whose row shows nothing of him.
//
// The texts are set when the row is made; the job icon, the boxes, the
// relation frame and the buttons each time the list shows the row.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/callback.h"
#include "engine/gui/popupdialog.h"
#include "engine/gui/tooltiptext.h"
#include "engine/script/id.h"
#include "game/interface/panels/characterselectionview.h"

#include <array>
#include <memory>

class CCharacter;
class CCharactersView;
class CDomesticViewOwner;
class CGrantTitleView;
class CWidget;

class CCharacterViewEntry final : public CListEntry
{
public:
    // The ten clickable elements' callbacks, in this order.
    enum EAction : int32_t
    {
        PORTRAIT,
        EXECUTE,
        BANISH,
        PRISON,
        ASSASSINATE,
        SMEAR,
        BRIBE,
        HOLD_TRIUMPH,
        GIVE_FREE_HAND,
        GRANT_TITLE,
        ACTION_COUNT
    };

    CCharacterViewEntry(CCharactersView& view, CDomesticViewOwner& owner, CGraphicalObject* parent,
                        const CCharacter& character);
    ~CCharacterViewEntry() override;

    CCharacterViewEntry(const CCharacterViewEntry&) = delete;
    CCharacterViewEntry& operator=(const CCharacterViewEntry&) = delete;

    // The job icon, the boxes, the relation frame and the buttons, from the
    // game as it is now.
    void Show() override;
    // Closes and deletes the row's grant-title window.
    void Hide() override;
    // Refreshes the open grant-title window.
    void Update();
    CTooltipText GetTooltip(const CWidget& element) const;

    // The row's character now; the null character once he is gone.
    CCharacter& GetCharacter() const;
    const SCharacterSortValues& GetValues() const { return m_values; }
    bool HasOpenGrantTitleView() const;
    CGrantTitleView* GetGrantTitleView() const { return m_grantTitleView.get(); }

    // The handlers of the row's buttons.
    void OnPortrait();
    void OnExecute();
    void OnBanish();
    void OnTogglePrison();
    void OnAssassinate();
    void OnSmear();
    void OnBribe();
    void OnHoldTriumph();
    void OnGiveFreeHand();
    void OnGrantTitle();

private:
    void SetTexts(const CCharacter& character);
    void RefreshButtons(CCharacter& character);
    void CloseGrantTitleView();
    std::string GetPrisonHeader(CCharacter& character) const;

    CCharactersView& m_view;
    CDomesticViewOwner& m_owner;
    CId m_character;
    SCharacterSortValues m_values;
    std::array<CMemberCallback, ACTION_COUNT> m_callbacks;
    std::unique_ptr<CGrantTitleView> m_grantTitleView;
};
