// Small named sets that scripts set and test and that saves carry: flags
// ("set_country_flag", "has_country_flag" and their kin) and numeric
// variables ("set_variable", "check_variable"). Provinces, countries and
// characters each hold one of each, read and written as their "flags" and
// "variables" blocks.
//
// Names are compared without regard to the case of ASCII letters, so
// Alpha_Flag and alpha_flag name one entry. Both containers write their
// entries in ascending order of the lower-cased names, a name before every
// longer name that begins with it, so a save does not depend on the order in
// which flags were set. A cleared flag and a variable of 0 are not written.
#pragma once

#include "engine/platform/fixedpoint.h"
#include "engine/script/persistent.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

// Orders names as the engine's name table does: byte by byte after turning
// A-Z into a-z, bytes compared unsigned.
struct SNameLess
{
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

class CFlags : public CPersistent
{
public:
    CFlags() = default;

    void SetFlag(std::string_view name);
    void ClearFlag(std::string_view name);
    // False for a name never set.
    bool HasFlag(std::string_view name) const;
    // True when some flag is set.
    bool HasAnyFlag() const;
    // Forgets every entry.
    void Clear() { m_flags.clear(); }

    // <name>=yes for every set flag.
    void Write(CScriptWriter& writer) const override;
    // Every statement of the block is one flag named by its key: set when the
    // value is the keyword "yes", cleared otherwise. A name given twice keeps
    // the later statement.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

private:
    // Entered under the name as first given; the entry keeps that spelling.
    void Enter(std::string_view name, bool set);

    std::map<std::string, bool, SNameLess> m_flags;
};

class CVariables : public CPersistent
{
public:
    CVariables() = default;

    void SetValue(std::string_view name, CFixedPoint value);
    // 0 for a name never set.
    CFixedPoint GetValue(std::string_view name) const;
    // True when some variable is not 0.
    bool HasAnyValue() const;
    // The entries held, those of 0 included.
    int32_t GetCount() const { return static_cast<int32_t>(m_values.size()); }
    void Clear() { m_values.clear(); }

    // <name>=<value> for every variable that is not 0, as a fixed-point value.
    void Write(CScriptWriter& writer) const override;
    // Every statement of the block is one variable named by its key; a value
    // that is not a number reads as 0. A name given twice keeps the later
    // statement.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

private:
    std::map<std::string, CFixedPoint, SNameLess> m_values;
};
