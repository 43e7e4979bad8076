// The edit box: an editable text with a cursor and a selection, laid out in
// display lines by word wrapping at a maximum width in a font, edited by keys,
// with copy and paste through a clipboard string that someone else owns
// (the GUI manager's). It draws nothing itself: the edit field shows it.
//
// It is also the text-wrapping tool: a box with a font and a maximum size of
// (text width, 2000) given a text answers GetText, the text with a line break
// wherever a line had to be wrapped.
//
// Display lines. SplitLines cuts a text in lines; every line but the last
// ends with "\n". That "\n" stands for one character of the text (a "\n"
// typed, or the space where the line was wrapped) unless the line's added
// break flag is set: then the break was added inside a word too wide for a
// line and stands for no character. The cursor and the selection anchor are
// (column, line) in display lines.
//
// Limits: no insertion makes the text longer than the maximum characters
// (what does not fit is cut off), and a box of limited height loses the last
// inserted characters until its lines fit the height. Cursor positions set
// from outside are clamped to the text.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CEditCallbackBase;
class CFont;
struct CInputEvent;

// The fixed metrics the edit box reports for fixed-size layouts: 16 pixels a
// character.
class CEditFormat
{
public:
    static constexpr int32_t CHARACTER_SIZE = 16;

    const char* GetName() const { return "Mock GUI Fixed 16x16 Default Format"; }
    int32_t GetCharacterSize() const { return CHARACTER_SIZE; }
    int32_t GetTextWidth(const std::string& text) const
    {
        return CHARACTER_SIZE * static_cast<int32_t>(text.size());
    }
};

class CEditBox
{
public:
    static constexpr int32_t DEFAULT_MAX_CHARACTERS = 1000000;
    static constexpr uint16_t DEFAULT_MAX_WIDTH = 256;
    static constexpr uint16_t DEFAULT_MAX_HEIGHT = 64;
    // Added to the x of the cursor's pixel position.
    static constexpr int32_t CURSOR_OFFSET = 3;

    struct SLine
    {
        std::string text;
        bool addedBreak = false;

        friend bool operator==(const SLine&, const SLine&) = default;
    };

    // A position in display lines.
    struct SPosition
    {
        uint16_t column = 0;
        uint16_t line = 0;

        friend constexpr bool operator==(const SPosition&, const SPosition&) = default;
    };

    // The clipboard and the font belong to the caller and must outlive the
    // box; a null font measures every text 0 pixels wide (no wrapping).
    CEditBox(std::string* clipboard, CFont* font);
    virtual ~CEditBox();

    CEditBox(const CEditBox&) = delete;
    CEditBox& operator=(const CEditBox&) = delete;

    // Listeners are told in the order they were added; a listener may remove
    // itself while it is told. The box owns none of them.
    void AddListener(CEditCallbackBase* listener);
    void RemoveListener(CEditCallbackBase* listener);

    // Text -------------------------------------------------------------------

    // Empties the text, puts the cursor at (0, 0) and inserts the text.
    void SetText(const std::string& text);
    // The text as typed: "\n" only where the user put one.
    const std::string& GetRawText() const { return m_text; }
    // The display lines joined: the text with its wrapping breaks.
    std::string GetText() const;
    // The last n display lines joined (all when there are fewer).
    std::string GetLastLines(int32_t count) const;
    // Display lines first to end - 1 joined; the range is clamped to the
    // lines there are.
    std::string GetLines(int32_t first, int32_t end) const;
    // The display lines of a text in this box's font, width and mode.
    std::vector<SLine> SplitLines(const std::string& text) const;
    // The character at the display position; 0 outside the text.
    char GetCharAt(SPosition position) const;
    // Inserts at the cursor (see the .cpp), then tells the listeners.
    void InsertText(const std::string& text);
    // A character inserted alone is ignored from now on.
    void RefuseCharacter(char character) { m_refused.push_back(character); }

    // Keys -------------------------------------------------------------------

    // Characters (WM_CHAR) are typed; key messages move, select, delete,
    // copy and paste. Shift and Control are read as the call is made.
    void HandleKey(const CInputEvent& key);

    // Cursor -----------------------------------------------------------------

    SPosition GetCursor() const { return m_cursor; }
    // Clamped to the display lines: the last line at most, and the line's
    // length at most.
    void SetCursor(SPosition position);
    // The number of characters of the cursor's display line without its
    // break.
    int32_t GetCursorLineLength() const;
    int32_t GetLineCount() const { return m_lineCount; }
    // The cursor's pixel position in the box: x the width of the characters
    // before it on its line plus CURSOR_OFFSET, y its line times the font's
    // line height.
    std::pair<int32_t, int32_t> GetCursorPixelPos() const;
    // The same, with x measured on the given string in place of the line
    // (the masked line of a password).
    std::pair<int32_t, int32_t> GetPixelPosIn(const std::string& shown) const;

    void MoveLeft();
    void MoveRight();
    void MoveUp();
    void MoveDown();
    void MoveToLineEnd();
    void MoveToLineStart();
    void MoveToTextEnd();
    void MoveToTextStart();
    void MoveWordLeft();
    void MoveWordRight();

    // Selection and clipboard ------------------------------------------------

    void SelectLeft();
    void SelectRight();
    void SelectToTextStart();
    bool HasSelection() const { return m_selecting; }
    const std::string& GetSelection() const { return m_selection; }
    void DeleteSelection();
    void Copy();
    void Cut();
    // Inserts the clipboard at the cursor (a selection is not replaced).
    void Paste();

    // Deleting ---------------------------------------------------------------

    // The selection, else the character before the cursor; tells the
    // listeners either way.
    void Backspace();
    // The selection, else the character at the cursor; tells nobody.
    void Delete();

    // Settings ---------------------------------------------------------------

    void SetMaxSize(int32_t width, int32_t height);
    // Width in the low 16 bits, height in the high.
    void SetMaxSizePair(uint32_t packed);
    uint32_t GetMaxSize() const;
    void SetMaxCharacters(int32_t count) { m_maxCharacters = count; }
    int32_t GetMaxCharacters() const { return m_maxCharacters; }
    void SetNewlineOnEnter(bool on) { m_newlineOnEnter = on; }
    // Kept for callers; the box always inserts and never pads.
    void SetInsertMode(bool on) { m_insertMode = on; }
    bool IsInsertMode() const { return m_insertMode; }
    void SetFreeLength(bool on) { m_freeLength = on; }
    bool IsFreeLength() const { return m_freeLength; }
    void SetUnlimitedHeight(bool on) { m_unlimitedHeight = on; }
    bool IsUnlimitedHeight() const { return m_unlimitedHeight; }
    // No word wrapping; "\n" still ends lines.
    void SetSingleLine(bool on) { m_singleLine = on; }
    bool IsSingleLine() const { return m_singleLine; }

    // The fixed-size layout: the extent and the scroll offset in the
    // format's 16-pixel characters.
    std::pair<int32_t, int32_t> GetFixedExtent() const;
    std::pair<int32_t, int32_t> GetFixedScroll() const;
    const CEditFormat& GetFormat() const { return m_format; }

    CFont* GetFont() const { return m_font; }
    // The font's line height in pixels; 0 without a font.
    int32_t GetLineHeight() const;

protected:
    // The cursor's display line without its break.
    std::string GetCursorLineText() const;

private:
    int32_t Width(const std::string& text) const;
    // The text index of a display position; 0 for a line beyond the last.
    size_t GetIndex(const std::vector<SLine>& lines, SPosition position) const;
    size_t GetCursorIndex() const { return GetIndex(SplitLines(m_text), m_cursor); }
    // The display position of a text index.
    SPosition PositionOfIndex(size_t index) const;
    bool IsAtTextEnd() const;
    // The length of a display line without its break; 0 outside.
    static int32_t LineLength(const std::vector<SLine>& lines, int32_t line);
    void ClearSelection();
    void UpdateSelection();
    void RemoveRange(size_t from, size_t to);
    // Removes the last inserted characters while the lines do not fit the
    // height.
    void TrimToHeight();
    void NotifyTextChanged();
    void NotifyReturn();

    std::vector<CEditCallbackBase*> m_listeners;
    bool m_newlineOnEnter = false;
    bool m_freeLength = true;
    bool m_unlimitedHeight = true;
    bool m_singleLine = false;
    int32_t m_maxCharacters = DEFAULT_MAX_CHARACTERS;
    std::string m_text;
    int32_t m_preferredColumn = 0;
    SPosition m_cursor;
    CEditFormat m_format;
    uint16_t m_lineCount = 1;
    uint16_t m_maxWidth = DEFAULT_MAX_WIDTH;
    uint16_t m_maxHeight = DEFAULT_MAX_HEIGHT;
    bool m_insertMode = true;
    std::string m_selection;
    bool m_selecting = false;
    SPosition m_anchor;
    std::string* m_clipboard;
    CFont* m_font;
    // The last pixel position, for the cursor and the string it was
    // measured on.
    mutable SPosition m_pixelCursor{0xFFFF, 0xFFFF};
    mutable std::string m_pixelString;
    mutable std::pair<int32_t, int32_t> m_pixelPosition;
    std::vector<char> m_refused;
};
