/*
 * Builds a message popup from a template window and turns clicks on it into calls on the popup or
 * its message. The constructor fills the texts, stacks the lines and sizes the window, chooses the
 * buttons, sets the shields, and then places the result on the screen. The choice between one OK
 * button and two answers is fixed at construction and later decides what a decline does. A right
 * click on the background or a button goes to one opener shared by all popups. The destructor
 * detaches the listeners that the constructor attached.
 */
#include "game/interface/messages/messagepopup.h"

#include "engine/gui/fixedwindow.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/layouttype.h"
#include "engine/gui/quadbutton.h"
#include "engine/gui/textbox.h"
#include "engine/gui/widget.h"
#include "engine/platform/log.h"
#include "game/state/messagetype.h"

#include <algorithm>
#include <array>
#include <unordered_set>

namespace
{
constexpr const char* CENTER_OK = "CenterOK";
constexpr const char* AGREE_BUTTON = "AgreeButton";
constexpr const char* DECLINE_BUTTON = "DeclineButton";
constexpr const char* LINE_GAP = "popup_textline_dist";
constexpr const char* SECOND_LINE_GAP = "popup_textline_dist_two";
constexpr const char* BUTTON_FROM_BOTTOM = "popup_bottom_button_pos";
constexpr int32_t SETTINGS_ABOVE_MOUSE = 150;
// Bounds both the text pass and the layout pass, so the boxes "Line1" to "Line6" pair with the
// text suffixes "_1" to "_6".
constexpr int32_t LINE_COUNT = 6;
// The colour code every text of the popup starts with.
constexpr const char* WHITE = "\xA7W";

CMessagePopup::SettingsOpener g_settingsOpener;

// The point of the position type; (0, 0), reported once a name, without it.
CPoint FindPositionType(CGuiManager& gui, const char* name)
{
    // The cast also yields null for a type of that name that is not a position type, so both cases
    // end in the log and a zero point, and the layout goes on without that distance.
    if (const auto* type = dynamic_cast<const CPositionType*>(gui.FindType(name)))
        return type->GetPosition();
    static std::unordered_set<std::string> reported;
    if (reported.insert(name).second)
        TARN_LOG(LOG_ERROR) << "The message popup has no position type " << name << "\n";
    return {};
}
} // namespace

CMessagePopup::CMessagePopup(CPopupOwner& owner, const CMessage& message, const CMessageType& type,
                             int32_t cascadeStep)
    : CPopupDialog(owner, TEMPLATE), m_message(message), m_twoAnswers(type.HasOption())
{
    // Both lambdas capture this popup, so neither callback may fire after it is destroyed.
    m_okCallback.onClick = [this] { Agree(); };
    m_settingsCallback.onRightClicked = [this](CWidget*) { OpenSettings(); };
    CFixedWindow* window = GetWindow();
    if (window == nullptr)
        return;
    AttachSettings(window->GetBackground());
    for (const char* name : {AGREE_BUTTON, DECLINE_BUTTON, CENTER_OK})
        AttachSettings(window->GetButton(name));
    SetTexts();
    LayOut();
    SetButtons(type);
    SetShields();

    // Size and position are read only now because LayOut has replaced the template's height;
    // placing earlier would test the wrong bottom edge.
    const auto [width, height] = owner.GetDialogManager().GetResolution();
    const CPoint size = window->GetSize();
    const CPoint position = window->GetPosition();
    const SPoint placed = PlacePopup({position.x, position.y}, {size.x, size.y}, CASCADE_PIXELS * cascadeStep,
                                     {width, height});
    SetPosition(placed.x, placed.y);
}

CMessagePopup::~CMessagePopup()
{
    // The buttons hold the addresses of callbacks that are members of this popup, so a window that
    // outlives it must lose them first. The window is touched only while the dialog manager still
    // contains it.
    if (CFixedWindow* window = GetWindow(); window != nullptr && GetOwner().GetDialogManager().Contains(window)) {
        if (CButton* background = window->GetBackground())
            background->RemoveListener(&m_settingsCallback);
        for (const char* name : {AGREE_BUTTON, DECLINE_BUTTON, CENTER_OK})
            if (CButton* button = window->GetButton(name)) {
                button->RemoveListener(&m_settingsCallback);
                button->RemoveListener(&m_okCallback);
            }
    }
    m_okCallback.Reset();
    m_settingsCallback.Reset();
}

void CMessagePopup::AttachSettings(CWidget* widget)
{
    // A null widget or one that is not a button fails the cast and gets no listener, so callers
    // pass lookups unchecked.
    if (auto* button = dynamic_cast<CButton*>(widget))
        button->AddListener(&m_settingsCallback);
}

void CMessagePopup::SetTexts()
{
    CFixedWindow* window = GetWindow();
    if (CTextBox* header = window->GetTextBox("Header"))
        header->SetText(WHITE + RenderMessageText(m_message, "_HEADER"));
    for (int32_t i = 1; i <= LINE_COUNT; ++i)
        if (CTextBox* line = window->GetTextBox("Line" + std::to_string(i)))
            line->SetText(WHITE + RenderMessageText(m_message, "_" + std::to_string(i)));
}

void CMessagePopup::LayOut()
{
    CFixedWindow* window = GetWindow();
    CGuiManager& gui = GetOwner().GetDialogManager();
    const CPoint gap = FindPositionType(gui, LINE_GAP);
    const CPoint secondGap = FindPositionType(gui, SECOND_LINE_GAP);
    const CPoint buttons = FindPositionType(gui, BUTTON_FROM_BOTTOM);
    int32_t y = 0;
    if (const CTextBox* header = window->GetTextBox("Header"))
        y = header->GetPosition().y + header->GetSize().y;
    for (int32_t i = 1; i <= LINE_COUNT; ++i) {
        y += i == 2 ? secondGap.y : gap.y;
        CTextBox* line = window->GetTextBox("Line" + std::to_string(i));
        if (line == nullptr)
            continue;
        line->SetPosition(PackPoint(line->GetPosition().x, y));
        y += line->GetSize().y;
    }
    // The line gap's x serves as the vertical space between the last line and the buttons. If the
    // lines end at 197, with buttons.y 50 and gap.x 10, the height is 257 and the buttons go to
    // 207, which is 10 below the text.
    const int32_t height = y + buttons.y + gap.x;
    window->SetSize({window->GetSize().x, height});
    for (const char* name : {CENTER_OK, AGREE_BUTTON, DECLINE_BUTTON})
        if (CButton* button = window->GetButton(name))
            button->SetPosition(PackPoint(button->GetPosition().x, height - buttons.y));
}

void CMessagePopup::SetButtons(const CMessageType& type)
{
    CFixedWindow* window = GetWindow();
    CButton* ok = window->GetButton(CENTER_OK);
    CButton* agree = window->GetButton(AGREE_BUTTON);
    CButton* decline = window->GetButton(DECLINE_BUTTON);
    const std::string& name = type.GetName();
    // Two answers use the texts "_BTN2" and "_BTN3" after the type's name and hide OK. Otherwise
    // OK takes "_BTN1" and is the only button given m_okCallback, which leads to Agree.
    if (m_twoAnswers) {
        if (ok != nullptr)
            ok->Hide();
        if (agree != nullptr)
            agree->SetText(CMessageHandler::GetText(name + "_BTN2"), nullptr);
        if (decline != nullptr)
            decline->SetText(CMessageHandler::GetText(name + "_BTN3"), nullptr);
        return;
    }
    for (CButton* button : {agree, decline})
        if (button != nullptr)
            button->Hide();
    if (ok != nullptr) {
        ok->AddListener(&m_okCallback);
        ok->SetText(CMessageHandler::GetText(name + "_BTN1"), nullptr);
    }
}

// Both valid: the first on the left, the second on the right; one valid: it
// on both; none: the template's.
void CMessagePopup::SetShields()
{
    const CCountryTag& first = m_message.GetFirstTag();
    const CCountryTag& second = m_message.GetSecondTag();
    if (!first.IsValid() && !second.IsValid())
        return;
    const CCountryTag& left = first.IsValid() ? first : second;
    const CCountryTag& right = second.IsValid() ? second : first;
    SetLeftShield(left.GetIndex());
    SetRightShield(right.GetIndex());
}

void CMessagePopup::Decline()
{
    // Both conditions are needed: a one-button popup, or a message without an answer handler,
    // takes the base class's decline and answers nothing.
    if (m_twoAnswers && m_message.GetAnswerHandler() != nullptr)
        OnAnswer();
    else
        CPopupDialog::Decline();
}

void CMessagePopup::OnAnswer()
{
    if (!IsOpen())
        return;
    // The qualified call matters: a plain Decline would run the override above, which leads back
    // here.
    CPopupDialog::Decline();
    m_message.Answer();
}

void CMessagePopup::OpenSettings() const
{
    if (g_settingsOpener)
        g_settingsOpener(m_message);
}

void CMessagePopup::SetSettingsOpener(SettingsOpener opener)
{
    g_settingsOpener = std::move(opener);
}

CMessagePopup::SPoint CMessagePopup::PlacePopup(SPoint templatePosition, SPoint size, int32_t offset,
                                                SPoint screenSize)
{
    SPoint position{templatePosition.x + offset, templatePosition.y + offset};
    // Each axis is pulled back on its own. At (440, 340), a 500 by 400 popup on a 1280 by 720
    // screen keeps x but moves to y 320, as 740 passes the bottom. A popup larger than the screen
    // starts at 0, keeping its top left corner visible.
    if (position.x + size.x > screenSize.x)
        position.x = std::max(0, screenSize.x - size.x);
    if (position.y + size.y > screenSize.y)
        position.y = std::max(0, screenSize.y - size.y);
    return position;
}

CMessagePopup::SPoint CMessagePopup::PlaceSettingWindow(SPoint mouse, SPoint windowSize, SPoint screenSize)
{
    // With the mouse at (900, 700), a 400 by 300 window on a 1024 by 768 screen starts at y 550,
    // is pulled up to 468 to fit the bottom, and moves left to x 624.
    SPoint position{mouse.x, mouse.y - SETTINGS_ABOVE_MOUSE};
    if (position.y + windowSize.y > screenSize.y)
        position.y = screenSize.y - windowSize.y;
    if (position.x + windowSize.x > screenSize.x)
        position.x = screenSize.x - windowSize.x;
    return position;
}
