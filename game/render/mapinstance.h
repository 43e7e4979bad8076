// The models on the world map as objects of their types. A C3DInstance is a
// 3D object whose type is its model: the type draws, picks and bounds it.
// CMapObjectType is the base of the game's map object types, whose objects
// are such instances unless the type makes its own kind.
//
// Two compositions stand on it:
// - a banner (CBannerInstance of a CBannerType, "BannerType"): a pole model
//   and a flag model moved, shown and hidden together, the flag cut from the
//   flag atlas for a country;
// - a map entity (CMapEntity): a transform node holding one animated actor of
//   a named type, which it starts in its "idle" motion and can colour for a
//   country and give its flag.
//
// Types named by a banner or an entity are looked up first: one that is
// missing (or of another kind) is logged once and its model not made.
//
// Main thread only.
#pragma once

#include "engine/graphics/3dobject.h"
#include "engine/graphics/objecttype.h"

#include <array>
#include <memory>
#include <string>

class CCamera;
class CCountryTag;
class CEmfxActor;
class CFlagTextureMap;
class CGameGraphics;

class C3DInstance : public C3DObject
{
public:
    explicit C3DInstance(CObjectType* model) { SetType(model); }
    ~C3DInstance() override = default;

    CObjectType* GetModel() const { return GetType(); }
    // The name.
    bool SetText(const std::string& text) override
    {
        m_text = text;
        return true;
    }
    const std::string& GetText() const override { return m_text; }

private:
    std::string m_text;
};

class CMapObjectType : public C3DObjectType
{
public:
    // Sets the second bounds to zero; 0.
    int32_t ClearBounds2()
    {
        m_bounds2 = {};
        return 0;
    }
    // A plain instance of this type.
    std::unique_ptr<CGraphicalObject> CreateObject() override { return std::make_unique<C3DInstance>(this); }
    const std::array<float, 4>& GetTypeBounds() const { return m_bounds; }
    const std::array<float, 4>& GetTypeBounds2() const { return m_bounds2; }

protected:
    std::array<float, 4> m_bounds{};
    std::array<float, 4> m_bounds2{};
};

// The cell of a country's flag as an actor's texture region: the atlas's
// columns and rows, then the cell's (u, v). Index 0 shows flag 1.
void SetFlagRegion(CEmfxActor& actor, const CFlagTextureMap& atlas, int32_t countryIndex);

class CBannerType final : public CMapObjectType
{
public:
    explicit CBannerType(CGameGraphics& graphics) : m_graphics(graphics) {}

    // "polefile" and "flagfile": the names of the pole's and the flag's
    // types; other keys the base's.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Load(CGraphics&) override {}
    void Unload(CGraphics&) override {}
    // A banner of a pole and a flag of the named types, the flag's type
    // drawing from "flagmap". Null (logged once) when the pole's type is
    // missing or the flag's type is no animated actor type.
    std::unique_ptr<CGraphicalObject> CreateObject() override;

    const std::string& GetPoleFile() const { return m_poleFile; }
    const std::string& GetFlagFile() const { return m_flagFile; }

private:
    CGameGraphics& m_graphics;
    std::string m_poleFile;
    std::string m_flagFile;
    bool m_reported = false;
};

class CBannerInstance final : public C3DInstance
{
public:
    // Owns the pole and the flag.
    CBannerInstance(CGameGraphics& graphics, CBannerType& type, std::unique_ptr<CGraphicalObject> pole,
                    std::unique_ptr<CEmfxActor> flag);
    ~CBannerInstance() override;

    // Pole and flag draw as objects of their own.
    void Draw(CGraphics&, CDevice&, const CMatrix4&, float, int16_t, CBaseTexture*) override {}
    void PrepareDraw(CGraphics&, bool) override {}
    // The banner's type counts the banner once while it is shown.
    void Show() override;
    void Hide() override;
    void SetOwner(CObjectOwner* owner) override;
    // Puts the pole and then the flag under the parent; the banner itself
    // stays where it is.
    void AttachTo(CGraphicalObject* parent) override;
    // The pole and the flag take the banner's local and world matrices.
    void Rebuild() override;
    void SyncParts();
    // Both play the motion of the name (the first value's text is not
    // used: see PlayMotion).
    bool QueryParts(int32_t, int32_t) override { return true; }
    void PlayMotion(const std::string& name);
    // Whether the camera sees the flag, else the pole.
    bool IsVisibleTo(const CCamera& camera) const override;

    CGraphicalObject* GetPole() const { return m_pole.get(); }
    CEmfxActor* GetFlag() const { return m_flag.get(); }
    // Shaded banners show their flag's first colour black, else white.
    void SetShaded(bool shaded);
    bool IsShaded() const { return m_shaded; }
    void SetCountry(const CCountryTag& tag);

private:
    CGameGraphics& m_graphics;
    CBannerType& m_bannerType;
    std::unique_ptr<CGraphicalObject> m_pole;
    std::unique_ptr<CEmfxActor> m_flag;
    bool m_shaded = false;
};

class CMapEntity final : public C3DObject
{
public:
    // Holds an actor of the named animated actor type, made under the parent
    // and moved under the entity, playing "idle" and hidden. Without such a
    // type (logged once) the entity holds nothing.
    CMapEntity(const std::string& typeName, CGameGraphics& graphics, CGraphicalObject* parent);
    ~CMapEntity() override;

    void Show() override;
    void Hide() override;
    // The actor's hit along the ray through the inverse of the matrix; -1
    // without an actor.
    float HitTest(float x, float y, const CMatrix4& matrix, const CVector3& ray, CVector3* hitPoint,
                  bool orthographic) override;
    void PlayMotion(const std::string& name);

    CEmfxActor* GetInstance() const { return m_instance.get(); }
    // The actor takes the country's two colours and, with `withFlag`, the
    // cell of its flag from "flagmap". Nothing without an actor.
    void SetCountry(const CCountryTag& tag, bool withFlag);
    // False without an actor.
    bool IsInFrustum(const CCamera& camera) const;

private:
    CGameGraphics& m_graphics;
    CGraphicalObject* m_parent;
    std::unique_ptr<CEmfxActor> m_instance;
};
