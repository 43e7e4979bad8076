// Blocks of bare names in the type files: the buildings a building needs
// ("prerequisites = { market forum }"), the religions a religion may turn
// into, the cultures of a culture group and its lists of first names.
#pragma once

#include <string>
#include <vector>

class CScriptReader;

// Appends the text of every token of the block up to its "}", which is
// consumed; the reader's value must be the block's "{". A value that opens
// no block, or a block nested in the list, is recorded as "Malformed" and
// adds nothing, so that it cannot end the enclosing block early. With
// `singleLine`, a name holding a line break is recorded as "Malformed" and
// appended as "Unreadable String", as a string value would be.
void ReadNamesBlock(CScriptReader& reader, std::vector<std::string>& names, bool singleLine = false);

// True, after recording "Malformed" and skipping the block, when the reader's
// value opens a block where a single value belongs; read as statements of
// the enclosing block, its contents would end that block early.
bool SkipMisplacedBlock(CScriptReader& reader);

// A key read as "the value is yes": true for the word yes; any other word is
// a no, without an error. A block in the word's place is a no as well, after
// SkipMisplacedBlock.
bool ReadYes(CScriptReader& reader);
