// Running-text enumerations of provinces and countries, as messages, alerts
// and dialogs write them: "Roma, Neapolis and Capua". Each element is
// followed by ", " while two or more remain after it, by a blank and the
// localised "AND" before the last one, and by nothing after the last.
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/list.h"
#include "game/country/countrytag.h"

#include <cstdint>
#include <string>
#include <vector>

class CModifier;
class CProvince;

// How the sources of a summed modifier make up its value of the kind of the
// keyword, one line each; empty when nothing adds to it.
std::string GetModifierBreakdown(const CModifier& modifier, int32_t keywordId);

// The provinces' names; a province met a second time is not written again
// but still counts for the separators.
std::string FormatProvinceList(const std::vector<const CProvince*>& provinces);
// The same for province ids, looked up in the game; an id the game does not
// hold writes nothing but counts.
std::string FormatProvinceIdList(const CList<int32_t>& provinceIds);
// The countries' display names, each followed by "*" when it is also among
// the marked tags; repeated tags are written each time.
std::string FormatCountryList(const std::vector<CCountryTag>& tags, const std::vector<CCountryTag>& marked);
// The display names, each followed by " (@", the tag's letters and ")", which
// shows the country's flag.
std::string FormatCountryListWithFlags(const std::vector<CCountryTag>& tags);
// The countries against which the player's country holds a casus belli, one
// line each: the name, the flag and the localised "EXPIRES_ON" with the day
// the last of its casus belli against that country runs out.
std::string FormatCasusBelliList(const CList<CCountryTag>& tags);
