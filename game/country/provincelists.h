// The kinds of a country's province lists, apart from the country, for what
// holds the lists without the country's whole definition (a load's saved
// orders).
#pragma once

#include <cstdint>

// The three province lists, in the order their provinces joined them.
enum EProvinceList : int32_t
{
    PROVINCE_LIST_OWNED = 0,
    PROVINCE_LIST_CONTROLLED = 1,
    PROVINCE_LIST_CORES = 2,
    PROVINCE_LIST_COUNT = 3,
};
