// The popup a message of a popup or pause-popup type opens ("DefaultPopup"):
// the type's header and six lines with the message's variables, the flags of
// the countries concerned, and one button ("CenterOK") that closes it, or for
// a type with two answers "AgreeButton", which closes it, and
// "DeclineButton", which answers the message (when it has an answer) and
// closes it. The popup keeps its own copy of the message, so later changes of
// the game leave its texts as they were. A right click on its background or
// on any of its buttons opens the settings window of the message's type.
//
// Layout: the lines follow the header downward, each after a gap (the y of
// "popup_textline_dist", of "popup_textline_dist_two" before the second);
// the background takes the height of the text plus the y of
// "popup_bottom_button_pos" and the x of "popup_textline_dist", and the
// buttons stand the y of "popup_bottom_button_pos" above its bottom. Each
// popup stands 10 pixels times the cascade step right of and below the
// template's place, held inside the screen's right and bottom edges.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/callback.h"
#include "engine/gui/popupdialog.h"
#include "game/state/messagehandler.h"

#include <cstdint>
#include <functional>
#include <string>

class CMessageType;

class CMessagePopup final : public CPopupDialog
{
public:
    static constexpr const char* TEMPLATE = "DefaultPopup";
    static constexpr int32_t CASCADE_PIXELS = 10;

    struct SPoint
    {
        int32_t x = 0;
        int32_t y = 0;
        bool operator==(const SPoint&) const = default;
    };

    // Builds the window of the template for the message of the type, laid
    // out as above and moved by the cascade step (0 to 10).
    CMessagePopup(CPopupOwner& owner, const CMessage& message, const CMessageType& type, int32_t cascadeStep);
    ~CMessagePopup() override;

    // "DeclineButton" of a type with two answers answers the message (once
    // a click) and closes the popup; without an answer it only closes.
    void Decline() override;
    // The message's answer, then the popup closes.
    void OnAnswer();
    // Opens the settings window of the message's type, through the opener
    // of the screen that shows the popups; without one nothing opens.
    void OpenSettings() const;

    const CMessage& GetMessage() const { return m_message; }
    bool HasTwoAnswers() const { return m_twoAnswers; }

    using SettingsOpener = std::function<void(const CMessage& message)>;
    static void SetSettingsOpener(SettingsOpener opener);

    // Where a popup of that size stands: the template's place moved right
    // and down by the offset, then moved left and up as far as it must to
    // stay inside the screen's right and bottom edges (not beyond its left
    // or top edge).
    static SPoint PlacePopup(SPoint templatePosition, SPoint size, int32_t offset, SPoint screenSize);
    // Where the settings window of the message's type opens for a mouse
    // click at `mouse`: 150 above the mouse, moved left and up so that it
    // does not leave the screen on the right or at the bottom; nothing keeps
    // it from leaving at the top or on the left.
    static SPoint PlaceSettingWindow(SPoint mouse, SPoint windowSize, SPoint screenSize);

private:
    void SetTexts();
    void LayOut();
    void SetButtons(const CMessageType& type);
    void SetShields();
    void AttachSettings(CWidget* widget);

    CMessage m_message;
    bool m_twoAnswers = false;
    CMemberCallback m_okCallback;
    CMemberCallback m_settingsCallback;
};
