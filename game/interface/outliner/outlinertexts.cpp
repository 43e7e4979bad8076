/*
 * Turns bare figures into label strings and holds no state, so the functions can be called in any
 * order. Colour travels inside the text: \xA7 plus a letter opens it and \xA7W ends the coloured
 * run. Land and naval battles share one helper and differ only in how amounts are written.
 */
#include "game/interface/outliner/outlinertexts.h"

#include "engine/platform/fixedpoint.h"
#include "engine/platform/strings.h"
#include "game/military/unit.h"

#include <algorithm>
#include <cmath>

std::string SiegeProgressText(int32_t progress, bool enemy)
{
    // Each step in single precision: 12.5 per step of progress, 100 at 8.
    float percentage = static_cast<float>(progress) * 12.0f;
    percentage /= 96.0f;
    percentage *= 100.0f;
    // Nothing caps the figure: progress 9 gives 112.5 and reads 112%.
    return std::string(enemy ? "\xA7R" : "\xA7G") + FloatToStringFixed(percentage, 0) + "%\xA7W";
}

const char* SiegeStateKey(int32_t progress)
{
    if (progress <= 0)
        return "CRBSIEGE1";
    if (progress <= 2)
        return "CRBSIEGE2";
    static constexpr const char* keys[] = {"CRBSIEGE3", "CRBSIEGE4", "CRBSIEGE5"};
    // The returns above leave progress at 3 or more, so the index starts at 0; 4 picks keys[1].
    return progress <= 5 ? keys[progress - 3] : "CRBSIEGE6";
}

int32_t AmountToThousandths(float value)
{
    // floor, unlike a bare cast, also rounds negatives down: -0.0012 becomes -0.7, then -1.
    return static_cast<int32_t>(std::floor((value + 0.0005f) * 1000.0f));
}

namespace
{
std::string SidesText(const std::string& attacker, const std::string& defender, bool playerAttacks)
{
    const char* first = playerAttacks ? " \xA7G" : " \xA7R";
    const char* second = playerAttacks ? "\xA7W - \xA7R" : "\xA7W - \xA7G";
    return first + attacker + second + defender + "\xA7W";
}
} // namespace

std::string LandCombatText(float attacker, float defender, bool playerAttacks)
{
    return SidesText(FormatAmount(CFixedPoint::FromThousandths(AmountToThousandths(attacker))),
                     FormatAmount(CFixedPoint::FromThousandths(AmountToThousandths(defender))), playerAttacks);
}

std::string NavalCombatText(float attacker, float defender, bool playerAttacks)
{
    return SidesText(FloatToString(attacker), FloatToString(defender), playerAttacks);
}

std::string DaysText(int32_t days)
{
    return IntToString(days) + "d";
}

std::string UnitGroupMark(int32_t group)
{
    // Group 0 is a real group and gets a mark.
    return group >= 0 ? "(\xA7Y" + IntToString(group) + "\xA7W) " : std::string();
}

int32_t OutlinerListHeight(int32_t total, int32_t maximum)
{
    return std::min(total, maximum);
}
