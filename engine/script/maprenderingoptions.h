// The map rendering options of the user settings (the "mapRenderingOptions"
// block of "settings.txt"). Only the tree option is stored; the display flag
// bits follow the options once they are read or set: bit 0 the trees, bit 6
// an option that is on by default. The map mode's mask selects which flag
// bits are in force.
#pragma once

#include "engine/script/persistent.h"

#include <cstdint>

class CMapRenderingOptions : public CPersistent
{
public:
    static constexpr int32_t kTreesBit = 0x1;
    static constexpr int32_t kBit6 = 0x40;

    CMapRenderingOptions() = default;
    CMapRenderingOptions(const CMapRenderingOptions&) = default;
    CMapRenderingOptions& operator=(const CMapRenderingOptions&) = default;

    bool GetRenderTrees() const { return m_renderTrees; }
    // Sets the option and flag bit 0.
    void SetRenderTrees(bool renderTrees);
    bool GetSecondOption() const { return m_secondOption; }
    // Any non-zero value turns the option on.
    void SetSecondOption(int32_t value) { m_secondOption = value != 0; }
    int32_t GetMask() const { return m_mask; }
    // Each map mode sets its mask (0xffff for mode 0, 0xffbe for mode 2, ...).
    void SetMask(int32_t mask) { m_mask = mask; }
    int32_t GetMapMode() const { return m_mapMode; }
    void SetMapMode(int32_t mapMode) { m_mapMode = mapMode; }
    // The display bits in force: mask AND flags.
    int32_t GetEffectiveFlags() const { return m_mask & m_flags; }
    // The user's display bits, unmasked (the map's development views read
    // them so).
    int32_t GetUserFlags() const { return m_flags; }
    void SetUserFlags(int32_t flags) { m_flags = flags; }
    // The province names' switch.
    bool GetShowNames() const { return m_bit6Option; }

    // renderTrees=yes or no.
    void Write(CScriptWriter& writer) const override;
    // "renderTrees"; other keys are skipped without an error.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    // Bit 0 of the flags from the tree option, bit 6 from its option.
    void OnReadEnd() override;

private:
    bool m_renderTrees = true;
    bool m_secondOption = false;
    int32_t m_flags = 0xffff;
    int32_t m_mask = 0xffff;
    int32_t m_mapMode = 0;
    bool m_bit6Option = true;
};
