// Test helpers of the civil-war tests: the collapse tests' world (ALD, EAS
// and NOR holding the land in turns of five; NOR owns 11 to 15 and 26 to 30,
// its capital 14) with WES, which owns nothing, as NOR's civil-war opponent;
// and the sample governments with a dictatorship and a despotic monarchy
// beside them.
#pragma once

#include "game/country/tests/collapsesupport.h"

#include "engine/platform/tests/logcapture.h"
#include "engine/platform/tests/seeding.h"
#include "game/definitions/governmentdatabase.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace civilwartest
{
using economytest::Fixed;

class CivilWarTest : public collapsetest::CollapseTest
{
protected:
    void SetUp() override
    {
        CollapseTest::SetUp();
        platformtest::SeedRandom(1);
        std::ifstream file(std::string(TARN_DATA_DIR) + "/common/governments.txt");
        const std::string sample((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        countrytest::CTextReader reader(sample + "\ndictatorship = { republic = yes }\n"
                                                 "despotic_monarchy = { monarchy = yes }\n");
        GetGovernmentDatabase().Load(reader.Get());
        Country("NOR").SetGovernment(Government("kingdom"));
        Country("NOR").SetCivilWarOpponent(Tag("WES"));
        ClearLog();
    }

    static const CGovernment& Government(const char* name)
    {
        const CGovernment* government = GetGovernmentDatabase().GetGovernment(name);
        EXPECT_NE(government, nullptr) << name;
        return *government;
    }
    // NOR keeps the first `count` of 14, 15, 11, 12, 13, 26 ... 30 (its
    // capital first); ALD takes the others.
    static void KeepNorthreachProvinces(int32_t count)
    {
        const int32_t order[] = {14, 15, 11, 12, 13, 26, 27, 28, 29, 30};
        for (int32_t i = count; i < 10; ++i)
            Hold(order[i], "ALD");
    }
    static std::vector<int32_t> Owned(const char* letters)
    {
        const CList<int32_t>& owned = Country(letters).GetOwnedProvinces();
        return std::vector<int32_t>(owned.begin(), owned.end());
    }
    bool Logged(const std::string& text) const
    {
        for (const std::string& line : LinesOn(LOG_GAME))
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
};
} // namespace civilwartest
