// The map's passes: CProvinceManager::Draw and its members, the highlight,
// the shadow receivers and the binding of the map effects.

#include "game/render/provincemanager.h"

#include "engine/graphics/camera.h"
#include "engine/graphics/device/device.h"
#include "engine/graphics/device/effect.h"
#include "engine/graphics/effecthandler.h"
#include "engine/graphics/light.h"
#include "engine/graphics/objectgroup.h"
#include "engine/graphics/texturehandler.h"
#include "engine/graphics/viewport.h"
#include "engine/platform/system.h"
#include "game/definitions/gamesettings.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/render/stripdetail.h"
#include "game/render/gamegraphics.h"
#include "game/render/mapoverlay.h"
#include "game/render/provincemapnode.h"
#include "game/render/riverset.h"
#include "game/render/treeset.h"

#include <algorithm>
#include <cmath>

namespace
{
// Indices into the terrain textures, in their load order.
constexpr size_t TEX_BASE = 0;
// Read outside map mode 0 alone: DrawTerrain then binds it to tex1 or, when it is of one colour,
// hands that colour to the effect as StripeColour.
constexpr size_t TEX_STRIPES = 1;
constexpr size_t TEX_WATER_COLOURS = 2;
constexpr size_t TEX_NOISE = 3;
constexpr size_t TEX_BORDER = 6;
constexpr size_t TEX_WATER_BORDER = 7;
constexpr size_t TEX_SHORE_ALPHA = 8;

CMapRenderingOptions& Options()
{
    return GetSettings().GetMapRenderingOptions();
}

// A 32-bit ARGB colour as red, green and blue from 0 to 1; alpha dropped.
CVector4 ColourVector(uint32_t argb)
{
    // The shift binds tighter than the mask, so a channel is moved down first and cut to 8 bits
    // after. 0xFF804020 gives 128/255, 64/255 and 32/255, about 0.50, 0.25 and 0.13.
    return CVector4{(argb >> 16 & 0xff) / 255.0f, (argb >> 8 & 0xff) / 255.0f, (argb & 0xff) / 255.0f, 0.0f};
}

// What is drawn next is blended over the picture by its alpha.
void BlendByAlpha(CDevice& device)
{
    device.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}

bool HoldsSomething(const CPrimitivesContainer& mesh)
{
    // Either count is enough, so a mesh that reports vertices but no primitives still counts as
    // holding something.
    return mesh.GetVertexCount() > 0 || mesh.GetPrimitiveCount() > 0;
}

// The distance from the eye to the province's box on the map's plane.
float DistanceToProvince(const CProvinceTemplate& province, const CVector3& eye)
{
    // The province's box is two-dimensional: its X is the world's x, and its Y is the world's z,
    // since world y is the height.
    const float low[2] = {static_cast<float>(province.GetBoxX()), static_cast<float>(province.GetBoxY())};
    const float high[2] = {low[0] + static_cast<float>(province.GetBoxWidth()),
                           low[1] + static_cast<float>(province.GetBoxHeight())};
    // At most one of the two differences is positive, and within the box both are negative or
    // zero, so the 0 wins. For a box from 100 to 150, an eye at 90 gives 10, at 120 gives 0 and at
    // 170 gives 20.
    const float dx = std::max({low[0] - eye.x, 0.0f, eye.x - high[0]});
    const float dz = std::max({low[1] - eye.z, 0.0f, eye.z - high[1]});
    // The eye's height counts in full, so the result does not fall below it: an eye 200 above a
    // point inside the box is 200 away, not 0.
    return std::sqrt(dx * dx + eye.y * eye.y + dz * dz);
}

// A border strip's fine form, of a distant province its coarse form: of it
// only the runs the frustum reaches (all of it without a frustum or runs).
void DrawBorderStrip(CDevice& device, CPrimitivesContainer& strip, bool coarse, const STriangleRuns& runs,
                     const CCamera* frustum, std::vector<SPrimitiveRange>& ranges)
{
    // The coarse triangles lie in the same buffer straight after the fine ones, so they start at
    // the fine count. A strip that has no coarse form reports 0 here and is drawn fine even when
    // the coarse one was asked for.
    const int32_t coarseTriangles = coarse ? CoarseBorderTriangles(strip) : 0;
    const int32_t first = coarseTriangles > 0 ? strip.GetPrimitiveCount() : 0;
    const int32_t count = coarseTriangles > 0 ? coarseTriangles : strip.GetPrimitiveCount();
    if (frustum == nullptr || runs.boxes.empty()) {
        if (coarseTriangles > 0)
            strip.DrawRange(device, first, count);
        else
            strip.Draw(device);
        return;
    }
    // The vector is scratch space lent by the caller to spare an allocation per strip. It has to
    // be emptied first, or the runs of the strip drawn before would be drawn again from this one's
    // buffer.
    ranges.clear();
    RunsInView(runs, first, count, *frustum, ranges);
    strip.DrawRanges(device, ranges);
}

// Whether every pixel of the view shows the map at the height: each of the
// view's corner rays goes down from above the height and meets it, before
// the far plane, inside the map's rectangle (what the view shows at one
// height is the quadrilateral of its corners' points there, and the map's
// rectangle holds it when it holds the corners).
bool ViewLiesOnMap(const CMatrix4& view, const CMatrix4& projection, float height, float width, float depth)
{
    // The inverse leads from the screen's corners back into the world. Where the product cannot be
    // inverted the answer is no, and the caller falls back on drawing the sea's plane.
    const std::optional<CMatrix4> inverse = MatrixInverse(view * projection);
    if (!inverse)
        return false;
    for (const float x : {-1.0f, 1.0f})
        for (const float y : {-1.0f, 1.0f}) {
            // In Direct3D's clip space depth 0 is the near plane and 1 the far plane, so the two
            // points are the ends of the corner's ray inside the view.
            const CVector3 nearPoint = Vec3TransformCoord(CVector3{x, y, 0.0f}, *inverse);
            const CVector3 farPoint = Vec3TransformCoord(CVector3{x, y, 1.0f}, *inverse);
            const float fall = nearPoint.y - farPoint.y;
            // The ray must start at or above the height and end at or below it. The test of the
            // fall also keeps the division below from being by zero, for a level ray lying exactly
            // at the height.
            if (nearPoint.y < height || farPoint.y > height || fall <= 0.0f)
                return false;
            // The share of the way from the near to the far point at which the ray meets the
            // height, from 0 to 1. From y 100 down to y -100 with the height at 0, the fall is 200
            // and t is 0.5, the middle of the ray.
            const float t = (nearPoint.y - height) / fall;
            const float mapX = nearPoint.x + (farPoint.x - nearPoint.x) * t;
            const float mapZ = nearPoint.z + (farPoint.z - nearPoint.z) * t;
            if (mapX < 0.0f || mapX > width || mapZ < 0.0f || mapZ > depth)
                return false;
        }
    return true;
}

// The runs of the strip at the slot, none when it has none.
const STriangleRuns& RunsOf(const std::vector<STriangleRuns>& runs, size_t slot)
{
    // Static because a reference to it is returned. Its boxes are empty, which DrawBorderStrip
    // takes as a strip without runs and draws whole.
    static const STriangleRuns none;
    return slot < runs.size() ? runs[slot] : none;
}
} // namespace

float CProvinceManager::WaterAlpha(float height)
{
    // The clamp leaves a short ramp near the ground: up to a height of about 14.6 the result is
    // 0.6, at 30 it is 0.81, and from about 36.6 it stays at 0.9. FindClearedSea, DrawWater and
    // DrawWaves share it, so the cleared sea, the drawn sea and the waves agree.
    return std::clamp(0.4f + (4.5f - 0.4f) * height / 300.0f, 0.6f, 0.9f);
}

float CProvinceManager::WaterTime(double seconds)
{
    // A quarter of real time, so 8 seconds give 2. The product is taken in double and narrowed
    // last, which keeps the small steps between frames as long as possible when the clock has run
    // for hours.
    return static_cast<float>(seconds * 0.25);
}

float CProvinceManager::WaveTime(double seconds, float height)
{
    // Above this height the waves stand still at a fixed value. That value lies outside the moving
    // range below, so the waves jump to it as the camera crosses 330 and do not ease into it.
    if (height > 330.0f)
        return 0.75f;
    // The sine swings the result between -0.63 and -0.03, once in about 4.2 seconds. It is worked
    // out in double, so a long running clock does not make the motion coarse.
    return static_cast<float>(std::sin(seconds * 1.5 + 4.0) * 0.3 - 0.33);
}

bool CProvinceManager::FindShoreRamp(const std::vector<CVector4>& texels, uint32_t width, uint32_t height,
                                     SShoreRamp& ramp)
{
    // Two texels in a row are the least that give a step, and the count must match the size, as
    // the loops below index by it. On a false return the ramp is left as it was.
    if (width < 2 || height == 0 || texels.size() != static_cast<size_t>(width) * height)
        return false;
    const CVector4& first = texels.front();
    // The step is taken from the first two texels and then demanded of the whole texture. A level
    // or falling alpha is refused, so a texture of one alpha does not pass as a ramp.
    const float step = texels[1].w - first.w;
    if (step <= 0.0f)
        return false;
    // The alphas are of 8 bits or fewer: a step of theirs is far above the
    // error of the sums.
    constexpr float CLOSE = 1.0e-5f;
    // Rows must repeat one another, since the expected alpha depends on x alone; the colour must
    // be the same throughout. With a width of 4, alphas 0, 0.25, 0.5 and 0.75 pass with a step of
    // 0.25, while 0, 0.25, 0.5 and 1 fail at the last texel.
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const CVector4& texel = texels[static_cast<size_t>(y) * width + x];
            if (texel.x != first.x || texel.y != first.y || texel.z != first.z ||
                std::fabs(texel.w - (first.w + step * static_cast<float>(x))) > CLOSE)
                return false;
        }
    // The width is kept as a float next to the first alpha and the step, because DrawWaves packs
    // the three into one shader vector. The colour's fourth part is set to 1, as the alpha comes
    // from the ramp.
    ramp = {static_cast<float>(width), first.w, step, CVector4{first.x, first.y, first.z, 1.0f}};
    return true;
}

float CProvinceManager::TerrainLodBias(int32_t mapMode)
{
    // A negative bias makes the sampler take a larger, sharper mip level than the distance calls
    // for: one and a half levels in map mode 0, two and a half in the others.
    return mapMode == 0 ? -1.5f : -2.5f;
}

int32_t CProvinceManager::LoadMapTexture(const std::string& modFolder, const std::string& baseFolder,
                                         const std::string& file)
{
    // The names are joined as they are, so a separator between folder and file must already be in
    // one of them. A file of the mod wins when it exists; otherwise the base folder's is taken,
    // without a check that it exists.
    const std::string modFile = modFolder + file;
    const bool fromMod = !modFolder.empty() && GetSystem()->FileExists(modFile);
    return m_graphics.GetTextureHandler().GetTexture(fromMod ? modFile : baseFolder + file, true);
}

void CProvinceManager::BindShaderParameters()
{
    // The reloads come before the sharing and the lookups, so the handles below are asked of the
    // effects as they stand after the reload. A handle belongs to the effect it came from, so this
    // has to run again whenever the effects are reloaded.
    CEffectHandler& effects = m_graphics.GetEffectHandler();
    CDevice& device = m_graphics.GetDevice();
    effects.ReloadEffect(TERRAIN_TECHNIQUE, device);
    effects.ReloadEffect(WATER_TECHNIQUE, device);
    m_terrainEffect = effects.ShareEffect(m_effects[0]);
    m_mapObjectEffect = effects.ShareEffect(m_effects[1]);
    m_waterEffect = effects.ShareEffect(m_effects[2]);

    // Reset as a whole first, so that no handle of an earlier effect survives when its effect is
    // now absent. The passes compare handles with nullptr before they rely on them.
    m_handles = SHandles();
    if (CShaderEffect* terrain = m_terrainEffect.get()) {
        m_handles.tex0 = terrain->GetParameterByName("tex0");
        m_handles.tex1 = terrain->GetParameterByName("tex1");
        m_handles.tex2 = terrain->GetParameterByName("tex2");
        m_handles.tex3 = terrain->GetParameterByName("tex3");
        m_handles.tex6 = terrain->GetParameterByName("tex6");
        m_handles.worldViewProjection = terrain->GetParameterByName("WorldViewProjectionMatrix");
        m_handles.world = terrain->GetParameterByName("WorldMatrix");
        m_handles.view = terrain->GetParameterByName("ViewMatrix");
        m_handles.projection = terrain->GetParameterByName("ProjectionMatrix");
        m_handles.lightDirection = terrain->GetParameterByName("LightDirection");
        m_handles.graphical = terrain->GetTechniqueByName("TerrainShader_Graphical");
        // The one-colour techniques are optional. A pass uses one when its handle is there and its
        // texture proves to be of a single colour, and otherwise takes the plain technique.
        m_handles.graphicalOneColour = terrain->GetTechniqueByName("TerrainShader_Graphical_OneColour");
        m_handles.general = terrain->GetTechniqueByName("TerrainShader_General");
        m_handles.generalOneColour = terrain->GetTechniqueByName("TerrainShader_General_OneColour");
        m_handles.border = terrain->GetTechniqueByName("TerrainShader_Border");
        m_handles.borderOneColour = terrain->GetTechniqueByName("TerrainShader_Border_OneColour");
        m_handles.waterBorder = terrain->GetTechniqueByName("TerrainShader_WaterBorder");
        m_handles.waterBorderOneColour = terrain->GetTechniqueByName("TerrainShader_WaterBorder_OneColour");
        m_handles.waves = terrain->GetTechniqueByName("WavesShader");
        m_handles.wavesOverSea = terrain->GetTechniqueByName("WavesShader_OverSea");
        m_handles.wavesOverSeaRamp = terrain->GetTechniqueByName("WavesShader_OverSea_Ramp");
        m_handles.highlight = terrain->GetTechniqueByName("TerrainShader_Highlight");
        m_handles.trees = terrain->GetTechniqueByName("TreeShader");
        m_handles.treesOpaque = terrain->GetTechniqueByName("TreeShader_Opaque");
        m_handles.treesFar = terrain->GetTechniqueByName("TreeShader_Far");
        m_handles.treesFarOpaque = terrain->GetTechniqueByName("TreeShader_Far_Opaque");
        m_handles.pti = terrain->GetTechniqueByName("PTIShader");
    }
    if (m_mapObjectEffect != nullptr)
        m_handles.mapObject = m_mapObjectEffect->GetTechniqueByName("MapObjectShader");
    if (CShaderEffect* water = m_waterEffect.get()) {
        m_handles.water = water->GetTechniqueByName("WaterShader");
        m_handles.waterOneColour = water->GetTechniqueByName("WaterShader_OneColour");
        m_handles.waterTex0 = water->GetParameterByName("tex0");
        m_handles.waterTex1 = water->GetParameterByName("tex1");
        m_handles.waterTime = water->GetParameterByName("Time");
        m_handles.waterWorldViewProjection = water->GetParameterByName("WorldViewProjectionMatrix");
        m_handles.waterWorld = water->GetParameterByName("WorldMatrix");
        m_handles.cameraPosition = water->GetParameterByName("CameraPosition");
        m_handles.lightPosition = water->GetParameterByName("LightPosition");
        m_handles.waterLightDirection = water->GetParameterByName("LightDirection");
    }
}

void CProvinceManager::UnbindMapTextures()
{
    // The effects keep the textures last set on them; the default-pool ones
    // among them (province textures, overlay) must go before a reset.
    for (CShaderEffect* effect : {m_terrainEffect.get(), m_waterEffect.get()})
        if (effect != nullptr)
            for (const char* name : {"tex0", "tex1", "tex2", "tex3", "tex4", "tex5", "tex6"})
                if (effect->GetParameterByName(name) != nullptr)
                    effect->SetTexture(name, nullptr);
}

void CProvinceManager::SetTexture(CShaderEffect& effect, const char* parameter, int32_t terrainTexture)
{
    // A negative index stands for no texture. Binding nullptr then matters, because the parameter
    // would otherwise keep what an earlier pass had set on the shared effect.
    effect.SetTexture(parameter, terrainTexture >= 0 ? m_graphics.GetTextureByIndex(terrainTexture) : nullptr);
}

bool CProvinceManager::GetOneColour(int32_t terrainTexture, CVector4& colour) const
{
    // False both for a missing texture and for one of several colours. Callers may use the colour
    // on a true result alone, and choose the technique that reads the texture otherwise.
    const std::shared_ptr<CBaseTexture> texture = m_graphics.GetTextureByIndex(terrainTexture);
    return texture != nullptr && texture->GetOneColour(colour);
}

// The handles were looked up on the terrain effect, so that is the effect to pass here.
// DrawVisibleQuads, which also serves the water effect, sets its matrices by name for that reason.
void CProvinceManager::SetViewAndProjection(CShaderEffect& effect)
{
    if (m_handles.view != nullptr)
        effect.SetMatrix(m_handles.view, m_view);
    if (m_handles.projection != nullptr)
        effect.SetMatrix(m_handles.projection, m_projection);
}

void CProvinceManager::BindFog(CShaderEffect& effect)
{
    // Without an overlay the fog slot is cleared explicitly, so a mask bound earlier does not stay
    // in use.
    effect.SetTexture("tex5", m_overlay != nullptr ? m_overlay->GetFogMask() : nullptr);
}

void CProvinceManager::NotePass(const char* name)
{
    // The name is stored before the observer is called, so an observer that looks at the list
    // already finds this pass in it. Draw empties the list at the start of a frame.
    m_drawnPasses.emplace_back(name);
    if (m_passObserver)
        m_passObserver(m_drawnPasses.back());
}

uint32_t CProvinceManager::BeginEffect(CShaderEffect* effect, const CEffectTechnique* technique, const char* name)
{
    // Without an effect or technique nothing is noted or begun, and the 0 lets a caller leave the
    // pass out. After a successful Begin the caller owes the matching End, which DrawWater and
    // DrawWaves leave to DrawVisibleQuads.
    if (effect == nullptr || technique == nullptr)
        return 0;
    NotePass(name);
    effect->SetTechnique(technique);
    uint32_t passes = 0;
    effect->Begin(&passes, 0);
    return passes;
}

// Walks the nodes, not the visible quads, and finds a province's drawing data through its home
// quad. The slot handed to the visitor is the province's place in homeProvinces and also indexes
// the quad's meshes, textures, bands and border strips, so those lists must keep the same order.
void CProvinceManager::ForEachVisibleProvince(const std::function<void(CProvinceMapNode&, CMapQuad&, size_t)>& visit)
{
    for (const std::unique_ptr<CProvinceMapNode>& entry : m_nodes) {
        CProvinceMapNode* node = entry.get();
        if (node == nullptr || !node->IsInView())
            continue;
        // A node without an object counts as shown; an object can hide its province although the
        // node is in view.
        if (node->GetObject() != nullptr && !node->GetObject()->IsShown())
            continue;
        const int32_t home = node->GetHomeQuad();
        if (home < 0 || static_cast<size_t>(home) >= m_quads.size())
            continue;
        CMapQuad& quad = m_quads[static_cast<size_t>(home)];
        // The slot is searched for on each visit and not remembered, so it stays right when a
        // quad's list changes between frames. A node that its home quad does not list is passed
        // over.
        const auto at = std::find(quad.homeProvinces.begin(), quad.homeProvinces.end(), node);
        if (at == quad.homeProvinces.end())
            continue;
        visit(*node, quad, static_cast<size_t>(at - quad.homeProvinces.begin()));
    }
}

void CProvinceManager::Draw(IMapViewCamera& camera, CViewport& viewport)
{
    // The camera and viewport are kept as pointers and the matrices as copies. DrawHighlight and
    // DetailView read them after this call too, so both objects must outlive those uses, and a
    // highlight shows the view of the last Draw.
    m_camera = &camera;
    m_viewport = &viewport;
    m_view = viewport.GetCamera().GetViewMatrix();
    m_projection = viewport.GetCamera().GetProjectionMatrix();
    // Read once here, so that the passes which go by the member see one mode throughout the frame
    // even if the option changes meanwhile.
    m_mapMode = Options().GetMapMode();
    m_drawnPasses.clear();
    m_drawnTreeTriangles = 0;
    const int32_t flags = GetMapRenderingFlags();

    CDevice& device = m_graphics.GetDevice();
    const CMatrix4 identity = MatrixTranslation(0.0f, 0.0f, 0.0f);
    device.SetViewport(viewport.GetViewport());
    device.SetTransform(D3DTS_WORLD, identity);
    device.SetTransform(D3DTS_VIEW, m_view);
    device.SetTransform(D3DTS_PROJECTION, m_projection);
    for (uint32_t sampler = 0; sampler < 2; ++sampler) {
        device.SetSamplerState(sampler, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        device.SetSamplerState(sampler, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        device.SetSamplerState(sampler, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    }
    device.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // The screen's 2D drawing turns the depth test off: the terrain writes
    // the depth the water, the borders and the models test against.
    device.SetRenderState(D3DRS_ZENABLE, 1);
    device.SetRenderState(D3DRS_ZWRITEENABLE, 1);
    device.SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);

    // The sea hides the ground beneath its plane: the ground there is not
    // drawn. A sea of one colour where the whole view lies on the map is
    // then the screen cleared to its colour, what its plane would give
    // every pixel the ground leaves, without the plane's pixels (at the
    // nearer zooms about as many as the screen has) or the depth tests of
    // the plane's parts under the land.
    const bool water = (flags & MAP_WATER) != 0;
    uint32_t seaColour = 0;
    const bool seaCleared = water && FindClearedSea(seaColour);
    // The colour target alone is cleared and the depth is left as it is. This must come before the
    // terrain, which would otherwise be wiped out with the rest of the picture.
    if (seaCleared)
        device.Clear(D3DCLEAR_TARGET, seaColour, 1.0f, 0);
    // The height reaches the shaders as WaterHeight in DrawTerrain and DrawPtiMeshes, while the
    // render state below switches the device's clip plane 0. The two must change together: without
    // the sea neither may cut the ground, or holes would show where the water was.
    m_clipHeight = water ? WATER_PLANE_HEIGHT : UNCLIPPED_HEIGHT;
    device.SetRenderState(D3DRS_CLIPPLANEENABLE, water ? 1u : 0u);
    DrawTerrain();

    device.SetTransform(D3DTS_WORLD, identity);
    device.SetRenderState(D3DRS_ZWRITEENABLE, 1);
    DrawPtiMeshes();
    // The cut is meant for the ground alone. Left on, it would also apply to the sea's plane, the
    // waves and everything drawn after them.
    device.SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
    device.SetRenderState(D3DRS_ZWRITEENABLE, 1);

    if (water) {
        if (!seaCleared)
            DrawWater();
        // The waves are blended over the sea, and the sea's borders over both, so the order of
        // these calls shows in the picture. When the sea was merely cleared, its colour is passed
        // on so the waves can be worked out against it.
        DrawWaves(seaCleared, seaColour);
        DrawWaterBorders();
    }

    // The ground and the water, the most of the frame's pixels, go to the
    // renderer now: a renderer of many threads draws them while the rest
    // of the frame is made, where it would wait for the whole at the swap.
    device.Flush();
    device.SetRenderState(D3DRS_ZENABLE, 1);
    const double seconds = Seconds();
    if (m_rivers != nullptr && (flags & MAP_RIVERS) != 0) {
        NotePass("RiverShader");
        CVector3 eye;
        // The eye is not needed here, but DetailView hands it out along with the scale. A scale of
        // 0 means there is no perspective view to judge detail by.
        const float pixelsPerUnit = DetailView(eye);
        m_rivers->Draw(camera.GetFrustumCamera(), static_cast<float>(seconds),
                       m_overlay != nullptr ? m_overlay->GetFogMask() : nullptr, pixelsPerUnit);
    }

    if ((flags & MAP_LAND_BORDERS) != 0)
        DrawBorders();

    if ((flags & MAP_OBJECTS) != 0 && m_groups[1] != nullptr) {
        NotePass("MapObjects");
        // The group's transforms are brought up to date and the viewport is made current before
        // the scene is drawn, as both feed the drawing of the models.
        m_graphics.SetCurrentViewport(&viewport);
        m_groups[1]->UpdateTransforms();
        m_graphics.DrawScene3D(viewport, *m_groups[1]);
    }

    // Drawing the models may leave a model's own world matrix on the device, so it is set back
    // before the trees.
    device.SetTransform(D3DTS_WORLD, identity);
    // The upkeep that follows stands outside this test on purpose of effect: woods and surfaces go
    // on ageing and can free their buffers while the trees are switched off.
    if ((flags & MAP_TREES) != 0)
        DrawTrees();
    // The woods no frame drew for longest let go of their buffers.
    if (m_trees != nullptr)
        m_trees->EndFrame();
    // And so do the province surfaces.
    EndSurfaceFrame();

    if (Options().GetShowNames() && (flags & MAP_NAMES) != 0)
        DrawProvinceNames();

    // The grid goes by the user's own flags, unlike the passes above, which go by the result of
    // GetMapRenderingFlags.
    if ((Options().GetUserFlags() & MAP_QUAD_GRID) != 0)
        DrawQuadGrid();

    // The passes leave blending and depth in various states, so the ones that later drawing leans
    // on are set back here. The empty name then tells the observer that the frame's last pass is
    // over.
    device.SetRenderState(D3DRS_ZWRITEENABLE, 1);
    device.SetRenderState(D3DRS_ZENABLE, 1);
    device.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    device.SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    if (m_passObserver)
        m_passObserver(std::string());
}

bool CProvinceManager::DrawsCoarseTerrain(float distance, float pixelsPerUnit)
{
    // The scale divided by the distance is the number of pixels a map unit covers there: a scale
    // of 1000 at distance 500 gives 2. Multiplying the limit by the distance asks the same without
    // a division that a distance of 0 would break. A scale of 0 means full detail.
    return pixelsPerUnit > 0.0f && pixelsPerUnit < COARSE_TERRAIN_PIXELS * distance;
}

CProvinceManager::SSurfaceRange CProvinceManager::SurfaceRange(const SCoarseTriangles& coarse, int32_t fineTriangles,
                                                               float distance, float pixelsPerUnit)
{
    // Returned unchanged it means the fine surface, which DrawProvinceSurface recognises by a
    // count that is not positive.
    SSurfaceRange range;
    if (!DrawsCoarseTerrain(distance, pixelsPerUnit))
        return range;
    // The buffer holds the fine triangles, then the coarse levels one after another. With 1000
    // fine triangles and levels of 250 and 60, the first level starts at 1000 and the second at
    // 1250; if both qualify, the result is {1250, 60, 2}, as surface 0 is the fine one.
    int32_t first = fineTriangles;
    for (size_t level = 0; level < coarse.size(); ++level) {
        const float size = static_cast<float>(COARSE_SURFACE_SIZES[level]);
        // A level qualifies when one of its blocks would cover fewer pixels than the limit at this
        // distance. The loop goes on after a match, so the last level that qualifies wins, and a
        // level without triangles is passed over.
        if (coarse[level] > 0 && pixelsPerUnit * size < COARSE_BLOCK_PIXELS * distance)
            range = {first, coarse[level], level + 1};
        // Advances for levels that were not chosen too, or the start of the next one would be
        // wrong.
        first += coarse[level];
    }
    return range;
}

bool CProvinceManager::DrawsFarTerrain(float distance, float pixelsPerUnit, float farPixels)
{
    return pixelsPerUnit > 0.0f && pixelsPerUnit < farPixels * distance;
}

bool CProvinceManager::IsDrawnFar(const CProvinceTemplate& province) const
{
    // A null far texture counts as a failure only once its making has been tried. Before that the
    // province may be called far, which is what leads DrawTerrain to call LoadFarQuad in the first
    // place.
    if (m_farTextureMade && m_farTexture == nullptr)
        return false;
    CVector3 eye;
    const float pixelsPerUnit = DetailView(eye);
    // DetailView writes the eye only when it returns more than 0, so the scale is tested before
    // the distance is worked out from it.
    return pixelsPerUnit > 0.0f &&
           DrawsFarTerrain(DistanceToProvince(province, eye), pixelsPerUnit, m_farTerrainPixels);
}

bool CProvinceManager::DrawFarSurface(int32_t quad, size_t slot, const CProvinceTemplate& province)
{
    if (!IsDrawnFar(province))
        return false;
    // Loading may be what first makes the far texture, so the texture is tested after it and not
    // before.
    LoadFarQuad(quad);
    if (m_farTexture == nullptr)
        return false;
    CVector3 eye;
    const float pixelsPerUnit = DetailView(eye);
    const SSurfaceRange range = FarRange(quad, slot, DistanceToProvince(province, eye), pixelsPerUnit);
    // An empty range draws nothing, yet the function still returns true: the province counts as
    // handled, and the caller does not draw its own surface on top.
    if (range.count > 0)
        m_farQuads[static_cast<size_t>(quad)].mesh->DrawRange(m_graphics.GetDevice(), range.first, range.count);
    return true;
}

void CProvinceManager::DrawProvinceSurface(CMapQuad& quad, size_t slot, const CProvinceTemplate& province)
{
    // The slot must already hold a mesh, if only an empty one; loading the surface is the callers'
    // part and does not happen here.
    CPrimitivesContainer& mesh = *quad.provinceMeshes[slot];
    if (!HoldsSomething(mesh))
        return;
    CDevice& device = m_graphics.GetDevice();
    SSurfaceRange range;
    if (slot < quad.coarseTriangles.size()) {
        CVector3 eye;
        const float pixelsPerUnit = DetailView(eye);
        if (pixelsPerUnit > 0.0f)
            range = SurfaceRange(quad.coarseTriangles[slot], mesh.GetPrimitiveCount(),
                                 DistanceToProvince(province, eye), pixelsPerUnit);
    }
    // Reached with an empty range when there is no perspective view, when the province is near or
    // when no coarse level qualifies. The fine surface is then taken whole, as surface 0.
    if (range.count <= 0)
        range = {0, mesh.GetPrimitiveCount(), 0};
    // Of a province reaching out of view, only its tiles in view.
    if (m_camera == nullptr || slot >= quad.surfaceBands.size()) {
        if (range.count > 0)
            mesh.DrawRange(device, range.first, range.count);
        return;
    }
    // Shared scratch space, also used by the borders and the waves, so it must be emptied before
    // it is filled and drawn before anything else fills it.
    m_runRanges.clear();
    TilesInView(range, quad.surfaceBands[slot], m_camera->GetFrustumCamera(), m_runRanges);
    mesh.DrawRanges(device, m_runRanges);
}

namespace
{
// Whether the surface's bands and tiles hold the range's triangles as
// counted.
bool BandsHold(const CProvinceManager::SSurfaceRange& range, const SSurfaceBands& bands)
{
    // The ends are running totals of triangles, tile by tile and band by band. They can be trusted
    // as a cut of this range when they fill whole bands and the last total equals the range's
    // count; otherwise TilesInView falls back on the full range.
    if (range.surface >= bands.ends.size())
        return false;
    const std::vector<int32_t>& ends = bands.ends[range.surface];
    const auto tiles = static_cast<size_t>(bands.tiles[range.surface]);
    return !ends.empty() && tiles > 0 && ends.size() % tiles == 0 && ends.back() == range.count;
}

// Whether the frustum reaches the box of the surface's tiles from `first` to
// `last` of a band.
bool TilesReached(const SSurfaceBands& bands, size_t surface, size_t band, size_t first, size_t last,
                  const CCamera& frustum)
{
    // Tiles start at even steps from the surface's low corner, but their extent comes from across
    // and reach, kept for each surface by itself. The box of tiles 2 to 4 thus runs from two steps
    // right of the corner to four steps plus one extent.
    const float top = bands.low[2] + static_cast<float>(band) * static_cast<float>(SSurfaceBands::BAND_ROWS);
    const float left = bands.low[0] + static_cast<float>(first) * static_cast<float>(SSurfaceBands::TILE_COLUMNS);
    const float right = bands.low[0] + static_cast<float>(last) * static_cast<float>(SSurfaceBands::TILE_COLUMNS) +
                        bands.across[surface];
    const CVector3 low{left, bands.low[1], top};
    const CVector3 high{right, bands.high[1], top + bands.reach[surface]};
    return frustum.ClassifyBox(low, high) != FRUSTUM_OUTSIDE;
}
} // namespace

void CProvinceManager::TilesInView(const SSurfaceRange& range, const SSurfaceBands& bands, const CCamera& frustum,
                                   std::vector<SPrimitiveRange>& ranges)
{
    // When the bands do not match the range, the whole range is added: more is drawn than is in
    // view, but no triangle is missing.
    if (!BandsHold(range, bands)) {
        if (range.count > 0)
            ranges.push_back({0, range.first, range.count});
        return;
    }
    const std::vector<int32_t>& ends = bands.ends[range.surface];
    const auto tiles = static_cast<size_t>(bands.tiles[range.surface]);
    const size_t count = ends.size() / tiles;
    // The ranges already in the vector belong to the caller. Their number is remembered so that
    // the merging below does not lengthen one of them.
    const size_t held = ranges.size();
    for (size_t band = 0; band < count; ++band) {
        // One test of the whole band's box throws out bands beyond the view before their tiles are
        // tried one by one.
        if (!TilesReached(bands, range.surface, band, 0, tiles - 1, frustum))
            continue;
        size_t first = 0;
        // The first reached tile is sought from the left and the last from the right; what lies
        // between is drawn without a test. This keeps a band to a single range.
        while (first < tiles && !TilesReached(bands, range.surface, band, first, first, frustum))
            ++first;
        // The band's box can be reached although no single tile's is, as box tests against a
        // frustum are rougher for large boxes.
        if (first == tiles)
            continue;
        size_t last = tiles - 1;
        while (last > first && !TilesReached(bands, range.surface, band, last, last, frustum))
            --last;
        const size_t at = band * tiles;
        // A tile begins where the one before it ends, even across bands, and the very first begins
        // at 0. With 3 tiles to a band and ends 4, 4, 10, 12, 15, 20, tiles 0 and 1 of band 1 run
        // from ends[2] = 10 to ends[4] = 15.
        const int32_t begin = at + first == 0 ? 0 : ends[at + first - 1];
        const int32_t end = ends[at + last];
        // Tiles without triangles repeat the total before them, so a stretch made of such tiles is
        // empty and is left out.
        if (end <= begin)
            continue;
        // Neighbouring stretches become one draw. If the range starts at 100 and band 0 gave {100,
        // 10}, the stretch from 10 to 15 starts at 110, where that one stops, and makes it {100,
        // 15}.
        if (ranges.size() > held && ranges.back().first + ranges.back().count == range.first + begin)
            ranges.back().count += end - begin;
        else
            ranges.push_back({0, range.first + begin, end - begin});
    }
}

// Gives the pixels that a unit covers at distance 1, so dividing by a distance gives its size
// there. A viewport 1080 high with a field of view of 90 degrees gives 1080 / (2 * 1) = 540.
// Without a perspective camera it returns 0, which callers read as no detail reduction, and leaves
// the eye untouched.
float CProvinceManager::DetailView(CVector3& eye) const
{
    const CCamera* frustum = m_camera != nullptr ? &m_camera->GetFrustumCamera() : nullptr;
    if (frustum == nullptr || m_viewport == nullptr || frustum->IsOrthographic())
        return 0.0f;
    eye = frustum->GetEye();
    return static_cast<float>(m_viewport->GetViewport().height) / (2.0f * std::tan(frustum->GetFieldOfView() / 2.0f));
}

void CProvinceManager::DrawTerrain()
{
    CShaderEffect* effect = m_terrainEffect.get();
    if (effect == nullptr)
        return;
    // The surfaces in view, or the far forms of their quads, are made
    // before the effect binds its textures: making a texture or a buffer
    // changes the device's bindings.
    ForEachVisibleProvince([this](CProvinceMapNode& node, CMapQuad& quad, size_t) {
        // The quad's index is its offset from the front of m_quads, so the reference must point
        // into that vector, as ForEachVisibleProvince sees to.
        if (IsDrawnFar(node.GetTemplate()))
            LoadFarQuad(static_cast<int32_t>(&quad - m_quads.data()));
        // Asked a second time because the load above may have found that no far texture can be
        // made. The answer then turns to no, and the province gets a surface of its own in the
        // same frame.
        if (!IsDrawnFar(node.GetTemplate()))
            LoadProvinceSurface(node.GetTemplate().GetId());
    });
    CDevice& device = m_graphics.GetDevice();
    const bool natural = m_mapMode == 0;
    device.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
    device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    device.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // A base texture of one colour is taken as its colour, not read; so is
    // the map modes' stripe texture.
    CVector4 detail;
    CVector4 stripe;
    // All the textures the mode reads must be of one colour, and the technique must exist. In map
    // mode 0 the stripes are not asked about, as they are not used there.
    const bool oneColour =
        (natural ? m_handles.graphicalOneColour : m_handles.generalOneColour) != nullptr &&
        GetOneColour(m_terrainTextures[TEX_BASE], detail) &&
        (natural || GetOneColour(m_terrainTextures[TEX_STRIPES], stripe));
    const CEffectTechnique* technique = natural ? (oneColour ? m_handles.graphicalOneColour : m_handles.graphical)
                                                : (oneColour ? m_handles.generalOneColour : m_handles.general);
    const uint32_t passes =
        BeginEffect(effect, technique, natural ? "TerrainShader_Graphical" : "TerrainShader_General");
    if (oneColour) {
        effect->SetVector("DetailColour", detail);
        if (!natural)
            effect->SetVector("StripeColour", stripe);
    }
    SetViewAndProjection(*effect);
    // The same height the device's clip plane was switched for in Draw, so the shader and the
    // device agree on where the ground ends.
    effect->SetFloat("WaterHeight", m_clipHeight);
    if (m_handles.lightDirection != nullptr && m_mapLight != nullptr) {
        const CVector3 direction = m_mapLight->GetDirection();
        effect->SetVector(m_handles.lightDirection, CVector4{direction.x, direction.y, direction.z, 0.0f});
    }
    SetTexture(*effect, "tex0", m_terrainTextures[TEX_BASE]);
    BindFog(*effect);
    // The bias is a float, but the state takes 32 bits, so its bit pattern is passed. Sampler
    // states outlast the effect, which is why it is set back to 0 after End.
    device.SetSamplerState(0, D3DSAMP_MIPMAPLODBIAS, FloatToState(TerrainLodBias(m_mapMode)));

    for (uint32_t pass = 0; pass < passes; ++pass) {
        effect->BeginPass(pass);
        const CEffectParameter* tex1 = effect->GetParameterByName("tex1");
        const CEffectParameter* tex4 = effect->GetParameterByName("tex4");
        if (!natural && tex1 != nullptr)
            effect->SetTexture(tex1, m_graphics.GetTextureByIndex(m_terrainTextures[TEX_STRIPES]));
        effect->CommitChanges();
        device.SetVertexDeclaration(m_provinceDeclaration);
        ForEachVisibleProvince([&](CProvinceMapNode& node, CMapQuad& quad, size_t slot) {
            const bool far = IsDrawnFar(node.GetTemplate());
            // A far province reads the one texture shared by the far forms, a near one the texture
            // in its own slot. A province whose texture is not there is left out of this frame's
            // terrain.
            const std::shared_ptr<CTexture>* texture = far ? &m_farTexture
                                                       : slot < quad.provinceTextures.size()
                                                           ? &quad.provinceTextures[slot].texture
                                                           : nullptr;
            if (texture == nullptr || *texture == nullptr)
                return;
            if (tex4 != nullptr)
                effect->SetTexture(tex4, *texture);
            if (!natural) {
                effect->SetVector("CountryColor1", ColourVector(node.GetFirstColour()));
                effect->SetVector("CountryColor2", ColourVector(node.GetSecondColour()));
            }
            // Parameters changed between BeginPass and EndPass reach the device when they are
            // committed. Without this the province would be drawn with the texture and colours of
            // the one before it.
            effect->CommitChanges();
            if (!far || !DrawFarSurface(static_cast<int32_t>(&quad - m_quads.data()), slot, node.GetTemplate()))
                DrawProvinceSurface(quad, slot, node.GetTemplate());
        });
        effect->CommitChanges();
        effect->EndPass();
    }
    effect->End();
    device.SetSamplerState(0, D3DSAMP_MIPMAPLODBIAS, FloatToState(0.0f));
    // The alpha factors are left behind for the blended passes that follow; blending itself stays
    // off until a pass enables it.
    device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
}

void CProvinceManager::DrawPtiMeshes()
{
    CShaderEffect* effect = m_terrainEffect.get();
    if (BeginEffect(effect, m_handles.pti, "PTIShader") == 0)
        return;
    CDevice& device = m_graphics.GetDevice();
    SetViewAndProjection(*effect);
    effect->SetFloat("WaterHeight", m_clipHeight);
    SetTexture(*effect, "tex0", m_terrainTextures[TEX_BASE]);
    BindFog(*effect);
    effect->BeginPass(0);
    // These meshes belong to quads and not to provinces, so the list of visible quads is walked
    // and a province's own visibility plays no part.
    for (const int32_t q : m_visibleQuads) {
        CPrimitivesContainer& mesh = m_quads[static_cast<size_t>(q)].ptiMesh;
        effect->CommitChanges();
        if (HoldsSomething(mesh))
            mesh.Draw(device);
    }
    effect->EndPass();
    effect->End();
}

// FindClearedSea and DrawWater both decide by this, so the sea is cleared only where the plane
// would have been drawn with the one-colour technique. Either output may have been written when
// the result is false.
bool CProvinceManager::GetSeaColours(CVector4& colour, CVector4& noise) const
{
    return m_handles.waterOneColour != nullptr && GetOneColour(m_terrainTextures[TEX_WATER_COLOURS], colour) &&
           GetOneColour(m_terrainTextures[TEX_NOISE], noise);
}

bool CProvinceManager::FindClearedSea(uint32_t& argb) const
{
    CVector4 colour;
    CVector4 noise;
    // A clear fills the whole screen, so one corner looking past the map's edge is enough to
    // refuse it: the sea would otherwise show beyond the map, where its plane ends.
    if (!GetSeaColours(colour, noise) || m_map.GetWidth() <= 0 || m_map.GetHeight() <= 0 ||
        !ViewLiesOnMap(m_view, m_projection, WATER_PLANE_HEIGHT, static_cast<float>(m_map.GetWidth()),
                       static_cast<float>(m_map.GetHeight())))
        return false;
    // The colour the plane's program gives its pixels, as the screen holds it.
    const float alpha = WaterAlpha(m_camera != nullptr ? m_camera->GetHeight() : 0.0f);
    // A noise of 0 darkens the sea to 0.8 of its colour, 0.5 leaves it as it is and 1 brightens it
    // to 1.2.
    const float shade = 0.8f + 0.4f * noise.x;
    const auto channel = [&](float value, uint32_t shift) {
        // The shaded value is capped at 1 before the alpha is applied, so a bright channel ends at
        // the alpha and not above it. A value of 0.5 with noise 0.5 and alpha 0.8 gives 0.4, which
        // becomes 102.
        const float shown = std::clamp(std::min(value * shade, 1.0f) * alpha, 0.0f, 1.0f);
        return static_cast<uint32_t>(std::lround(shown * 255.0f)) << shift;
    };
    argb = 0xFF000000u | channel(colour.x, 16) | channel(colour.y, 8) | channel(colour.z, 0);
    return true;
}

void CProvinceManager::DrawWater()
{
    CShaderEffect* effect = m_waterEffect.get();
    CDevice& device = m_graphics.GetDevice();
    BlendByAlpha(device);
    device.SetFVF(D3DFVF_XYZ);
    // Where the colour map and the noise are of one colour each, the sea
    // takes their colours as values: the same pixels without the reads.
    CVector4 colour;
    CVector4 noise;
    const bool oneColour = GetSeaColours(colour, noise);
    if (BeginEffect(effect, oneColour ? m_handles.waterOneColour : m_handles.water, "WaterShader") == 0)
        return;
    const float height = m_camera != nullptr ? m_camera->GetHeight() : 0.0f;
    // FindClearedSea takes its alpha from the same function and height. If one of the two changed
    // alone, the sea's tone would jump whenever the view moves on or off the map's edge.
    effect->SetFloat("vAlpha", WaterAlpha(height));
    if (oneColour) {
        effect->SetVector("WaterColour", colour);
        effect->SetVector("NoiseColour", noise);
    } else {
        // Time matters to the version that reads the textures alone; with a single colour in each
        // there is no movement to see.
        effect->SetFloat("vTime", WaterTime(Seconds()));
        SetTexture(*effect, "tex0", m_terrainTextures[TEX_WATER_COLOURS]);
        SetTexture(*effect, "tex1", m_terrainTextures[TEX_NOISE]);
    }
    BindFog(*effect);
    // Also ends the effect that BeginEffect began, so nothing may be set on it as part of this
    // pass afterwards.
    DrawVisibleQuads(*effect, &CMapQuad::waterPlane);
}

void CProvinceManager::DrawWaves(bool overSea, uint32_t seaColour)
{
    CShaderEffect* effect = m_terrainEffect.get();
    CDevice& device = m_graphics.GetDevice();
    BlendByAlpha(device);
    device.SetVertexDeclaration(m_waveDeclaration);
    // Below a wave lies the cleared sea or nothing the eye tells apart: the
    // ground is cut at the sea's plane, just under the waves', and what
    // stands above them and nearer hides them.
    overSea = overSea && m_handles.wavesOverSea != nullptr;
    // Over that sea a shore texture of a ramp is worked out, not read.
    SShoreRamp ramp;
    const std::shared_ptr<CBaseTexture> shore = m_graphics.GetTextureByIndex(m_terrainTextures[TEX_SHORE_ALPHA]);
    // The texels are asked for only when the ramp technique could be used at all, that is over a
    // cleared sea and with a shore texture present.
    const CBaseTexture::STexels* texels =
        overSea && m_handles.wavesOverSeaRamp != nullptr && shore != nullptr ? shore->GetSmallTexels() : nullptr;
    const bool worked = texels != nullptr && FindShoreRamp(texels->texels, texels->width, texels->height, ramp);
    // A ramp is looked for over the cleared sea alone, so the ramp technique also expects
    // SeaColour, which is set below for both techniques over it.
    const CEffectTechnique* technique =
        worked ? m_handles.wavesOverSeaRamp : overSea ? m_handles.wavesOverSea : m_handles.waves;
    if (BeginEffect(effect, technique, "WavesShader") == 0)
        return;
    if (overSea)
        effect->SetVector("SeaColour", ColourVector(seaColour));
    const float height = m_camera != nullptr ? m_camera->GetHeight() : 0.0f;
    effect->SetFloat("vAlpha", WaterAlpha(height));
    effect->SetFloat("vTime", WaveTime(Seconds(), height));
    if (worked) {
        effect->SetVector("ShoreRamp", CVector4{ramp.texels, ramp.first, ramp.step, 0.0f});
        effect->SetVector("ShoreColour", ramp.colour);
    } else {
        SetTexture(*effect, "tex0", m_terrainTextures[TEX_SHORE_ALPHA]);
    }
    BindFog(*effect);
    // Of each quad's waves only the runs in view.
    DrawVisibleQuads(*effect, &CMapQuad::waves, &CMapQuad::waveRuns);
}

// Expects an effect already begun with its technique, draws its pass 0 and ends it. The member
// pointers choose which mesh of a quad is drawn and, if given, the runs it can be cut down to.
void CProvinceManager::DrawVisibleQuads(CShaderEffect& effect, CPrimitivesContainer CMapQuad::*mesh,
                                        STriangleRuns CMapQuad::*runs)
{
    CDevice& device = m_graphics.GetDevice();
    effect.SetMatrix("ViewMatrix", m_view);
    effect.SetMatrix("ProjectionMatrix", m_projection);
    effect.CommitChanges();
    effect.BeginPass(0);
    const CCamera* frustum = m_camera != nullptr ? &m_camera->GetFrustumCamera() : nullptr;
    for (const int32_t q : m_visibleQuads) {
        CMapQuad& quad = m_quads[static_cast<size_t>(q)];
        CPrimitivesContainer& part = quad.*mesh;
        if (!HoldsSomething(part))
            continue;
        // Without runs, or without a camera to test them against, the mesh is drawn whole.
        if (runs == nullptr || frustum == nullptr || (quad.*runs).boxes.empty()) {
            part.Draw(device);
            continue;
        }
        m_runRanges.clear();
        RunsInView(quad.*runs, 0, part.GetPrimitiveCount(), *frustum, m_runRanges);
        part.DrawRanges(device, m_runRanges);
    }
    effect.CommitChanges();
    effect.EndPass();
    effect.End();
}

void CProvinceManager::DrawWaterBorders()
{
    CShaderEffect* effect = m_terrainEffect.get();
    CDevice& device = m_graphics.GetDevice();
    BlendByAlpha(device);
    device.SetVertexDeclaration(m_borderDeclaration);
    // The sea's borders have a technique of their own; an effect without it
    // draws them as the land's. Where their shape texture is of one colour
    // they take its colour as a value: the same pixels without the read.
    CVector4 shape;
    const bool oneColour = m_handles.waterBorder != nullptr && m_handles.waterBorderOneColour != nullptr &&
                           GetOneColour(m_terrainTextures[TEX_WATER_BORDER], shape);
    // Falls back step by step: the sea's one-colour technique, the sea's own, then the land's.
    const CEffectTechnique* technique = oneColour                        ? m_handles.waterBorderOneColour
                                        : m_handles.waterBorder != nullptr ? m_handles.waterBorder
                                                                           : m_handles.border;
    if (BeginEffect(effect, technique, "TerrainShader_Border:water") == 0)
        return;
    if (oneColour)
        effect->SetVector("ShapeColour", shape);
    else
        SetTexture(*effect, "tex0", m_terrainTextures[TEX_WATER_BORDER]);
    effect->SetTexture("tex2", m_overlay != nullptr ? m_overlay->GetNeighbourColours() : nullptr);
    effect->SetTexture("tex3", m_overlay != nullptr ? m_overlay->GetCornerColours() : nullptr);
    BindFog(*effect);
    // The borders fade with this frame's camera, the land's drawn or not.
    effect->SetFloat("vHeight", m_camera != nullptr ? m_camera->GetHeight() : 0.0f);
    effect->SetMatrix("ViewMatrix", m_view);
    effect->SetMatrix("ProjectionMatrix", m_projection);
    effect->CommitChanges();
    CVector3 eye;
    const float pixelsPerUnit = DetailView(eye);
    const CCamera* frustum = m_camera != nullptr ? &m_camera->GetFrustumCamera() : nullptr;
    effect->BeginPass(0);
    ForEachVisibleProvince([&](CProvinceMapNode& node, CMapQuad& quad, size_t slot) {
        const bool coarse = DrawsCoarseStrip(DistanceToProvince(node.GetTemplate(), eye), pixelsPerUnit);
        // Strips 4 and 3 are the sea strips and their caps.
        for (const size_t strip : {size_t{3}, size_t{2}}) {
            // The comment above counts strips from 1 and the array from 0, so strips 4 and 3 are
            // entries 3 and 2. A province without such a strip has a null entry or none at all.
            if (slot >= quad.borderStrips[strip].size() || quad.borderStrips[strip][slot] == nullptr)
                continue;
            CPrimitivesContainer& mesh = *quad.borderStrips[strip][slot];
            if (HoldsSomething(mesh))
                DrawBorderStrip(device, mesh, coarse, RunsOf(quad.borderRuns[strip], slot), frustum, m_runRanges);
        }
    });
    effect->CommitChanges();
    effect->EndPass();
    effect->End();
}

void CProvinceManager::DrawBorders()
{
    CShaderEffect* effect = m_terrainEffect.get();
    CDevice& device = m_graphics.GetDevice();
    BlendByAlpha(device);
    device.SetVertexDeclaration(m_borderDeclaration);
    // Where their shape texture is of one colour the land's borders take its
    // colour as a value, as the sea's do.
    CVector4 shape;
    const bool oneColour = m_handles.border != nullptr && m_handles.borderOneColour != nullptr &&
                           GetOneColour(m_terrainTextures[TEX_BORDER], shape);
    const uint32_t passes =
        BeginEffect(effect, oneColour ? m_handles.borderOneColour : m_handles.border, "TerrainShader_Border:land");
    if (passes == 0)
        return;
    if (oneColour)
        effect->SetVector("ShapeColour", shape);
    else
        SetTexture(*effect, "tex0", m_terrainTextures[TEX_BORDER]);
    effect->SetTexture("tex2", m_overlay != nullptr ? m_overlay->GetNeighbourColours() : nullptr);
    effect->SetTexture("tex3", m_overlay != nullptr ? m_overlay->GetCornerColours() : nullptr);
    BindFog(*effect);
    effect->SetFloat("vHeight", m_camera != nullptr ? m_camera->GetHeight() : 0.0f);
    SetViewAndProjection(*effect);
    effect->CommitChanges();
    CVector3 eye;
    const float pixelsPerUnit = DetailView(eye);
    const CCamera* frustum = m_camera != nullptr ? &m_camera->GetFrustumCamera() : nullptr;
    // The land's borders are drawn in as many passes as the technique has, while the sea's use
    // pass 0 alone.
    for (uint32_t pass = 0; pass < passes; ++pass) {
        effect->BeginPass(pass);
        ForEachVisibleProvince([&](CProvinceMapNode& node, CMapQuad& quad, size_t slot) {
            const bool coarse = DrawsCoarseStrip(DistanceToProvince(node.GetTemplate(), eye), pixelsPerUnit);
            // Strips 2 and 1 are the land strips and their caps.
            for (const size_t strip : {size_t{1}, size_t{0}}) {
                if (slot >= quad.borderStrips[strip].size() || quad.borderStrips[strip][slot] == nullptr)
                    continue;
                CPrimitivesContainer& mesh = *quad.borderStrips[strip][slot];
                if (HoldsSomething(mesh))
                    DrawBorderStrip(device, mesh, coarse, RunsOf(quad.borderRuns[strip], slot), frustum,
                                    m_runRanges);
            }
        });
        effect->CommitChanges();
        effect->EndPass();
    }
    effect->End();
}

void CProvinceManager::DrawTrees()
{
    CShaderEffect* effect = m_terrainEffect.get();
    if (m_trees == nullptr || effect == nullptr)
        return;
    // Every read of an opaque texture passes the trees' alpha test: their
    // pass without it draws the same pixels.
    const std::shared_ptr<CBaseTexture> texture = m_graphics.GetTextureByIndex(m_map.GetTreeTexture());
    // An absent texture counts as not opaque, so the pass keeps its alpha test when in doubt.
    const bool opaque = m_handles.treesOpaque != nullptr && texture != nullptr && texture->IsOpaque();
    const CEffectTechnique* whole = opaque ? m_handles.treesOpaque : m_handles.trees;
    const CEffectTechnique* far = opaque ? m_handles.treesFarOpaque : m_handles.treesFar;
    if (whole == nullptr)
        return;
    NotePass("TreeShader");
    CDevice& device = m_graphics.GetDevice();
    // Of a distant wood only the trees the eye tells apart.
    const CCamera* frustum = m_camera != nullptr ? &m_camera->GetFrustumCamera() : nullptr;
    STreeView view;
    // Stays null without a perspective view, which tells DrawProvince that there is no distance to
    // thin the woods by.
    const STreeView* lod = nullptr;
    if (frustum != nullptr && m_viewport != nullptr && !frustum->IsOrthographic()) {
        view.eye = frustum->GetEye();
        view.pixelsPerUnit = static_cast<float>(m_viewport->GetViewport().height) /
                             (2.0f * std::tan(frustum->GetFieldOfView() / 2.0f));
        lod = &view;
    }
    // The whole trees, then the far figures' cards with their own technique
    // where the effect has one.
    const auto draw = [&](const CEffectTechnique* technique, ETreeFigures figures) {
        // The technique is set and begun anew on each call, so the textures, the fog and the
        // matrices are set each time as well. The pass was noted once before, so two calls still
        // show as one name in the list.
        effect->SetTechnique(technique);
        uint32_t passes = 0;
        effect->Begin(&passes, 0);
        if (m_handles.tex0 != nullptr)
            effect->SetTexture(m_handles.tex0, texture);
        if (m_handles.tex6 != nullptr)
            effect->SetTexture(m_handles.tex6, texture);
        BindFog(*effect);
        SetViewAndProjection(*effect);
        for (uint32_t pass = 0; pass < passes; ++pass) {
            effect->BeginPass(pass);
            ForEachVisibleProvince([&](CProvinceMapNode& node, CMapQuad&, size_t) {
                const int32_t id = node.GetTemplate().GetId();
                // Provinces without trees are left before the fog value is set and committed,
                // which saves a commit for each of them.
                if (m_trees->GetBounds(id).empty())
                    return;
                effect->SetFloat("vFOW", node.GetTemplate().IsFogged() ? 1.0f : 0.0f);
                effect->CommitChanges();
                // Adds to a count that Draw sets to 0, so after the frame it covers both calls and
                // all their passes.
                m_drawnTreeTriangles += m_trees->DrawProvince(device, id, frustum, lod, figures);
            });
            effect->EndPass();
        }
        effect->End();
    };
    // Without a technique for the far figures, one call draws both kinds. Otherwise the two calls
    // split them, so no tree is drawn twice.
    if (far == nullptr) {
        draw(whole, ETreeFigures::Both);
        return;
    }
    draw(whole, ETreeFigures::Whole);
    draw(far, ETreeFigures::Far);
}

void CProvinceManager::DrawQuadGrid()
{
    // A development view: each quad's outline, blue when visible, red when
    // not, over everything.
    NotePass("QuadGrid");
    CDevice& device = m_graphics.GetDevice();
    device.SetRenderState(D3DRS_ZENABLE, 0);
    device.SetRenderState(D3DRS_ZWRITEENABLE, 0);
    device.SetRenderState(D3DRS_LIGHTING, 0);
    device.SetTexture(0, nullptr);
    // Takes the vertex colour alone, so the lines keep their colour whatever texture was in use.
    // The stage is set back to Direct3D's defaults after the drawing.
    device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device.SetTransform(D3DTS_WORLD, MatrixTranslation(0.0f, 0.0f, 0.0f));
    device.SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    struct SLineVertex
    {
        float x, y, z;
        uint32_t colour;
    };
    const float w = static_cast<float>(QUAD_SIZE);
    const float h = static_cast<float>(QUAD_SIZE);
    // Four edges as pairs of end points for a line list. They lie one unit inside the quad, so the
    // outlines of neighbours stand side by side and the colour of one does not cover the other's.
    const float corners[8][2] = {{1, 1}, {1, h - 1}, {1, h - 1}, {w - 1, h - 1},
                                 {w - 1, h - 1}, {w - 1, 1}, {w - 1, 1}, {1, 1}};
    std::vector<SLineVertex> lines;
    lines.reserve(m_quads.size() * 8);
    for (size_t q = 0; q < m_quads.size(); ++q) {
        const CPoint origin = m_grid.GetOrigin(static_cast<int32_t>(q));
        const uint32_t colour = m_quads[q].visible ? 0xff0000ff : 0xffff0000;
        for (const auto& corner : corners)
            lines.push_back({static_cast<float>(origin.x) + corner[0], 0.0f, static_cast<float>(origin.y) + corner[1],
                             colour});
    }
    // Two vertices make a line, so a quad's 8 give 4 lines: 10 quads make 80 vertices and 40
    // lines.
    if (!lines.empty())
        device.DrawPrimitiveUP(D3DPT_LINELIST, static_cast<uint32_t>(lines.size() / 2), lines.data(),
                               sizeof(SLineVertex));
    device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
    device.SetRenderState(D3DRS_ZWRITEENABLE, 1);
    device.SetRenderState(D3DRS_ZENABLE, 1);
}

void CProvinceManager::DrawHighlight(int32_t provinceId, bool bracket)
{
    CShaderEffect* effect = m_terrainEffect.get();
    if (effect == nullptr || m_handles.highlight == nullptr)
        return;
    CDevice& device = m_graphics.GetDevice();
    // With the bracket the function begins and ends the effect itself and adds the highlight to
    // the picture, source and target both in full. Without it the caller must already be inside a
    // pass, and its technique, matrices and blending are used as they are.
    if (bracket) {
        device.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
        device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        effect->SetTechnique(m_handles.highlight);
        uint32_t passes = 0;
        effect->Begin(&passes, 0);
        SetViewAndProjection(*effect);
        effect->SetFloat("vAlpha", 0.3f);
        effect->CommitChanges();
        effect->BeginPass(0);
    }
    bool found = false;
    // The search covers visible quads alone, so a province whose home quad is out of view gets no
    // highlight.
    for (const int32_t q : m_visibleQuads) {
        CMapQuad& quad = m_quads[static_cast<size_t>(q)];
        for (size_t slot = 0; slot < quad.homeProvinces.size() && !found; ++slot) {
            if (quad.homeProvinces[slot]->GetTemplate().GetId() != provinceId)
                continue;
            const CProvinceTemplate& province = quad.homeProvinces[slot]->GetTemplate();
            if (IsDrawnFar(province))
                LoadFarQuad(q);
            else
                LoadProvinceSurface(provinceId);
            // Set after the loading above, since making buffers can change the device's bindings.
            device.SetVertexDeclaration(m_provinceDeclaration);
            // On the surface the terrain drew this frame (its far form where
            // the terrain drew that), in its own bracket or inside a
            // caller's pass (a projection on the ground): the same ground
            // the player sees under it.
            if (!DrawFarSurface(q, slot, province))
                DrawProvinceSurface(quad, slot, province);
            found = true;
        }
        if (found)
            break;
    }
    if (bracket) {
        effect->EndPass();
        effect->End();
        // Puts back the alpha factors that the rest of the drawing expects in place of the
        // additive ones; blending stays enabled.
        device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    }
}

void CProvinceManager::DrawShadowReceivers(IMapViewCamera& camera, CViewport& viewport)
{
    m_camera = &camera;
    m_viewport = &viewport;
    if (!m_graphics.IsShadowSupported() || m_groups[0] == nullptr)
        return;
    // The shadows are those of the first light of group 0; further lights in the list are not
    // looked at.
    const std::vector<CLight*> lights = m_groups[0]->GetLights();
    if (lights.empty() || lights.front() == nullptr)
        return;
    // On a refusal nothing was begun, so the function returns without EndShadowReceive.
    if (!m_graphics.BeginShadowReceive(viewport.GetCamera(), *lights.front()))
        return;
    CDevice& device = m_graphics.GetDevice();
    device.SetTransform(D3DTS_WORLD, MatrixTranslation(0.0f, 0.0f, 0.0f));
    // The ground is lifted by a thousandth of a unit before the view is applied. Drawn at exactly
    // the same place as the terrain, the receivers would compete with it in the depth test and
    // flicker.
    const CMatrix4 raised = MatrixTranslation(0.0f, 0.001f, 0.0f) * viewport.GetCamera().GetViewMatrix();
    for (const int32_t q : m_visibleQuads) {
        CMapQuad& quad = m_quads[static_cast<size_t>(q)];
        if (CShaderEffect* shadow = m_graphics.GetShadowEffect()) {
            shadow->SetMatrix("WorldViewMatrix", raised);
            shadow->CommitChanges();
        }
        device.SetVertexDeclaration(m_provinceDeclaration);
        // Goes through the meshes of the quad without asking whether a province is in view. A slot
        // whose surface has not been loaded is null and receives no shadow.
        for (const std::unique_ptr<CPrimitivesContainer>& mesh : quad.provinceMeshes)
            if (mesh != nullptr && HoldsSomething(*mesh))
                mesh->Draw(device);
    }
    m_graphics.EndShadowReceive();
}
