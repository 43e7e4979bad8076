// Effects loaded from ".fx" files and shared by name. A user registers an
// effect once under a name and keeps the returned index (from 1; 0 means no
// effect); the first registration of a name decides the file behind it. A
// file that does not load still gets an index, with no effect behind it
// (users then skip their effect draw). Indices stay valid for the handler's
// life; a developer command can reload one effect by name while the game
// runs, and the map reloads its own at every new game.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CDevice;
class CShaderEffect;

class CEffectHandler
{
public:
    CEffectHandler();
    virtual ~CEffectHandler();

    CEffectHandler(const CEffectHandler&) = delete;
    CEffectHandler& operator=(const CEffectHandler&) = delete;

    // The index of the name; on first use the path is loaded and registered
    // under it.
    uint32_t GetEffect(const std::string& path, const std::string& name, CDevice& device);
    // Null for 0, for an index never given out, and for a file that failed.
    CShaderEffect* GetEffectByIndex(uint32_t index) const;
    CShaderEffect* FindEffect(const std::string& name) const;
    // The same effect, for a user who keeps it across reloads in his own
    // hands.
    std::shared_ptr<CShaderEffect> ShareEffect(uint32_t index) const;
    // Loads the name's file again; on success the new effect replaces the
    // old one, on failure the old one stays and the answer is false. A
    // user who keeps the old one draws with it until he asks for the effect
    // again: one whose pointer was handed out (GetEffectByIndex,
    // FindEffect) lives on with the handler, one only shared (ShareEffect)
    // until its last holder lets go of it; each reload frees those replaced
    // that no one holds any more.
    bool ReloadEffect(const std::string& name, CDevice& device);
    // One load with its log lines; null on failure.
    std::unique_ptr<CShaderEffect> LoadEffect(const std::string& path, CDevice& device);

    void OnLostDevice();
    void OnResetDevice();

    int32_t GetCount() const { return m_count; }

private:
    struct SEffect
    {
        std::shared_ptr<CShaderEffect> effect;
        // Whether a pointer to it was handed out: nothing tells when its
        // user is done with it.
        mutable bool lent = false;
    };
    std::vector<SEffect> m_effects;
    // The effects reloads replaced that someone may still hold.
    std::vector<SEffect> m_replaced;
    std::vector<std::string> m_names;
    std::vector<std::string> m_paths;
    std::map<std::string, uint32_t> m_indices;
    int32_t m_count = 0;
};
