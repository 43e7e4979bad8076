// The console's output list: a list widget of text lines (CConsoleList)
// after the engine's list-box pattern, its values taken from a list-box type
// ("position", "size", "background", "orientation" and the first value of
// "borderSize"), its lines kept in a choice model (CChoice) as well as in
// order for the layout. The console never chooses a line: it appends,
// counts, removes and shows them.
//
// Layout: the anchor is the position moved by the orientation within the
// screen (0 upper left, 1 upper right, 2 lower left, 3 lower right, 4 the
// centre; any other value as 0), then the border is added to both
// coordinates; the lines follow each other downward (or to the right), each
// after the spacing. The positions are screen pixels: the list's frame, to
// which the background and every line are attached, stands at the screen's
// corner, so that a line stands where the layout puts it.
//
// Main thread only.
#pragma once

#include "engine/gui/choice.h"
#include "engine/gui/widget.h"

#include <memory>
#include <string>
#include <vector>

class CGraphicalObject;
class CGraphics;
class CTextBox;
class CTextElement;

// One output line: its text and the "ConsoleText" text box that shows it
// (the interface manager owns the box; the line closes it when deleted).
class CConsoleTextEntry : public CSelectableItem
{
public:
    static constexpr const char* TEXT_TYPE = "ConsoleText";

    CConsoleTextEntry(CGuiManager& gui, const std::string& text);
    ~CConsoleTextEntry() override;

    const std::string& GetText() const { return m_text; }
    CTextBox* GetTextBox() const { return m_box; }

    // The box's operations.
    void SetPosition(const CPoint& position);
    CPoint GetPosition() const { return m_position; }
    CPoint GetSize() const;
    void Show();
    void Hide();
    void SetDrawParent(CGraphicalObject* parent);
    // Drawn last of the parent's children.
    void BringToFront(CGraphicalObject* parent);
    void SetDepth(float depth);

private:
    CGuiManager& m_gui;
    std::string m_text;
    CTextBox* m_box = nullptr;
    CPoint m_position;
};

class CConsoleList : public CWidget
{
public:
    static constexpr float DEPTH = 94.0f;

    struct SPlacement
    {
        std::string background;
        CPoint position;
        CPoint size;
        int32_t spacing = 0;
        int32_t border = 0;
        int32_t orientation = 0;
        bool vertical = true;
    };

    // The frame under the interface's tree, the background (when named)
    // on it, the depth, and the list placed at its position.
    CConsoleList(CGraphics& graphics, CGuiManager& gui, const SPlacement& placement);
    // Deletes the lines it still holds.
    ~CConsoleList() override;

    // The anchor of the layout before the border (see the top).
    static CPoint Anchor(int32_t orientation, const CPoint& position, int32_t width, int32_t height);
    // Where the layout puts lines of the sizes, in order.
    static std::vector<CPoint> LayoutPositions(const SPlacement& placement, int32_t width, int32_t height,
                                               const std::vector<CPoint>& sizes);

    // The list holds a line from here until it is removed or deleted.
    void AddEntry(CConsoleTextEntry* entry, bool relayout = true);
    void AddEntryFront(CConsoleTextEntry* entry, bool relayout = true);
    // Appends every line, then lays out once.
    void AddEntries(const std::vector<CConsoleTextEntry*>& entries);
    // Takes the line out without deleting it.
    void RemoveEntry(CConsoleTextEntry* entry, bool relayout = true);
    // Takes every line out: RemoveAll keeps them, DeleteAll deletes them.
    void RemoveAll();
    void DeleteAll();
    int32_t GetCount() const { return m_choice.GetCount(); }
    // Oldest first.
    const std::vector<CConsoleTextEntry*>& GetEntries() const { return m_entries; }
    CChoice& GetChoice() { return m_choice; }

    void SetPosition(const CPoint& position);
    CPoint GetPosition() const override { return m_placement.position; }
    // The list's middle at the point (the background's, else the lines').
    void CenterOn(const CPoint& point);
    void Layout();
    // The background and every line in front of the interface.
    void BringToFront();
    CGraphicalObject* GetFrame() const;
    void SetDepth(float depth) override;

    // The widget.
    void HandleInput(CGuiEvent&, CInputHandler*) override {}
    void Update(CInputHandler*) override {}
    void Show() override;
    void Hide() override;

private:
    void Link(CConsoleTextEntry* entry, bool front);

    CGraphics& m_graphics;
    SPlacement m_placement;
    int32_t m_parentWidth = 0;
    int32_t m_parentHeight = 0;
    std::unique_ptr<CTextElement> m_frame;
    CGraphicalObject* m_background = nullptr;
    std::vector<CConsoleTextEntry*> m_entries;
    CChoice m_choice;
};
