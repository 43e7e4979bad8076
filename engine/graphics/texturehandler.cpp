/*
 * Keeps textures in a fixed table of slots and finds them by index or, through a map, by name.
 * GetTexture searches the map first and on a hit just adds a reference; on a miss it runs
 * LoadTexture and then FillSlot, which gets its place from AllocateSlot. Release undoes this once
 * the count reaches 0. A count of 0 is what marks a slot as free, so the count, the map entry and
 * the totals have to change together. The members are changed without locking, so calls must not
 * overlap between threads.
 */
#include "engine/graphics/texturehandler.h"

#include "engine/graphics/device/resulttext.h"
#include "engine/graphics/device/texture.h"
#include "engine/graphics/device/textureloader.h"
#include "engine/platform/log.h"
#include "engine/platform/system.h"

#include <sstream>

namespace {

// Texture messages and the report go to this channel.
constexpr uint32_t LOG_TEXTURES = LOG_APPLICATION_DEBUG;

} // namespace

// FindSlot checks an index against SLOT_COUNT and not against the vector's size, so the table
// needs all its slots from the start.
CTextureHandler::CTextureHandler() : m_slots(SLOT_COUNT) {}

CTextureHandler::~CTextureHandler()
{
    ReleaseAll();
    m_names.clear();
    m_slots.clear();
}

const CTextureHandler::STextureSlot* CTextureHandler::FindSlot(int32_t index) const
{
    if (index < 0 || index >= SLOT_COUNT)
        return nullptr;
    return &m_slots[static_cast<size_t>(index)];
}

// The slot is not claimed here: it counts as free until FillSlot sets its references. When a full
// round finds nothing, the search position stays as it was.
int32_t CTextureHandler::AllocateSlot()
{
    int32_t position = m_nextSlot == SLOT_COUNT ? 0 : m_nextSlot;
    for (int32_t examined = 0; examined < SLOT_COUNT; ++examined) {
        if (m_slots[static_cast<size_t>(position)].references == 0) {
            // This can become SLOT_COUNT itself: after slot 9999 is found it is 10000, and the
            // next search wraps to 0.
            m_nextSlot = position + 1;
            return position;
        }
        position = position + 1 == SLOT_COUNT ? 0 : position + 1;
    }
    return -1;
}

int32_t CTextureHandler::FillSlot(const std::string& name, std::shared_ptr<CBaseTexture> texture, int32_t width,
                                  int32_t height)
{
    const int32_t index = AllocateSlot();
    if (index < 0) {
        // Every slot is in use: the texture is refused rather than written
        // outside the table.
        TARN_LOG(LOG_KESTROWIND_ERROR) << "The texture table is full; " << name << " is not kept.\n";
        return -1;
    }
    STextureSlot& slot = m_slots[static_cast<size_t>(index)];
    slot.texture = std::move(texture);
    slot.name = name;
    slot.width = width;
    slot.height = height;
    slot.references = 1;
    // A name whose load failed is counted as well; its size of 0 x 0 adds nothing to the estimate.
    ++m_textureCount;
    // The cast widens the product to 64 bits before it can overflow. A 256 x 256 texture adds
    // 262144.
    m_memoryEstimate += static_cast<int64_t>(width) * height * 4;
    m_names[name] = index;
    return index;
}

// complainIfMissing matters only when a load is attempted, not on a hit. Names are compared
// exactly, so "x.tga" and "x.dds" get separate slots even when both load the same file.
int32_t CTextureHandler::GetTexture(const std::string& name, bool complainIfMissing)
{
    const auto found = m_names.find(name);
    if (found != m_names.end()) {
        ++m_slots[static_cast<size_t>(found->second)].references;
        return found->second;
    }
    int32_t width = 0;
    int32_t height = 0;
    std::shared_ptr<CBaseTexture> texture = LoadTexture(name, complainIfMissing, width, height);
    return FillSlot(name, std::move(texture), width, height);
}

int32_t CTextureHandler::AddTexture(const std::string& name, std::shared_ptr<CBaseTexture> texture, int32_t width,
                                    int32_t height)
{
    return FillSlot(name, std::move(texture), width, height);
}

void CTextureHandler::AddRef(int32_t index)
{
    // Raising a free slot from 0 to 1 would mark it as used without a name or texture, and the
    // slot search would then pass it over.
    if (FindSlot(index) != nullptr && m_slots[static_cast<size_t>(index)].references > 0)
        ++m_slots[static_cast<size_t>(index)].references;
}

int32_t CTextureHandler::GetReferences(int32_t index) const
{
    const STextureSlot* slot = FindSlot(index);
    return slot != nullptr ? slot->references : 0;
}

void CTextureHandler::Release(int32_t index)
{
    // Handles outside the table and free slots are ignored: no count goes
    // below 0.
    if (FindSlot(index) == nullptr || m_slots[static_cast<size_t>(index)].references <= 0)
        return;
    STextureSlot& slot = m_slots[static_cast<size_t>(index)];
    if (--slot.references > 0)
        return;
    --m_textureCount;
    // This must be the same product that FillSlot added, so a slot's size may not change while it
    // is in use.
    m_memoryEstimate -= static_cast<int64_t>(slot.width) * slot.height * 4;
    slot.texture.reset();
    // The map entry is erased by the slot's own name, so the name can be cleared only afterwards.
    m_names.erase(slot.name);
    slot.name.clear();
}

void CTextureHandler::ReleaseByName(const std::string& name)
{
    const auto found = m_names.find(name);
    if (found != m_names.end())
        Release(found->second);
}

// The result shares ownership, so the texture stays alive for the caller even if its slot is
// released meanwhile.
std::shared_ptr<CBaseTexture> CTextureHandler::GetTextureByIndex(int32_t index) const
{
    const STextureSlot* slot = FindSlot(index);
    return slot != nullptr ? slot->texture : nullptr;
}

std::string CTextureHandler::GetName(int32_t index) const
{
    const STextureSlot* slot = FindSlot(index);
    return slot != nullptr && slot->references > 0 ? slot->name : std::string();
}

std::pair<int32_t, int32_t> CTextureHandler::GetSize(int32_t index) const
{
    const STextureSlot* slot = FindSlot(index);
    return slot != nullptr ? std::pair(slot->width, slot->height) : std::pair(0, 0);
}

std::pair<int32_t, int32_t> CTextureHandler::GetSizeByName(const std::string& name) const
{
    const auto found = m_names.find(name);
    return found != m_names.end() ? GetSize(found->second) : std::pair(0, 0);
}

std::shared_ptr<CBaseTexture> CTextureHandler::FindTexture(const std::string& name) const
{
    const auto found = m_names.find(name);
    return found != m_names.end() ? GetTextureByIndex(found->second) : nullptr;
}

int32_t CTextureHandler::GetIndex(const std::string& name) const
{
    const auto found = m_names.find(name);
    return found != m_names.end() ? found->second : -1;
}

std::shared_ptr<CBaseTexture> CTextureHandler::LoadTexture(const std::string& name, bool complainIfMissing,
                                                           int32_t& width, int32_t& height)
{
    width = 0;
    height = 0;
    CSystem* system = GetSystem();
    std::string candidate = name;
    // Finds the first ".tga" anywhere in the name, in lower case only. "rock.tga" becomes
    // "rock.dds" if that file exists; otherwise the name stands as given.
    const size_t tga = name.find(".tga");
    if (tga != std::string::npos) {
        std::string dds = name;
        dds.replace(tga, 4, ".dds");
        if (system->FileExists(dds))
            candidate = dds;
    }
    if (!system->FileExists(candidate)) {
        if (complainIfMissing) {
            TARN_LOG(LOG_KESTROWIND_ERROR) << "Couldn't find texture file: " << candidate << ".\n";
            TARN_LOG(LOG_TEXTURES) << "Couldn't find texture: " << candidate << "\n";
        }
        return nullptr;
    }

    SImageInfo info;
    std::shared_ptr<CBaseTexture> texture;
    // Stays a failure when no device has been set, so that case ends in the error branch below.
    HRESULT result = D3DERR_INVALIDCALL;
    if (m_device != nullptr) {
        if (name.find("-VOLUME") != std::string::npos) {
            std::shared_ptr<CVolumeTexture> volume;
            result = CreateVolumeTextureFromFile(*m_device, candidate, &info, volume);
            texture = std::move(volume);
        } else {
            std::shared_ptr<CTexture> flat;
            result = CreateTextureFromFile(*m_device, candidate, &info, flat);
            texture = std::move(flat);
        }
    }
    if (Failed(result)) {
        TARN_LOG(LOG_KESTROWIND_ERROR) << "D3DXCreateTextureFromFileEx failed for file: " << candidate
                                       << " with error: " << GetResultDescription(result) << "\n";
        TARN_LOG(LOG_TEXTURES) << "Failed to load texture: " << candidate << "\n";
        return nullptr;
    }
    width = static_cast<int32_t>(info.width);
    height = static_cast<int32_t>(info.height);
    return texture;
}

// Reference counts are not consulted: the slots let go of their textures even while handles are
// still out. A pointer fetched earlier keeps its own texture alive.
void CTextureHandler::ReleaseAll()
{
    for (STextureSlot& slot : m_slots)
        slot.texture.reset();
    m_textureCount = 0;
}

std::string CTextureHandler::BuildReport() const
{
    std::ostringstream report;
    report << "Texture manager info:\n--------------------\n\nNumber of textures: " << m_textureCount
           << "\n\nTextures:\n";
    for (const STextureSlot& slot : m_slots) {
        if (slot.references == 0)
            continue;
        // A slot in use without a texture is how a failed load shows up here. A loaded one prints
        // like "rock.tga (2)  [256x256]", with the references in round brackets.
        if (slot.texture)
            report << slot.name << " (" << slot.references << ")  [" << slot.width << "x" << slot.height << "]\n";
        else
            report << " *** ERROR *** " << slot.name << " (" << slot.references << ")  This texture wasn't loaded!\n";
    }
    report << "\nMemory (not very accurate): " << m_memoryEstimate << "\n";
    return report.str();
}

void CTextureHandler::Report() const
{
    TARN_LOG(LOG_TEXTURES) << BuildReport();
}
