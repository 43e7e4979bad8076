// The history of one country: its culture, religion, capital, government,
// technology group and levels, rulers, ideas, governors, flags and
// decisions. The files of the country history folder, each named beginning
// with the country's tag ("ALD - Aldmoor.txt"), and a country's "history"
// block in a save share one form:
//
//     primary_culture = roman      (also religion, government,
//     capital = 7                   technology_group)
//     ruler = 3                    a character by his id number
//     decision = "forum_romanum"   ("law" and "add_law" alike)
//     set_country_flag = "founded" (also clr_country_flag)
//     senate = yes                 an idea by its name
//     infantry_tech = 2            a technology by its name, and a level
//     Latium = 4                   a region by its name, and its governor
//     480.1.1 = { ruler = 5 }
//
// Each statement keeps its new value and, once applied, the value it
// replaced, which undoing restores. Flags, decisions and ideas are set or
// cleared both ways. Replaying never records history.
//
// Thread use: the main thread only.
#pragma once

#include "game/definitions/idref.h"
#include "game/history/eventrecord.h"
#include "game/history/historyentry.h"

#include <string>

class CCountry;
class CCulture;
class CGovernment;
class CIdea;
class CReligion;
class CTechnology;
class CTechnologyGroup;

class CCountryHistory : public CHistoryEntry
{
public:
    explicit CCountryHistory(CCountry* country) : m_country(country) {}

    CCountry* GetCountry() const { return m_country; }

    bool IsCountryEntry() const override { return true; }
    CCountryHistory* AsCountryEntry() override { return this; }
    int32_t GetToken() const override;
    void Write(CScriptWriter& writer) const override { WriteChildren(writer); }
    // The country factory: one entry per statement, added to this entry.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

protected:
    CCountry* m_country;
};

class CCountryHistoryRoot final : public CCountryHistory
{
public:
    explicit CCountryHistoryRoot(CCountry* country) : CCountryHistory(country) {}

    bool IsRoot() const override { return true; }
    // The braced block of a save's "history".
    void WriteBlock(CScriptWriter& writer) const override { CPersistent::WriteBlock(writer); }
    void Write(CScriptWriter& writer) const override { WriteRoot(writer); }
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
};

// A primary culture, religion, government or technology group.
template <typename T>
class CCountryHistoryType final : public CCountryHistory
{
public:
    CCountryHistoryType(CCountry* country, int32_t token, const T* type)
        : CCountryHistory(country), m_token(token), m_new(type)
    {
    }

    int32_t GetToken() const override { return m_token; }
    void WriteBlock(CScriptWriter& writer) const override;
    void Execute(bool apply) override;

private:
    int32_t m_token;
    const T* m_new;
    const T* m_old = nullptr;
};

using CCountryHistoryPrimaryCulture = CCountryHistoryType<CCulture>;
using CCountryHistoryReligion = CCountryHistoryType<CReligion>;
using CCountryHistoryGovernment = CCountryHistoryType<CGovernment>;
using CCountryHistoryTechnologyGroup = CCountryHistoryType<CTechnologyGroup>;

class CCountryHistoryCapital final : public CCountryHistory
{
public:
    CCountryHistoryCapital(CCountry* country, int32_t province) : CCountryHistory(country), m_new(province) {}

    const int32_t& GetProvinceId() const { return m_new; }

    int32_t GetToken() const override;
    void WriteBlock(CScriptWriter& writer) const override;
    void Execute(bool apply) override;

private:
    int32_t m_new;
    int32_t m_old = 0;
};

class CCountryHistoryTechnology final : public CCountryHistory
{
public:
    CCountryHistoryTechnology(CCountry* country, const CTechnology& technology, int32_t level)
        : CCountryHistory(country), m_technology(&technology), m_new(level)
    {
    }

    const CTechnology& GetTechnology() const { return *m_technology; }
    int32_t GetLevel() const { return m_new; }
    int32_t GetToken() const override;
    void WriteBlock(CScriptWriter& writer) const override;
    void Execute(bool apply) override;

private:
    const CTechnology* m_technology;
    int32_t m_new;
    int32_t m_old = 0;
};

class CCountryHistoryRuler final : public CCountryHistory
{
public:
    explicit CCountryHistoryRuler(CCountry* country) : CCountryHistory(country) {}

    const CIdRef& GetRuler() const { return m_new; }
    void SetRuler(const CIdRef& ruler) { m_new = ruler; }
    int32_t GetToken() const override;
    void WriteBlock(CScriptWriter& writer) const override;
    void Execute(bool apply) override;

private:
    CIdRef m_new;
    CIdRef m_old;
};

class CCountryHistoryIdea final : public CCountryHistory
{
public:
    CCountryHistoryIdea(CCountry* country, const CIdea& idea, bool held)
        : CCountryHistory(country), m_idea(&idea), m_held(held)
    {
    }

    int32_t GetToken() const override;
    void WriteBlock(CScriptWriter& writer) const override;
    void Execute(bool apply) override;

private:
    const CIdea* m_idea;
    bool m_held;
    bool m_heldBefore = false;
};

// A flag set or cleared, or a decision taken: by name.
class CCountryHistoryName final : public CCountryHistory
{
public:
    CCountryHistoryName(CCountry* country, int32_t token, std::string name)
        : CCountryHistory(country), m_token(token), m_name(std::move(name))
    {
    }

    const std::string& GetName() const { return m_name; }
    int32_t GetToken() const override { return m_token; }
    void WriteBlock(CScriptWriter& writer) const override;
    void Execute(bool apply) override;

private:
    int32_t m_token;
    std::string m_name;
};

using CCountryHistorySetFlag = CCountryHistoryName;
using CCountryHistoryClearFlag = CCountryHistoryName;
using CCountryHistoryDecision = CCountryHistoryName;

class CCountryHistoryGovernor final : public CCountryHistory
{
public:
    CCountryHistoryGovernor(CCountry* country, std::string region)
        : CCountryHistory(country), m_region(std::move(region))
    {
    }

    const std::string& GetRegion() const { return m_region; }
    const CId& GetGovernor() const { return m_new; }
    void SetGovernor(const CId& governor) { m_new = governor; }
    int32_t GetToken() const override;
    void WriteBlock(CScriptWriter& writer) const override;
    void Execute(bool apply) override;

private:
    std::string m_region;
    CId m_new;
    CId m_old;
};

// An event that happened in the country, with the option chosen; it changes
// nothing when run.
class CCountryHistoryEvent final : public CCountryHistory
{
public:
    explicit CCountryHistoryEvent(CCountry* country) : CCountryHistory(country) {}

    void Set(const CEvent* event, int32_t option, const CScope& scope) { m_record.Set(event, option, scope); }
    const CHistoryEventRecord& GetRecord() const { return m_record; }

    int32_t GetToken() const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override { m_record.HandleToken(reader, keyId); }
    void WriteBlock(CScriptWriter& writer) const override;
    void Execute(bool) override {}
    std::string GetTitle() const override { return m_record.GetTitle(); }
    std::string GetDescription() const override { return m_record.GetDescription(); }

private:
    CHistoryEventRecord m_record;
};
