// Reads plain-text tables whose fields are separated by ";" and whose records
// end at a line feed, one field at a time, straight from an open file: the
// map loader's per-province tables. A caller skips the header line, then
// reads each record as a sequence of integer and text fields until a read
// reports the end of the data.
//
// Only ";" and line feed are special: carriage returns and blanks belong to
// the field, and fields are neither trimmed nor unquoted. Every other byte,
// 0xFF included, is data.
#pragma once

#include <memory>
#include <string>

class CFile;

class CFieldReader
{
public:
    // The reader owns the file from here on.
    explicit CFieldReader(std::unique_ptr<CFile> file);
    virtual ~CFieldReader();

    CFieldReader(const CFieldReader&) = delete;
    CFieldReader& operator=(const CFieldReader&) = delete;

    // Reads up to and including the next line feed, `count` times; false as
    // soon as the end of the data is reached.
    bool SkipLines(int count);
    // The next field, without its separator. True when a separator ended it;
    // false at the end of the data, the field then holding the bytes read
    // before it (so a last line without a line feed comes back with false).
    bool ReadField(std::string& field);
    // Reads a field and, when a separator ended it, sets the value to its
    // leading decimal number (0 when there is none) and answers true; at the
    // end of the data answers false and leaves the value alone.
    bool ReadInt(int& value);
    // Whether the last field read was ended by a line feed: the record is
    // then complete and its rest must not be skipped.
    bool LastFieldEndedLine() const { return m_lastFieldEndedLine; }

private:
    // The next byte, or false at the end of the data.
    bool NextByte(char& byte);

    std::unique_ptr<CFile> m_file;
    bool m_lastFieldEndedLine = false;
};
