// The credits (panel 7 of the front end): the lines of
// "interface\credits.txt" scroll upward at 20 units a second through a band
// of the screen, from 150 below its middle to 136 above it, on a pool of 35
// text boxes that take the following lines as they leave the band at the
// top; "back_button" of "CreditsWindow" returns to the main menu.
//
// A line that begins with the byte 0xA7 is shown without it in the bold
// type ("CreditsTextBold"), any other line in "CreditsText"; an empty line
// keeps its place. Lines are read whole and cut to 126 bytes for display.
// Each opening reads the file anew and starts from its first line, with a
// new window and new boxes; the boxes past a short file's last line stay
// empty and hidden. Once every line has been shown the boxes come to rest
// out of sight above the band.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/callback.h"
#include "game/interface/frontend/frontendpanel.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CClock;
class CFixedWindow;
class CFrontEnd;
class CGuiManager;
class CTextBox;

class CCreditsWindow final : public CFrontEndPanel
{
public:
    static constexpr const char* FILE_NAME = "interface\\credits.txt";
    static constexpr int32_t ELEMENTS = 35;
    static constexpr int32_t LINE_HEIGHT = 20;
    static constexpr size_t MAX_LINE_BYTES = 126;
    static constexpr float SPEED = 20.0f;
    static constexpr int32_t TOP = -136;
    static constexpr int32_t BOTTOM = 150;
    static constexpr float START_X = -190.0f;
    // Where a box rests once no line is left.
    static constexpr int32_t PARK = TOP - 100;

    struct SLine
    {
        std::string text;
        bool bold = false;
    };

    CCreditsWindow(CFrontEnd& frontEnd, CGuiManager& gui);
    // Closes the boxes and the window.
    ~CCreditsWindow() override;

    // The file read anew, the boxes filled from its first line, the window
    // built and shown.
    void Enter() override;
    void Show() override {}
    // The back button's listener off the button.
    void Hide() override;
    // The frame's scroll by the clock's step.
    void Update() override;
    // "back_button": the window and the boxes hidden, the main menu.
    void OnBack();

    // Moves every box up by the step's distance, hides and refills it as it
    // leaves the band.
    void Scroll(float seconds);

    // The file's lines: one per line break, the last piece too.
    static std::vector<SLine> ReadLines(const std::string& content);

    const std::vector<SLine>& GetLines() const { return m_lines; }
    int32_t GetNextLine() const { return m_nextLine; }
    CTextBox* GetElement(int32_t index) const { return m_elements[static_cast<size_t>(index)]; }
    float GetElementY(int32_t index) const { return m_y[static_cast<size_t>(index)]; }
    CFixedWindow* GetWindow() const { return m_window; }

private:
    void Release();
    // The box of slot i for line `line` (or an empty hidden one past the
    // last line), placed at the slot's position.
    void Fill(size_t slot, int32_t line);
    void Place(size_t slot);

    CFrontEnd& m_frontEnd;
    CGuiManager& m_gui;
    CMemberCallback m_backCallback;
    std::unique_ptr<CClock> m_clock;
    double m_lastTime = 0.0;
    std::vector<SLine> m_lines;
    int32_t m_nextLine = 0;
    std::array<CTextBox*, ELEMENTS> m_elements{};
    std::array<float, ELEMENTS> m_x{};
    std::array<float, ELEMENTS> m_y{};
    CFixedWindow* m_window = nullptr;
};
