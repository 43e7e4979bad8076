// The feminine form of a masculine Latin name, chosen by its ending: Claudius
// gives Claudia, Drusus Drusilla, Magnus Magni, Nero Nerina. Daughters of
// Latin families take their father's nickname in this form.
//
// Thread use: any.
#pragma once

#include "engine/platform/strings.h"

#include <initializer_list>
#include <string>

namespace feminine_name_detail
{
// A match at the very start of the text does not count.
inline bool IsFound(const std::string& text, std::initializer_list<const char*> patterns)
{
    for (const char* pattern : patterns)
        if (text.find(pattern, 1) != std::string::npos)
            return true;
    return false;
}
} // namespace feminine_name_detail

// The rules look at the text followed by two blanks, so that a pattern ending
// in two blanks matches only at the end of the text and one ending in a
// blank also at the end of an inner word. The first rule that applies
// replaces the first occurrence of its pattern, which need not be the one
// that was found. The empty string when no rule applies.
inline std::string MakeFeminineName(const std::string& name, bool addTrailingBlank)
{
    using feminine_name_detail::IsFound;
    std::string text = name + "  ";
    if (IsFound(text, {"nus "}))
        ReplaceFirst(text, "us ", "i  ");
    else if (IsFound(text, {"lus ", "rus ", "ssus "}))
        ReplaceFirst(text, "us ", "ia ");
    else if (IsFound(text, {"sus  ", "pus "}))
        ReplaceFirst(text, "us  ", "illa");
    else if (IsFound(text, {"us  "})) {
        if (Trim(text).size() > 3)
            ReplaceFirst(text, "us  ", "a   ");
        else
            text = Trim(text) + "ina";
    } else if (IsFound(text, {"er  "}))
        ReplaceFirst(text, "er  ", "ra  ");
    else if (IsFound(text, {"is  "}))
        ReplaceFirst(text, "is  ", "ia  ");
    else if (IsFound(text, {"o  "}))
        ReplaceFirst(text, "o  ", "ina");
    else if (IsFound(text, {"a  "}))
        ReplaceFirst(text, "a  ", "ina");
    else
        return std::string();
    text = Trim(text);
    if (addTrailingBlank)
        text += " ";
    return text;
}
