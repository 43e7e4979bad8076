// One panel of the front end (the main menu, the game set-up, ...): the
// front end keeps eight slots and shows one panel at a time; the current one
// is prepared and shown when it is opened, updated every frame and told of
// the provinces the player clicks on the map. The start dates and the saved
// game of a game of several machines reach the game set-up (slot 3) only.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/tooltiptext.h"

#include <string>

class CBookmark;
class CByteBuffer;
class CProvince;
class CWidget;

class CFrontEndPanel
{
public:
    CFrontEndPanel() = default;
    virtual ~CFrontEndPanel() = default;

    CFrontEndPanel(const CFrontEndPanel&) = delete;
    CFrontEndPanel& operator=(const CFrontEndPanel&) = delete;

    // Right before Show when the panel is opened.
    virtual void Enter() {}
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Once per frame while the panel is the current one.
    virtual void Update() {}
    // A province with an owner was clicked on the map while the panel is
    // the current one.
    virtual void OnProvinceClicked(CProvince&) {}
    // The tooltip of one of the panel's elements; empty here.
    virtual CTooltipText GetTooltip(const CWidget&) const { return {}; }
    // The start date chosen (the "selectbookmark" command).
    virtual void SelectBookmark(const CBookmark&) {}
    // The start date chosen by name; empty for none.
    virtual std::string GetSelectedBookmarkName() const { return {}; }
    virtual void ClearBookmark() {}
    // The host's saved game arrived ("loadgame"), and the host began to
    // load it ("loadgamestart").
    virtual void OnSaveGameReceived(const CByteBuffer&) {}
    virtual void OnLoadGameStart() {}
    // A new visit: empties what the player chose so far (the front end's
    // RunPanelSlot).
    virtual void Prepare() {}
};
