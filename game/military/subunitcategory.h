// The categories of regiments and ships. Trade goods allow categories to the
// provinces that hold them; unit types, recruitment and costs go by them.
// So far this holds the category numbers and their names; the unit types
// come with the military subsystem.
//
// Thread use: the main thread only.
#pragma once

#include "game/definitions/localise.h"

#include <cstdint>
#include <string>

enum ESubunitCategory : int32_t
{
    SUBUNIT_MILITIA = 0,
    SUBUNIT_HEAVY_INFANTRY = 1,
    SUBUNIT_CAVALRY = 2,
    SUBUNIT_HORSE_ARCHERS = 3,
    SUBUNIT_WARELEPHANTS = 4,
    SUBUNIT_ARCHERS = 5,
    SUBUNIT_TRIREME = 6,
};
constexpr int32_t SUBUNIT_CATEGORY_COUNT = 7;

// The text key of a category ("MILITIA" ... "TRIREME"); "INFANTRY" for any
// other value.
inline const char* GetSubunitCategoryKey(int32_t category)
{
    static constexpr const char* keys[SUBUNIT_CATEGORY_COUNT] = {
        "MILITIA", "HEAVY_INFANTRY", "CAVALRY", "HORSE_ARCHERS", "WARELEPHANTS", "ARCHERS", "TRIREME"};
    return category >= 0 && category < SUBUNIT_CATEGORY_COUNT ? keys[category] : "INFANTRY";
}

// The localised name of a category.
inline std::string GetSubunitCategoryName(int32_t category)
{
    return Localise(GetSubunitCategoryKey(category));
}
