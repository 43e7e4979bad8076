// The graphics manager: the one object that owns the drawing device, the
// texture and effect handlers and the default viewport, offers the frame
// calls (begin, clear, end, present), the default render states, the gamma
// ramp and the frames-per-second count, and notices and repairs the loss of
// the device. The game derives its own graphics system from it; one exists
// per process, reachable through GetGraphics from its construction to its
// destruction. Everything runs on the main thread.
//
// The frame a screen runs: CheckDevice; only when it answers true,
// BeginScene(false), Clear, the screen's drawing, EndScene and Present.
//
// What the manager owns lives behind one pointer, so that this header (which
// the main loop includes) needs neither the device layer nor the handlers.
#pragma once

#include "engine/graphics/device/devicetypes.h"
#include "engine/graphics/device/vector3.h"
#include "engine/graphics/vector2.h"
#include "engine/script/persistent.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class C2DObjectType;
class CAnimationLibrary;
class C3DObjectType;
class CBaseTexture;
class CGraphicalObject;
class CCamera;
class CLight;
class CObjectGroup;
class CObjectOwner;
class CObjectType;
class CObjectTypeTable;
class CPickListener;
struct CPrimitiveRecord;
struct CTexturedPrimitive;
struct CVector2;
class CRenderPart;
struct CMatrix4;
struct CVector3;
class CDevice;
class CDeviceListener;
class CShaderEffect;
class CEffectHandler;
class CGraphicsSettings;
class COsWindow;
class CTextureHandler;
class CViewport;
struct SGammaRamp;

// Figures of the last passes.
struct SDrawStatistics
{
    int32_t objects3D = 0;
    int32_t objects2D = 0;
};

// What the definition files' top-level keys fill: sprite types (screen
// objects), object types (3D), light types and the two font tables.
enum EObjectTypeTable
{
    TABLE_FONTS,
    TABLE_BITMAP_FONTS,
    TABLE_SPRITE_TYPES,
    TABLE_OBJECT_TYPES,
    TABLE_LIGHT_TYPES,
    TABLE_COUNT,
};

// The graphics manager reads the graphics definition files (".gfx") as a
// script object: its keys are the top-level blocks.
class CGraphics : public CPersistent
{
public:
    // Creates the device on the window from the settings (their size, mode,
    // vsync, multisampling, gamma and shadows; a full-screen mode that fails
    // is tried once more at the desktop's size), sets the default states and
    // shows one black frame. Throws CException when no device can be made.
    CGraphics(COsWindow* window, CGraphicsSettings* settings);
    ~CGraphics() override;

    CGraphics(const CGraphics&) = delete;
    CGraphics& operator=(const CGraphics&) = delete;

    // The graphics manager, or null before it is created.
    static CGraphics* GetGraphics() { return Instance(); }

    // Frame --------------------------------------------------------------

    // Begins the scene; clears too when asked.
    void BeginScene(bool clear);
    // Target and depth buffer: opaque black, depth 1.
    void Clear();
    void ClearDepth();
    void EndScene();
    // Counts the call; shows the frame while the device is usable. A loss
    // that Present meets is noticed by the next CheckDevice.
    void Present();
    // Counts one drawn frame for the frames-per-second value.
    void CountFrame();
    float GetFramesPerSecond() const;

    // Device loss ------------------------------------------------------------

    // Once per frame before anything is drawn: whether the frame may be
    // drawn. Resets a device that can be reset, telling everything that
    // holds device resources before and after.
    bool CheckDevice();
    // Resets the device for a new mode (windowed: the back buffer keeps its
    // size), with the same notifications.
    void Reset(int32_t width, int32_t height, int32_t refreshRate, bool fullScreen);
    // Listeners are told in the order they were added; one added twice is
    // told twice. Removing takes out the first entry.
    void AddDeviceListener(CDeviceListener* listener);
    void RemoveDeviceListener(CDeviceListener* listener);
    void ReleaseSurfaces();
    void AcquireSurfaces();
    // The video memory in use by resource kind, in KB.
    std::string GetVideoMemoryReport() const;

    // False from a lost device until the device is usable again.
    bool IsDeviceUsable() const { return m_deviceUsable; }
    // The main loop's name for IsDeviceUsable.
    bool IsDeviceReady() const { return m_deviceUsable; }
    bool WasReset() const;
    void SetWasReset(bool wasReset);

    // States -----------------------------------------------------------------

    void SetDefaultRenderStates();
    // Gamma 1.0 is the identity; the value is clamped to 0.1 ... 1.9.
    void SetGamma(float value);
    // Tints the texture stages with the colour (A8R8G8B8) as the drawables
    // that take a colour need.
    void SetTextureFactorStates(uint32_t factor, bool modulate, bool texture, bool textureColourOnly);
    void ResetTextureFactorStates();
    // Stage 0 modulates the texture by the current colour, for colour and
    // alpha.
    static void SetModulatingStage(CDevice& device);
    bool IsTextureFormatSupported(D3DFORMAT format) const;
    void SetFogRange(float start, float end);
    std::pair<float, float> GetFogRange() const;
    void SetWireframe(bool wireframe);

    // Parts and figures ----------------------------------------------------------

    CDevice& GetDevice() const;
    CTextureHandler& GetTextureHandler() const;
    // The texture of a texture-handler slot; null for -1 and for an index
    // outside the table.
    std::shared_ptr<CBaseTexture> GetTextureByIndex(int32_t index) const;
    CEffectHandler& GetEffectHandler() const;
    // The animation controllers by name that animated mesh types take
    // their extra animation sets from.
    CAnimationLibrary& GetAnimationLibrary() const;
    CGraphicsSettings& GetSettings() const;
    const SDeviceCaps& GetDeviceCaps() const;
    CViewport& GetDefaultViewport() const;
    // The viewport of the last 3D scene pass (null before one).
    CViewport* GetCurrentViewport() const;
    void SetCurrentViewport(CViewport* viewport);
    std::pair<int32_t, int32_t> GetResolution() const;
    // Whether the device draws the full screen (else in a window).
    bool IsFullScreen() const;
    int32_t GetPresentCount() const;
    // Bits of red, green, blue and alpha and bytes per pixel of the display.
    int32_t GetRedBits() const;
    int32_t GetGreenBits() const;
    int32_t GetBlueBits() const;
    int32_t GetAlphaBits() const;
    int32_t GetBytesPerPixel() const;
    // The ambient colour of the scene pass (red, green, blue, alpha).
    const float* GetAmbientColour() const;

    // The multisampling level a device of the size can use with the
    // settings, with its log lines; 0 when multisampling stays off.
    // Object types and definition files ----------------------------------------

    // Reads one definition file; its errors are logged with its name.
    void ReadDefinitionFile(const std::string& path);
    // The top-level keys "fonts", "bitmapfonts", "spriteTypes",
    // "objectTypes", "lightTypes": each block's entries are read into its
    // table. Any other key is unexpected.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    // The type of an entry keyword, before it reads its block; null after
    // reporting an unknown keyword as unexpected. The game adds its own.
    virtual std::unique_ptr<CObjectType> CreateObjectType(CScriptReader& reader, int32_t keyId);
    // Null when absent, and when the entry is not of the table's family.
    C2DObjectType* FindSpriteType(const std::string& name) const;
    C3DObjectType* FindMapObjectType(const std::string& name) const;
    // The font table, then the bitmap-font table.
    CObjectType* FindObjectType(const std::string& name) const;
    const CObjectTypeTable& GetTypeTable(EObjectTypeTable table) const;
    // Loads the types whose load set is the one given (sprite types first;
    // loaded 3D types hand over their render parts).
    void LoadObjectTypeSet(int32_t loadSet);
    void UnloadObjectTypeSet(int32_t loadSet);
    // Loads every type of load set 0, once every file is read.
    void LoadAllObjectTypes();
    // A 3D type made by code: loaded (its loaded mark stays clear), its parts
    // collected, then registered.
    void AddObjectType(std::unique_ptr<C3DObjectType> type);
    // A 3D type made by code into the object-type table as a definition
    // file's block would be: it loads with the types of its set.
    void RegisterObjectType(std::unique_ptr<C3DObjectType> type);
    void UnloadLightTypes(const std::vector<std::string>& names);
    const std::vector<CRenderPart*>& GetRenderParts() const;
    // Takes the parts out of the render-part list: a type calls it before it
    // deletes the parts it handed out.
    void RemoveRenderParts(const std::vector<CRenderPart*>& parts);

    // Objects and draw trees ---------------------------------------------------------

    // The roots of the default tree (drawn by DrawDefaultTree) and of the
    // interface tree (DrawGui, on top of everything).
    CGraphicalObject& GetDefaultTree() const;
    CGraphicalObject& GetGuiTree() const;
    // A screen object of the sprite type, owned by the manager until
    // released, under the interface tree (gui), the node, or the default
    // tree. A font name gives it an empty text in that font. Null, with a
    // log line, when no such sprite type exists.
    CGraphicalObject* CreateObject(const std::string& spriteType, CGraphicalObject* node, bool gui,
                                   const std::string& font);
    // A text sprite of the text sprite type (made by code, unloaded, when no
    // sprite type has the name), owned by the manager until released, with
    // the text rendered as given, under the node or the default tree. Null,
    // with a log line, when the name belongs to an entry that makes no
    // screen objects. An empty name registers nothing: such texts share one
    // unnamed text sprite type that no look-up by name finds, so that an
    // element without a sprite type never meets a text sprite type.
    CGraphicalObject* CreateTextObject(const std::string& type, const std::string& text, const std::string& font,
                                       const std::string& background, int32_t width, int32_t height,
                                       int32_t marginX, int32_t marginY, CGraphicalObject* node, int32_t alignment,
                                       bool fixedSize);
    // A 3D object of the object type, handed to the group, which owns it.
    // Null, with a log line, when no such object type exists.
    CGraphicalObject* CreateMapObject(const std::string& objectType, CObjectGroup& group);
    // The interface's line strip and pie chart, owned by the manager until
    // released, under the node or the default tree.
    CGraphicalObject* CreateLineObject(CGraphicalObject* node);
    CGraphicalObject* CreateChartObject(CGraphicalObject* node);
    // A light of the light type, kept by the manager until its destruction
    // and handed to the group when one is given. Null, with a log line, when
    // no such light type exists.
    CLight* CreateLight(const std::string& lightType, CObjectGroup* group);
    void AddObject(CGraphicalObject* object);
    // To the node, or the default tree for null.
    void MoveObjectToList(CGraphicalObject* object, CGraphicalObject* node);
    void MoveObjectToGuiTree(CGraphicalObject* object);
    // Links the object in front of the reference (the default tree for null).
    void InsertObjectBefore(CGraphicalObject* object, CGraphicalObject* reference);
    // Hides and unlinks an object the manager made and drops its first
    // interface registration; deletes it now, or (later) at the next
    // picking, the last released first.
    void ReleaseObject(CGraphicalObject* object, bool later);
    int32_t GetCreatedObjectCount() const;
    // Hides the object, has its owner (else the owner given) give it up,
    // drops it from every list of the manager and deletes it.
    void DestroyObject(CGraphicalObject* object, CObjectOwner* owner);

    // Time-driven objects ------------------------------------------------------------

    // Tells the object to play, shows it and runs it from now on: each update
    // hands it the seconds since it was added (SetValue), until it raises its
    // finished flag; the next update then destroys it with the owner given.
    void AddTimedObject(CGraphicalObject* object, CObjectOwner* owner);
    // Once per frame, after the frame.
    void UpdateTimedObjects();
    int32_t GetTimedObjectCount() const;

    // Drawing -------------------------------------------------------------------------

    // The 3D pass of the group's draw queue with the viewport's camera; with
    // the switch on inside its own BeginScene / EndScene. Counts the frame.
    void Render(CViewport& viewport, CObjectGroup& group, bool beginEnd);
    void DrawScene3D(CViewport& viewport, CObjectGroup& group);
    // The geometry alone of the group's draw queue, in the scene pass's
    // order, with the world transform and, given an effect, its
    // "WorldViewMatrix" and "ProjectionMatrix"; no render state is set.
    void DrawScene(CObjectGroup& group, const CMatrix4& view, const CMatrix4& projection, CShaderEffect* effect, bool flag);
    // The 2D passes: the default tree, then the interface tree on top.
    void DrawDefaultTree(bool beginEnd);
    void DrawGui(bool beginEnd);
    // Pixel-space device state for screen objects.
    void Setup2D();
    const SDrawStatistics& GetDrawStatistics() const;

    // Shadow map ------------------------------------------------------------------

    // (Re)makes the shadow texture (the settings' "shadowSize" square) and
    // its effect "gfx\FX\shadowmap.fx"; shadows are supported only when
    // both exist and the effect's technique validates.
    void CreateShadowMap();
    void ReleaseShadowMap();
    bool IsShadowSupported() const;
    // The casters of the group drawn dark into the shadow texture (cleared
    // to white) from the first light of the group, its shadow camera fitted
    // for the extent round the ground point under the viewport camera's
    // target. Nothing unless shadows are supported and switched on and the
    // group has a light.
    void RenderShadowMap(CViewport& viewport, CObjectGroup& group, float extent);
    // Brackets the drawing of the receivers, which darken the target where
    // the light's shadow texture is dark; false (nothing set) unless shadows
    // are supported and switched on.
    bool BeginShadowReceive(const CCamera& camera, const CLight& light);
    void EndShadowReceive();
    CShaderEffect* GetShadowEffect() const;
    std::shared_ptr<CBaseTexture> GetShadowTexture() const;

    // Static primitives (texturedprimitive.h) ------------------------------------------

    // One vertex a position with the normal (1, 1, 1), then its colour and
    // texture coordinates where given (at least one of the two, as many as
    // positions). Null, with a log line, for other input.
    std::unique_ptr<CPrimitiveRecord> CreateColouredPrimitive(std::vector<CVector3> positions,
                                                              std::vector<CVector2> textureCoordinates,
                                                              const CMatrix4& world, std::vector<uint32_t> colours);
    // The layout follows the texture names given: colour and the first pair
    // (second name only, a colour and coordinates), both pairs (two names),
    // one pair (first name), else the colour. The names resolve to slots
    // already loaded. Null, with a log line, when an array is too short.
    std::unique_ptr<CTexturedPrimitive> CreateTexturedPrimitive(std::vector<CVector3> positions,
                                                                std::vector<CVector3> normals, const CMatrix4& world,
                                                                uint32_t colour, const std::string& firstTexture,
                                                                const std::string& secondTexture,
                                                                std::vector<std::array<CVector2, 2>> textureCoordinates);

    // Viewports and picking -------------------------------------------------------------

    // Picking looks through these viewports, in creation order.
    CViewport* CreateViewport(uint32_t packedPosition, uint32_t packedSize, const CVector3& eye,
                              const CVector3& target, const CVector3& up, bool orthographic, float fieldOfView,
                              float aspect, float nearPlane, float farPlane, bool enabled);
    void DeleteViewport(CViewport* viewport);
    // Registrations of listeners for screen objects (answered from the
    // objects under the mouse in the last 2D passes) and for 3D objects
    // (answered by the pick ray of each viewport).
    void AddGuiListener(CGraphicalObject* object, CPickListener* listener);
    // Right after the registration (listener, reference); appended when that
    // is absent or last.
    void InsertGuiListenerAfter(CGraphicalObject* object, CPickListener* listener, CGraphicalObject* reference);
    bool RemoveGuiListener(CGraphicalObject* object, CPickListener* listener);
    void AddObjectListener(CGraphicalObject* object, CPickListener* listener);
    bool RemoveObjectListener(CGraphicalObject* object, CPickListener* listener);
    // Once per frame: deletes the objects released for later, stores the
    // mouse position for the next 2D passes, finds the registrations hit
    // (3D ones per viewport, then screen objects from the top one down) and
    // notifies them in reverse order. The list is valid until the next call.
    const std::vector<std::pair<CPickListener*, CGraphicalObject*>>& PickAtMouse(float x, float y);
    // The screen objects under the mouse that the last passes collected.
    const std::vector<CGraphicalObject*>& GetHitList() const;

    static int32_t ChooseMultisampling(const CGraphicsSettings& settings, int32_t width, int32_t height);
    // The gamma ramp of a gamma value.
    static SGammaRamp MakeGammaRamp(float value);

protected:
    // A manager without a device, for doubles of the main loop in tests:
    // only the device-usable flag works.
    CGraphics() { Instance() = this; }
    void SetDeviceReady(bool ready) { m_deviceUsable = ready; }
    // Seconds of the manager's clock.
    virtual float GetClockTime() const;
    // The pause of the first frame of a loss.
    virtual void Sleep(uint32_t milliseconds)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }

private:
    struct SParts;
    struct SScene;

    void CreateScene();
    // Deletes the objects the manager holds, the newest first, while the
    // rest of the scene stands: an object may give back those it made.
    void DestroyObjects();
    // Records an object the manager made and owns.
    CGraphicalObject* Adopt(std::unique_ptr<CGraphicalObject> object);
    // Drops the object, about to be deleted, from the last passes' lists, the
    // pick registrations and the timed objects.
    void Forget(CGraphicalObject* object);
    void ReadTypeBlock(CScriptReader& reader, EObjectTypeTable table);
    void CollectGuiTree(CGraphicalObject* node, const CMatrix4& parent);
    // The hit list of both trees for the mouse at (x, y), the objects placed
    // as the next picture will place them.
    void HitTestGuiTree(CGraphicalObject* node, const CMatrix4& parent, float x, float y);
    void DrawGuiList();

    static CGraphics*& Instance()
    {
        static CGraphics* instance = nullptr;
        return instance;
    }

    void CreateDevice();
    void SetColourFormat(D3DFORMAT format);
    void RunLossChain();
    void RunResetChain();
    // The reset chain's first step, right after the surfaces are back.
    void ResetFontTypes();

    // Made and destroyed in graphics.cpp.
    std::unique_ptr<SParts, void (*)(SParts*)> m_parts{nullptr, nullptr};
    // Types, objects, trees and pick registrations (graphicsscene.cpp); they
    // go before the parts, whose handlers and device they use.
    std::unique_ptr<SScene, void (*)(SScene*)> m_scene{nullptr, nullptr};
    bool m_deviceUsable = true;
};
