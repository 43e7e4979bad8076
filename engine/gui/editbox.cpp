/*
 * Keeps the edited text as one plain string and works out everything else from it: display lines
 * are not stored but cut afresh by SplitLines in each call that needs them. The cursor and the
 * selection anchor are (column, line) pairs on those lines, so most edits turn them into text
 * indices with GetIndex, change the string, then turn the index back with PositionOfIndex, since
 * the wrapping may have shifted. InsertText is the way in for typed, pasted and set text; it
 * recounts the lines, trims to the height and tells the listeners, in that order. HandleKey turns
 * key events into calls of the other methods.
 */
#include "engine/gui/editbox.h"

#include "engine/graphics/bitmapfont.h"
#include "engine/graphics/font.h"
#include "engine/gui/callback.h"
#include "engine/gui/guitype.h"
#include "engine/platform/guievent.h"

#include <algorithm>
#include <limits>

namespace {

// Parts words for the word moves. A tab or a comma inside a line counts as part of the word.
bool IsWordSeparator(char c)
{
    return c == ' ' || c == '!';
}

// Before the first character of a line a line feed and a tab part words too.
bool IsSeparatorBeforeLine(char c)
{
    return IsWordSeparator(c) || c == '\n' || c == '\t';
}

// Saturates instead of wrapping round: 70000 becomes 65535, where a bare cast would give 4464 and
// place the cursor on an unrelated line.
uint16_t ToUint16(size_t value)
{
    return static_cast<uint16_t>(std::min<size_t>(value, std::numeric_limits<uint16_t>::max()));
}

// An end beyond the last line is harmless, as the loop also stops at the number of lines.
std::string Join(const std::vector<CEditBox::SLine>& lines, size_t first, size_t end)
{
    std::string joined;
    for (size_t i = first; i < end && i < lines.size(); ++i)
        joined += lines[i].text;
    return joined;
}

} // namespace

CEditBox::CEditBox(std::string* clipboard, CFont* font) : m_clipboard(clipboard), m_font(font) {}

CEditBox::~CEditBox() = default;

void CEditBox::AddListener(CEditCallbackBase* listener)
{
    // A null listener is ignored; one added twice is stored twice and told twice.
    if (listener != nullptr)
        m_listeners.push_back(listener);
}

void CEditBox::RemoveListener(CEditCallbackBase* listener)
{
    // Takes out the first entry only, so a listener that was added twice stays registered once.
    const auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (it != m_listeners.end())
        m_listeners.erase(it);
}

// Each listener of the list as it was, unless it was removed meanwhile.
void CEditBox::NotifyTextChanged()
{
    // The loop runs over a copy because a callback may add or remove listeners, which would
    // invalidate iterators of the member list. One added during the round is first told in the
    // next.
    const std::vector<CEditCallbackBase*> listeners = m_listeners;
    for (CEditCallbackBase* listener : listeners)
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
            listener->OnTextChanged();
}

void CEditBox::NotifyReturn()
{
    // Copied for the same reason as in NotifyTextChanged.
    const std::vector<CEditCallbackBase*> listeners = m_listeners;
    for (CEditCallbackBase* listener : listeners)
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
            listener->OnReturn();
}

// Layout ----------------------------------------------------------------------

int32_t CEditBox::Width(const std::string& text) const
{
    return m_font != nullptr ? m_font->GetTextWidth(text) : 0;
}

int32_t CEditBox::GetLineHeight() const
{
    if (m_font == nullptr)
        return 0;
    // A bitmap font reports no text height; its glyph file's line height
    // is the one its lines are drawn at.
    if (const CBitmapFont* bitmap = dynamic_cast<const CBitmapFont*>(m_font))
        return bitmap->GetLineHeight();
    // Other fonts have their font size stand in for the line height.
    return m_font->GetFontSize();
}

// While the rest is too wide: a first hard line that fits is taken whole;
// else the line is wrapped at the last space before the fit count (the
// characters that reach the width less the margin), or, when the first word
// alone is too wide, cut after the fit count with an added break. Every
// line taken holds at least one character, so the loop ends.
std::vector<CEditBox::SLine> CEditBox::SplitLines(const std::string& text) const
{
    std::vector<SLine> lines;
    std::string rest = text;
    // One character width is kept free at the right: a line fits when its width plus this margin
    // is at most the maximum width.
    const int32_t margin = m_font != nullptr ? m_font->GetCharWidth() : 0;
    const int32_t width = m_maxWidth;
    if (!m_singleLine) {
        // Example with 10 pixels a character and a maximum width of 100: "one two three" needs 130
        // + 10, so it is wrapped. The fit count is 9, the last space before it is at 7, and the
        // lines are "one two\n" and "three".
        while (Width(rest) + margin > width) {
            const size_t feed = rest.find('\n');
            // Without a line feed, feed is npos and the hard line is the whole rest.
            const std::string hardLine = rest.substr(0, feed);
            // The test for an empty hard line matters when the margin alone exceeds the width: the
            // cut below would otherwise take the line feed itself as the character to keep.
            if (feed != std::string::npos && (hardLine.empty() || Width(hardLine) + margin <= width)) {
                lines.push_back({rest.substr(0, feed + 1), false});
                rest.erase(0, feed + 1);
                continue;
            }
            const size_t space = rest.find(' ');
            const bool tooWide = space == std::string::npos || Width(rest.substr(0, space)) + margin > width;
            size_t fit = 0;
            // Stops at the first prefix that reaches the width less the margin: 9 characters for
            // 10-pixel characters, a width of 100 and a margin of 10.
            while (fit < hardLine.size() && Width(rest.substr(0, fit)) < width - margin)
                ++fit;
            // At least 1, so that even a box of width 0 takes a character each round and the loop
            // ends; at most the hard line, so that a cut does not run past a typed line feed.
            fit = std::clamp<size_t>(fit, 1, std::max<size_t>(hardLine.size(), 1));
            if (tooWide) {
                // No character of the text is replaced here: "abcdefghijkl" with a fit count of 9
                // gives "abcdefghi\n" and leaves "jkl". The true flag tells the index arithmetic
                // not to count this break.
                lines.push_back({rest.substr(0, fit) + "\n", true});
                rest.erase(0, fit);
                continue;
            }
            size_t at = rest.rfind(' ', fit - 1);
            // A first word that fits to the pixel leaves no space before the
            // fit count: the line ends at that word.
            if (at == std::string::npos)
                at = space;
            std::string line = rest.substr(0, at + 1);
            // The break takes the place of the space, so the line is as long as the stretch of
            // text it covers and the flag stays false.
            line.back() = '\n';
            lines.push_back({std::move(line), false});
            rest.erase(0, at + 1);
        }
    }
    // What is left fits the width, or the box is single-line; typed line feeds still end lines.
    for (size_t feed = rest.find('\n'); feed != std::string::npos; feed = rest.find('\n')) {
        lines.push_back({rest.substr(0, feed + 1), false});
        rest.erase(0, feed + 1);
    }
    // Pushed even when empty, so the result has at least one line and "abc\n" gives "abc\n" and
    // "". Callers rely on this when they take size() - 1 or back().
    lines.push_back({std::move(rest), false});
    return lines;
}

std::string CEditBox::GetText() const
{
    const std::vector<SLine> lines = SplitLines(m_text);
    return Join(lines, 0, lines.size());
}

std::string CEditBox::GetLastLines(int32_t count) const
{
    const std::vector<SLine> lines = SplitLines(m_text);
    // A negative count is taken as 0 and gives an empty string; cast directly, it would become a
    // huge number and return every line.
    const size_t wanted = static_cast<size_t>(std::max(count, 0));
    return Join(lines, lines.size() - std::min(wanted, lines.size()), lines.size());
}

std::string CEditBox::GetLines(int32_t first, int32_t end) const
{
    const std::vector<SLine> lines = SplitLines(m_text);
    const size_t from = static_cast<size_t>(std::max(first, 0));
    const size_t to = std::min(static_cast<size_t>(std::max(end, 0)), lines.size());
    // Also covers a first line beyond the last one and a reversed range, both of which give an
    // empty string.
    return from < to ? Join(lines, from, to) : std::string();
}

int32_t CEditBox::LineLength(const std::vector<SLine>& lines, int32_t line)
{
    if (line < 0 || static_cast<size_t>(line) >= lines.size())
        return 0;
    const size_t size = lines[static_cast<size_t>(line)].text.size();
    // The last line has no break to leave out; any other ends with "\n" and so has a size of at
    // least 1.
    const bool last = static_cast<size_t>(line) + 1 == lines.size();
    return static_cast<int32_t>(last ? size : size - 1);
}

// The column may stand after a break that stands for a character (the index
// of the next line's start), never after an added one.
size_t CEditBox::GetIndex(const std::vector<SLine>& lines, SPosition position) const
{
    if (position.line >= lines.size())
        return 0;
    size_t index = 0;
    // Adds up the text characters of the lines above, leaving out added breaks. With the lines
    // "abcdefghi\n" (added break) and "jkl", position (2, 1) is 9 + 2 = 11, and (9, 0) and (0, 1)
    // both give index 9.
    for (size_t i = 0; i < position.line; ++i)
        index += lines[i].text.size() - (lines[i].addedBreak ? 1 : 0);
    const SLine& line = lines[position.line];
    const size_t columns = line.text.size() - (line.addedBreak ? 1 : 0);
    return std::min(index + std::min<size_t>(position.column, columns), m_text.size());
}

// On the display lines of the whole text: an index right after a break
// stands at the start of the next line.
CEditBox::SPosition CEditBox::PositionOfIndex(size_t index) const
{
    const std::vector<SLine> lines = SplitLines(m_text);
    size_t remaining = std::min(index, m_text.size());
    for (size_t line = 0; line + 1 < lines.size(); ++line) {
        const size_t characters = lines[line].text.size() - (lines[line].addedBreak ? 1 : 0);
        if (remaining < characters)
            return {ToUint16(remaining), ToUint16(line)};
        remaining -= characters;
    }
    return {ToUint16(std::min(remaining, lines.back().text.size())), ToUint16(lines.size() - 1)};
}

bool CEditBox::IsAtTextEnd() const
{
    return GetCursorIndex() >= m_text.size();
}

char CEditBox::GetCharAt(SPosition position) const
{
    const std::vector<SLine> lines = SplitLines(m_text);
    if (position.line >= lines.size())
        return 0;
    // Read from the text and not from the display line, so the place where a line was wrapped
    // gives the space and not "\n". A column past the end of a line is clamped by GetIndex.
    const size_t index = GetIndex(lines, position);
    return index < m_text.size() ? m_text[index] : 0;
}

std::string CEditBox::GetCursorLineText() const
{
    const std::vector<SLine> lines = SplitLines(m_text);
    // The cursor may stand on a line that is gone, for instance after the box was made wider, so
    // the line is clamped before it is used.
    const size_t line = std::min<size_t>(m_cursor.line, lines.size() - 1);
    return lines[line].text.substr(0, static_cast<size_t>(LineLength(lines, static_cast<int32_t>(line))));
}

int32_t CEditBox::GetCursorLineLength() const
{
    return LineLength(SplitLines(m_text), m_cursor.line);
}

// Editing -----------------------------------------------------------------------

void CEditBox::SetText(const std::string& text)
{
    // The cursor and the selection are reset along with the text, because InsertText works out its
    // place from the cursor.
    m_text.clear();
    m_cursor = {};
    ClearSelection();
    InsertText(text);
}

// At the cursor; what would take the text beyond the maximum characters is
// cut off (a paste too), and the cursor goes after what was inserted. A
// refused character inserted alone does nothing at all.
void CEditBox::InsertText(const std::string& text)
{
    // Only a lone character is checked; the same character within a longer text is inserted.
    if (text.size() == 1 && std::find(m_refused.begin(), m_refused.end(), text[0]) != m_refused.end())
        return;
    const size_t limit = static_cast<size_t>(std::max(m_maxCharacters, 0));
    // Room is 0 when the text is already at or over the limit, where a plain subtraction would
    // wrap round. With a limit of 10 and 8 characters present, inserting "abcd" adds "ab".
    const size_t room = m_text.size() < limit ? limit - m_text.size() : 0;
    const std::string inserted = text.substr(0, room);
    if (!inserted.empty()) {
        const size_t index = IsAtTextEnd() ? m_text.size() : GetCursorIndex();
        m_text.insert(index, inserted);
        // The cursor is placed by text index because the insertion may have moved words to other
        // display lines.
        m_cursor = PositionOfIndex(index + inserted.size());
        if (m_singleLine)
            m_cursor.line = 0;
        m_preferredColumn = m_cursor.column;
    }
    ClearSelection();
    // TrimToHeight reads this count, so it must be fresh; the listeners come last so that they see
    // the trimmed text. All this happens even when nothing was inserted.
    m_lineCount = ToUint16(SplitLines(m_text).size());
    TrimToHeight();
    NotifyTextChanged();
}

// Lines fit while the height holds at least the line count less one line
// heights; a font without a line height trims nothing.
void CEditBox::TrimToHeight()
{
    const int32_t lineHeight = GetLineHeight();
    // A maximum height of 0 means no limit, just as the unlimited flag does.
    if (m_unlimitedHeight || m_maxHeight == 0 || lineHeight <= 0)
        return;
    // With a height of 64 and a line height of 20 this is 3.2: four lines stay, as 3 is not above
    // 3.2, while a fifth is trimmed away.
    const double fits = static_cast<double>(m_maxHeight) / static_cast<double>(lineHeight);
    while (fits < static_cast<double>(m_lineCount) - 1.0) {
        // Right after an insertion the character before the cursor is the last one inserted. At
        // index 0 there is nothing left to remove before the cursor, so the loop gives up even if
        // the lines still do not fit.
        const size_t index = GetCursorIndex();
        if (index == 0)
            break;
        m_text.erase(index - 1, 1);
        m_cursor = PositionOfIndex(index - 1);
        m_lineCount = ToUint16(SplitLines(m_text).size());
    }
}

// Leaves the cursor and the selection alone: callers take their indices before the call, while the
// old lines still hold, and place the cursor afterwards.
void CEditBox::RemoveRange(size_t from, size_t to)
{
    from = std::min(from, m_text.size());
    to = std::min(to, m_text.size());
    if (from < to)
        m_text.erase(from, to - from);
    m_lineCount = ToUint16(SplitLines(m_text).size());
}

void CEditBox::Backspace()
{
    if (m_selecting) {
        const std::vector<SLine> lines = SplitLines(m_text);
        // Both indices must come from the lines as they are before the removal, since the removal
        // changes the wrapping they refer to.
        const size_t anchor = GetIndex(lines, m_anchor);
        const size_t cursor = GetIndex(lines, m_cursor);
        RemoveRange(std::min(anchor, cursor), std::max(anchor, cursor));
        m_cursor = PositionOfIndex(std::min(anchor, cursor));
        ClearSelection();
    } else if (!(m_cursor == SPosition{})) {
        const size_t index = GetCursorIndex();
        // A cursor on a line that is gone has index 0, so nothing is removed; the line check below
        // can then send it to the end of the text.
        if (index > 0) {
            RemoveRange(index - 1, index);
            m_cursor = PositionOfIndex(index - 1);
            m_preferredColumn = m_cursor.column;
        }
        if (m_cursor.line >= m_lineCount)
            MoveToTextEnd();
        ClearSelection();
    }
    NotifyTextChanged();
}

void CEditBox::Delete()
{
    if (m_selecting) {
        const std::vector<SLine> lines = SplitLines(m_text);
        const size_t anchor = GetIndex(lines, m_anchor);
        const size_t cursor = GetIndex(lines, m_cursor);
        RemoveRange(std::min(anchor, cursor), std::max(anchor, cursor));
        m_cursor = PositionOfIndex(std::min(anchor, cursor));
        ClearSelection();
        return;
    }
    if (IsAtTextEnd())
        return;
    const size_t index = GetCursorIndex();
    RemoveRange(index, index + 1);
    // The index is unchanged but its display position may not be: a shorter word can move up to
    // the line before.
    m_cursor = PositionOfIndex(index);
}

// Selection -----------------------------------------------------------------------

// The selection text and the active flag go together: a selection that is
// no longer shown can never be deleted.
void CEditBox::ClearSelection()
{
    m_selection.clear();
    m_selecting = false;
}

void CEditBox::UpdateSelection()
{
    const std::vector<SLine> lines = SplitLines(m_text);
    const size_t anchor = GetIndex(lines, m_anchor);
    const size_t cursor = GetIndex(lines, m_cursor);
    // The anchor may lie on either side of the cursor, hence the minimum and maximum. When the two
    // meet, the text is empty while the active flag is still set.
    m_selection = m_text.substr(std::min(anchor, cursor), std::max(anchor, cursor) - std::min(anchor, cursor));
    m_selecting = true;
}

void CEditBox::SelectLeft()
{
    // Read before the move, because MoveLeft clears the active flag. A running selection keeps its
    // anchor; a new one starts at the cursor.
    const SPosition anchor = m_selecting ? m_anchor : m_cursor;
    MoveLeft();
    m_anchor = anchor;
    UpdateSelection();
}

void CEditBox::SelectRight()
{
    // Saved before the move, as in SelectLeft.
    const SPosition anchor = m_selecting ? m_anchor : m_cursor;
    MoveRight();
    m_anchor = anchor;
    UpdateSelection();
}

void CEditBox::SelectToTextStart()
{
    // The anchor has to be saved first here too; the selection then runs from the start of the
    // text to it.
    const SPosition anchor = m_selecting ? m_anchor : m_cursor;
    MoveToTextStart();
    m_anchor = anchor;
    UpdateSelection();
}

void CEditBox::DeleteSelection()
{
    if (!m_selecting)
        return;
    const std::vector<SLine> lines = SplitLines(m_text);
    const size_t anchor = GetIndex(lines, m_anchor);
    const size_t cursor = GetIndex(lines, m_cursor);
    RemoveRange(std::min(anchor, cursor), std::max(anchor, cursor));
    ClearSelection();
    SetCursor(m_cursor);
}

void CEditBox::Copy()
{
    // With nothing selected the selection text is empty, so the clipboard is emptied.
    if (m_clipboard != nullptr)
        *m_clipboard = m_selection;
}

void CEditBox::Cut()
{
    if (!m_selecting)
        return;
    // Must come before ClearSelection, which empties the text to be copied. Like Delete, cutting
    // tells no listener.
    Copy();
    const std::vector<SLine> lines = SplitLines(m_text);
    const size_t anchor = GetIndex(lines, m_anchor);
    const size_t cursor = GetIndex(lines, m_cursor);
    RemoveRange(std::min(anchor, cursor), std::max(anchor, cursor));
    m_cursor = PositionOfIndex(std::min(anchor, cursor));
    ClearSelection();
}

void CEditBox::Paste()
{
    // Dropping the flag leaves the selected text in place. InsertText then applies the character
    // limit, and a null clipboard counts as an empty text.
    m_selecting = false;
    InsertText(m_clipboard != nullptr ? std::string(*m_clipboard) : std::string());
}

// Cursor -------------------------------------------------------------------------

void CEditBox::SetCursor(SPosition position)
{
    const std::vector<SLine> lines = SplitLines(m_text);
    // The line is clamped first because the limit for the column depends on it.
    position.line = std::min<uint16_t>(position.line, ToUint16(lines.size() - 1));
    const SLine& line = lines[position.line];
    // The column may stand just past a typed or wrapped break, so "ab\n" allows column 3, but not
    // past an added one.
    position.column = std::min<uint16_t>(position.column, ToUint16(line.text.size() - (line.addedBreak ? 1 : 0)));
    m_cursor = position;
}

void CEditBox::MoveLeft()
{
    SetCursor(m_cursor);
    if (m_cursor.column > 0)
        --m_cursor.column;
    else if (m_cursor.line > 0) {
        // From column 0 the cursor goes to the end of the line above, in front of its break.
        // Across an added break both places have the same text index.
        MoveUp();
        MoveToLineEnd();
    }
    m_preferredColumn = m_cursor.column;
    ClearSelection();
}

void CEditBox::MoveRight()
{
    // Done before the check for the end, so moving right at the end of the text still drops the
    // selection.
    ClearSelection();
    if (IsAtTextEnd())
        return;
    // Steps by text index, so an added break costs no extra step: from (8, 0) in "abcdefghi\n"
    // with an added break, index 9 is already (0, 1).
    m_cursor = PositionOfIndex(GetCursorIndex() + 1);
    m_preferredColumn = m_cursor.column;
}

// On the line above, the column becomes that line's length when it is the
// shorter of the two.
void CEditBox::MoveUp()
{
    ClearSelection();
    if (m_cursor.line == 0)
        return;
    const std::vector<SLine> lines = SplitLines(m_text);
    const int32_t above = LineLength(lines, m_cursor.line - 1);
    if (above < LineLength(lines, m_cursor.line))
        m_cursor.column = ToUint16(static_cast<size_t>(above));
    --m_cursor.line;
    SetCursor(m_cursor);
}

void CEditBox::MoveDown()
{
    ClearSelection();
    const std::vector<SLine> lines = SplitLines(m_text);
    if (static_cast<size_t>(m_cursor.line) + 1 >= lines.size())
        return;
    const int32_t below = LineLength(lines, m_cursor.line + 1);
    if (below < LineLength(lines, m_cursor.line) || below < m_cursor.column)
        m_cursor.column = ToUint16(static_cast<size_t>(below));
    ++m_cursor.line;
    SetCursor(m_cursor);
    // The mark -1 comes from MoveToLineEnd, which sets it again here, so repeated moves down stay
    // at the line ends until another move replaces the mark.
    if (m_preferredColumn == -1)
        MoveToLineEnd();
}

void CEditBox::MoveToLineEnd()
{
    ClearSelection();
    // Brings the line back into range first; GetCursorLineLength gives 0 for a line that is not
    // there.
    SetCursor(m_cursor);
    m_cursor.column = ToUint16(static_cast<size_t>(GetCursorLineLength()));
    m_preferredColumn = -1;
}

void CEditBox::MoveToLineStart()
{
    ClearSelection();
    SetCursor(m_cursor);
    m_cursor.column = 0;
}

void CEditBox::MoveToTextEnd()
{
    m_cursor.line = ToUint16(SplitLines(m_text).size() - 1);
    MoveToLineEnd();
}

void CEditBox::MoveToTextStart()
{
    ClearSelection();
    m_cursor = {};
}

// After the next separator of the line, else to the next line's start (or
// the end of the last line).
void CEditBox::MoveWordRight()
{
    ClearSelection();
    if (IsAtTextEnd())
        return;
    const std::vector<SLine> lines = SplitLines(m_text);
    // Must precede the access to the cursor's line below, which is not checked.
    SetCursor(m_cursor);
    const int32_t length = LineLength(lines, m_cursor.line);
    const std::string& line = lines[m_cursor.line].text;
    int32_t next = length;
    // In "go now!" a move from column 0 finds the space at 2 and stops at 3; from there the "!" at
    // 6 gives 7, the line's length.
    for (int32_t i = m_cursor.column; i < length; ++i)
        if (IsWordSeparator(line[static_cast<size_t>(i)])) {
            next = i + 1;
            break;
        }
    // Holds both when no separator was found and when the last one ends the line; either way the
    // move goes on to the next line if there is one.
    if (next == length) {
        if (static_cast<size_t>(m_cursor.line) + 1 == lines.size())
            m_cursor.column = ToUint16(static_cast<size_t>(length));
        else
            m_cursor = {0, static_cast<uint16_t>(m_cursor.line + 1)};
        return;
    }
    m_cursor = PositionOfIndex(GetIndex(lines, {ToUint16(static_cast<size_t>(next)), m_cursor.line}));
    m_preferredColumn = m_cursor.column;
}

// To the start of the word before the cursor; a word broken across lines is
// followed up to the line where it starts. Every step up a line brings the
// walk nearer the text's start, so it ends.
void CEditBox::MoveWordLeft()
{
    ClearSelection();
    SetCursor(m_cursor);
    if (m_cursor.column == 0 && m_cursor.line > 0) {
        --m_cursor.line;
        MoveToLineEnd();
        MoveWordLeft();
        return;
    }
    const std::vector<SLine> lines = SplitLines(m_text);
    const int32_t length = LineLength(lines, m_cursor.line);
    // The cursor may stand one past the length, after the break, so the column is brought back to
    // the visible characters.
    const int32_t column = std::min<int32_t>(m_cursor.column, length);
    const std::string& line = lines[m_cursor.line].text;
    // An exclamation mark right before the cursor is a stop of its own: in "go!" the cursor goes
    // from 3 to 2.
    if (column > 0 && line[static_cast<size_t>(column - 1)] == '!') {
        m_cursor.column = ToUint16(static_cast<size_t>(column - 1));
        return;
    }
    // Starting two before the cursor passes over a space directly in front of it: in "one two"
    // column 7 goes to 4, and column 4 goes on to 0.
    for (int32_t p = column - 2; p >= 1; --p)
        if (IsWordSeparator(line[static_cast<size_t>(p)])) {
            m_cursor.column = ToUint16(static_cast<size_t>(p + 1));
            return;
        }
    if (m_cursor.line == 0) {
        m_cursor = {};
        return;
    }
    const size_t start = GetIndex(lines, {0, m_cursor.line});
    // Tells whether the line begins a word. After an added break the character before is part of
    // the same word: with "abcdefghi" and "jkl", a move from (3, 1) sees the "i" and walks on to
    // (0, 0).
    if (start > 0 && IsSeparatorBeforeLine(m_text[start - 1])) {
        m_cursor.column = 0;
        return;
    }
    MoveUp();
    MoveToLineEnd();
    MoveWordLeft();
}

// Keys ------------------------------------------------------------------------------

void CEditBox::HandleKey(const CInputEvent& key)
{
    // Virtual-key codes and character codes overlap: VK_END has the same value as "#", so Home and
    // End are tested only for events that are not characters.
    if (!key.IsCharacter()) {
        if (key.code == VK_HOME) {
            SetCursor(m_cursor);
            m_cursor.column = 0;
            return;
        }
        if (key.code == VK_END) {
            SetCursor(m_cursor);
            m_cursor.column = ToUint16(static_cast<size_t>(GetCursorLineLength()));
            return;
        }
    }
    if (key.IsCharacter()) {
        const char character = static_cast<char>(key.code & 0xFFu);
        if (character == '\b') {
            // Selected text is removed through Delete, which tells no listener, whereas Backspace
            // does.
            if (!m_selection.empty())
                Delete();
            else
                Backspace();
        } else if (character == '\r') {
            // Return does nothing while text is selected. Otherwise the line feed goes in first,
            // so listeners told of the return already see it in the text.
            if (m_selection.empty()) {
                if (m_newlineOnEnter)
                    InsertText("\n");
                NotifyReturn();
            }
        } else if (character != '\0') {
            // Other control characters, such as a tab, are inserted as well unless they were
            // refused.
            InsertText(std::string(1, character));
        }
        return;
    }
    if (key.IsPlainDelete())
        Delete();
    if (key.code == VK_DOWN)
        MoveDown();
    if (key.code == VK_UP)
        MoveUp();
    if (key.IsPlainRight())
        MoveRight();
    if (key.IsPlainLeft())
        MoveLeft();
    if (key.IsControlLeft())
        MoveWordLeft();
    if (key.IsControlRight())
        MoveWordRight();
    if (key.IsShiftLeft())
        SelectLeft();
    if (key.IsShiftRight())
        SelectRight();
    if (key.IsControlInsert())
        Copy();
    if (key.IsShiftInsert())
        Paste();
}

// Sizes ------------------------------------------------------------------------------

void CEditBox::SetMaxSize(int32_t width, int32_t height)
{
    // Clamped so that a negative size becomes 0 and does not wrap round. The text is wrapped to
    // the new width at the next SplitLines, but the line count stays as it is until the next edit.
    m_maxWidth = static_cast<uint16_t>(std::clamp(width, 0, 0xFFFF));
    m_maxHeight = static_cast<uint16_t>(std::clamp(height, 0, 0xFFFF));
}

void CEditBox::SetMaxSizePair(uint32_t packed)
{
    // For example, 0x07D00100 gives a width of 256 and a height of 2000.
    m_maxWidth = static_cast<uint16_t>(packed & 0xFFFFu);
    m_maxHeight = static_cast<uint16_t>(packed >> 16);
}

uint32_t CEditBox::GetMaxSize() const
{
    return PackPoint(m_maxWidth, m_maxHeight);
}

std::pair<int32_t, int32_t> CEditBox::GetPixelPosIn(const std::string& shown) const
{
    // The last result is reused while both the cursor and the string are the same; the font needs
    // no check, as it is set only in the constructor.
    if (m_cursor == m_pixelCursor && shown == m_pixelString)
        return m_pixelPosition;
    // The column can exceed the string, for instance when it stands after a break, so it is
    // limited to the string's length.
    const std::string before = shown.substr(0, std::min<size_t>(m_cursor.column, shown.size()));
    m_pixelPosition = {Width(before) + CURSOR_OFFSET, m_cursor.line * GetLineHeight()};
    m_pixelCursor = m_cursor;
    m_pixelString = shown;
    return m_pixelPosition;
}

std::pair<int32_t, int32_t> CEditBox::GetCursorPixelPos() const
{
    return GetPixelPosIn(GetCursorLineText());
}

std::pair<int32_t, int32_t> CEditBox::GetFixedExtent() const
{
    const int32_t size = CEditFormat::CHARACTER_SIZE;
    if (m_singleLine)
        return {size * static_cast<int32_t>(m_text.size()), 64};
    // Counts the line feeds in the text itself, not the wrapped lines. Up to four lines give a
    // height of 64; five line feeds give 16 * 6 = 96.
    const auto breaks = static_cast<int32_t>(std::count(m_text.begin(), m_text.end(), '\n'));
    return {m_maxWidth, breaks > 2 ? size * (breaks + 1) : 64};
}

std::pair<int32_t, int32_t> CEditBox::GetFixedScroll() const
{
    const int32_t size = CEditFormat::CHARACTER_SIZE;
    if (m_singleLine)
        return {size * static_cast<int32_t>(m_text.size()) - DEFAULT_MAX_WIDTH, 64};
    const auto breaks = static_cast<int32_t>(std::count(m_text.begin(), m_text.end(), '\n'));
    return breaks > 3 ? std::pair<int32_t, int32_t>{0, size * (m_cursor.line - 3)} : std::pair<int32_t, int32_t>{0, 0};
}
