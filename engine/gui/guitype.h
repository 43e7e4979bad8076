// The element types of the interface files: named templates read from the
// "guitypes" blocks of the ".gui" files, from which windows and their
// elements are built. CGuiType is their common base; each kind reads its own
// keywords and builds its own elements.
//
// Values a type leaves unset may come from the type named by its "parent"
// key, once every file is read (Resolve). The walk up the parents stops at a
// type's own name, at a name that is no type of the kind, and after
// MAX_PARENT_DEPTH steps, so that a loop of parents in the data cannot hang
// the loading.
#pragma once

#include "engine/script/nametable.h"
#include "engine/script/persistent.h"
#include "engine/platform/point.h"

#include <cstdint>
#include <string>

class CGraphics;
class CGuiManager;

class CGuiType : public CPersistent
{
public:
    static constexpr int32_t MAX_PARENT_DEPTH = 32;

    // Types are never written.
    void Write(CScriptWriter&) const override {}
    // Reads "name"; every other key is passed over quietly.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void OnReadEnd() override {}

    const std::string& GetName() const { return m_name; }
    const std::string& GetFileName() const { return m_fileName; }
    void SetFileName(std::string fileName) { m_fileName = std::move(fileName); }

    // Once every file is read, with the table that holds the type.
    virtual void Resolve(CNameTable<CGuiType*>& table) = 0;
    virtual std::string GetParentName() const = 0;
    // The script function a click calls; empty in the base.
    virtual std::string GetLuaClick() const { return {}; }

protected:
    std::string m_name;
    std::string m_fileName;
};

using CGuiTypeTable = CNameTable<CGuiType*>;

// The orientation keywords, compared exactly: "UPPER_LEFT" 0, "UPPER_RIGHT"
// 1, "LOWER_LEFT" 2, "LOWER_RIGHT" 3, "CENTER" 4, "CENTER_UP" 5,
// "CENTER_DOWN" 6; any other text 0.
int32_t ParseOrientation(const std::string& text);

// The position of an element placed at the offset from the anchor of its
// orientation in an area of the size: plus the width for 1 and 3, the height
// for 2, 3 and 6, half of each for 4, half the width for 5 and 6 (halves
// truncated toward zero); other orientations add nothing.
CPoint ApplyOrientation(int32_t orientation, const CPoint& offset, int32_t width, int32_t height);

// Packs x (or width) into the low 16 bits and y (or height) into the high.
constexpr uint32_t PackPoint(int32_t x, int32_t y)
{
    return (static_cast<uint32_t>(x) & 0xFFFFu) | (static_cast<uint32_t>(y) << 16);
}
constexpr CPoint UnpackPoint(uint32_t packed)
{
    return {static_cast<int16_t>(packed & 0xFFFFu), static_cast<int16_t>(packed >> 16)};
}

// The text of a key for an element, rendered with the GUI manager's text
// attributes; a missing key is reported under the source file name given.
std::string LocaliseGuiText(const CGuiManager* manager, const std::string& key, const char* sourceFile,
                            int32_t line);

// Logs that a walk up the parents was stopped at MAX_PARENT_DEPTH.
void ReportParentLoop(const std::string& name, const std::string& fileName);

// Walks the parents of `type` for the values it leaves unset. `copy(parent)`
// copies what the parent holds of them and answers whether some are still
// unset. The walk starts at the type named by the type's parent name; it ends
// when nothing is left unset, at an empty or unknown name, at a type of
// another kind, at the type's own name, or after MAX_PARENT_DEPTH steps (with
// a log line).
template <typename TType, typename TCopy>
void InheritFromParents(TType& type, CGuiTypeTable& table, TCopy copy)
{
    std::string parentName = type.GetParentName();
    for (int32_t depth = 0;; ++depth) {
        if (parentName.empty() || parentName == type.GetName())
            return;
        if (depth == CGuiType::MAX_PARENT_DEPTH) {
            ReportParentLoop(type.GetName(), type.GetFileName());
            return;
        }
        CGuiType** found = table.Find(parentName);
        TType* parent = found != nullptr ? dynamic_cast<TType*>(*found) : nullptr;
        if (parent == nullptr)
            return;
        if (!copy(*parent))
            return;
        parentName = parent->GetParentName();
    }
}
