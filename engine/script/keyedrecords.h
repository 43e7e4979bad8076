// Tiny persistent records of two or three keyed values that countries,
// characters and computer players keep in lists. Each writes its keys in a
// fixed order and reads them in any order; a key it does not know is skipped
// without an error. (The records keyed by a country tag live with the
// countries.)
#pragma once

#include "engine/script/date.h"
#include "engine/script/id.h"
#include "engine/script/persistent.h"

#include <cstdint>
#include <string>
#include <utility>

// "key" (quoted string), "value" (integer).
class CKeyValue : public CPersistent
{
public:
    CKeyValue() = default;
    CKeyValue(std::string key, int32_t value) : m_key(std::move(key)), m_value(value) {}

    const std::string& GetKey() const { return m_key; }
    int32_t GetValue() const { return m_value; }

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

private:
    std::string m_key;
    int32_t m_value = 0;
};

// "key" (quoted string), "id" (id block).
class CKeyId : public CPersistent
{
public:
    CKeyId() = default;
    CKeyId(std::string key, const CId& id) : m_key(std::move(key)), m_id(id) {}

    const std::string& GetKey() const { return m_key; }
    CId GetId() const { return m_id; }

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

private:
    std::string m_key;
    CId m_id;
};

// "key" (quoted string), "id" (integer), "value" (integer).
class CIdKeyValue : public CPersistent
{
public:
    CIdKeyValue() = default;
    CIdKeyValue(int32_t id, std::string key, int32_t value) : m_id(id), m_key(std::move(key)), m_value(value) {}

    int32_t GetId() const { return m_id; }
    const std::string& GetKey() const { return m_key; }
    int32_t GetValue() const { return m_value; }

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

private:
    int32_t m_id = 0;
    std::string m_key;
    int32_t m_value = 0;
};

// "id" (integer), "value" (integer).
class CIdValue : public CPersistent
{
public:
    CIdValue() = default;
    CIdValue(int32_t id, int32_t value) : m_id(id), m_value(value) {}

    int32_t GetId() const { return m_id; }
    int32_t GetValue() const { return m_value; }

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

private:
    int32_t m_id = 0;
    int32_t m_value = 0;
};

// "id" (integer), "date" (the date's script text, quoted).
class CIdDate : public CPersistent
{
public:
    CIdDate() = default;
    CIdDate(int32_t id, const CDate& date) : m_id(id), m_date(date) {}

    int32_t GetId() const { return m_id; }
    const CDate& GetDate() const { return m_date; }

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

private:
    int32_t m_id = 0;
    CDate m_date;
};
