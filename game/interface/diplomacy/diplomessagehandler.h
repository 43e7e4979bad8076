// The bar of the in-game screen where the proposals and notices other
// countries send the player wait for an answer.
//
// CDiploMessageIcon is one message: a window "diplomessageicon_entry_window"
// with the kind's picture on "diplomessageicon_button" (one frame a kind)
// and the sender's flag on "flag", holding the hidden dialog that answers
// the message until the player opens it. A click opens the dialog among the
// screen's popups; a right click runs the dialog's decline. From 24 days
// after its arrival the icon blinks; the day after 31 days its dialog's
// decline runs and it goes. An icon whose dialog is no longer valid goes
// with its dialog, unanswered.
//
// CDiploMessageHandler keeps the icons in their order of arrival and lays
// them out side by side, "diplomessageicon_offset" apart, from the left of
// the bar's window; an icon that would start beyond the bar's width waits
// unshown (it expires all the same). A new icon plays "diplomaticoffer".
// The tooltip of an icon names the kind, the sender and the day it expires
// ("DIPLOICON_TIP"); a declaration of war has none.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/callback.h"
#include "engine/gui/popupdialog.h"
#include "engine/gui/tooltiptext.h"
#include "engine/script/date.h"
#include "game/country/countrytag.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>

class CFixedWindow;
class CGuiManager;
class CWidget;
class CDiploMessageHandler;
class IDiplomacyScreen;

class CDiploMessageIcon
{
public:
    static constexpr const char* TEMPLATE = "diplomessageicon_entry_window";
    static constexpr int32_t BLINK_HOURS = 576;
    static constexpr int32_t EXPIRY_HOURS = 744;

    CDiploMessageIcon(std::unique_ptr<CPopupDialog> dialog, int32_t kind, CDiploMessageHandler& handler,
                      const CCountryTag& sender);
    ~CDiploMessageIcon();

    CDiploMessageIcon(const CDiploMessageIcon&) = delete;
    CDiploMessageIcon& operator=(const CDiploMessageIcon&) = delete;

    // False once the icon is to go: used, its dialog no longer valid, or
    // expired (its dialog declined).
    bool Update(double elapsed);
    // The dialog among the screen's popups, shown in front.
    void OnOpen();
    // The dialog's decline.
    void OnDecline();

    CFixedWindow* GetWindow() const { return m_window; }
    CPopupDialog* GetDialog() const { return m_dialog.get(); }
    int32_t GetKind() const { return m_kind; }
    const CCountryTag& GetSender() const { return m_sender; }
    const CDate& GetArrival() const { return m_arrival; }
    const CDate& GetExpiry() const { return m_expiry; }
    bool IsPlaced() const { return m_placed; }
    void SetPlaced(bool placed) { m_placed = placed; }
    // Whether the last update dimmed the button.
    bool IsDimmed() const { return m_dimmed; }
    // The button or the flag.
    bool OwnsElement(const CWidget& element) const;

private:
    void SetAlpha(float alpha);

    CFixedWindow* m_window = nullptr;
    std::unique_ptr<CPopupDialog> m_dialog;
    int32_t m_kind;
    CCountryTag m_sender;
    CDiploMessageHandler& m_handler;
    CDate m_arrival;
    CDate m_blink;
    CDate m_expiry;
    CMemberCallback m_open;
    CMemberCallback m_decline;
    bool m_opened = false;
    bool m_placed = false;
    bool m_dimmed = false;
};

class CDiploMessageHandler
{
public:
    static constexpr const char* OFFSET = "diplomessageicon_offset";
    static constexpr const char* SOUND = "diplomaticoffer";
    static constexpr int32_t KIND_WAR = 13;

    // The bar over the container window; the clock's time now.
    CDiploMessageHandler(IDiplomacyScreen& screen, CFixedWindow* container, double startTime);
    ~CDiploMessageHandler();

    CDiploMessageHandler(const CDiploMessageHandler&) = delete;
    CDiploMessageHandler& operator=(const CDiploMessageHandler&) = delete;

    // The icon of the message, holding its dialog; laid out, with the sound.
    void AddIcon(std::unique_ptr<CPopupDialog> dialog, int32_t kind, const CCountryTag& sender);
    // Every frame, with the clock's time.
    void Update(double now);
    // The icons side by side from the container's left.
    void Layout();
    void Clear();
    CTooltipText GetTooltip(const CWidget& element) const;
    // Whether the element is part of one of the bar's icons.
    bool OwnsElement(const CWidget& element) const;
    // The text key of the kind; null for the kinds without a tooltip.
    static const char* GetKindKey(int32_t kind);

    IDiplomacyScreen& GetScreen() const { return m_screen; }
    CGuiManager& GetManager() const;
    CFixedWindow* GetContainer() const { return m_container; }
    const std::list<std::unique_ptr<CDiploMessageIcon>>& GetIcons() const { return m_icons; }

private:
    IDiplomacyScreen& m_screen;
    CFixedWindow* m_container;
    std::list<std::unique_ptr<CDiploMessageIcon>> m_icons;
    double m_startTime;
};
