// The history of one province: who owned and controlled it, whose core it
// was, its culture, religion, trade goods, capital, people and how they
// divide, its revolt risk, civilization value, barbarian power and
// buildings. The files of the province history folder, each named beginning
// with its province's id number ("7 - Greyhill.txt"), and a province's
// "history" block in a save share one form:
//
//     owner = ALD                 (also controller, add_core, remove_core)
//     culture = roman             (also religion, trade_goods)
//     capital = "Greyhill"
//     split = "20.70.10"          per cents of citizens, freedmen and slaves
//     population = 24.5           (also revolt_risk, civilization_value,
//     temple = yes                 barbarian_power); a building by its name
//     470.1.1 = { controller = EAS }
//
// Each statement keeps its new value and, once applied, the value it
// replaced, which undoing it restores. Replaying never records history.
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/fixedpoint.h"
#include "game/country/countrytag.h"
#include "game/history/eventrecord.h"
#include "game/history/historyentry.h"

#include <string>

class CBuilding;
class CCulture;
class CProvince;
class CReligion;
class CTradeGoods;

// The kind base: a dated block of a province history is a plain one.
class CProvinceHistory : public CHistoryEntry
{
public:
    explicit CProvinceHistory(CProvince* province) : m_province(province) {}

    CProvince* GetProvince() const { return m_province; }

    bool IsProvinceEntry() const override { return true; }
    CProvinceHistory* AsProvinceEntry() override { return this; }
    int32_t GetToken() const override;
    void Write(CScriptWriter& writer) const override { WriteChildren(writer); }
    // The province factory: one entry per statement, added to this entry.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

protected:
    CProvince* m_province;
};

// The whole history of one province.
class CProvinceHistoryRoot final : public CProvinceHistory
{
public:
    explicit CProvinceHistoryRoot(CProvince* province) : CProvinceHistory(province) {}

    bool IsRoot() const override { return true; }
    // The braced block of a save's "history".
    void WriteBlock(CScriptWriter& writer) const override { CPersistent::WriteBlock(writer); }
    void Write(CScriptWriter& writer) const override { WriteRoot(writer); }
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
};

// The owner, controller and core entries share their tag.
class CProvinceHistoryOwner : public CProvinceHistory
{
public:
    CProvinceHistoryOwner(CProvince* province, int32_t token, const CCountryTag& tag)
        : CProvinceHistory(province), m_token(token), m_tag(tag)
    {
    }

    const CCountryTag& GetTag() const { return m_tag; }
    int32_t GetToken() const override { return m_token; }
    void WriteBlock(CScriptWriter& writer) const override;
    void Execute(bool apply) override;

private:
    int32_t m_token;
    CCountryTag m_tag;
    CCountryTag m_oldOwner;
    CCountryTag m_oldController;
};

// A culture, religion or trade goods: a type known by its name.
template <typename T>
class CProvinceHistoryType final : public CProvinceHistory
{
public:
    CProvinceHistoryType(CProvince* province, int32_t token, const T* type)
        : CProvinceHistory(province), m_token(token), m_new(type)
    {
    }

    const T* GetType() const { return m_new; }
    int32_t GetToken() const override { return m_token; }
    void WriteBlock(CScriptWriter& writer) const override;
    void Execute(bool apply) override;

private:
    int32_t m_token;
    const T* m_new;
    const T* m_old = nullptr;
};

using CProvinceHistoryCulture = CProvinceHistoryType<CCulture>;
using CProvinceHistoryReligion = CProvinceHistoryType<CReligion>;
using CProvinceHistoryTradeGoods = CProvinceHistoryType<CTradeGoods>;

// The capital's name or the split text.
class CProvinceHistoryText final : public CProvinceHistory
{
public:
    CProvinceHistoryText(CProvince* province, int32_t token, std::string text)
        : CProvinceHistory(province), m_token(token), m_new(std::move(text))
    {
    }

    int32_t GetToken() const override { return m_token; }
    void WriteBlock(CScriptWriter& writer) const override;
    void Execute(bool apply) override;

private:
    int32_t m_token;
    std::string m_new;
    std::string m_old;
};

// Revolt risk, population, barbarian power or civilization value.
class CProvinceHistoryValue final : public CProvinceHistory
{
public:
    CProvinceHistoryValue(CProvince* province, int32_t token, CFixedPoint value)
        : CProvinceHistory(province), m_token(token), m_new(value)
    {
    }

    int32_t GetToken() const override { return m_token; }
    void WriteBlock(CScriptWriter& writer) const override;
    void Execute(bool apply) override;

private:
    CFixedPoint Get() const;
    void Set(CFixedPoint value) const;

    int32_t m_token;
    CFixedPoint m_new;
    CFixedPoint m_old;
};

class CProvinceHistoryBuilding final : public CProvinceHistory
{
public:
    CProvinceHistoryBuilding(CProvince* province, const CBuilding& building, bool stands)
        : CProvinceHistory(province), m_building(&building), m_stands(stands)
    {
    }

    int32_t GetToken() const override;
    void WriteBlock(CScriptWriter& writer) const override;
    void Execute(bool apply) override;

private:
    const CBuilding* m_building;
    bool m_stands;
    bool m_stoodBefore = false;
};

// An event that happened in the province, with the option chosen; it changes
// nothing when run.
class CProvinceHistoryEvent final : public CProvinceHistory
{
public:
    explicit CProvinceHistoryEvent(CProvince* province) : CProvinceHistory(province) {}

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
