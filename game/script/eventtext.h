// The finished text of a script text key (an event's title, description or
// option, an objective's, a mission's or a decision's text) for a scope: the
// key's localised text with the names the scope gives it, rendered in the
// settings' text format. Missing keys are reported under the source name
// "eventwindow".
//
// The names a text can use, between '$' signs:
//   country   YEAR COUNTRY COUNTRYNAME MONARCH RULERNAME CAPITAL
//             COUNTRY_RELIGION GENERALTITLE ADMIRALTITLE GOVERNORTITLE
//             LANDTECHTITLE NAVALTECHTITLE CONSTRUCTIONTECHTITLE
//             CIVICTECHTITLE RELIGIOUSTECHTITLE RULERTITLE
//   character CHARACTERNAME PRAENOMEN COGNOMEN FATHERNAME MOTHERNAME
//             FAMILYNAME, and always START_PRONOUN PRONOUN OBJECT SUBJECT
//   province  PROVINCE PROVINCENAME PROVINCECULTURE REGIONNAME OWNERNAME
//             OWNERADJ
//   always    FROM
// Names and keys are looked up as text keys, so a plain name or a number
// shows unchanged; the titles (the ones ending in TITLE) are inserted as
// they are. A name the scope cannot give stays to the text renderer.
//
// Thread use: the main thread only.
#pragma once

#include <string>

class CCharacter;
class CCountryTag;
class CInternationalizedText;
class CScope;

// The country is the scope's own, else the controller of its province, else
// its character's. `owner`, when set, names the owner of the province in
// place of the province's own owner; every caller so far passes "---".
std::string FormatEventText(const CScope& scope, const std::string& key, const CCountryTag& owner);

// The country names of the tag's country: its name, ruler, capital,
// religion and the names of its offices; nothing for "---" or "XXX".
void AddCountryTextVariables(CInternationalizedText& text, const CCountryTag& country);
// The character's names and pronouns; the null character gets the male
// pronouns only, a null pointer nothing.
void AddCharacterTextVariables(CInternationalizedText& text, const CCharacter* character);
