/*
 * Keeps a row of message icons, each owning a hidden dialog until the message is opened, declined
 * or lapses. AddIcon creates an icon and lays the row out; Update then asks the icons every frame
 * whether they stay, destroys those that answer false and lays out the rest. A click or right
 * click only marks its icon as used, and the next Update removes it. Opening hands the dialog to
 * the screen, so it outlives the icon; otherwise it is destroyed with the icon.
 */
#include "game/interface/diplomacy/diplomessagehandler.h"

#include "engine/graphics/color.h"
#include "engine/graphics/graphicalobject.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/instanttextbox.h"
#include "engine/gui/layouttype.h"
#include "engine/platform/audio/sound.h"
#include "engine/platform/localisation.h"
#include "game/definitions/gamesettings.h"
#include "game/interface/diplomacy/diplomacyscreen.h"
#include "game/map/gamelink.h"

#include <array>
#include <cmath>
#include <vector>

namespace
{
constexpr const char* BUTTON = "diplomessageicon_button";
constexpr const char* FLAG = "flag";
constexpr const char* ICON_NAME = "diploicon_";

// The text keys of the kinds 1 to 15; null for those without a tooltip.
constexpr std::array<const char*, 15> KIND_KEYS = {
    "ICON_RM",      "ICON_PEACE",   "ICON_ALLIANCE", "ICON_TRADE",    "ICON_ANNEX",
    "ICON_TRIBUTE", "ICON_TRIBUTE_CANCEL", "ICON_TRIBUTE_DEMAND", "ICON_ASKMIL", "ICON_OFFACC",
    "ICON_CALLALLY", "ICON_PROVSALE", nullptr,     nullptr,         "ICON_RANSOM",
};

CButton* ButtonOf(CFixedWindow* window)
{
    return window != nullptr ? window->GetButton(BUTTON) : nullptr;
}
} // namespace

// --- An icon ----------------------------------------------------------------------------

CDiploMessageIcon::CDiploMessageIcon(std::unique_ptr<CPopupDialog> dialog, int32_t kind,
                                     CDiploMessageHandler& handler, const CCountryTag& sender)
    : m_dialog(std::move(dialog)), m_kind(kind), m_sender(sender), m_handler(handler)
{
    // Both callbacks capture this and are registered with the button by address, so the icon must
    // not move and has to take them off the button before it dies.
    m_open.onClick = [this] { OnOpen(); };
    m_decline.onRightClicked = [this](CWidget*) { OnDecline(); };
    CGuiManager& manager = handler.GetManager();
    m_window = manager.CreateWindow(TEMPLATE);
    if (CButton* button = ButtonOf(m_window)) {
        // The second frame picks the kind's picture over the button's states.
        button->SetSecondFrame(static_cast<int16_t>(kind));
        button->AddListener(&m_open);
        button->AddListener(&m_decline);
    }
    if (CInstantTextBox* flag = m_window != nullptr ? m_window->GetInstantTextBox(FLAG) : nullptr)
        flag->SetText("@" + sender.GetLetters());
    if (m_window != nullptr) {
        // Under a view open now, as the icons that came before it.
        m_window->DrawUnderSiblings();
        m_window->Hide();
    }
    if (m_dialog != nullptr)
        m_dialog->Hide();
    // Both limits are hours added to the arrival: 576 / 24 gives 24 days to the blinking, 744 / 24
    // gives 31 days to the expiry.
    m_arrival = GetToday();
    m_blink = CDate::FromHours(m_arrival.GetHours() + BLINK_HOURS);
    m_expiry = CDate::FromHours(m_arrival.GetHours() + EXPIRY_HOURS);
}

CDiploMessageIcon::~CDiploMessageIcon()
{
    CGuiManager& manager = m_handler.GetManager();
    // The manager may no longer hold the window, and then the pointer must not be followed; this
    // test guards the listener removal and the Close.
    if (m_window != nullptr && manager.Contains(m_window)) {
        if (CButton* button = ButtonOf(m_window)) {
            button->RemoveListener(&m_open);
            button->RemoveListener(&m_decline);
        }
        m_window->Close();
    }
    m_window = nullptr;
    m_dialog.reset();
    m_open.Reset();
    m_decline.Reset();
}

bool CDiploMessageIcon::OwnsElement(const CWidget& element) const
{
    if (m_window == nullptr)
        return false;
    return &element == ButtonOf(m_window) ||
           &element == static_cast<const CWidget*>(m_window->GetInstantTextBox(FLAG));
}

void CDiploMessageIcon::SetAlpha(float alpha)
{
    m_dimmed = alpha < 1.0f;
    if (CButton* button = ButtonOf(m_window))
        if (CGraphicalObject* visual = button->GetVisual())
            visual->SetColor(CColor(1.0f, 1.0f, 1.0f, alpha), true);
}

bool CDiploMessageIcon::Update(double elapsed)
{
    if (m_opened)
        return false;
    if (m_dialog == nullptr || !m_dialog->IsStillValid())
        return false;
    const CDate today = GetToday();
    // Both bounds are strict: when today equals the expiry date the icon neither blinks nor
    // lapses. An icon without a place skips the blinking but still reaches the expiry test.
    if (m_placed && m_blink < today && today < m_expiry) {
        const auto tenths = static_cast<int64_t>(std::floor(elapsed * 10.0));
        // Dim for the first tenth of every half second: at 2.04 s tenths is 20 and the alpha 0.1,
        // at 2.15 s it is 21 and the alpha 1. The icons share the elapsed time, so they blink
        // together.
        SetAlpha(tenths % 5 == 0 ? 0.1f : 1.0f);
        return true;
    }
    if (today > m_expiry) {
        // The dialogs that must answer a lapsed proposal send their decline
        // from it; the others only finish.
        m_dialog->Decline();
        m_opened = true;
        return false;
    }
    return true;
}

// The dialog is shown and raised before the move, which leaves m_dialog null; a second click
// before the next Update then does nothing. The icon is not removed here because this runs inside
// its own callback, which would be destroyed with it.
void CDiploMessageIcon::OnOpen()
{
    if (m_dialog == nullptr)
        return;
    m_dialog->Show();
    m_dialog->BringToFront();
    m_handler.GetScreen().AddOfferPopup(std::move(m_dialog));
    m_opened = true;
}

// After an opening the dialog is null and a right click is ignored. Otherwise the dialog stays
// owned and goes with the icon at the next Update.
void CDiploMessageIcon::OnDecline()
{
    if (m_dialog == nullptr)
        return;
    m_dialog->Decline();
    m_opened = true;
}

// --- The bar ----------------------------------------------------------------------------

CDiploMessageHandler::CDiploMessageHandler(IDiplomacyScreen& screen, CFixedWindow* container, double startTime)
    : m_screen(screen), m_container(container), m_startTime(startTime)
{
}

CDiploMessageHandler::~CDiploMessageHandler()
{
    // The icons' destructors reach the dialog manager through this handler and its screen, so the
    // screen must still exist here.
    Clear();
}

CGuiManager& CDiploMessageHandler::GetManager() const
{
    return m_screen.GetPopupOwner().GetDialogManager();
}

const char* CDiploMessageHandler::GetKindKey(int32_t kind)
{
    // Kinds count from 1 and the table from 0: kind 15 reads entry 14, ICON_RANSOM. Kinds 13 and
    // 14 are in range, but their entries are null.
    if (kind < 1 || kind > static_cast<int32_t>(KIND_KEYS.size()))
        return nullptr;
    return KIND_KEYS[static_cast<size_t>(kind - 1)];
}

void CDiploMessageHandler::AddIcon(std::unique_ptr<CPopupDialog> dialog, int32_t kind, const CCountryTag& sender)
{
    m_icons.push_back(std::make_unique<CDiploMessageIcon>(std::move(dialog), kind, *this, sender));
    Layout();
    CSoundManager& sounds = GetSoundManager();
    const int32_t sound = sounds.FindSound(SOUND, true);
    // A sound already playing is left to run, so messages arriving together do not restart it; one
    // that is stopping is played anew.
    if (sounds.IsStopping(sound) || !sounds.IsPlaying(sound))
        sounds.Play(sound);
}

void CDiploMessageHandler::Layout()
{
    int32_t offset = 0;
    if (const auto* type = dynamic_cast<const CPositionType*>(GetManager().FindType(OFFSET)))
        offset = type->GetPosition().x;
    const CPoint origin = m_container != nullptr ? m_container->GetPosition() : CPoint{};
    const int32_t width = m_container != nullptr ? m_container->GetSize().x : 0;
    int32_t used = 0;
    int32_t placed = 0;
    for (const std::unique_ptr<CDiploMessageIcon>& icon : m_icons) {
        CFixedWindow* window = icon->GetWindow();
        const int32_t iconWidth = window != nullptr ? window->GetSize().x : 0;
        if (window != nullptr) {
            // Compares where an icon starts, not where it ends. With a width of 200, icons 40 wide
            // and an offset of 5, the fifth starts at 180 and is shown though it ends at 220; the
            // sixth, at 225, is hidden.
            if (used <= width) {
                const int32_t x = (iconWidth + offset) * placed;
                window->SetPositionXY(static_cast<int16_t>(origin.x + x), static_cast<int16_t>(origin.y));
                window->SetName(ICON_NAME + std::to_string(placed));
                window->Show();
                icon->SetPlaced(true);
                ++placed;
            } else {
                window->Hide();
                icon->SetPlaced(false);
            }
        }
        // Hidden icons count too, so a later icon can't take a place ahead of an earlier one.
        used += iconWidth + offset;
    }
}

void CDiploMessageHandler::Update(double now)
{
    const double elapsed = now - m_startTime;
    // Collected first and removed afterwards, since erasing from the list inside the loop would
    // invalidate its iterator.
    std::vector<CDiploMessageIcon*> going;
    for (const std::unique_ptr<CDiploMessageIcon>& icon : m_icons)
        if (!icon->Update(elapsed))
            going.push_back(icon.get());
    if (going.empty())
        return;
    for (CDiploMessageIcon* icon : going)
        m_icons.remove_if([icon](const std::unique_ptr<CDiploMessageIcon>& held) { return held.get() == icon; });
    Layout();
}

void CDiploMessageHandler::Clear()
{
    m_icons.clear();
}

bool CDiploMessageHandler::OwnsElement(const CWidget& element) const
{
    for (const std::unique_ptr<CDiploMessageIcon>& icon : m_icons)
        if (icon->OwnsElement(element))
            return true;
    return false;
}

CTooltipText CDiploMessageHandler::GetTooltip(const CWidget& element) const
{
    CTooltipText tooltip;
    for (const std::unique_ptr<CDiploMessageIcon>& icon : m_icons) {
        if (!icon->OwnsElement(element))
            continue;
        const char* key = GetKindKey(icon->GetKind());
        if (key == nullptr)
            return tooltip;
        const CTextAttributes& format = GetSettings().GetTextFormat();
        CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "DIPLOICON_TIP");
        text.AddVariable("TYPE", GetText(TARN_SOURCE_LOCATION, key).GetString(format));
        text.AddVariable("NATION", icon->GetSender().GetName());
        text.AddVariable("DATE", icon->GetExpiry().ToLongText(false, format));
        tooltip.SetHeader(text.GetString(format));
        return tooltip;
    }
    return tooltip;
}
