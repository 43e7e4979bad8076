// The edit field: the text entry widget of the console, the chat lines and
// the name and password entries, made from an edit box type ("editBoxType").
// It is a widget and an edit box at once: the edit box keeps the text and the
// editing rules; the widget shows the display line that holds the cursor in a
// text object over the type's texture, blinks a cursor sprite (the sprite
// type "cursor") at the cursor's pixel position while it has the focus,
// takes the focus when clicked and passes the keys it accepts to the edit
// box. Owners listen to the edit box (AddListener) for Enter and changes.
//
// The field holds at most MAX_CHARACTERS characters and no more lines than
// its height shows. A field set to password entry shows one "*" for each
// character and places its cursor on that masked line.
//
// Main thread only.
#pragma once

#include "engine/gui/editbox.h"
#include "engine/gui/guitype.h"
#include "engine/gui/widget.h"

#include <memory>
#include <string>
#include <vector>

class CClock;
class CGraphics;
class CGraphicalObject;

class CEditField : public CWidget, public CEditBox
{
public:
    static constexpr int32_t MAX_CHARACTERS = 250;
    // The cursor shows for the first half of each blink period and hides for
    // the second.
    static constexpr double BLINK_HALF_PERIOD = 0.5;

    struct SArguments
    {
        std::string textureFile;
        std::string font;
        int32_t borderX = 0;
        int32_t borderY = 0;
        CPoint position;
        std::string text;
        std::string name;
        CPoint size;
        CGraphicalObject* drawParent = nullptr;
        int32_t orientation = 0;
        int32_t anchorWidth = 0;
        int32_t anchorHeight = 0;
    };

    CEditField(CGuiType* type, CGraphics* graphics, CGuiManager* manager, const SArguments& arguments);
    ~CEditField() override;

    // A left press while hovered asks for the focus; keys reach the edit box
    // only while the field is shown and focused (see the .cpp).
    void HandleInput(CGuiEvent& event, CInputHandler* handler) override;
    // Blinks and places the cursor while shown and focused.
    void Update(CInputHandler* handler) override;
    void Close() override;
    void Show() override;
    void Hide() override;
    CPoint GetPosition() const override { return m_position; }
    CPoint GetScreenPosition() const override;
    void SetDrawParent(CGraphicalObject* parent) override;
    bool CanTakeFocus() const override { return m_shown && !m_locked; }
    void OnGainFocus() override;
    void OnLoseFocus() override;

    // Sets the flag without showing the cursor.
    void SetFocused(bool focused) { m_focused = focused; }
    bool IsFocused() const { return m_focused; }
    // A locked field cannot take the focus.
    void SetLocked(bool locked) { m_locked = locked; }
    bool IsLocked() const { return m_locked; }
    // Shows "*" for every character; the text itself stays as typed.
    // Shows the text as an offer, as an address bar does: the first
    // character typed, Backspace or Delete replace it; a click in the field
    // or a key that moves the cursor keeps it for editing; Enter takes it.
    void OfferText(const std::string& text);
    bool IsOffered() const { return m_offered; }
    // The text stays for editing.
    void EndOffer() { m_offered = false; }
    void SetPasswordEntry(bool password);
    bool IsPasswordEntry() const { return m_password; }
    CPoint GetOrigin() const { return m_origin; }
    // The text object's size.
    CPoint GetSize() const;
    // Places the field at the position, moved by its orientation in its
    // area.
    void SetPosition(uint32_t packed);
    // Shows the cursor's display line again; callers that set the edit box's
    // text directly call it afterwards.
    void RefreshText();
    // A key of the code is neither passed to the edit box nor consumed.
    void RefuseCharacter(uint32_t code) { m_refusedKeys.push_back(code); }
    // The text object on top of its draw list, the field at the front of the
    // manager's list.
    void BringToFront();

    // What the text object shows.
    const std::string& GetShownText() const { return m_shownText; }
    // A field one line high keeps its text on one line and shows the part
    // of it around the cursor; a higher one wraps and shows the cursor's
    // display line.
    bool IsOneLine() const { return m_oneLine; }
    // The first character shown of a one-line field's text.
    int32_t GetFirstShownColumn() const { return m_firstShown; }
    CGraphicalObject* GetTextObject() const { return m_textObject; }
    CGraphicalObject* GetCursorObject() const { return m_cursorObject; }

private:
    // The position's anchor moved by the orientation in the area.
    CPoint GetAnchor() const;
    bool IsAccepted(const CInputEvent& key) const;
    // The line as shown (masked for a password), without its break.
    std::string ShownLine() const;
    // A one-line field: the first shown character moved so that the cursor
    // stands inside the field, and the part of the line that fits.
    std::string ScrollToCursor(const std::string& line);
    // The cursor's pixel position in the field's text area.
    std::pair<int32_t, int32_t> CursorPixelPos() const;

    CGraphics* m_graphics;
    // Both made and owned by the graphics engine, released by the field.
    CGraphicalObject* m_textObject = nullptr;
    CGraphicalObject* m_cursorObject = nullptr;
    std::string m_fontName;
    std::string m_textureFile;
    int32_t m_borderX;
    int32_t m_borderY;
    CPoint m_origin;
    CPoint m_size;
    bool m_focused = false;
    bool m_locked = false;
    int32_t m_blinkPhase = 0;
    int32_t m_previousBlinkPhase = 1;
    std::unique_ptr<CClock> m_blinkClock;
    int32_t m_orientation;
    int32_t m_anchorWidth;
    int32_t m_anchorHeight;
    CGraphicalObject* m_drawParent;
    bool m_hideRequest = false;
    bool m_password = false;
    bool m_offered = false;
    std::string m_shownText;
    std::vector<uint32_t> m_refusedKeys;
    bool m_oneLine = false;
    int32_t m_firstShown = 0;
};

// The type of "editBoxType": the texture, font and text (localised when
// read), border, position, size and orientation of an edit field.
class CEditBoxType : public CGuiType
{
public:
    CEditBoxType(CGraphics* graphics, CGuiManager* manager);

    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    // The orientation from its text.
    void Resolve(CGuiTypeTable& table) override;
    std::string GetParentName() const override { return {}; }

    // An edit field placed in an area of the size, under the draw parent
    // (the interface's root for null).
    std::unique_ptr<CEditField> CreateEditField(CGraphics* graphics, CGuiManager* manager, CGraphicalObject* parent,
                                                int32_t areaWidth, int32_t areaHeight);

    const std::string& GetFont() const { return m_font; }
    const std::string& GetText() const { return m_text; }
    const std::string& GetTextureFile() const { return m_textureFile; }
    CPoint GetPosition() const { return m_position; }
    CPoint GetSize() const { return m_size; }
    CPoint GetBorderSize() const { return m_borderSize; }
    int32_t GetOrientation() const { return m_orientation; }

private:
    CGuiManager* m_manager;
    CPoint m_borderSize;
    std::string m_textureFile;
    std::string m_font;
    std::string m_text;
    CGraphics* m_graphics;
    CPoint m_position;
    CPoint m_size;
    int32_t m_orientation = 0;
    std::string m_orientationText;
};
