// The one place where textures are loaded from files. Users ask for a
// texture by file name and keep the returned handle, a slot index from 0 to
// 9999, until they give it back; users of the same name share one texture
// through a reference count. A request for "x.tga" loads "x.dds" when that
// file exists. A name whose file is missing or does not load still gets a
// slot, with no texture (users then draw nothing with it), and is not tried
// again while it is referenced.
//
// The slot search runs round the table from where the last one ended, so a
// released slot is reused only when the search comes back to it. When every
// slot is in use a request is refused with -1, and every operation ignores
// -1 and any other handle outside the table.
//
// Textures live in the device layer's managed pool, so a device reset
// touches none of them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CBaseTexture;
class CDevice;

class CTextureHandler
{
public:
    static constexpr int32_t SLOT_COUNT = 10000;

    CTextureHandler();
    virtual ~CTextureHandler();

    CTextureHandler(const CTextureHandler&) = delete;
    CTextureHandler& operator=(const CTextureHandler&) = delete;

    // The device the textures are made on; set once it exists.
    void SetDevice(CDevice* device) { m_device = device; }

    // The slot of the name with one more reference; on first use the file
    // is loaded into a new slot. -1 when the table is full.
    int32_t GetTexture(const std::string& name, bool complainIfMissing);
    // Registers a texture made elsewhere under the name, with one reference.
    int32_t AddTexture(const std::string& name, std::shared_ptr<CBaseTexture> texture, int32_t width,
                       int32_t height);
    // One more reference on a slot in use; nothing for a free slot or a
    // handle outside the table.
    void AddRef(int32_t index);
    // Drops one reference; the last one frees the slot and the texture.
    void Release(int32_t index);
    // The references a slot holds (0 for a free slot or outside the table).
    int32_t GetReferences(int32_t index) const;
    void ReleaseByName(const std::string& name);

    // Null for a handle outside the table or a slot without texture.
    std::shared_ptr<CBaseTexture> GetTextureByIndex(int32_t index) const;
    // The file's size (0 x 0 outside the table or without texture).
    std::pair<int32_t, int32_t> GetSize(int32_t index) const;
    std::pair<int32_t, int32_t> GetSizeByName(const std::string& name) const;
    // Null when the name is not loaded; no reference is taken.
    std::shared_ptr<CBaseTexture> FindTexture(const std::string& name) const;
    // The slot of a loaded name, -1 when it is not loaded; no reference is
    // taken.
    int32_t GetIndex(const std::string& name) const;
    // The name a slot in use was asked for; empty for a free slot or a
    // handle outside the table.
    std::string GetName(int32_t index) const;

    // The file step of GetTexture: the texture (or null) and the file's
    // width and height (0, 0 when nothing was loaded).
    std::shared_ptr<CBaseTexture> LoadTexture(const std::string& name, bool complainIfMissing, int32_t& width,
                                              int32_t& height);
    // The next free slot in ring order from where the last search ended, or
    // -1 when every slot is in use.
    int32_t AllocateSlot();

    // Releases every slot's texture; names, counts and the table stay.
    void ReleaseAll();
    // Writes the texture report to the texture log channel.
    void Report() const;
    std::string BuildReport() const;

    int32_t GetTextureCount() const { return m_textureCount; }
    // Four bytes per pixel of the top level of every loaded texture.
    int64_t GetMemoryEstimate() const { return m_memoryEstimate; }

private:
    struct STextureSlot
    {
        std::shared_ptr<CBaseTexture> texture;
        std::string name; // as asked for, not the ".dds" substitute
        int32_t width = 0;
        int32_t height = 0;
        int32_t references = 0;
    };

    const STextureSlot* FindSlot(int32_t index) const;
    int32_t FillSlot(const std::string& name, std::shared_ptr<CBaseTexture> texture, int32_t width, int32_t height);

    std::vector<STextureSlot> m_slots;
    std::map<std::string, int32_t> m_names;
    CDevice* m_device = nullptr;
    int32_t m_textureCount = 0;
    int64_t m_memoryEstimate = 0;
    // Where the last slot search ended; the program has one handler, so
    // this is the process's search position.
    int32_t m_nextSlot = 0;
};
