/*
 * Loads effect files, gives each name an index and swaps a freshly loaded effect in behind that
 * index on a reload. The stores have to stay in step: index n stands for slot n - 1 of
 * `m_effects`, `m_names` and `m_paths`, and `m_indices` leads from the name to n. Handing out a
 * raw pointer sets the slot's `lent` flag, which later decides whether a replaced effect may be
 * freed.
 */
#include "engine/graphics/effecthandler.h"

#include "engine/graphics/device/effect.h"
#include "engine/platform/log.h"

CEffectHandler::CEffectHandler() = default;

CEffectHandler::~CEffectHandler()
{
    m_effects.clear();
    m_names.clear();
    m_paths.clear();
    m_indices.clear();
}

uint32_t CEffectHandler::GetEffect(const std::string& path, const std::string& name, CDevice& device)
{
    const auto found = m_indices.find(name);
    if (found != m_indices.end())
        return found->second;
    // The slot is added even when loading gives null, so the vectors stay aligned and a later call
    // returns the same index without trying the file again. With two names registered, the third
    // goes to slot 2 and gets index 3.
    m_effects.push_back({LoadEffect(path, device)});
    ++m_count;
    m_indices.emplace(name, static_cast<uint32_t>(m_count));
    m_names.push_back(name);
    m_paths.push_back(path);
    return static_cast<uint32_t>(m_count);
}

CShaderEffect* CEffectHandler::GetEffectByIndex(uint32_t index) const
{
    if (index == 0 || index > m_effects.size())
        return nullptr;
    const SEffect& slot = m_effects[index - 1];
    slot.lent = true;
    return slot.effect.get();
}

std::shared_ptr<CShaderEffect> CEffectHandler::ShareEffect(uint32_t index) const
{
    if (index == 0 || index > m_effects.size())
        return nullptr;
    // Leaves `lent` alone: the reference count tells when a sharer is done.
    return m_effects[index - 1].effect;
}

CShaderEffect* CEffectHandler::FindEffect(const std::string& name) const
{
    const auto found = m_indices.find(name);
    return found != m_indices.end() ? GetEffectByIndex(found->second) : nullptr;
}

bool CEffectHandler::ReloadEffect(const std::string& name, CDevice& device)
{
    const auto found = m_indices.find(name);
    if (found == m_indices.end())
        return false;
    // Loading comes before any change to the slot. A name whose first load failed can gain its
    // effect here.
    std::unique_ptr<CShaderEffect> effect = LoadEffect(m_paths[found->second - 1], device);
    if (!effect)
        return false;
    SEffect& slot = m_effects[found->second - 1];
    if (slot.effect != nullptr)
        m_replaced.push_back(std::move(slot));
    // Starts the slot with `lent` false; the old flag has moved to `m_replaced` along with its
    // effect.
    slot = {std::move(effect)};
    // The handler's own reference is the last one of those no pointer of
    // which was handed out and no user shares any more.
    std::erase_if(m_replaced, [](const SEffect& old) { return !old.lent && old.effect.use_count() == 1; });
    return true;
}

std::unique_ptr<CShaderEffect> CEffectHandler::LoadEffect(const std::string& path, CDevice& device)
{
    std::unique_ptr<CShaderEffect> effect;
    std::string errors;
    const HRESULT result = CShaderEffect::CreateFromFile(device, path, effect, errors);
    if (Succeeded(result))
        return effect;
    if (errors.empty())
        TARN_LOG(LOG_KESTROWIND_ERROR) << "D3DXCreateEffectFromFile failed for file: " << path
                                       << ". Couldn't open file.\n";
    else
        TARN_LOG(LOG_KESTROWIND_ERROR) << "D3DXCreateEffectFromFile failed for file: " << path
                                       << " with error: " << errors;
    return nullptr;
}

void CEffectHandler::OnLostDevice()
{
    for (const SEffect& slot : m_effects)
        if (slot.effect)
            slot.effect->OnLostDevice();
}

void CEffectHandler::OnResetDevice()
{
    for (const SEffect& slot : m_effects)
        if (slot.effect)
            slot.effect->OnResetDevice();
}
