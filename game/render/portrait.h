// Character portraits: a face of up to nine parts stacked in a fixed order,
// each a sprite whose frames are alternative pictures, and a party icon over
// them. The portrait type ("portraitType" among the sprite types of the
// graphics definition files) names the sprite type of each part; a portrait
// is one screen object made of a sprite per part. Which frame a part shows
// comes from the character's face code, one letter per part.
//
// The portrait behaves as one object: placing, showing, hiding, scaling,
// attaching and detaching it does the same to every part and the party
// icon, which are its siblings in the draw tree, drawn before it; its size
// and what it hits are those of its background part.
//
// Main thread only.
#pragma once

#include "engine/graphics/objecttype.h"
#include "engine/graphics/textelement.h"
#include "engine/script/id.h"

#include <array>
#include <set>
#include <cstdint>
#include <string>

class CPortrait;

// Parts in stacking order, with the type's key for each.
enum EPortraitPart : int32_t
{
    PORTRAIT_BACKGROUND = 0, // "background"
    PORTRAIT_NECK = 1,       // "neck"
    PORTRAIT_EARS = 2,       // "ears"
    PORTRAIT_CHEEKS = 3,     // "cheeks"
    PORTRAIT_EYES = 4,       // "eyes"
    PORTRAIT_NOSE = 5,       // "nose"
    PORTRAIT_CHIN = 6,       // "chin"
    PORTRAIT_HAIR = 7,       // "hair"
    PORTRAIT_MOUTH = 8,      // "mouth"
    PORTRAIT_PART_COUNT = 9,
};

class CPortraitType final : public C2DObjectType
{
public:
    // The sprite type of the party icon, and the frame a new one shows.
    static constexpr const char* PARTY_ICONS = "GFX_party_icons";
    static constexpr int16_t NO_PARTY_FRAME = 6;

    explicit CPortraitType(CGraphics& graphics) : m_graphics(graphics) {}

    // The nine part keys; the base keys otherwise.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    // The parts are sprite types of their own, loaded with them.
    void Load(CGraphics&) override {}
    void Unload(CGraphics&) override {}
    // A portrait with the party icon and the sprite of every named part.
    // A sprite type that does not exist is reported once and its part left
    // out.
    std::unique_ptr<CGraphicalObject> CreateObject(uint32_t packedScreenSize) override;

    const std::string& GetPartName(int32_t part) const { return m_partNames[static_cast<size_t>(part)]; }

private:
    // The sprite type of the name, or null, reported the first time.
    const C2DObjectType* FindSprite(const std::string& name);

    CGraphics& m_graphics;
    std::array<std::string, PORTRAIT_PART_COUNT> m_partNames;
    std::set<std::string> m_missing;
};

class CPortrait final : public CTextElement
{
public:
    CPortrait(uint32_t packedScreenSize, CGraphics& graphics, CPortraitType& type);
    // Gives back the parts and the party icon.
    ~CPortrait() override;

    // Installs the part's sprite (giving back the one there) with the
    // number of its frames.
    void SetPart(int32_t part, CGraphicalObject* sprite, int16_t frameCount);
    void SetPartyIcon(CGraphicalObject* icon);
    // Each character of the code picks the frame of its part (a code shorter
    // than the parts leaves the rest): its value (GetFaceComponent) modulo
    // the part's frame count plus one, frame 1 when that is 0 or less; a
    // part without a sprite, or a value of 0, keeps its frame.
    void SetFaceCode(const std::string& code);
    void SetPartyIconFrame(int16_t frame);
    void SetCharacterId(const CId& id) { m_characterId = id; }
    const CId& GetCharacterId() const { return m_characterId; }

    CGraphicalObject* GetPart(int32_t part) const { return m_parts[static_cast<size_t>(part)]; }
    int16_t GetPartFrameCount(int32_t part) const { return m_frameCounts[static_cast<size_t>(part)]; }
    CGraphicalObject* GetPartyIcon() const { return m_partyIcon; }

    // Once a frame: while a game runs, an adult of a republic shows his
    // party's icon (frame party + 1); then the children and the portrait
    // update.
    void Update() override;

    void SetPosition(const CPoint& position) override;
    void Show() override;
    void Hide() override;
    void SetScale(float scale) override;
    void AttachTo(CGraphicalObject* parent) override;
    void AttachAsFirstChild(CGraphicalObject* parent) override;
    void InsertAfter(CGraphicalObject* sibling) override;
    bool Detach() override;
    CGraphicalObject* GetLeadingObject() override;
    SObjectSize GetSize() const override;
    float HitTest(float x, float y, const CMatrix4& matrix, const CVector3& ray, CVector3* hitPoint,
                  bool orthographic) override;

private:
    void Join(CGraphicalObject& child);
    // The parts in stacking order, then the party icon; null ones left out.
    template <typename F>
    void ForEachChild(F function) const;

    CGraphics& m_graphics;
    std::array<CGraphicalObject*, PORTRAIT_PART_COUNT> m_parts{};
    CGraphicalObject* m_partyIcon = nullptr;
    std::array<int16_t, PORTRAIT_PART_COUNT> m_frameCounts{};
    CId m_characterId;
};

// The value of one character of a face code: 0 for the digit 0 (no choice)
// and past the code's end, else the character's code minus 96 ('a' 1 to 'p'
// 16).
int32_t GetFaceComponent(const std::string& code, int32_t index);
