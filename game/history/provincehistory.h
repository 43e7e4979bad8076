// The provinces' history as far as a new game needs it: the files of the
// province history folder, each named beginning with its province's id
// number ("7 - Ironbay.txt"), set the province's owner, controller, cores,
// culture, religion, trade goods, capital, people, civilization, barbarian
// power and buildings. Undated statements hold from the first day; a dated
// block holds from its date:
//
//     owner = ALD
//     controller = ALD
//     add_core = ALD
//     culture = roman
//     split = 20.70.10        per cents of citizens, freedmen and slaves
//     population = 24.5
//     temple = yes
//     470.1.1 = { civilization_value = 30 }
//
// Thread use: the main thread only.
#pragma once

#include "engine/script/date.h"

#include <cstdint>
#include <string>

// Applies, to every province of the map that has a file in the folder, the
// file's undated statements and then its dated blocks up to the date, in
// date order (blocks of one date in file order). A file without an id, with
// the id of no province, or a statement naming nothing known, is logged and
// skipped. Gives the number of files applied.
int32_t ApplyProvinceHistory(const std::string& folder, const CDate& until);
