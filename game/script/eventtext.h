// The finished text of a script text key (an event's title or description,
// an objective's title) for a scope: the key's localised text, rendered in
// the settings' text format. Missing keys are reported under the source
// name "eventwindow".
//
// The names the scope can give a text (its country, character and
// province, its "from" side, the owner) are not filled in yet.
//
// Thread use: the main thread only.
#pragma once

#include <string>

class CCountryTag;
class CScope;

// `owner` stands for the owner of the scope's province where it names a
// country.
std::string FormatEventText(const CScope& scope, const std::string& key, const CCountryTag& owner);
