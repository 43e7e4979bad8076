// Paths in the engine's code and data keep the backslashes of the game's data
// files ("logs\game.log"). This is the one place where they meet the file
// system: separators become '/', and where the exact name is missing a
// case-insensitive match in the same folder is taken, since data written on
// case-insensitive file systems does not keep the case of its names.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

// The system path for an engine path. Components that exist under another
// case resolve to the existing name (the first in byte order when several
// match); missing components are kept as given, so the result also names
// files and folders that are about to be created.
std::string ToSystemPath(std::string_view enginePath);

// True when the two names are equal ignoring the case of ASCII letters.
bool NamesEqualIgnoringCase(std::string_view a, std::string_view b);

// True for a file name taken from data that stays inside the folder it is
// given for: not empty, relative (no leading separator, no drive) and without
// a ".." step.
bool IsRelativeDataPath(std::string_view name);

// The names of one folder, read once, for looking up many files in it the
// way ToSystemPath does (the exact name, else the first in byte order of the
// names equal ignoring case, else the name as given) without reading the
// folder again for each: a loop over thousands of cache files stays linear.
// Files the caller creates in the folder meanwhile are added by Add.
class CFolderListing
{
public:
    // Reads the folder's names; a missing folder lists none.
    explicit CFolderListing(std::string_view engineFolder);

    // The folder's system path.
    const std::string& GetFolder() const { return m_folder; }
    // Whether a name equal to `name` ignoring case is listed.
    bool Contains(std::string_view name) const;
    // The system path of the file `name` (a plain name, no separator) in the
    // folder.
    std::string Resolve(std::string_view name) const;
    // Lists a name the caller created in the folder.
    void Add(const std::string& name);

private:
    std::string m_folder;
    std::set<std::string, std::less<>> m_names;
    // Lower-case name -> the first listed name in byte order with it.
    std::map<std::string, std::string, std::less<>> m_byLowerCase;
};
