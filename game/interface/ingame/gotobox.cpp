/*
 * Turns typed text or a clicked row into a jump of the screen to a province. Each text change
 * rebuilds the rows by a prefix match on lower-case names; the button, Enter and a row click all
 * end in Go, which picks the target, then empties and hides the box. m_chosen links the two paths:
 * it holds a province only while a row click is being handled and is -1 otherwise. Rows taken out
 * of the list wait in m_retired until Update, so Update has to run regularly or they pile up.
 */
#include "game/interface/ingame/gotobox.h"

#include "engine/gui/editfield.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/listbox.h"
#include "engine/gui/widget.h"
#include "engine/platform/log.h"
#include "engine/platform/strings.h"
#include "game/interface/idler.h"
#include "game/map/province.h"
#include "game/state/gamestate.h"

#include <cctype>
#include <climits>
#include <cstdlib>

namespace
{
std::string Lower(std::string text)
{
    MakeLower(text);
    return text;
}

// The number a text begins with, as the C library's text-to-integer
// conversion reads it (blanks, a sign, digits); 0 when it begins with none.
// Numbers beyond the 32-bit range stop at its ends.
int32_t LeadingNumber(const std::string& text)
{
    // "12abc" gives 12 and "abc" gives 0. Where long has 64 bits the checks below do the limiting;
    // where it has 32, strtol has already stopped at the same ends.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// An index without a province gives an empty name. That cannot begin with a typed text, so
// OnTextChanged passes over such an index.
std::string ProvinceName(const CGameState& game, int32_t index)
{
    const CProvince* province = game.GetProvince(index);
    return province != nullptr ? province->GetName() : std::string();
}
} // namespace

// --- CGoToEntry -------------------------------------------------------------

CGoToEntry::CGoToEntry(CGuiManager& gui, CGraphicalObject* parent, int32_t province, const std::string& name,
                       CMultiCallbackBase* listener)
    : CListEntry(gui, parent, TEMPLATE), m_gui(gui), m_province(province), m_name(name), m_listener(listener)
{
    CFixedWindow* window = GetWindow();
    m_checkbox = window != nullptr ? window->GetCheckbox(CHECKBOX) : nullptr;
    if (m_checkbox == nullptr)
        return;
    m_checkbox->SetText(name);
    m_checkbox->AddListener(m_listener);
}

CGoToEntry::~CGoToEntry()
{
    // The check box is reached through the row's window, so its pointer is used only while the
    // interface still holds that window.
    if (m_checkbox != nullptr && GetWindow() != nullptr && m_gui.Contains(GetWindow()))
        m_checkbox->RemoveListener(m_listener);
}

// --- CGoToBox ---------------------------------------------------------------

CGoToBox::CGoToBox(CGuiManager& gui, CIdler& screen) : m_gui(gui), m_screen(screen)
{
    m_window = gui.CreateWindow(WINDOW);
    if (m_window == nullptr) {
        ReportMissing("window");
        return;
    }
    m_window->Hide();
    m_goButton = m_window->GetButton(GO_BUTTON);
    m_cancelButton = m_window->GetButton(CANCEL_BUTTON);
    m_edit = m_window->GetEditBox(EDIT);
    m_list = m_window->GetListBox(LIST);
    // The lambdas capture this and the widgets are given the addresses of the callback members, so
    // the box must stay in place while they are registered; the destructor takes them out again.
    m_goCallback.onClick = [this] { OnGo(); };
    m_cancelCallback.onClick = [this] { Hide(); };
    m_editCallback.onNotify = [this] { OnTextChanged(); };
    m_editCallback.onTextChanged = [this] { OnTextChanged(); };
    m_editCallback.onReturn = [this] { OnGo(); };
    if (m_goButton != nullptr)
        m_goButton->AddListener(&m_goCallback);
    else
        ReportMissing(std::string("button ") + GO_BUTTON);
    if (m_cancelButton != nullptr)
        m_cancelButton->AddListener(&m_cancelCallback);
    else
        ReportMissing(std::string("button ") + CANCEL_BUTTON);
    if (m_edit != nullptr)
        m_edit->AddListener(&m_editCallback);
    else
        ReportMissing(std::string("edit box ") + EDIT);
    if (m_list == nullptr)
        ReportMissing(std::string("list box ") + LIST);
}

CGoToBox::~CGoToBox()
{
    const bool alive = m_window != nullptr && m_gui.Contains(m_window);
    // The list box holds plain pointers to the rows, so it has to let go of them before m_rows
    // deletes them. When the interface no longer holds the window, its widgets are not touched at
    // all and only the rows are freed.
    if (alive && m_list != nullptr)
        m_list->RemoveAllRows();
    m_rows.clear();
    m_retired.clear();
    if (!alive)
        return;
    if (m_goButton != nullptr)
        m_goButton->RemoveListener(&m_goCallback);
    if (m_cancelButton != nullptr)
        m_cancelButton->RemoveListener(&m_cancelCallback);
    if (m_edit != nullptr)
        m_edit->RemoveListener(&m_editCallback);
    m_window->Close();
}

void CGoToBox::ReportMissing(const std::string& what)
{
    // insert reports true only for a text not yet in the set, which limits each missing element to
    // one log line.
    if (m_reported.insert(what).second)
        TARN_LOG(LOG_ERROR) << "The go-to box \"" << WINDOW << "\" has no " << what << ".\n";
}

void CGoToBox::Open()
{
    if (m_window == nullptr)
        return;
    m_window->BringToFront();
    m_window->Show();
    if (m_edit != nullptr)
        m_gui.SetFocus(m_edit);
}

bool CGoToBox::IsShown() const
{
    return m_window != nullptr && m_window->IsShown();
}

// Hiding leaves the text, the rows and the button state alone, so after "cancel" the next Open
// shows them again; it is Go that empties the box.
void CGoToBox::Hide()
{
    if (m_window != nullptr)
        m_window->Hide();
}

void CGoToBox::Update()
{
    m_retired.clear();
}

std::string CGoToBox::GetLowerText() const
{
    return m_edit != nullptr ? Lower(m_edit->GetRawText()) : std::string();
}

void CGoToBox::ClearList()
{
    // A row's own click may have led here: the rows are deleted on the next
    // update, out of their callbacks.
    if (m_list != nullptr)
        m_list->RemoveAllRows();
    for (auto& row : m_rows) {
        // A retired row keeps its window until Update deletes it, so it is hidden for the time
        // between.
        row->Hide();
        m_retired.push_back(std::move(row));
    }
    m_rows.clear();
}

void CGoToBox::AddRow(int32_t province, const std::string& name)
{
    auto row = std::make_unique<CGoToEntry>(m_gui, nullptr, province, name, &m_rowListener);
    if (m_list != nullptr)
        m_list->AddRow(row.get());
    m_rows.push_back(std::move(row));
}

void CGoToBox::OnTextChanged()
{
    ClearList();
    const std::string text = GetLowerText();
    // Off by default on every change and switched on again below only by a whole-name match. Enter
    // does not depend on it: it calls OnGo directly and can go to a mere prefix match.
    if (m_goButton != nullptr)
        m_goButton->Disable();
    if (text.empty())
        return;
    const CGameState* game = GetGameState();
    // During a row click the list is narrowed to the clicked province, even if other names begin
    // with the same text. The test for empty text comes first, so emptying the edit box in Go adds
    // no row although m_chosen is still set.
    if (m_chosen >= 0) {
        AddRow(m_chosen, ProvinceName(*game, m_chosen));
        return;
    }
    // Indices count from 1, so province 0 is never listed. With provinces named "Parma" and
    // "Parmaland", typing "parm" lists both and leaves the button disabled; "parma" still lists
    // both but enables it, as one name now matches in full.
    for (int32_t index = 1; index < game->GetProvinceCount(); ++index) {
        const std::string name = ProvinceName(*game, index);
        const std::string lower = Lower(name);
        if (lower.compare(0, text.size(), text) != 0)
            continue;
        AddRow(index, name);
        if (lower == text && m_goButton != nullptr)
            m_goButton->Enable();
    }
}

void CGoToBox::OnGo()
{
    Go(false);
}

void CGoToBox::OnEntryChosen(CCheckbox* checkbox)
{
    const CGoToEntry* chosen = nullptr;
    for (const auto& row : m_rows)
        if (checkbox != nullptr && row->GetCheckbox() == checkbox) {
            chosen = row.get();
            break;
        }
    if (chosen == nullptr)
        return;
    const std::string name = chosen->GetProvinceName();
    // Set before the edit box gets the name, so that a change notice from SetText finds the choice
    // and lists that row alone. It also makes Go use the index, which keeps provinces of the same
    // name apart.
    m_chosen = chosen->GetProvince();
    if (m_edit != nullptr)
        m_edit->SetText(name);
    Go(true);
    // Back to "no choice"; otherwise the next typed text would list and go to this province again.
    m_chosen = -1;
}

void CGoToBox::Go(bool exact)
{
    if (m_chosen >= 0) {
        m_screen.GoToProvinceByIndex(m_chosen);
    } else {
        const std::string text = GetLowerText();
        // A leading number wins over names: "12abc" asks for province 12 without any name being
        // compared. "0" counts as no number and is looked up as a name.
        const int32_t number = LeadingNumber(text);
        if (number != 0) {
            // The screen takes only the numbers of provinces.
            m_screen.GoToProvinceByIndex(number);
        } else {
            const CGameState* game = GetGameState();
            for (int32_t index = 1; index < game->GetProvinceCount(); ++index) {
                const std::string lower = Lower(ProvinceName(*game, index));
                // The lowest index wins when several names match. An empty text is a prefix of
                // every name, so the inexact search stops at index 1.
                if (exact ? lower == text : lower.compare(0, text.size(), text) == 0) {
                    m_screen.GoToProvinceByIndex(index);
                    break;
                }
            }
        }
    }
    if (m_edit != nullptr) {
        m_edit->SetText("");
        m_edit->RefreshText();
    }
    Hide();
    // Clears the rows even if there is no edit box to report the emptied text. Within a row click
    // this retires the clicked row, whose callback is still running, rather than deleting it.
    ClearList();
}

std::vector<int32_t> CGoToBox::GetListedProvinces() const
{
    std::vector<int32_t> provinces;
    for (const auto& row : m_rows)
        provinces.push_back(row->GetProvince());
    return provinces;
}
