// The rows of the government view:
//
// - CLawEntry ("law_entry"): a law the country could pass ("laws_listbox")
//   or holds ("passed_laws_listbox"); its "select_button" posts
//   "execute_decision_command" or "revoke_decision_command" with the law's
//   key and the row's scope.
// - CCourtierEntry ("courtier_entry"): a post of a monarchy's court, a
//   technology's leader ("magistrate_box") or a court title's holder
//   ("courtier_box"), with the heir the holder backs ("heir_portrait";
//   "heir_border" frame 1 when he is the country's lawful heir, else 2). A
//   click on "courtier_portrait" opens the character
//   selection window; the choice posts "appoint_to_office" or
//   "appoint_to_court". A holder may not be replaced before the minimum
//   term of his post has run; "timeleft_icon" marks a holder whose title
//   is about to be withdrawn.
// - CCensorEntry ("censor_entry"): one censor's place of a republic
//   ("censor_box"), a court row on the title "title_censor" whose choice
//   posts "appoint_to_court" with the place's index.
// - CChiefEntry ("chief_entry"): a clan chief of a tribe.
//
// The rows keep their characters by id and resolve them before each use: a
// gone character is the null character.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/callback.h"
#include "engine/gui/popupdialog.h"
#include "engine/gui/tooltiptext.h"
#include "engine/script/date.h"
#include "engine/script/id.h"
#include "game/script/scope.h"

#include <memory>
#include <string>

class CCharacter;
class CCharacterSelectionView;
class CDecision;
class CDomesticViewOwner;
class CFixedWindow;
class CTechnology;
class CWidget;

class CLawEntry final : public CListEntry
{
public:
    CLawEntry(CDomesticViewOwner& owner, CGraphicalObject* parent, const CDecision& law, const CScope& scope,
              bool passed);
    ~CLawEntry() override;

    CLawEntry(const CLawEntry&) = delete;
    CLawEntry& operator=(const CLawEntry&) = delete;

    // Posts the pass, or the revocation of a law in force.
    void OnSelect();
    bool IsSelectDisabled() const;
    CTooltipText GetTooltip(const CWidget& element) const;
    const CDecision& GetLaw() const { return m_law; }
    bool IsPassed() const { return m_passed; }

private:
    // The tooltip of the trigger that decides the button: allow for a law
    // to pass, revoke_allowed for one in force, in the row's scope.
    std::string Condition() const;
    CDomesticViewOwner& m_owner;
    const CDecision& m_law;
    mutable CScope m_scope;
    bool m_passed;
    CMemberCallback m_selectCallback;
};

class CCourtierEntry : public CListEntry
{
public:
    // A technology's leader: `technology` set; a court title's holder:
    // `post` its key.
    CCourtierEntry(CDomesticViewOwner& owner, CGraphicalObject* parent, const CCharacter& holder,
                   const CTechnology* technology, std::string post);
    ~CCourtierEntry() override;

    CCourtierEntry(const CCourtierEntry&) = delete;
    CCourtierEntry& operator=(const CCourtierEntry&) = delete;

    // Takes the post's present holder when he changed.
    void Update();
    void Refresh();
    // The list shows the whole row; the dynastic button only with a holder.
    void Show() override;
    // Opens the selection window, unless it is open.
    void OnPortraitClick();
    // The selection window's choice (null for nobody) as the appointment.
    void OnCharacterSelected(const CCharacter* character);
    CTooltipText GetTooltip(const CWidget& element) const;

    // The holder now; the null character once he is gone.
    CCharacter& GetHolder() const;
    // The heir the holder backs ("heir_portrait"); the null character
    // without a holder or a censor's place.
    CCharacter& GetHolderHeir() const;
    // "heir_portrait": the dynastic view on that heir.
    void OnHeirClick();
    CCharacterSelectionView* GetSelectionView() const { return m_selection.get(); }
    bool IsSelectionShown() const;
    // The title of the post: the technology's leader title or the post's.
    std::string GetTitleKey() const;
    // The first day his post may be given to another; the default date
    // when no term binds him.
    CDate GetTermEnd() const;
    // The holder's title is about to be withdrawn: "timeleft_icon" shows,
    // for him only.
    bool IsTitleDue() const;

protected:
    // A censor's place: the row of `templateName` whose portrait is
    // `portraitName`, on the country's censor at `censorSlot`.
    CCourtierEntry(CDomesticViewOwner& owner, CGraphicalObject* parent, const CCharacter& holder,
                   const char* templateName, const char* portraitName, int32_t censorSlot);

    // "heir_portrait": whom the holder backs, in green for the lawful heir
    // and in red for another, and what that means; the null character's
    // text for none.
    CTooltipText GetHeirTooltip(const CCharacter& holder, const CCharacter& heir) const;

private:
    void Connect();
    void RefreshHeir(CFixedWindow& window) const;
    void RefreshTimeLeft(CFixedWindow& window) const;

    CDomesticViewOwner& m_owner;
    CId m_holder;
    const CTechnology* m_technology;
    std::string m_post;
    std::string m_portraitName = "courtier_portrait";
    // The censor's place, -1 for the other posts.
    int32_t m_censorSlot = -1;
    // Told the choice of the selection window; it outlives the window.
    CSelectCallback<CCharacter> m_chosenCallback;
    std::unique_ptr<CCharacterSelectionView> m_selection;
    CMemberCallback m_portraitCallback;
    CMemberCallback m_dynasticCallback;
    CMemberCallback m_heirCallback;
};

class CCensorEntry final : public CCourtierEntry
{
public:
    CCensorEntry(CDomesticViewOwner& owner, CGraphicalObject* parent, const CCharacter& holder, int32_t slot)
        : CCourtierEntry(owner, parent, holder, "censor_entry", "portrait", slot)
    {
    }
};

class CChiefEntry final : public CListEntry
{
public:
    CChiefEntry(CDomesticViewOwner& owner, CGraphicalObject* parent, const CCharacter& chief);
    ~CChiefEntry() override;

    CChiefEntry(const CChiefEntry&) = delete;
    CChiefEntry& operator=(const CChiefEntry&) = delete;

    CTooltipText GetTooltip(const CWidget& element) const;
    const CId& GetChiefId() const { return m_chief; }

private:
    CDomesticViewOwner& m_owner;
    CId m_chief;
    CMemberCallback m_portraitCallback;
};
