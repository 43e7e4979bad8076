/*
 * Scrolls a list of text lines through a fixed set of text boxes under a window with a back
 * button. Enter reads the file, gives the first lines to the slots and builds the window; Update
 * turns the clock's time into a step for Scroll, which moves the slots and refills those that left
 * the band through Fill and Place. The boxes and the window are plain pointers into the interface
 * manager, so they are checked with Contains before they are closed. Hide must run before Release,
 * as it finds the button through the window that Release forgets.
 */
#include "game/interface/frontend/creditswindow.h"

#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/guitype.h"
#include "engine/gui/textbox.h"
#include "engine/platform/clock.h"
#include "engine/platform/path.h"
#include "game/interface/frontend/frontend.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

namespace
{
constexpr char BOLD_MARK = '\xA7';
constexpr const char* TEXT_TYPE = "CreditsText";
constexpr const char* BOLD_TYPE = "CreditsTextBold";
constexpr const char* WINDOW_TYPE = "CreditsWindow";
} // namespace

CCreditsWindow::CCreditsWindow(CFrontEnd& frontEnd, CGuiManager& gui) : m_frontEnd(frontEnd), m_gui(gui)
{
    m_backCallback.onClick = [this] { OnBack(); };
}

CCreditsWindow::~CCreditsWindow()
{
    Hide();
    Release();
}

std::vector<CCreditsWindow::SLine> CCreditsWindow::ReadLines(const std::string& content)
{
    std::vector<SLine> lines;
    std::istringstream in(content);
    std::string line;
    bool more = true;
    while (more) {
        more = static_cast<bool>(std::getline(in, line));
        // Text after the last break was added on the round before, so this ends the loop. After a
        // final break the empty last piece is still added: "a\n" gives "a" and an empty line, and
        // an empty file gives one empty line.
        if (!more && !content.empty() && content.back() != '\n')
            break;
        // The file is opened in binary, so a break of two bytes leaves its carriage return on the
        // line.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        SLine entry;
        entry.bold = !line.empty() && line.front() == BOLD_MARK;
        entry.text = entry.bold ? line.substr(1) : line;
        if (entry.text.size() > MAX_LINE_BYTES)
            entry.text.resize(MAX_LINE_BYTES);
        lines.push_back(std::move(entry));
        if (!more)
            break;
        line.clear();
    }
    return lines;
}

void CCreditsWindow::Release()
{
    for (CTextBox*& element : m_elements) {
        if (element != nullptr && m_gui.Contains(element)) {
            element->Hide();
            element->Close();
        }
        element = nullptr;
    }
    if (m_window != nullptr && m_gui.Contains(m_window)) {
        m_window->Hide();
        m_window->Close();
    }
    m_window = nullptr;
}

void CCreditsWindow::Enter()
{
    // Every opening starts anew: the last opening's boxes and window go.
    Hide();
    Release();
    m_clock = m_gui.CreateClock();
    m_clock->Start();
    // The first Update measures from here, so the time spent before the opening does not move the
    // lines.
    m_lastTime = m_clock->GetTime();

    std::ifstream file(ToSystemPath(FILE_NAME), std::ios::binary);
    m_lines.clear();
    m_nextLine = 0;
    if (file) {
        const std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        m_lines = ReadLines(content);
    }
    if (!m_lines.empty()) {
        // The first slot starts at 190, 40 below the band, so its line shows after two seconds;
        // the last of the 35 starts at 870.
        float y = static_cast<float>(BOTTOM + 40);
        for (size_t slot = 0; slot < m_elements.size(); ++slot) {
            m_x[slot] = START_X;
            m_y[slot] = y;
            y += static_cast<float>(LINE_HEIGHT);
            // The counter runs on past a short file: ten lines leave it at 35, and Scroll then
            // refills nothing.
            Fill(slot, m_nextLine++);
        }
    }
    // Built without a readable file too, so the way back to the menu is there.
    m_window = m_gui.CreateWindow(WINDOW_TYPE);
    if (m_window != nullptr) {
        if (CButton* back = m_window->GetButton("back_button"))
            back->AddListener(&m_backCallback);
        m_window->Show();
        // The lines over the window's background.
        for (CTextBox* element : m_elements)
            if (element != nullptr)
                element->BringVisualToTop();
    }
}

void CCreditsWindow::Fill(size_t slot, int32_t line)
{
    CTextBox*& element = m_elements[slot];
    if (element != nullptr && m_gui.Contains(element)) {
        element->Hide();
        element->Close();
    }
    element = nullptr;
    const bool exists = line >= 0 && line < static_cast<int32_t>(m_lines.size());
    const SLine* text = exists ? &m_lines[static_cast<size_t>(line)] : nullptr;
    // The box type carries the bold face, so each line gets a new box instead of a new text in the
    // old one.
    element = m_gui.CreateTextBox(text != nullptr && text->bold ? BOLD_TYPE : TEXT_TYPE);
    if (element == nullptr)
        return;
    // Hidden until it enters the band; past the last line it has no text.
    element->Hide();
    if (text != nullptr)
        element->SetText(text->text);
    Place(slot);
}

void CCreditsWindow::Place(size_t slot)
{
    if (m_elements[slot] == nullptr)
        return;
    const auto [width, height] = m_gui.GetResolution();
    // Slot positions count from the middle of the screen: x -190 on a width of 800 gives 210.
    const auto x = static_cast<int32_t>(m_x[slot]) + width / 2;
    const auto y = static_cast<int32_t>(m_y[slot]) + height / 2;
    m_elements[slot]->SetPosition(PackPoint(x, y));
}

void CCreditsWindow::Update()
{
    if (m_lines.empty() || m_clock == nullptr)
        return;
    const double now = m_clock->GetTime();
    const auto step = static_cast<float>(now - m_lastTime);
    m_lastTime = now;
    Scroll(step);
}

void CCreditsWindow::Scroll(float seconds)
{
    if (m_lines.empty())
        return;
    const int32_t count = static_cast<int32_t>(m_lines.size());
    for (size_t slot = 0; slot < m_elements.size(); ++slot) {
        float& y = m_y[slot];
        y -= SPEED * seconds;
        Place(slot);
        CTextBox* element = m_elements[slot];
        // Only a slot with a line ever shows.
        const bool hasLine = element != nullptr && !element->GetText().empty();
        if (y < static_cast<float>(TOP)) {
            if (element != nullptr)
                element->Hide();
        } else if (y < static_cast<float>(BOTTOM) && hasLine) {
            element->Show();
        }
        if (y < static_cast<float>(TOP) && m_nextLine < count) {
            // One length of the whole pool, 700, keeps the spacing of 20: a slot at -137 goes to
            // 563, just below the slot at 543.
            y += static_cast<float>(ELEMENTS * LINE_HEIGHT);
            Fill(slot, m_nextLine++);
            if (m_elements[slot] != nullptr)
                m_elements[slot]->BringVisualToTop();
        } else if (m_nextLine >= count && y < static_cast<float>(PARK)) {
            y = static_cast<float>(PARK);
            Place(slot);
        }
    }
}

void CCreditsWindow::OnBack()
{
    if (m_window != nullptr)
        m_window->Hide();
    for (CTextBox* element : m_elements)
        if (element != nullptr)
            element->Hide();
    m_frontEnd.ShowPanel(CFrontEnd::PANEL_MAIN_MENU);
}

void CCreditsWindow::Hide()
{
    // BuildPanels calls this before the first opening, when there is no window yet.
    if (m_window == nullptr || !m_gui.Contains(m_window))
        return;
    if (CButton* back = m_window->GetButton("back_button"))
        back->RemoveListener(&m_backCallback);
}
