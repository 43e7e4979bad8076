// A domestic view of the in-game screen: one of the ten large views
// (overview, economy, military, religion, diplomacy, technology, dynastic,
// government, decisions, characters) shown over the map, at most one at a
// time. The screen builds them in index order (an index without a view
// stays empty and each switch to it is logged once), shows and hides them,
// calls the shown one's Update every frame and asks the shown ones for
// their tooltips; it speaks to a view only through this interface.
//
// A view builds its window hidden from its template (BuildWindow), binds
// its "button_close" to its Hide, and owns the window: the destructor
// releases it.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/callback.h"
#include "engine/gui/tooltiptext.h"
#include "game/country/countrytag.h"

#include <cstdint>
#include <string>
#include <vector>

class CCharacter;
class CDomesticViewOwner;
class CFixedWindow;
class CProvince;
class CWidget;

class CDomesticView
{
public:
    // The view indices.
    enum EIndex : int32_t
    {
        OVERVIEW = 0,
        ECONOMY = 1,
        MILITARY = 2,
        RELIGION = 3,
        DIPLOMACY = 4,
        TECHNOLOGY = 5,
        DYNASTIC = 6,
        GOVERNMENT = 7,
        DECISIONS = 8,
        CHARACTERS = 9,
    };
    static constexpr int32_t COUNT = 10;

    explicit CDomesticView(CDomesticViewOwner& owner);
    virtual ~CDomesticView();

    CDomesticView(const CDomesticView&) = delete;
    CDomesticView& operator=(const CDomesticView&) = delete;

    // Shows the window; a view that overrides it refreshes from the game
    // after the base's Show.
    virtual void Show();
    // Hides the window and puts the chat list back; harmless on a hidden
    // view.
    virtual void Hide();
    // Called right before every Hide the screen gives.
    virtual void OnClose() {}
    // Every frame while the view is shown.
    virtual void Update() = 0;
    // The view's tooltip for one of its elements; empty for any other.
    virtual CTooltipText GetTooltip(const CWidget& element) const;
    virtual void GetName(std::string& name) const = 0;

    // What the view is opened on: the diplomacy view's country and the
    // province it acts on, the dynastic view's character. Nothing in the
    // other views.
    virtual void SetCountry(const CCountryTag&) {}
    virtual void SetSubject(CProvince*) {}
    virtual void SetCharacter(const CCharacter&) {}

    bool IsShown() const { return m_shown; }
    // Null when the template is missing.
    CFixedWindow* GetWindow() const { return m_window; }
    // The element is the view's window or lies in it or in one of the
    // sub-windows the view names (SetSubWindows).
    bool ContainsElement(const CWidget& element) const;

protected:
    // The window from the template under the owner's window container,
    // hidden, its "button_close" bound to Hide.
    void BuildWindow(const std::string& templateName);
    // Releases the window the view has, then BuildWindow.
    void RebuildWindow(const std::string& templateName);
    CDomesticViewOwner& GetOwner() const { return m_owner; }
    // The sub-windows whose elements count as the view's, by name.
    void SetSubWindows(std::vector<std::string> names) { m_subWindows = std::move(names); }

private:
    void ReleaseWindow();

    CDomesticViewOwner& m_owner;
    CFixedWindow* m_window = nullptr;
    bool m_shown = false;
    CMemberCallback m_closeCallback;
    std::vector<std::string> m_subWindows;
};
