// A file operation the system refused: besides the description every file
// exception has, the file's name and the system's reason (its error text),
// for the message a player is shown.
#pragma once

#include "engine/platform/exception.h"

#include <cstdint>
#include <string>

class CRefusedFileException : public CFileException
{
public:
    CRefusedFileException(int32_t line, std::string sourceFile, std::string description, std::string file,
                          std::string cause);

    const std::string& GetFile() const { return m_file; }
    const std::string& GetCause() const { return m_cause; }

private:
    std::string m_file;
    std::string m_cause;
};

// The system's text for an error number (errno); 0 gives a text saying that
// no reason was given.
std::string DescribeSystemError(int error);

#define TARN_THROW_REFUSED(description, file, cause) \
    throw CRefusedFileException(__LINE__, SourceBaseName(__FILE__), (description), (file), (cause))
