/*
 * Adds the file's name and the cause to a file exception; GetText does not include them.
 */
#include "engine/platform/fileerror.h"

#include <cstring>
#include <utility>

CRefusedFileException::CRefusedFileException(int32_t line, std::string sourceFile, std::string description,
                                             std::string file, std::string cause)
    : CFileException(line, std::move(sourceFile), std::move(description)), m_file(std::move(file)),
      m_cause(std::move(cause))
{
}

std::string DescribeSystemError(int error)
{
    // For 0, strerror would describe success, which would mislead in a failure message.
    if (error == 0)
        return "the system gave no reason";
    return std::strerror(error);
}
