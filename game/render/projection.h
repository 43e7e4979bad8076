// Projections: a picture laid onto the map from above like a spotlight -
// the marker under a selected army, a pulsing circle, a mark that grows,
// spins, pulses and fades out. The projection type ("projectionType")
// holds the picture and its timing; a projection (made for an owner by
// CGameGraphics::CreateProjection) draws its owner's geometry a second time
// with the effect "gfx\FX\project.fx", which maps the picture onto it from
// an orthographic camera looking straight down at the owner.
//
// A duration of 0 lasts for ever; with a duration the projection fades out
// over "fadeout" seconds (at once when that is 0) and is taken off its
// draw list by its first draw after that.
//
// Main thread only.
#pragma once

#include "engine/graphics/3dobject.h"
#include "engine/graphics/device/matrix4.h"
#include "engine/graphics/device/vector3.h"
#include "engine/graphics/objecttype.h"

#include <functional>
#include <string>

class CCamera;

// What a projection shows at one moment.
struct SProjectionFrame
{
    // The edge of the square the projection camera sees, in map units.
    float size = 1.0f;
    float alpha = 1.0f;
    // The turn of the picture, radians.
    float angle = 0.0f;
    // Over: nothing is drawn any more.
    bool finished = false;
};

class CProjectionType final : public C3DObjectType
{
public:
    static constexpr const char* EFFECT_FILE = "gfx\\FX\\project.fx";
    static constexpr const char* EFFECT_NAME = "projectioneffect";

    explicit CProjectionType(CGraphics& graphics) : m_graphics(graphics) {}
    ~CProjectionType() override;

    // "textureFile", "size", "duration", "pulsating", "additative",
    // "expanding", "pulseLowest", "pulseSpeed", "spin", "fadeout"; the base
    // keys otherwise.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    // One reference on the texture, and the effect.
    void Load(CGraphics& graphics) override;
    void Unload(CGraphics& graphics) override;
    // A projection without an owner (it draws nothing).
    std::unique_ptr<CGraphicalObject> CreateObject() override;

    // The size, alpha and turn at `now` of a projection started at `start`;
    // the pulse starts once the growth is over, so that the pulse base moves
    // with `now` while the projection grows.
    SProjectionFrame Evaluate(double now, double start, double& pulseBase) const;
    // The matrix that takes world points into the picture's coordinates:
    // the look straight down at the position, turned by the angle, through
    // the orthographic projection of the size and the bias into 0..1.
    static CMatrix4 ComputeTextureMatrix(const CVector3& position, float size, float angle);

    // Draws the owner again with the picture laid over it; false when
    // nothing was drawn because the projection has finished.
    bool DrawProjection(CGraphicalObject& owner, const CCamera& camera, const CVector3& position, double start,
                        double& pulseBase);

    const std::string& GetTextureFile() const { return m_textureFile; }
    float GetSize() const { return m_size; }
    float GetDuration() const { return m_duration; }
    float GetFadeOut() const { return m_fadeOut; }
    float GetExpanding() const { return m_expanding; }
    float GetPulseLowest() const { return m_pulseLowest; }
    float GetPulseSpeed() const { return m_pulseSpeed; }
    float GetSpin() const { return m_spin; }
    bool IsPulsating() const { return m_pulsating; }
    bool IsAdditive() const { return m_additive; }
    int32_t GetTextureIndex() const { return m_textureIndex; }

private:
    float Pulse(double now, double pulseBase) const;

    CGraphics& m_graphics;
    std::string m_textureFile;
    float m_size = 1.0f;
    float m_duration = 0.0f;
    bool m_pulsating = false;
    bool m_additive = false;
    float m_expanding = 0.0f;
    float m_pulseLowest = 0.4f;
    float m_pulseSpeed = 3.0f;
    float m_spin = 0.0f;
    float m_fadeOut = 0.0f;
    int32_t m_textureIndex = -1;
    int32_t m_effectIndex = -1;
};

class CProjection final : public C3DObject
{
public:
    // Starts now (the clock's time).
    CProjection(CProjectionType& type, CGraphics& graphics, CGraphicalObject* owner);

    // The projection at the owner's place; once finished, it leaves its draw
    // list and is hidden.
    void Draw(CGraphics& graphics, CDevice& device, const CMatrix4& world, float value, int16_t frame,
              CBaseTexture* textureOverride) override;
    void PrepareDraw(CGraphics& graphics, bool flag) override;

    CGraphicalObject* GetProjectionOwner() const { return m_owner; }
    bool IsFinished() const { return m_finished; }
    bool IsRemoved() const { return m_removed; }
    double GetStartTime() const { return m_start; }

    // Seconds of the system clock; tests give their own.
    static void SetClock(std::function<double()> clock);
    static double Now();

private:
    void DrawAt(const CVector3& position);

    CProjectionType& m_projectionType;
    CGraphics& m_graphics;
    CGraphicalObject* m_owner;
    double m_start;
    double m_pulseBase;
    bool m_finished = false;
    bool m_removed = false;
};
