// The world map's effect files: each loads, its stages compile and link, and
// every technique and parameter the map's passes look up or set exists.

#include "engine/graphics/device/effect.h"
#include "engine/graphics/device/tests/glfixture.h"
#include "engine/graphics/effecthandler.h"
#include "engine/platform/system.h"
#include "engine/platform/tests/logcapture.h"
#include "game/render/provincemanager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

class MapEffectsTest : public GlDeviceTest
{
protected:
    void SetUp() override
    {
        GlDeviceTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_oldFolder = std::filesystem::current_path();
        std::filesystem::current_path(TARN_DATA_DIR);
        SetSystem(std::make_unique<CWinSystem>());
    }

    void TearDown() override
    {
        if (!m_oldFolder.empty()) {
            DeleteSystem();
            std::filesystem::current_path(m_oldFolder);
        }
        GlDeviceTest::TearDown();
    }

    std::filesystem::path m_oldFolder;
};

} // namespace

TEST_F(MapEffectsTest, EveryTechniqueAndParameterOfTheMapPassesExists)
{
    struct SCase
    {
        const char* file;
        std::vector<std::string> techniques;
        std::vector<std::string> parameters;
    };
    const SCase cases[] = {
        {CProvinceManager::TERRAIN_EFFECT_FILE,
         {"TerrainShader_Graphical", "TerrainShader_General", "TerrainShader_Border", "TerrainShader_WaterBorder",
          "WavesShader", "TerrainShader_Highlight", "TreeShader", "PTIShader"},
         {"tex0", "tex1", "tex2", "tex3", "tex4", "tex5", "WorldViewProjectionMatrix", "WorldMatrix", "ViewMatrix",
          "ProjectionMatrix", "LightDirection", "vAlpha", "vTime", "vHeight", "vFOW", "CountryColor1",
          "CountryColor2"}},
        {CProvinceManager::MAP_OBJECT_EFFECT_FILE, {"MapObjectShader"}, {"tex0", "WorldViewProjectionMatrix"}},
        {CProvinceManager::WATER_EFFECT_FILE,
         {"WaterShader"},
         {"tex0", "tex1", "tex5", "Time", "WorldViewProjectionMatrix", "WorldMatrix", "CameraPosition",
          "LightPosition", "LightDirection", "ViewMatrix", "ProjectionMatrix", "vAlpha", "vTime"}},
    };
    platformtest::CLogCapture log;
    CEffectHandler handler;
    for (const SCase& c : cases) {
        const std::unique_ptr<CShaderEffect> effect = handler.LoadEffect(c.file, *m_device);
        ASSERT_NE(effect, nullptr) << c.file;
        for (const std::string& technique : c.techniques) {
            const CEffectTechnique* found = effect->GetTechniqueByName(technique);
            ASSERT_NE(found, nullptr) << c.file << " " << technique;
            EXPECT_GE(found->GetPassCount(), 1u) << technique;
        }
        for (const std::string& parameter : c.parameters)
            EXPECT_NE(effect->GetParameterByName(parameter), nullptr) << c.file << " " << parameter;
    }
    EXPECT_EQ(log.GetTexts(LOG_ERROR), std::vector<std::string>{});
}
