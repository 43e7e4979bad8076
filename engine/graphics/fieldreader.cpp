#include "engine/graphics/fieldreader.h"

#include "engine/platform/file.h"
#include "engine/platform/strings.h"

CFieldReader::CFieldReader(std::unique_ptr<CFile> file) : m_file(std::move(file))
{
}

CFieldReader::~CFieldReader() = default;

bool CFieldReader::NextByte(char& byte)
{
    byte = m_file->ReadChar();
    // The file answers 0xFF at the end of its data; a real 0xFF byte (a
    // letter of Windows-1252 text) is told apart by the file still being good.
    return byte != FILE_END_CHAR || m_file->IsGood();
}

bool CFieldReader::SkipLines(int count)
{
    for (int line = 0; line < count; ++line) {
        char byte = 0;
        do {
            if (!NextByte(byte))
                return false;
        } while (byte != '\n');
    }
    return true;
}

bool CFieldReader::ReadField(std::string& field)
{
    field.clear();
    m_lastFieldEndedLine = false;
    char byte = 0;
    while (NextByte(byte)) {
        if (byte == ';' || byte == '\n') {
            m_lastFieldEndedLine = byte == '\n';
            return true;
        }
        field += byte;
    }
    return false;
}

bool CFieldReader::ReadInt(int& value)
{
    std::string field;
    if (!ReadField(field))
        return false;
    value = StringToInt(field);
    return true;
}
