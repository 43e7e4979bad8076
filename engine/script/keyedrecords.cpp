/*
 * Saves and loads small records as keyed statements in a script block. CPersistent::ReadBlock
 * calls HandleToken once for each statement it finds, and the branch chosen by the key id takes
 * the value from the reader. A key absent from the block triggers no call, so its member keeps the
 * value it had before the read.
 */
#include "engine/script/keyedrecords.h"

#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"

void CKeyValue::Write(CScriptWriter& writer) const
{
    writer.WriteString(KEYWORD_KEY, m_key);
    writer.WriteInt(KEYWORD_VALUE, m_value);
}

void CKeyValue::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_KEY)
        reader.ReadString(m_key);
    else if (keyId == KEYWORD_VALUE)
        reader.ReadInt(m_value);
    else
        reader.SkipBlock();
}

void CKeyId::Write(CScriptWriter& writer) const
{
    writer.WriteString(KEYWORD_KEY, m_key);
    // Written as a keyed id and read back with ReadId, whereas the other records here store
    // KEYWORD_ID as a plain integer; change writer and reader together.
    writer.WriteKeyedId(KEYWORD_ID, m_id);
}

void CKeyId::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_KEY)
        reader.ReadString(m_key);
    else if (keyId == KEYWORD_ID)
        m_id = reader.ReadId();
    else
        reader.SkipBlock();
}

void CIdKeyValue::Write(CScriptWriter& writer) const
{
    writer.WriteString(KEYWORD_KEY, m_key);
    writer.WriteInt(KEYWORD_ID, m_id);
    writer.WriteInt(KEYWORD_VALUE, m_value);
}

void CIdKeyValue::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_KEY)
        reader.ReadString(m_key);
    else if (keyId == KEYWORD_ID)
        reader.ReadInt(m_id);
    else if (keyId == KEYWORD_VALUE)
        reader.ReadInt(m_value);
    else
        reader.SkipBlock();
}

void CIdValue::Write(CScriptWriter& writer) const
{
    writer.WriteInt(KEYWORD_ID, m_id);
    writer.WriteInt(KEYWORD_VALUE, m_value);
}

void CIdValue::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_ID)
        reader.ReadInt(m_id);
    else if (keyId == KEYWORD_VALUE)
        reader.ReadInt(m_value);
    else
        reader.SkipBlock();
}

void CIdDate::Write(CScriptWriter& writer) const
{
    writer.WriteInt(KEYWORD_ID, m_id);
    // The date travels as text, so ToString must produce what Parse in HandleToken accepts.
    writer.WriteString(KEYWORD_DATE, m_date.ToString());
}

void CIdDate::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_ID)
    {
        reader.ReadInt(m_id);
    }
    else if (keyId == KEYWORD_DATE)
    {
        std::string text;
        // Parse runs only after a successful read, so a failed one leaves m_date unchanged.
        if (reader.ReadString(text))
            m_date.Parse(text);
    }
    else
    {
        reader.SkipBlock();
    }
}
