/*
 * Turns mouse and key events into edits of a text and shows the result through a text object and a
 * cursor sprite. HandleInput filters the keys, passes the accepted ones to the edit box base and
 * calls RefreshText, which works out the visible string. Update then blinks the cursor and places
 * it from the same state. In a one-line field both paths depend on m_firstShown, which RefreshText
 * moves and CursorPixelPos only reads, so a changed text has to be refreshed before the cursor is
 * placed. The type at the end gathers script values, resolves the orientation and builds fields
 * from them.
 */
#include "engine/gui/editfield.h"

#include "engine/graphics/font.h"
#include "engine/graphics/graphicalobject.h"
#include "engine/graphics/graphics.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/quadbutton.h"
#include "engine/platform/clock.h"
#include "engine/platform/input.h"
#include "engine/platform/os/keys.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"

#include <algorithm>
#include <array>

namespace {

// Null both for missing graphics and for a name whose object type is not a font; users of the font
// in this class test for null before measuring.
CFont* FindFont(CGraphics* graphics, const std::string& name)
{
    return graphics != nullptr ? dynamic_cast<CFont*>(graphics->FindObjectType(name)) : nullptr;
}

std::string* ClipboardOf(CGuiManager* manager)
{
    return manager != nullptr ? &manager->GetClipboardText() : nullptr;
}

// The characters a font with formatting codes would take for codes.
constexpr std::array<uint32_t, 5> FORMATTING_CHARACTERS{34, 167, 164, 163, 64};

} // namespace

CEditField::CEditField(CGuiType* type, CGraphics* graphics, CGuiManager* manager, const SArguments& arguments)
    : CWidget(type, manager), CEditBox(ClipboardOf(manager), FindFont(graphics, arguments.font)),
      m_graphics(graphics), m_fontName(arguments.font), m_textureFile(arguments.textureFile),
      m_borderX(arguments.borderX), m_borderY(arguments.borderY), m_origin(arguments.position),
      m_size(arguments.size), m_orientation(arguments.orientation), m_anchorWidth(arguments.anchorWidth),
      m_anchorHeight(arguments.anchorHeight), m_drawParent(arguments.drawParent)
{
    // The base class holds the text and the editing rules, so the limits go to it first; m_oneLine
    // depends on the line height and must be decided before the first RefreshText, which branches
    // on it.
    SetMaxCharacters(MAX_CHARACTERS);
    SetText(arguments.text);
    // The border counts on both sides: a field of 200 by 30 with a border of 5 leaves 190 by 20
    // for text.
    SetMaxSize(m_size.x - 2 * m_borderX, m_size.y - 2 * m_borderY);
    SetUnlimitedHeight(false);
    // A field with room for one line only: wrapping would put the cursor's
    // line (a name's last word) alone in it and the cursor below it.
    const int32_t line = GetLineHeight();
    // With an inner height of 30 and lines of 16, 30 < 32 makes a one-line field; an inner height
    // of 32 has room for two lines and wraps. A line height of 0 leaves the field in wrapping
    // mode.
    m_oneLine = line > 0 && m_size.y - 2 * m_borderY < 2 * line;
    SetSingleLine(m_oneLine);

    CGraphicalObject* list = m_drawParent != nullptr ? m_drawParent : &graphics->GetGuiTree();
    m_textObject = graphics->CreateTextObject(m_textureFile, "", m_fontName, m_textureFile, m_size.x, m_size.y,
                                              m_borderX, m_borderY, list, 0, true);
    // The text object was created with an empty string; this gives it the initial text.
    RefreshText();
    // m_origin keeps the position as given, while m_position may change later; the orientation is
    // applied to neither, only in GetAnchor.
    SetPosition(PackPoint(m_origin.x, m_origin.y));
    if (m_textObject != nullptr)
        graphics->AddGuiListener(m_textObject, this);

    m_blinkClock = manager->CreateClock();
    m_blinkClock->Start();
    m_cursorObject = m_drawParent != nullptr ? graphics->CreateObject("cursor", m_drawParent, false, "")
                                             : graphics->CreateObject("cursor", nullptr, true, "");
    // Hidden until OnGainFocus shows it, since a new field has no focus.
    if (m_cursorObject != nullptr)
        m_cursorObject->Hide();
}

CEditField::~CEditField()
{
    ReleaseWidgetVisual(*m_graphics, this, m_textObject);
    if (m_cursorObject != nullptr)
        m_graphics->ReleaseObject(m_cursorObject, false);
}

CPoint CEditField::GetAnchor() const
{
    // Computed on each call from the unanchored position, so that the text object and the cursor
    // are placed from the same point and the orientation is never applied twice.
    return ApplyOrientation(m_orientation, m_position, m_anchorWidth, m_anchorHeight);
}

// The text object covers the field; its margins are the border, so that the
// text starts where the cursor is measured from.
void CEditField::SetPosition(uint32_t packed)
{
    m_position = UnpackPoint(packed);
    if (m_textObject != nullptr)
        m_textObject->SetPosition(GetAnchor());
}

void CEditField::SetPasswordEntry(bool password)
{
    m_password = password;
    RefreshText();
}

std::string CEditField::ShownLine() const
{
    // Masking keeps the length of the line, so a cursor column is valid in the masked line as
    // well.
    std::string line = GetCursorLineText();
    if (m_password)
        line.assign(line.size(), '*');
    return line;
}

std::string CEditField::ScrollToCursor(const std::string& line)
{
    // m_firstShown survives between calls, so the view moves only as far as it must. With
    // characters 10 pixels wide, room for 50 and "abcdefgh", a cursor at column 8 moves the first
    // shown column from 0 to 3 and shows "defgh". A cursor then set to column 2 pulls it back to
    // 2, and "cdefgh" loses its last character and becomes "cdefg".
    CFont* font = GetFont();
    // CursorPixelPos draws the cursor CURSOR_OFFSET to the right of the text before it, so that
    // much is taken from the room, plus one pixel.
    const int32_t room = m_size.x - 2 * m_borderX - CURSOR_OFFSET - 1;
    const auto width = [font](const std::string& text) { return font != nullptr ? font->GetTextWidth(text) : 0; };
    const int32_t column = std::min<int32_t>(GetCursor().column, static_cast<int32_t>(line.size()));
    // A cursor left of the view, or a line that became shorter, brings the start of the view back
    // to the cursor.
    m_firstShown = std::clamp(m_firstShown, 0, column);
    // The cursor inside: the text before it fits.
    while (m_firstShown < column &&
           width(line.substr(static_cast<size_t>(m_firstShown), static_cast<size_t>(column - m_firstShown))) > room)
        ++m_firstShown;
    // Room left at the end (after a deletion): the text comes back from the
    // left.
    while (m_firstShown > 0 && width(line.substr(static_cast<size_t>(m_firstShown - 1))) <= room)
        --m_firstShown;
    std::string shown = line.substr(static_cast<size_t>(m_firstShown));
    // Cuts only behind the cursor; the text before it was already made to fit by the first loop.
    while (!shown.empty() && width(shown) > room && static_cast<int32_t>(shown.size()) > column - m_firstShown)
        shown.pop_back();
    return shown;
}

std::pair<int32_t, int32_t> CEditField::CursorPixelPos() const
{
    // A wrapping field leaves the measuring to the edit box; for a password it measures as many
    // stars as the cursor's line has characters, because the real characters may differ in width.
    if (!m_oneLine) {
        if (!m_password)
            return GetCursorPixelPos();
        return GetPixelPosIn(std::string(static_cast<size_t>(GetCursorLineLength()), '*'));
    }
    const std::string line = ShownLine();
    const int32_t column = std::min<int32_t>(GetCursor().column, static_cast<int32_t>(line.size()));
    // Measures only the visible text before the cursor: with the first shown column 3 and the
    // cursor at 8, that is five characters. Taking the smaller of the two keeps the start and
    // length of the substring in range if the cursor stands left of the view.
    const std::string before =
        line.substr(static_cast<size_t>(std::min(m_firstShown, column)), static_cast<size_t>(column - std::min(m_firstShown, column)));
    CFont* font = GetFont();
    return {(font != nullptr ? font->GetTextWidth(before) : 0) + CURSOR_OFFSET, 0};
}

// A one-line field shows the part of its line around the cursor; another
// the display line of the cursor (the last line when the cursor stands
// beyond it), with its break.
void CEditField::RefreshText()
{
    if (m_oneLine) {
        m_shownText = ScrollToCursor(ShownLine());
    } else {
        const std::vector<SLine> lines = SplitLines(GetRawText());
        // The index is limited to the last line, which requires SplitLines to return at least one
        // line, even for an empty text.
        const SLine& line = lines[std::min<size_t>(GetCursor().line, lines.size() - 1)];
        m_shownText = line.text;
        if (m_password)
            for (char& c : m_shownText)
                if (c != '\n')
                    c = '*';
    }
    if (m_textObject != nullptr)
        m_textObject->SetTextAndFont(m_shownText, m_fontName, m_textureFile, m_size.x, m_size.y, m_borderX,
                                     m_borderY, 0, true);
}

// Characters, Home, End, Left and Right without Control and Shift, and
// Delete without Shift; never Tab, a refused code or, in a font that reads
// formatting codes, a character that starts one.
bool CEditField::IsAccepted(const CInputEvent& key) const
{
    const bool passed = key.IsCharacter() || key.code == VK_HOME || key.code == VK_END || key.IsPlainLeft() ||
                        key.IsPlainRight() || key.IsPlainDelete();
    // A key must pass this test, the font's test and the field's own list of refused codes;
    // failing one is enough to leave the key to others.
    if (!passed || key.code == VK_TAB)
        return false;
    const CFont* font = GetFont();
    if (font != nullptr && font->HasFormatting() &&
        std::find(FORMATTING_CHARACTERS.begin(), FORMATTING_CHARACTERS.end(), key.code) != FORMATTING_CHARACTERS.end())
        return false;
    return std::find(m_refusedKeys.begin(), m_refusedKeys.end(), key.code) == m_refusedKeys.end();
}

// A press and its release may arrive in one frame; the press still focuses.
void CEditField::OfferText(const std::string& text)
{
    SetText(text);
    // The offered text is already the field's text; only this flag makes the next key treat it
    // differently, so accepting the offer needs no copying.
    m_offered = true;
    RefreshText();
}

// Mouse events can only ask for the focus, and keys are handled only when shown and focused. A
// refused key returns without being consumed, so it stays available to other receivers, while an
// empty one is swallowed.
void CEditField::HandleInput(CGuiEvent& event, CInputHandler*)
{
    if (!event.IsKeyEvent()) {
        if (IsHovered() && IsLeftButtonDownAt(event)) {
            m_offered = false;
            RequestFocus();
            event.Consume();
        }
        return;
    }
    if (!m_shown || !m_focused)
        return;
    const CInputEvent& key = event.GetKey();
    if (key.IsEmpty()) {
        event.Consume();
        return;
    }
    if (!IsAccepted(key))
        return;
    // The first deciding key ends the offer. With "abc" offered, typing x empties the text and
    // leaves "x"; Backspace, being a character, leaves it empty; Enter and End keep "abc", and
    // HandleKey then works on the whole text.
    if (m_offered) {
        const char character = static_cast<char>(key.code & 0xFFu);
        const bool replaces = key.IsCharacter() ? character != '\r' && character != '\0' : key.IsPlainDelete();
        // Characters must be ruled out first because their codes overlap the virtual keys: a typed
        // "%" has code 37, the same as VK_LEFT.
        const bool moves = !key.IsCharacter() && (key.code == VK_HOME || key.code == VK_END || key.code == VK_LEFT ||
                                                  key.code == VK_RIGHT || key.code == VK_UP || key.code == VK_DOWN);
        // Shift, Control and the like change nothing yet.
        if (replaces || moves || key.IsCharacter())
            m_offered = false;
        if (replaces)
            SetText("");
    }
    // Runs after the offer was cleared, so that a typed character lands in the empty text instead
    // of being added to the offered one.
    HandleKey(key);
    // Only a note for the next Update, which does the hiding.
    m_hideRequest = true;
    RefreshText();
    event.Consume();
}

// The cursor shows in the first half of each second of the blink clock and
// hides in the second; a key passed this frame hides it until the next
// second begins.
void CEditField::Update(CInputHandler*)
{
    if (!m_shown || !m_focused)
        return;
    const double elapsed = m_blinkClock->GetTime();
    if (elapsed < BLINK_HALF_PERIOD)
        m_blinkPhase = 0;
    else if (elapsed > BLINK_HALF_PERIOD && elapsed < 2 * BLINK_HALF_PERIOD)
        m_blinkPhase = 1;
    else {
        // The phase is left alone in this frame; a later reading of the clock sets it.
        m_blinkClock->Stop();
        m_blinkClock->Start();
    }
    if (m_cursorObject != nullptr) {
        // The sprite is switched only when the phase changes. After a key at 0.2 seconds the phase
        // stays 0, so nothing shows the cursor again until the phase has gone to 1 and back.
        // m_previousBlinkPhase starts at 1, which makes the first focused frame in phase 0 show
        // it.
        if ((m_blinkPhase == 1 && m_previousBlinkPhase == 0) || m_hideRequest)
            m_cursorObject->Hide();
        else if (m_blinkPhase == 0 && m_previousBlinkPhase == 1)
            m_cursorObject->Show();
    }
    m_previousBlinkPhase = m_blinkPhase;

    // Placed on every focused frame, so a moved field or scrolled text needs no separate call. An
    // anchor at x 100, a border of 5 and a cursor at 42 give x 147.
    const CPoint anchor = GetAnchor();
    const std::pair<int32_t, int32_t> cursor = CursorPixelPos();
    if (m_cursorObject != nullptr)
        m_cursorObject->SetPosition({anchor.x + m_borderX + cursor.first, anchor.y + m_borderY + cursor.second});
    m_hideRequest = false;
}

void CEditField::Close()
{
    // Takes the visuals off the screen only; the objects themselves are released by the
    // destructor.
    if (m_textObject != nullptr) {
        m_textObject->Hide();
        m_textObject->Detach();
    }
    if (m_cursorObject != nullptr)
        m_cursorObject->Hide();
    MarkClosed();
}

// Hide leaves m_focused as it is, so a field hidden while it had the focus gets its cursor back
// here.
void CEditField::Show()
{
    m_shown = true;
    if (m_textObject != nullptr)
        m_textObject->Show();
    if (m_focused && m_cursorObject != nullptr)
        m_cursorObject->Show();
}

void CEditField::Hide()
{
    m_shown = false;
    if (m_textObject != nullptr)
        m_textObject->Hide();
    if (m_cursorObject != nullptr)
        m_cursorObject->Hide();
}

CPoint CEditField::GetScreenPosition() const
{
    return TruncatedScreenPosition(m_textObject);
}

void CEditField::SetDrawParent(CGraphicalObject* parent)
{
    // Kept as well as applied, because BringToFront later moves the text object within this
    // parent's list.
    m_drawParent = parent;
    ReattachVisual(*m_graphics, m_textObject, parent);
    ReattachVisual(*m_graphics, m_cursorObject, parent);
}

void CEditField::OnGainFocus()
{
    // Leaves m_focused false, so a locked field ignores keys even if the focus is handed to it.
    if (m_locked)
        return;
    m_focused = true;
    if (m_cursorObject != nullptr)
        m_cursorObject->Show();
}

void CEditField::OnLoseFocus()
{
    // An offer is not ended here; it still stands when the focus returns.
    m_focused = false;
    if (m_cursorObject != nullptr)
        m_cursorObject->Hide();
}

CPoint CEditField::GetSize() const
{
    if (m_textObject == nullptr)
        return {};
    const SObjectSize size = m_textObject->GetSize();
    return {size.width, size.height};
}

void CEditField::BringToFront()
{
    m_graphics->MoveObjectToList(m_textObject, m_drawParent != nullptr ? m_drawParent : &m_graphics->GetGuiTree());
    m_manager->BringToFront(this);
}

// CEditBoxType ----------------------------------------------------------------------

CEditBoxType::CEditBoxType(CGraphics* graphics, CGuiManager* manager) : m_manager(manager), m_graphics(graphics) {}

// Keywords that this type does not know go to the base class, so the common ones keep working.
void CEditBoxType::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_BORDERSIZE: reader.ReadPoint(m_borderSize); break;
    case KEYWORD_TEXTUREFILE: reader.ReadString(m_textureFile); break;
    case KEYWORD_FONT: reader.ReadString(m_font); break;
    case KEYWORD_TEXT:
        reader.ReadString(m_text);
        if (!m_text.empty())
            m_text = LocaliseGuiText(m_manager, m_text, "editboxtype", __LINE__);
        break;
    case KEYWORD_POSITION: reader.ReadPoint(m_position); break;
    case KEYWORD_SIZE: reader.ReadPoint(m_size); break;
    case KEYWORD_ORIENTATION: reader.ReadString(m_orientationText); break;
    default: CGuiType::HandleToken(reader, keyId); break;
    }
}

// The orientation is read as text and stays 0 until this runs, so it has to come before
// CreateEditField.
void CEditBoxType::Resolve(CGuiTypeTable&)
{
    m_orientation = ParseOrientation(m_orientationText);
}

// Copies the type's values into the arguments, so one type can make several fields that later move
// or change text independently. The area's size becomes the anchor size used by GetAnchor, and the
// caller owns the field.
std::unique_ptr<CEditField> CEditBoxType::CreateEditField(CGraphics* graphics, CGuiManager* manager,
                                                          CGraphicalObject* parent, int32_t areaWidth,
                                                          int32_t areaHeight)
{
    CEditField::SArguments arguments;
    arguments.textureFile = m_textureFile;
    arguments.font = m_font;
    arguments.borderX = m_borderSize.x;
    arguments.borderY = m_borderSize.y;
    arguments.position = m_position;
    arguments.text = m_text;
    arguments.name = m_name;
    arguments.size = m_size;
    arguments.drawParent = parent;
    arguments.orientation = m_orientation;
    arguments.anchorWidth = areaWidth;
    arguments.anchorHeight = areaHeight;
    return std::make_unique<CEditField>(this, graphics, manager, arguments);
}
