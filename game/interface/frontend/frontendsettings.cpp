/*
 * Runs the settings menu of the front end and of the running game: one window of tabs whose
 * controls work on a working copy of the settings. RefreshControls fills the controls from the
 * stored settings and the device, the step handlers change members and texts, and Apply writes the
 * members back through StoreControls and saves the file. Resolution, refresh rate and
 * multisampling are stored for the next start, while gamma reaches the device at once.
 * RevertVolumes puts back the volumes noted in m_savedVolumes, so StoreControls renews that note
 * before a variant's Close runs. The two variants differ in how they close and in whether the
 * difficulty can be changed.
 */
#include "game/interface/frontend/frontendsettings.h"

#include "engine/graphics/graphics.h"
#include "engine/graphics/graphicssettings.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/popupdialog.h"
#include "engine/gui/textbox.h"
#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "game/definitions/gamesettings.h"
#include "game/interface/frontend/frontend.h"
#include "game/interface/idler.h"
#include "game/interface/ingame/ingameidler.h"

#include <algorithm>
#include <exception>
#include <tuple>

namespace
{
// Names of the child windows that hold the tabs' controls; GetTab looks them up in the menu's
// window.
constexpr const char* GAME = "menu_settings_GAME";
constexpr const char* VIDEO = "menu_settings_VIDEO";
constexpr const char* AUDIO = "menu_settings_AUDIO";
constexpr const char* CONTROLS = "menu_settings_CONTROLS";
// A master volume below this turns the sound off for the run.
constexpr float SOUND_OFF_VOLUME = -0.01f;
// The gamma slider is stored as 0 to 100, and the device gets it divided by NEUTRAL_GAMMA: 50
// gives 1.0, 100 gives 2.0.
constexpr float GAMMA_MAX = 100.0f;
constexpr float NEUTRAL_GAMMA = 50.0f;

std::string Localised(const char* key)
{
    return GetText(TARN_SOURCE_LOCATION, key).GetString(GetSettings().GetTextFormat());
}
} // namespace

// Looks up the widgets, attaches the listeners and fills in the values. Without the template's
// window it logs and stops early, which is why the other methods test m_window or what GetTab
// answers before using it.
CSettingsMenu::CSettingsMenu(CIdler& screen, CPopupOwner& popups, const std::string& templateName)
    : m_screen(screen), m_popups(popups), m_gui(screen.GetGui())
{
    m_window = m_gui.CreateWindow(templateName);
    if (m_window == nullptr) {
        TARN_LOG(LOG_ERROR) << "The settings menu has no window " << templateName << ".\n";
        return;
    }
    // The handler runs at the click, when the object is complete, so it reaches the Close of the
    // variant and not one of this class.
    Bind(m_window, "BackButton", [this] { Close(); });
    Bind(m_window, "ApplyButton", [this] { Apply(); });
    // Buttons count from 1 and TABS from 0: "settings_tab_1" opens TABS[0]. The handler holds its
    // own copy of the name.
    for (size_t i = 0; i < std::size(TABS); ++i) {
        const std::string button = "settings_tab_" + std::to_string(i + 1);
        Bind(m_window, button.c_str(), [this, name = std::string(TABS[i])] { ShowTab(name); });
    }
    m_currentTab = GetTab(VIDEO);
    CFixedWindow* video = GetTab(VIDEO);
    Bind(video, "decrease_resolution_button", [this] { StepResolution(-1); });
    Bind(video, "increase_resolution_button", [this] { StepResolution(1); });
    Bind(video, "decrease_refreshrate_button", [this] { StepRefreshRate(-1); });
    Bind(video, "increase_refreshrate_button", [this] { StepRefreshRate(1); });
    Bind(video, "decrease_multisample_button", [this] { StepMultiSampling(-1); });
    Bind(video, "increase_multisample_button", [this] { StepMultiSampling(1); });
    CFixedWindow* game = GetTab(GAME);
    Bind(game, "decrease_autosave_button", [this] { StepAutosave(-1); });
    Bind(game, "increase_autosave_button", [this] { StepAutosave(1); });
    Bind(game, "decrease_difficulty_button", [this] { StepDifficulty(-1); });
    Bind(game, "increase_difficulty_button", [this] { StepDifficulty(1); });

    m_window->Show();
    m_window->HideWindows();
    if (m_currentTab != nullptr)
        m_currentTab->Show();

    const CGameSettings& settings = GetSettings();
    // Both numbers select a name and are stepped by Wrap, so a stored value outside the choices is
    // brought to the nearest valid one: -1 becomes 0.
    m_autosave = std::clamp(settings.GetAutosave(), 0, CHOICES - 1);
    m_difficulty = std::clamp(settings.GetDifficulty(), 0, CHOICES - 1);
    ShowGameTexts();

    if (video != nullptr) {
        // These listeners are members of the menu, so the destructor has to take them off before
        // they go.
        m_treesBox = video->GetCheckbox("trees_checkbox");
        if (m_treesBox != nullptr)
            m_treesBox->AddListener(&m_treesListener);
        m_gamma = video->GetScrollbar("gamma_slider");
        if (m_gamma != nullptr)
            m_gamma->AddListener(&m_gammaListener);
    }
    // A missing tab or slider gives null, and each later use tests for it: a template may leave a
    // slider out.
    m_master = Slider(AUDIO, "mastervolume_slider");
    m_effects = Slider(AUDIO, "effectvolume_slider");
    m_music = Slider(AUDIO, "musicvolume_slider");
    m_ambient = Slider(AUDIO, "ambient_slider");
    m_scrollSpeed = Slider(CONTROLS, "scrollspeed_slider");
    m_zoomSpeed = Slider(CONTROLS, "zoomspeed_slider");
    // Comes last because it writes into the widgets found above.
    RefreshControls();
}

// The GUI may have dropped widgets before the menu goes, so each pointer is checked with Contains
// before it is used. Listeners come off before the window closes.
CSettingsMenu::~CSettingsMenu()
{
    UnbindAll();
    if (m_window != nullptr && m_gui.Contains(m_window)) {
        if (m_treesBox != nullptr && m_gui.Contains(m_treesBox))
            m_treesBox->RemoveListener(&m_treesListener);
        if (m_gamma != nullptr && m_gui.Contains(m_gamma))
            m_gamma->RemoveListener(&m_gammaListener);
        m_window->Hide();
        m_window->Close();
    }
}

// Connects a button's click to the handler. A missing window or button is passed over silently, so
// a template without the button simply lacks that action.
void CSettingsMenu::Bind(CFixedWindow* window, const char* button, std::function<void()> handler)
{
    CButton* target = window != nullptr ? window->GetButton(button) : nullptr;
    if (target == nullptr)
        return;
    auto callback = std::make_unique<CMemberCallback>();
    callback->onClick = std::move(handler);
    // The button gets a plain pointer while m_callbacks owns the object. Moving the unique_ptr, or
    // growing the vector, leaves the callback at the same address.
    target->AddListener(callback.get());
    m_callbacks.emplace_back(target, std::move(callback));
}

void CSettingsMenu::UnbindAll()
{
    // Each callback must be off its button before clear() destroys it, or a later click would
    // reach a dead object.
    for (auto& [button, callback] : m_callbacks)
        if (m_gui.Contains(button))
            button->RemoveListener(callback.get());
    m_callbacks.clear();
}

CFixedWindow* CSettingsMenu::GetTab(const char* name) const
{
    return m_window != nullptr ? m_window->GetWindow(name) : nullptr;
}

CScrollbar* CSettingsMenu::Slider(const char* tab, const char* name) const
{
    CFixedWindow* window = GetTab(tab);
    return window != nullptr ? window->GetScrollbar(name) : nullptr;
}

// The settings of the graphics object in use: the modes and sample levels the display offers. The
// player's stored choice is a different thing, GetSettings().GetGraphicsSettings().
const CGraphicsSettings& CSettingsMenu::GetDevice() const
{
    return m_screen.GetGraphics().GetSettings();
}

// --- Showing ---------------------------------------------------------------------

void CSettingsMenu::Show()
{
    if (m_window == nullptr)
        return;
    m_window->Show();
    m_window->HideWindows();
    if (m_currentTab != nullptr)
        m_currentTab->Show();
    // Read again at each opening, so video steps left without Apply are dropped and the volumes to
    // go back to are noted afresh.
    RefreshControls();
    m_window->BringToFront();
    m_shown = true;
}

// m_currentTab is kept, so the next Show opens the same tab.
void CSettingsMenu::Hide()
{
    if (m_window != nullptr) {
        m_window->HideWindows();
        m_window->Hide();
    }
    m_shown = false;
}

void CSettingsMenu::ShowTab(const std::string& name)
{
    // Looked up before the current tab is hidden: an unknown name leaves the menu as it was
    // instead of without a tab.
    CFixedWindow* next = m_window != nullptr ? m_window->GetWindow(name) : nullptr;
    if (next == nullptr)
        return;
    if (m_currentTab != nullptr)
        m_currentTab->Hide();
    m_currentTab = next;
    m_currentTab->Show();
}

// --- The volumes -------------------------------------------------------------------

void CSettingsMenu::UpdateVolumes()
{
    // Sound turned off for the run stays off: the locked sliders hold no
    // volume of their own.
    if (m_soundOff)
        return;
    // Changes the settings in memory, not the file. A volume whose slider is missing keeps its
    // value.
    CGameSettings& settings = GetSettings();
    if (m_master != nullptr)
        settings.SetMasterVolume(m_master->GetValue());
    if (m_effects != nullptr)
        settings.SetSoundFxVolume(m_effects->GetValue());
    if (m_music != nullptr)
        settings.SetMusicVolume(m_music->GetValue());
    if (m_ambient != nullptr)
        settings.SetAmbientVolume(m_ambient->GetValue());
}

// The order is ambient, master, effects, music, and must match the two places that fill
// m_savedVolumes, RefreshControls and StoreControls; otherwise one volume would land in another.
void CSettingsMenu::RevertVolumes()
{
    CGameSettings& settings = GetSettings();
    settings.SetAmbientVolume(m_savedVolumes[0]);
    settings.SetMasterVolume(m_savedVolumes[1]);
    settings.SetSoundFxVolume(m_savedVolumes[2]);
    settings.SetMusicVolume(m_savedVolumes[3]);
}

// --- The game tab --------------------------------------------------------------------

int32_t CSettingsMenu::Wrap(int32_t index, int32_t step, int32_t count)
{
    // An empty list answers 0 instead of dividing by zero, which StepResolution relies on when
    // there are no modes.
    if (count <= 0)
        return 0;
    // In C++ the remainder takes the sign of the dividend, so a step back from the first entry
    // needs the correction: with a count of 4, (0 - 1) % 4 is -1 and becomes 3, while (3 + 1) % 4
    // is 0.
    const int32_t next = (index + step) % count;
    return next < 0 ? next + count : next;
}

void CSettingsMenu::StepDifficulty(int32_t step)
{
    // Changes the menu's own number; the setting follows in StoreControls when the player applies.
    m_difficulty = Wrap(m_difficulty, step, CHOICES);
    ShowGameTexts();
}

void CSettingsMenu::StepAutosave(int32_t step)
{
    m_autosave = Wrap(m_autosave, step, CHOICES);
    ShowGameTexts();
}

void CSettingsMenu::ShowGameTexts()
{
    SetText(GAME, "difficulty_value", Localised(GetDifficultyName(m_difficulty).c_str()));
    SetText(GAME, "autosave_value", Localised(GetAutosaveName(m_autosave).c_str()));
}

void CSettingsMenu::SetText(const char* tab, const char* name, const std::string& text)
{
    CFixedWindow* window = GetTab(tab);
    if (CTextBox* box = window != nullptr ? window->GetTextBox(name) : nullptr)
        box->SetText(text);
}

// Switches the two arrows of one value together; a button the tab lacks is skipped.
void CSettingsMenu::SetButtonsEnabled(const char* tab, const char* decrease, const char* increase, bool enabled)
{
    CFixedWindow* window = GetTab(tab);
    if (window == nullptr)
        return;
    for (const char* name : {decrease, increase})
        if (CButton* button = window->GetButton(name)) {
            if (enabled)
                button->Enable();
            else
                button->Disable();
        }
}

// --- The video tab -------------------------------------------------------------------

std::vector<CSettingsMenu::SMode> CSettingsMenu::MakeModes(const CGraphicsSettings& device, int32_t width,
                                                           int32_t height, int32_t rate)
{
    // Stands in wherever the display names no rate. A stored rate of 0 or less is replaced by the
    // default, so the text does not show "0 Hz".
    const int32_t fallbackRate = rate > 0 ? rate : CIdler::DEFAULT_REFRESH_RATE;
    std::vector<SMode> modes;
    for (const CGraphicsSettings::SModeEntry& entry : device.GetModes()) {
        SMode mode{entry.width, entry.height, entry.refreshRates};
        if (mode.rates.empty())
            mode.rates.push_back(fallbackRate);
        modes.push_back(std::move(mode));
    }
    // Keeps the list from being empty: a display without modes yields one entry, the current size
    // with the fallback rate. Together with the fill-in above, every mode has at least one rate,
    // and Apply indexes the rates on that ground.
    if (modes.empty())
        modes.push_back({width, height, {fallbackRate}});
    return modes;
}

// Appends a windowed twin for each full-screen mode, in the same order. With 3 modes, 0 to 2 are
// full screen, 3 to 5 windowed, and the twin of mode 1 is 4.
std::vector<CSettingsMenu::SMode> CSettingsMenu::AddWindowedModes(std::vector<SMode> modes)
{
    // Counted before the loop, which makes the vector longer; testing against the growing size
    // would not end.
    const size_t fullScreen = modes.size();
    for (size_t i = 0; i < fullScreen; ++i) {
        // A copy, not a reference: push_back may move the vector's storage.
        SMode windowed = modes[i];
        windowed.windowed = true;
        modes.push_back(std::move(windowed));
    }
    return modes;
}

// Answers indices into m_modes and into that mode's rates, so m_modes must be built first. Size
// and window kind come from the running device, the rate from the stored settings.
std::pair<int32_t, int32_t> CSettingsMenu::FindModeInUse() const
{
    const auto [width, height] = m_screen.GetGraphics().GetResolution();
    const bool windowed = !m_screen.GetGraphics().IsFullScreen();
    // A size not in the list: the first mode of the same kind, full screen
    // or window.
    int32_t mode = -1;
    for (size_t i = 0; i < m_modes.size() && mode == -1; ++i)
        if (m_modes[i].width == width && m_modes[i].height == height && m_modes[i].windowed == windowed)
            mode = static_cast<int32_t>(i);
    for (size_t i = 0; i < m_modes.size() && mode == -1; ++i)
        if (m_modes[i].windowed == windowed)
            mode = static_cast<int32_t>(i);
    // With no match at all the first mode is taken, so the index is not negative even for an empty
    // list.
    mode = std::max(mode, 0);
    int32_t rate = 0;
    if (!m_modes.empty()) {
        const std::vector<int32_t>& rates = m_modes[static_cast<size_t>(mode)].rates;
        const int32_t stored = GetSettings().GetGraphicsSettings().GetRefreshRate();
        const auto found = std::find(rates.begin(), rates.end(), stored);
        // A stored rate the mode does not offer falls back to its first one.
        rate = found != rates.end() ? static_cast<int32_t>(found - rates.begin()) : 0;
    }
    return {mode, rate};
}

void CSettingsMenu::StepResolution(int32_t step)
{
    m_mode = Wrap(m_mode, step, static_cast<int32_t>(m_modes.size()));
    // The old index belonged to the previous mode's rates, and the new mode may have fewer.
    m_rate = 0;
    ShowVideoTexts();
}

void CSettingsMenu::StepRefreshRate(int32_t step)
{
    if (m_modes.empty())
        return;
    m_rate = Wrap(m_rate, step, static_cast<int32_t>(m_modes[static_cast<size_t>(m_mode)].rates.size()));
    ShowVideoTexts();
}

// Steps through a ring made of the sample entries and "off", skipping unsupported levels, and
// answers the new level, 0 for off. With only positions 0 and 2 supported, stepping up from off
// wraps to 0, then reaches 2, then passes the rest and ends at off. Stepping down from off starts
// at the highest position and stops at 2.
int32_t CSettingsMenu::NextMultiSampling(const CGraphicsSettings& device, int32_t level, int32_t step)
{
    bool any = false;
    for (int32_t i = 0; i < CGraphicsSettings::MULTISAMPLE_ENTRIES; ++i)
        any = any || device.GetMultisampleEntry(i).supported;
    if (!any)
        return 0;
    // Level n sits at position n - 2, so level 4 is position 2; a level outside 2 to 16, such as
    // 0, counts as off.
    int32_t position = level >= 2 && level <= 16 ? level - 2 : MULTISAMPLE_OFF;
    // One full turn of the ring is enough to meet a supported entry or off, so the bound ends the
    // search without cutting it short.
    for (int32_t tries = 0; tries <= MULTISAMPLE_OFF + 1; ++tries) {
        position += step < 0 ? -1 : 1;
        if (position < 0 || position == MULTISAMPLE_OFF) {
            position = MULTISAMPLE_OFF;
            break;
        }
        if (position > MULTISAMPLE_OFF)
            position = 0;
        if (device.GetMultisampleEntry(position).supported)
            break;
    }
    return position == MULTISAMPLE_OFF ? 0 : device.GetMultisampleEntry(position).samples;
}

void CSettingsMenu::StepMultiSampling(int32_t step)
{
    m_multiSampling = NextMultiSampling(GetDevice(), m_multiSampling, step);
    ShowVideoTexts();
}

void CSettingsMenu::ShowVideoTexts()
{
    // Written before the test for modes, since the sample level does not depend on them.
    SetText(VIDEO, "multisample_value", std::to_string(m_multiSampling));
    if (m_modes.empty())
        return;
    const SMode& mode = m_modes[static_cast<size_t>(std::clamp(m_mode, 0, static_cast<int32_t>(m_modes.size()) - 1))];
    std::string size = std::to_string(mode.width) + "x" + std::to_string(mode.height);
    if (mode.windowed)
        size += " " + Localised("SETTINGS_WINDOWED");
    SetText(VIDEO, "resolution_value", size);
    if (!mode.rates.empty()) {
        const int32_t rate = mode.rates[static_cast<size_t>(
            std::clamp(m_rate, 0, static_cast<int32_t>(mode.rates.size()) - 1))];
        SetText(VIDEO, "refreshrate_value", std::to_string(rate) + " Hz");
    }
}

void CSettingsMenu::OnGammaChanged()
{
    if (m_gamma == nullptr)
        return;
    // Lets the player see the gamma while moving the slider: 75 gives the device 1.5. The stored
    // value changes in StoreControls.
    const float value = std::clamp(m_gamma->GetValue(), 0.0f, GAMMA_MAX);
    m_screen.GetGraphics().SetGamma(value / NEUTRAL_GAMMA);
}

void CSettingsMenu::OnTreesToggled()
{
    // Flips the menu's flag without asking the box, which works because RefreshControls sets both
    // from the same setting.
    m_trees = !m_trees;
}

// --- Controls and settings ---------------------------------------------------------------

void CSettingsMenu::RefreshControls()
{
    CGameSettings& settings = GetSettings();
    const CGraphicsSettings& graphics = settings.GetGraphicsSettings();
    const CGraphicsSettings& device = GetDevice();
    const auto [width, height] = m_screen.GetGraphics().GetResolution();
    m_modes = AddWindowedModes(MakeModes(device, width, height, graphics.GetRefreshRate()));
    // Needs the list built just above, because both numbers are positions in it.
    std::tie(m_mode, m_rate) = FindModeInUse();
    const int32_t stored = graphics.GetMultisampling();
    // A stored level of 1, or one the device does not support, shows as 0. Apply uses the same
    // rule, so leaving such a level untouched does not ask for a restart.
    m_multiSampling = stored > 1 && device.IsMultisampleSupported(stored) ? stored : 0;
    bool anyLevel = false;
    for (int32_t i = 0; i < CGraphicsSettings::MULTISAMPLE_ENTRIES; ++i)
        anyLevel = anyLevel || device.GetMultisampleEntry(i).supported;
    if (!anyLevel)
        SetButtonsEnabled(VIDEO, "decrease_multisample_button", "increase_multisample_button", false);
    // A display that offered no modes: only the one the screen has, full
    // screen or in a window.
    const bool choice = !device.GetModes().empty();
    SetButtonsEnabled(VIDEO, "decrease_refreshrate_button", "increase_refreshrate_button", choice);
    ShowVideoTexts();

    if (m_gamma != nullptr)
        m_gamma->SetValue(graphics.GetGamma());
    m_trees = settings.GetMapRenderingOptions().GetRenderTrees();
    if (m_treesBox != nullptr) {
        if (m_trees)
            m_treesBox->Check();
        else
            m_treesBox->Uncheck();
    }

    const std::pair<CScrollbar*, float> volumes[] = {
        {m_master, settings.GetMasterVolume()},
        {m_effects, settings.GetSoundFxVolume()},
        {m_music, settings.GetMusicVolume()},
        {m_ambient, settings.GetAmbientVolume()},
    };
    for (const auto& [slider, volume] : volumes)
        if (slider != nullptr)
            slider->SetValue(volume);
    // What RevertVolumes returns to when the menu closes without Apply.
    m_savedVolumes = {settings.GetAmbientVolume(), settings.GetMasterVolume(), settings.GetSoundFxVolume(),
                      settings.GetMusicVolume()};
    // A master volume of 0 is silent but not off, since it is not below -0.01; its sliders stay
    // usable. Only a negative value beyond that locks them.
    m_soundOff = settings.GetMasterVolume() < SOUND_OFF_VOLUME;
    if (m_soundOff)
        for (const auto& [slider, volume] : volumes)
            if (slider != nullptr)
                slider->Lock();

    if (m_scrollSpeed != nullptr)
        m_scrollSpeed->SetValue(settings.GetScrollSpeed());
    if (m_zoomSpeed != nullptr)
        m_zoomSpeed->SetValue(settings.GetZoomSpeed());
}

// Moves the controls' values into the settings in memory; Apply writes the file afterwards.
// Resolution, rate and sample level are left to Apply, which has to compare them first.
void CSettingsMenu::StoreControls()
{
    CGameSettings& settings = GetSettings();
    settings.GetMapRenderingOptions().SetRenderTrees(m_trees);
    settings.SetDifficulty(m_difficulty);
    settings.SetAutosave(m_autosave);
    if (m_gamma != nullptr) {
        const float gamma = std::clamp(m_gamma->GetValue(), 0.0f, GAMMA_MAX);
        settings.GetGraphicsSettings().SetGamma(gamma);
        m_screen.GetGraphics().SetGamma(gamma / NEUTRAL_GAMMA);
    }
    UpdateVolumes();
    // Noted again after UpdateVolumes, because both variants' Close calls RevertVolumes: with the
    // old note, closing after Apply would undo the volumes just applied.
    m_savedVolumes = {settings.GetAmbientVolume(), settings.GetMasterVolume(), settings.GetSoundFxVolume(),
                      settings.GetMusicVolume()};
    if (m_scrollSpeed != nullptr)
        settings.SetScrollSpeed(m_scrollSpeed->GetValue());
    if (m_zoomSpeed != nullptr)
        settings.SetZoomSpeed(m_zoomSpeed->GetValue());
}

// --- Apply ------------------------------------------------------------------------------

void CSettingsMenu::Apply()
{
    bool restart = false;
    m_applyFailed = false;
    try {
        StoreControls();
        CGameSettings& settings = GetSettings();
        CGraphicsSettings& graphics = settings.GetGraphicsSettings();
        // Must run before the new refresh rate is stored: it reads the stored rate, and afterwards
        // a changed rate would compare as unchanged.
        const auto [currentMode, currentRate] = FindModeInUse();
        const int32_t stored = graphics.GetMultisampling();
        const int32_t storedLevel = stored > 1 && GetDevice().IsMultisampleSupported(stored) ? stored : 0;
        // Compared with the level as the menu showed it, not the raw stored one: stored 8 on a
        // device without it counts as 0, so a choice of 0 changes nothing.
        if (m_multiSampling != storedLevel) {
            graphics.SetMultisampling(m_multiSampling);
            restart = true;
        }
        if ((m_rate != currentRate || m_mode != currentMode) && !m_modes.empty()) {
            restart = true;
            const SMode& mode =
                m_modes[static_cast<size_t>(std::clamp(m_mode, 0, static_cast<int32_t>(m_modes.size()) - 1))];
            // Stored only; the running device keeps its mode, hence the restart notice below.
            graphics.SetSize({mode.width, mode.height});
            graphics.SetFullScreen(!mode.windowed);
            graphics.SetRefreshRate(mode.rates[static_cast<size_t>(
                std::clamp(m_rate, 0, static_cast<int32_t>(mode.rates.size()) - 1))]);
        }
        // Inside the try, so that a failed write is logged and told to the player instead of
        // leaving the click handler as an exception.
        settings.SaveToFile();
    } catch (const std::exception& error) {
        TARN_LOG(LOG_ERROR) << "The settings were not saved: " << error.what() << "\n";
        m_applyFailed = true;
    } catch (...) {
        TARN_LOG(LOG_ERROR) << "The settings were not saved.\n";
        m_applyFailed = true;
    }
    // The menu stays open after a failure, so the player can try again or go back.
    if (m_applyFailed) {
        ShowPopup("SM_ALERT", "SM_WP");
        return;
    }
    if (restart) {
        // The popup is handed to the screen, so it does not depend on the menu that closes right
        // after.
        ShowPopup("RESTART_REQ", "RESTART_REQ_DESC");
        RefreshControls();
        Close();
        return;
    }
    Close();
    RefreshControls();
    Close();
}

// Takes localisation keys, not finished texts. The dialog is filled in before the move, after
// which the screen owns it and the local pointer is null.
void CSettingsMenu::ShowPopup(const char* title, const char* description)
{
    auto popup = std::make_unique<CPopupDialog>(m_popups, "DefaultInfoDialog");
    popup->SetTitle(Localised(title));
    popup->SetDescription(Localised(description));
    popup->BringToFront();
    m_screen.AddPopup(std::move(popup));
}

// --- The variants -------------------------------------------------------------------------

CFrontEndSettingsMenu::CFrontEndSettingsMenu(CFrontEnd& frontEnd)
    : CSettingsMenu(frontEnd, frontEnd, TEMPLATE), m_frontEnd(frontEnd)
{
}

// Also the end of a successful Apply; the volumes then go back to the note StoreControls has just
// renewed, so they stay as applied.
void CFrontEndSettingsMenu::Close()
{
    CSettingsMenu::Hide();
    RevertVolumes();
    m_frontEnd.ShowPanel(CFrontEnd::PANEL_MAIN_MENU);
}

// The game screen serves twice, as the screen that holds the popups and as their owner.
CInGameSettingsMenu::CInGameSettingsMenu(CInGameIdler& screen)
    : CSettingsMenu(screen, screen, TEMPLATE), m_game(screen)
{
}

// The difficulty cannot be stepped during a game. The arrows are disabled after the base has shown
// the tabs, at each opening; the autosave arrows stay usable.
void CInGameSettingsMenu::Show()
{
    CSettingsMenu::Show();
    CFixedWindow* game = GetTab(GAME);
    if (game == nullptr)
        return;
    for (const char* name : {"decrease_difficulty_button", "increase_difficulty_button"})
        if (CButton* button = game->GetButton(name))
            button->Disable();
}

void CInGameSettingsMenu::Close()
{
    // Done while the menu still has control; the rest of the closing is left to the game screen.
    RevertVolumes();
    m_game.CloseMenu();
}
