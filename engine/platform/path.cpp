/*
 * Turns engine paths into names that exist on a case-sensitive file system. ToSystemPath tries the
 * path as given and only on a miss walks it component by component, scanning a folder for each
 * name that is absent in its exact case. CFolderListing reads a folder once and then answers by
 * the same rule from memory, so names created later must be passed to Add. IsRelativeDataPath
 * judges the text alone and never touches the disc.
 */
#include "engine/platform/path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

namespace {

bool Exists(const std::string& path)
{
    struct stat info;
    // lstat does not follow a final link, so a link counts as existing even when its target is
    // gone.
    return ::lstat(path.c_str(), &info) == 0;
}

char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The name in `folder` that equals `name` ignoring case; empty when none does.
std::string FindIgnoringCase(const std::string& folder, std::string_view name)
{
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()), ::closedir);
    if (!dir)
        return {};
    std::string best;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view candidate(entry->d_name);
        // readdir gives names in no fixed order; keeping the smallest makes the choice repeatable.
        // "Map.dat" wins over "map.dat" because 'M' sorts before 'm'.
        if (NamesEqualIgnoringCase(candidate, name) && (best.empty() || candidate < best))
            best = candidate;
    }
    return best;
}

} // namespace

bool NamesEqualIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return true;
}

std::string ToSystemPath(std::string_view enginePath)
{
    std::string path(enginePath);
    for (char& c : path)
        if (c == '\\')
            c = '/';
    if (path.empty() || Exists(path))
        return path;

    // Resolve component by component; once one is missing, the rest is kept as given.
    std::string resolved;
    size_t start = 0;
    if (path[0] == '/') {
        resolved = "/";
        start = 1;
    }
    bool searching = true;
    // The bound includes size() so that a trailing '/' yields one last empty component: for "a/"
    // start runs 0, 2, 3 and the result is "a/" again.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string_view component(path.data() + start, end - start);
        std::string name(component);
        if (searching && !component.empty() && component != "." && component != "..") {
            // Here resolved is empty or ends in '/', so the name can simply be appended. With
            // "data/Maps" on disc, "Data\maps\new.dat" grows as "data/", "data/Maps/",
            // "data/Maps/new.dat".
            const std::string candidate = resolved + name;
            if (!Exists(candidate)) {
                std::string match = FindIgnoringCase(resolved, component);
                if (match.empty())
                    searching = false;
                else
                    name = std::move(match);
            }
        }
        resolved += name;
        if (end < path.size())
            resolved += '/';
        start = end + 1;
    }
    return resolved;
}

bool IsRelativeDataPath(std::string_view name)
{
    if (name.empty() || name.front() == '/' || name.front() == '\\' || name.find(':') != std::string_view::npos)
        return false;
    size_t start = 0;
    while (true) {
        const size_t end = name.find_first_of("/\\", start);
        // Whole components are compared, so "a/../b" is refused while "a..b" passes.
        if (name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start) == "..")
            return false;
        if (end == std::string_view::npos)
            return true;
        start = end + 1;
    }
}

namespace {

std::string LowerCase(std::string_view name)
{
    std::string lower(name);
    for (char& c : lower)
        c = AsciiLower(c);
    return lower;
}

} // namespace

CFolderListing::CFolderListing(std::string_view engineFolder) : m_folder(ToSystemPath(engineFolder))
{
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(m_folder.empty() ? "." : m_folder.c_str()), ::closedir);
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name(entry->d_name);
        if (name != "." && name != "..")
            Add(name);
    }
}

bool CFolderListing::Contains(std::string_view name) const
{
    return m_byLowerCase.contains(LowerCase(name));
}

std::string CFolderListing::Resolve(std::string_view name) const
{
    std::string found(name);
    // The exact name goes first because the lower-case map keeps just one spelling of several.
    if (!m_names.contains(name))
        if (const auto match = m_byLowerCase.find(LowerCase(name)); match != m_byLowerCase.end())
            found = match->second;
    if (m_folder.empty())
        return found;
    return m_folder.back() == '/' ? m_folder + found : m_folder + '/' + found;
}

void CFolderListing::Add(const std::string& name)
{
    m_names.insert(name);
    // An existing entry is left in place and replaced only by a smaller name, so the order of
    // additions does not matter.
    auto [place, added] = m_byLowerCase.try_emplace(LowerCase(name), name);
    if (!added && name < place->second)
        place->second = name;
}
