// The check a ".x" model's text passes before the model reader sees it.
//
// The reader trusts the file: it sizes its arrays by the counts the file
// declares, indexes the mesh's vertices by the skin weights' numbers and
// follows nested frames by recursion. The check walks the text the way the
// reader does, without recursion and without allocating by any count, and
// refuses a file whose blocks nest deeper than XFILE_MAX_DEPTH, whose count
// asks for more elements than the bytes after it could hold, or whose face,
// normal, colour or skin-weight index lies outside its mesh. Binary and
// compressed models are refused: the game's models are text.
#pragma once

#include "engine/script/scriptreader.h"

#include <cstddef>
#include <string>
#include <string_view>

// The deepest nesting of blocks a model may have, as for the script files.
constexpr size_t XFILE_MAX_DEPTH = CScriptReader::MaxBlockDepth;

// True when the reader may be given the bytes; otherwise false with the
// reason, and the line it was found on, in `error`.
bool CheckXFileText(std::string_view bytes, std::string& error);
