// The two map text types of the graphics definition files.
//
// "animatedmaptext": a text format block ("textblock") and the motion of the
// texts that rise over the map ("speed", and "position" and "scale" for the
// fixed ones). The map makes its animated map texts (animatedmaptext.h) with
// such a type; the type itself makes no objects.
//
// "mapTextType": only the base keys; its objects are plain 3D nodes.
#pragma once

#include "engine/graphics/device/vector3.h"
#include "engine/graphics/objecttype.h"
#include "engine/graphics/textformat.h"

class CGraphics;

class CAnimatedMapTextType final : public C3DObjectType
{
public:
    explicit CAnimatedMapTextType(CGraphics& graphics) : m_graphics(graphics) {}

    // "position" { f f f }, "scale", "speed", "textblock"; the base keys
    // otherwise. A malformed text block is logged and reading goes on.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Load(CGraphics&) override {}
    void Unload(CGraphics&) override {}
    // None: the map makes the texts.
    std::unique_ptr<CGraphicalObject> CreateObject() override { return nullptr; }

    CGraphics& GetGraphics() const { return m_graphics; }
    float GetSpeed() const { return m_speed; }
    const CTextFormat& GetTextBlock() const { return m_textBlock; }
    const CVector3& GetPosition() const { return m_position; }
    float GetScale() const { return m_scale; }

private:
    CGraphics& m_graphics;
    float m_speed = 0.01f;
    CTextFormat m_textBlock;
    CVector3 m_position{0.0f, 0.0f, 0.0f};
    float m_scale = 1.0f;
};

class CMapTextType final : public C3DObjectType
{
public:
    void Load(CGraphics&) override {}
    void Unload(CGraphics&) override {}
    // A 3D node of the type that draws nothing of its own.
    std::unique_ptr<CGraphicalObject> CreateObject() override;
};
