/*
 * Stores the throw's line, source file and description, and joins them into one text anew on each
 * GetText call; the socket variant's error code is not part of that text.
 */
#include "engine/platform/exception.h"

#include <utility>

CException::CException(int32_t line, std::string sourceFile, std::string description)
    : m_line(line), m_sourceFile(std::move(sourceFile)), m_description(std::move(description))
{
}

std::string CException::GetText() const
{
    return "Exception in: " + m_sourceFile + ", line: " + std::to_string(m_line) + ". Description: " +
           m_description;
}

CTcpException::CTcpException(int32_t line, std::string sourceFile, std::string description, int32_t errorCode)
    : CException(line, std::move(sourceFile), std::move(description)), m_errorCode(errorCode)
{
}
