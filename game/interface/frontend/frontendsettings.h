// The settings menu: one window with four tabs ("menu_settings_GAME",
// "menu_settings_VIDEO", "menu_settings_AUDIO", "menu_settings_CONTROLS")
// where the player chooses the difficulty, the autosave interval, the screen
// mode, refresh rate and multisampling, the gamma, the trees on the map, the
// four volumes and the camera's scroll and zoom speeds.
//
// Every choice stays in the menu until "ApplyButton" stores it in the user
// settings and writes "settings.txt"; only the volumes go into the settings
// every frame while the menu is shown (the player hears them at once), and
// "BackButton" puts back the volumes of the last refresh or apply. The
// gamma is shown on the screen as the slider moves. A new screen mode,
// refresh rate or multisampling level takes effect at the next start: Apply
// says so ("RESTART_REQ"). When "settings.txt" cannot be written Apply says
// so ("SM_ALERT") and the menu stays open.
//
// The screen modes are those the display offered at start-up (at least
// 1024 x 768, 50 Hz or more). When it offered none (a virtual display, a
// display without rates) the menu has one mode, the screen's size at the
// stored rate, and its step buttons are disabled.
//
// Two variants: the front end's (panel 2, "menu_settings"), whose back
// button returns to the main menu, and the running game's
// ("menu_settings_ingame"), where the difficulty cannot be changed and back
// returns to the game's menu.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/callback.h"
#include "engine/gui/checkbox.h"
#include "engine/gui/scrollbar.h"
#include "game/interface/frontend/frontendpanel.h"
#include "game/interface/ingame/gamesettingsmenu.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CFixedWindow;
class CFrontEnd;
class CGraphics;
class CGraphicsSettings;
class CGuiManager;
class CIdler;
class CInGameIdler;
class CPopupOwner;
class CScrollbar;
class CTextBox;

class CSettingsMenu : public IGameSettingsMenu
{
public:
    // The tabs' windows, in the order of "settings_tab_1" to "_4".
    static constexpr const char* TABS[] = {"menu_settings_GAME", "menu_settings_VIDEO", "menu_settings_AUDIO",
                                           "menu_settings_CONTROLS"};
    static constexpr int32_t CHOICES = 5;
    // Positions of the multisampling step: 0 to 14 the table's entries (2 to
    // 16 samples), 15 off.
    static constexpr int32_t MULTISAMPLE_OFF = 15;

    // A screen mode: the size and its refresh rates, full screen or in a
    // window.
    struct SMode
    {
        int32_t width = 0;
        int32_t height = 0;
        std::vector<int32_t> rates;
        bool windowed = false;
    };

    // Builds the window of the template, binds its buttons and refreshes the
    // controls from the settings. The screen gives the graphics, the GUI
    // manager and the popups; it outlives the menu.
    CSettingsMenu(CIdler& screen, CPopupOwner& popups, const std::string& templateName);
    // Closes the window.
    ~CSettingsMenu() override;

    CSettingsMenu(const CSettingsMenu&) = delete;
    CSettingsMenu& operator=(const CSettingsMenu&) = delete;

    // The window, every tab hidden but the current one, the controls from
    // the settings, the window in front.
    void Show() override;
    void Hide() override;
    bool IsShown() const override { return m_shown; }
    void UpdateVolumes() override;
    int32_t GetSelectedDifficulty() const override { return m_difficulty; }
    // "BackButton".
    virtual void Close() = 0;
    // "ApplyButton": the choices into the settings and "settings.txt" (see
    // above). Nothing it calls throws past it.
    void Apply();
    void ShowTab(const std::string& name);

    // The game tab's steps, wrapping over 0 to 4.
    void StepDifficulty(int32_t step);
    void StepAutosave(int32_t step);
    // The video tab's steps; the resolution's resets the rate to the mode's
    // first.
    void StepResolution(int32_t step);
    void StepRefreshRate(int32_t step);
    void StepMultiSampling(int32_t step);
    void OnGammaChanged();
    void OnTreesToggled();

    // Controls := settings, settings := controls.
    void RefreshControls();
    void StoreControls();

    // The next multisampling level from the level (0 off) by the step,
    // passing through off, among the supported entries of the table; 0
    // when none is supported.
    static int32_t NextMultiSampling(const CGraphicsSettings& device, int32_t level, int32_t step);
    // The menu's modes from the display's list: the same, or, for an empty
    // list, the one mode of the size at the rate (60 for none). A mode
    // without rates gets the rate.
    static std::vector<SMode> MakeModes(const CGraphicsSettings& device, int32_t width, int32_t height,
                                        int32_t rate);
    // The full-screen modes followed by each of them again in a window.
    static std::vector<SMode> AddWindowedModes(std::vector<SMode> modes);
    // Index + step wrapped over 0 .. count - 1 (0 for no entries).
    static int32_t Wrap(int32_t index, int32_t step, int32_t count);

    int32_t GetSelectedMode() const { return m_mode; }
    int32_t GetSelectedRate() const { return m_rate; }
    int32_t GetSelectedMultiSampling() const { return m_multiSampling; }
    int32_t GetSelectedAutosave() const { return m_autosave; }
    bool GetTreesFlag() const { return m_trees; }
    const std::vector<SMode>& GetModes() const { return m_modes; }
    CFixedWindow* GetWindow() const { return m_window; }
    CFixedWindow* GetCurrentTab() const { return m_currentTab; }
    // Whether the last Apply wrote the file; an Apply that did not leaves
    // the menu shown.
    bool LastApplyFailed() const { return m_applyFailed; }

protected:
    // The volumes back to those of the last refresh or apply.
    void RevertVolumes();
    CFixedWindow* GetTab(const char* name) const;

private:
    class CGammaListener final : public CValueListener
    {
    public:
        explicit CGammaListener(CSettingsMenu& menu) : m_menu(menu) {}
        void OnValueChanged(CValueControl&, int32_t) override { m_menu.OnGammaChanged(); }

    private:
        CSettingsMenu& m_menu;
    };
    class CTreesListener final : public CMultiCallbackBase
    {
    public:
        explicit CTreesListener(CSettingsMenu& menu) : m_menu(menu) {}
        void OnChecked() override { m_menu.OnTreesToggled(); }
        void OnUnchecked() override { m_menu.OnTreesToggled(); }

    private:
        CSettingsMenu& m_menu;
    };

    void Bind(CFixedWindow* window, const char* button, std::function<void()> handler);
    void UnbindAll();
    void ShowGameTexts();
    void ShowVideoTexts();
    void SetText(const char* tab, const char* name, const std::string& text);
    void SetButtonsEnabled(const char* tab, const char* decrease, const char* increase, bool enabled);
    // The mode and rate in use: the screen's size and window mode among the
    // modes and the stored rate among its rates, 0 for either when absent.
    std::pair<int32_t, int32_t> FindModeInUse() const;
    CScrollbar* Slider(const char* tab, const char* name) const;
    void ShowPopup(const char* title, const char* description);
    const CGraphicsSettings& GetDevice() const;

    CIdler& m_screen;
    CPopupOwner& m_popups;
    CGuiManager& m_gui;
    CFixedWindow* m_window = nullptr;
    CFixedWindow* m_currentTab = nullptr;
    bool m_shown = false;
    int32_t m_mode = 0;
    int32_t m_rate = 0;
    int32_t m_multiSampling = 0;
    bool m_trees = false;
    int32_t m_autosave = 0;
    int32_t m_difficulty = 2;
    bool m_applyFailed = false;
    // A negative master volume turned the sound off for the run.
    bool m_soundOff = false;
    std::vector<SMode> m_modes;
    CCheckbox* m_treesBox = nullptr;
    CScrollbar* m_gamma = nullptr;
    CScrollbar* m_master = nullptr;
    CScrollbar* m_effects = nullptr;
    CScrollbar* m_music = nullptr;
    CScrollbar* m_ambient = nullptr;
    CScrollbar* m_scrollSpeed = nullptr;
    CScrollbar* m_zoomSpeed = nullptr;
    // Ambient, master, effects, music.
    std::array<float, 4> m_savedVolumes{};
    std::vector<std::pair<CButton*, std::unique_ptr<CMemberCallback>>> m_callbacks;
    CGammaListener m_gammaListener{*this};
    CTreesListener m_treesListener{*this};
};

// Panel 2 of the front end.
class CFrontEndSettingsMenu final : public CSettingsMenu, public CFrontEndPanel
{
public:
    static constexpr const char* TEMPLATE = "menu_settings";

    explicit CFrontEndSettingsMenu(CFrontEnd& frontEnd);

    // The panel: show, hide and the frame's volumes.
    void Show() override { CSettingsMenu::Show(); }
    void Hide() override { CSettingsMenu::Hide(); }
    void Update() override { UpdateVolumes(); }
    // Hidden, the volumes put back, the main menu.
    void Close() override;

private:
    CFrontEnd& m_frontEnd;
};

// The running game's copy: the difficulty buttons are disabled whenever it
// shows.
class CInGameSettingsMenu final : public CSettingsMenu
{
public:
    static constexpr const char* TEMPLATE = "menu_settings_ingame";

    explicit CInGameSettingsMenu(CInGameIdler& screen);

    void Show() override;
    // The volumes put back, then the screen closes its menus (which opens
    // the game's menu again, this one having been shown).
    void Close() override;

private:
    CInGameIdler& m_game;
};
