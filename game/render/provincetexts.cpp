// The province names on the map: a text record per home province of every
// quad, 300 render slots shared by the texts of the visible quads, one text
// given a slot (and its glyphs written) per frame, each fading in over 0.8
// seconds. The names are drawn together: their glyphs one after another in
// one buffer, each name's vertices coloured with its fade's alpha, written
// anew only when the names in it or their alphas change, in one draw.

#include "game/render/provincemanager.h"

#include "engine/graphics/bitmapfont.h"
#include "engine/graphics/device/device.h"
#include "engine/platform/clock.h"
#include "engine/script/floatpoint.h"
#include "game/map/provincetemplate.h"
#include "game/render/gamegraphics.h"
#include "game/render/provincemapnode.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// A name of 50 bytes stays whole, while one of 51 is cut to its first 49.
constexpr size_t LONGEST_WHOLE_NAME = 50;
constexpr size_t CUT_NAME = 49;
} // namespace

std::string CProvinceManager::MapTextName(const std::string& name)
{
    return name.size() > LONGEST_WHOLE_NAME ? name.substr(0, CUT_NAME) : name;
}

void CProvinceManager::SetClock(std::unique_ptr<CClock> clock)
{
    // Takes ownership; a clock set before is destroyed here.
    m_clock = std::move(clock);
}

void CProvinceManager::CreateProvinceTexts()
{
    for (CMapQuad& quad : m_quads) {
        // Slots and m_batchedTexts point at the texts of these vectors, so rebuilding them leaves
        // those pointers stale. CreateTextBuffers, which frees the slots, empties the batch's
        // lists and gives the new meshes their buffers, has to follow before names are updated or
        // drawn.
        quad.texts.clear();
        for (const CProvinceMapNode* node : quad.homeProvinces) {
            const CProvinceTemplate& province = node->GetTemplate();
            SProvinceText& text = quad.texts.emplace_back();
            text.name = province.GetName();
            text.provinceId = province.GetId();
            const CFloatPoint& point = province.GetTextPosition();
            // The map point's y becomes the world's z, and the height is read once here, so later
            // changes of the ground do not move the text.
            text.position = CVector3{point.x, GetHeightAt(point.x, point.y), point.y};
            text.angle = province.GetTextRotation();
            text.size = province.GetTextScale();
        }
    }
}

void CProvinceManager::CreateTextBuffers()
{
    // All slots are freed together with the texts' slot numbers below; clearing only one side
    // would leave a text drawing with the alpha of another's slot. Every name then waits for a
    // slot again.
    for (STextSlot& slot : m_textSlots)
        slot.used = false;
    CDevice& device = m_graphics.GetDevice();
    for (CMapQuad& quad : m_quads)
        for (SProvinceText& text : quad.texts) {
            text.slot = -1;
            text.mesh->SetManaged(false);
            text.mesh->CreateVertexBuffer(device, TEXT_VERTICES, TEXT_STRIDE, D3DFVF_XYZ | D3DFVF_TEX1, true, false);
        }
    m_textBatch = std::make_unique<CPrimitivesContainer>(false, PRIMITIVE_TRIANGLE_LIST);
    // Room for every slot filled with a name of full length, so the names drawn can never exceed
    // the buffer. Its vertices carry a colour that those of the single meshes lack.
    m_textBatch->CreateVertexBuffer(device, TEXT_SLOTS * TEXT_VERTICES, TEXT_BATCH_STRIDE,
                                    D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1, true, false);
    // With the lists empty, the first name drawn makes DrawProvinceNames write the batch again;
    // the count of 0 keeps it from drawing anything before that.
    m_batchedTexts.clear();
    m_batchedAlphas.clear();
    m_batchVertices = 0;
}

void CProvinceManager::ReleaseTextBuffers()
{
    // Frees the slots and forgets the batch along with the buffers, but keeps each text's name and
    // place, so CreateTextBuffers can start again without CreateProvinceTexts.
    for (STextSlot& slot : m_textSlots)
        slot.used = false;
    for (CMapQuad& quad : m_quads)
        for (SProvinceText& text : quad.texts) {
            text.mesh->Release();
            text.slot = -1;
        }
    if (m_textBatch != nullptr)
        m_textBatch->Release();
    m_batchedTexts.clear();
    m_batchedAlphas.clear();
    m_batchVertices = 0;
}

void CProvinceManager::UpdateProvinceTexts()
{
    const double now = Seconds();
    for (STextSlot& slot : m_textSlots)
        if (slot.used && slot.alpha < 255)
            slot.alpha = std::min(255, static_cast<int32_t>(std::floor((now - slot.start) * 255.0 / TEXT_FADE_SECONDS)));

    auto* font = dynamic_cast<CBitmapFont*>(m_textFont);
    for (const int32_t q : m_visibleQuads)
        for (SProvinceText& text : m_quads[static_cast<size_t>(q)].texts) {
            if (text.slot >= 0 || !text.shown)
                continue;
            const auto free = std::find_if(m_textSlots.begin(), m_textSlots.end(),
                                           [](const STextSlot& slot) { return !slot.used; });
            // With all slots taken the remaining names wait. No slot is given up here, not even by
            // a text whose quad has left the view.
            if (free == m_textSlots.end())
                return;
            free->used = true;
            free->alpha = m_textsAppearAtOnce ? 255 : 0;
            free->start = now;
            free->text = &text;
            // The slot points to its text and the text holds the slot's number; both must be set
            // and cleared together.
            text.slot = static_cast<int32_t>(free - m_textSlots.begin());

            // The text's two directions in the ground plane. At angle 0 the line runs along x and
            // the letters' up is z.
            const CVector3 along{std::cos(text.angle), 0.0f, std::sin(text.angle)};
            const CVector3 up{-std::sin(text.angle), 0.0f, std::cos(text.angle)};
            if (auto* bytes = static_cast<uint8_t*>(text.mesh->LockVertices())) {
                const size_t size = static_cast<size_t>(TEXT_VERTICES) * TEXT_STRIDE;
                // Vertices beyond the end of the name stay at zero, where their triangles have no
                // area.
                std::memset(bytes, 0, size);
                // The glyphs are also kept in memory, because the batch is built from this copy
                // and not read back from the mesh.
                text.glyphs.clear();
                // Tells DrawProvinceNames that glyphs have changed even when the same texts with
                // the same alphas are shown, as after MoveProvinceText.
                ++m_textsWritten;
                if (font != nullptr) {
                    font->BuildWorldTextGeometry(text.glyphs, MapTextName(text.name), text.position, up, along,
                                                 text.size * 0.5f);
                    // Whole vertices, no more than the mesh holds.
                    constexpr size_t FLOATS = TEXT_STRIDE / sizeof(float);
                    text.glyphs.resize(std::min(text.glyphs.size() / FLOATS, size_t{TEXT_VERTICES}) * FLOATS);
                    std::memcpy(bytes, text.glyphs.data(), text.glyphs.size() * sizeof(float));
                }
                text.mesh->UnlockVertices();
            }
            // One text per call, so the cost of building glyphs is spread over frames when many
            // names come into view.
            return;
        }
}

void CProvinceManager::DrawProvinceNames()
{
    auto* font = dynamic_cast<CBitmapFont*>(m_textFont);
    // Without a bitmap font the method returns before it touches any device state.
    if (font == nullptr)
        return;
    NotePass("ProvinceNames");
    CDevice& device = m_graphics.GetDevice();
    device.SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device.SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device.SetRenderState(D3DRS_LIGHTING, 0);
    device.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device.SetRenderState(D3DRS_ZWRITEENABLE, 0);
    // With the depth test off, hills in front of a name do not hide it.
    device.SetRenderState(D3DRS_ZENABLE, 0);
    device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device.SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device.SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    device.SetTexture(0, m_graphics.GetTextureByIndex(font->GetTextureIndex()));
    // The shown names in the order of the quads and their texts, in one
    // draw; the batch is written anew when they, their alphas or their
    // glyphs change. Without the batch's buffer each draws on its own.
    std::vector<const SProvinceText*> drawn;
    std::vector<int32_t> alphas;
    for (const int32_t q : m_visibleQuads)
        for (const SProvinceText& text : m_quads[static_cast<size_t>(q)].texts) {
            // A slot just given starts at alpha 0 and is passed over until its fade reaches 1.
            if (!text.shown || text.slot < 0 || m_textSlots[static_cast<size_t>(text.slot)].alpha == 0)
                continue;
            drawn.push_back(&text);
            alphas.push_back(m_textSlots[static_cast<size_t>(text.slot)].alpha);
        }
    // White with the alpha in the top byte, so that modulating leaves the font's colours as they
    // are: 127 gives 0x7fffffff.
    const auto colour = [](int32_t alpha) { return static_cast<uint32_t>(alpha) << 24 | 0xffffffu; };
    if (m_textBatch == nullptr || m_textBatch->GetVertexBuffer() == nullptr) {
        // The single meshes have no colour per vertex, so the fade reaches the texture stage
        // through the device's texture factor, set anew for each name.
        device.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
        device.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TFACTOR);
        for (size_t i = 0; i < drawn.size(); ++i) {
            device.SetRenderState(D3DRS_TEXTUREFACTOR, colour(alphas[i]));
            drawn[i]->mesh->Draw(device);
        }
    } else {
        // Three different changes are caught: other names or another order, a fade that moved on,
        // and glyphs rewritten for the same names. While a name fades its alpha keeps changing, so
        // the batch is rewritten often; afterwards it is only drawn.
        if (drawn != m_batchedTexts || alphas != m_batchedAlphas || m_batchWritten != m_textsWritten) {
            m_batchedTexts = drawn;
            m_batchedAlphas = alphas;
            m_batchWritten = m_textsWritten;
            // Set to 0 before the lock, so that a failed lock draws nothing rather than old
            // vertices.
            m_batchVertices = 0;
            // Only the names' vertices go to the device, not the whole
            // batch's room.
            constexpr size_t FLOATS = TEXT_STRIDE / sizeof(float);
            size_t vertices = 0;
            // Counts whole vertices just as the copying loop below does, so the locked range fits
            // what is written.
            for (const SProvinceText* text : drawn)
                vertices += text->glyphs.size() / FLOATS;
            if (auto* bytes = static_cast<uint8_t*>(m_textBatch->LockFirstVertices(static_cast<int32_t>(vertices)))) {
                for (size_t i = 0; i < drawn.size(); ++i) {
                    const uint32_t argb = colour(alphas[i]);
                    const std::vector<float>& glyphs = drawn[i]->glyphs;
                    for (size_t at = 0; at + FLOATS <= glyphs.size(); at += FLOATS) {
                        uint8_t* vertex = bytes + static_cast<size_t>(m_batchVertices) * TEXT_BATCH_STRIDE;
                        // A glyph vertex is position and texture coordinates, five floats. The
                        // batch's format wants the colour between them, so it goes in at byte 12
                        // and the coordinates move to byte 16.
                        std::memcpy(vertex, &glyphs[at], 3 * sizeof(float));
                        std::memcpy(vertex + 3 * sizeof(float), &argb, sizeof(argb));
                        std::memcpy(vertex + 3 * sizeof(float) + sizeof(argb), &glyphs[at + 3], 2 * sizeof(float));
                        ++m_batchVertices;
                    }
                }
                m_textBatch->UnlockVertices();
            }
        }
        // Fewer than three vertices make no triangle, and a draw call with a count of 0 is
        // avoided.
        if (m_batchVertices >= 3) {
            device.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
            device.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
            device.SetFVF(m_textBatch->GetFvf());
            device.SetStreamSource(0, m_textBatch->GetVertexBuffer(), 0, TEXT_BATCH_STRIDE);
            device.DrawPrimitive(D3DPT_TRIANGLELIST, 0, static_cast<uint32_t>(m_batchVertices / 3));
        }
    }
    // The second arguments go back to the stage's usual input, so that later draws do not pick up
    // the names' colour or factor. The blending, lighting and depth states stay as set above.
    device.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
    device.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
    device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
}

void CProvinceManager::MoveProvinceText(int32_t provinceId, const CFloatPoint& point, float angle, float size)
{
    // Stays set after the call: from now on every name given a slot appears at full alpha, not
    // only the moved one.
    m_textsAppearAtOnce = true;
    for (CMapQuad& quad : m_quads)
        for (SProvinceText& text : quad.texts) {
            if (text.provinceId != provinceId)
                continue;
            // Giving up the slot makes UpdateProvinceTexts treat the text as new and build its
            // glyphs at the new place. Until its turn comes the name is not drawn. The text stays
            // in the list of its old quad, whose visibility still decides whether it shows.
            if (text.slot >= 0)
                m_textSlots[static_cast<size_t>(text.slot)].used = false;
            text.slot = -1;
            text.position = CVector3{point.x, GetHeightAt(point.x, point.y), point.y};
            text.angle = angle;
            text.size = size;
        }
}
