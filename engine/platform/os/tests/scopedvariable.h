// Tests: sets an environment variable (or removes it, for null) for one
// scope, and puts back what it held before.
#pragma once

#include <cstdlib>
#include <string>

class CScopedVariable
{
public:
    CScopedVariable(const char* name, const char* value) : m_name(name)
    {
        const char* saved = std::getenv(name);
        m_had = saved != nullptr;
        if (m_had)
            m_saved = saved;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~CScopedVariable()
    {
        if (m_had)
            setenv(m_name.c_str(), m_saved.c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }

    CScopedVariable(const CScopedVariable&) = delete;
    CScopedVariable& operator=(const CScopedVariable&) = delete;

private:
    std::string m_name;
    bool m_had = false;
    std::string m_saved;
};

// Takes the desktop away until the end of the scope, so that message boxes
// go to their fallback stream.
class CNoDesktop
{
private:
    const CScopedVariable m_display{"DISPLAY", nullptr};
    const CScopedVariable m_wayland{"WAYLAND_DISPLAY", nullptr};
};
