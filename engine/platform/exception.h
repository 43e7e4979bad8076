// The exception family of the platform layer. Every member carries the source
// file and line of the throw and a description; GetText renders all three as
// the one line that catch sites log and show.
#pragma once

#include <cstdint>
#include <string>

class CException
{
public:
    CException(int32_t line, std::string sourceFile, std::string description);
    virtual ~CException() = default;

    CException(const CException&) = default;
    CException& operator=(const CException&) = default;

    // "Exception in: <file>, line: <line>. Description: <description>"
    virtual std::string GetText() const;

    int32_t GetLine() const { return m_line; }
    const std::string& GetSourceFile() const { return m_sourceFile; }
    const std::string& GetDescription() const { return m_description; }

private:
    int32_t m_line;
    std::string m_sourceFile;
    std::string m_description;
};

// Members of the family that add nothing but their type.
#define TARN_DECLARE_EXCEPTION(Name)                                               \
    class Name : public CException                                                 \
    {                                                                              \
    public:                                                                        \
        using CException::CException;                                             \
    }

TARN_DECLARE_EXCEPTION(CFileException);
TARN_DECLARE_EXCEPTION(CChoiceException);
TARN_DECLARE_EXCEPTION(CClockException);
TARN_DECLARE_EXCEPTION(CThreadException);
TARN_DECLARE_EXCEPTION(CComInitException);
TARN_DECLARE_EXCEPTION(CSoundException);
TARN_DECLARE_EXCEPTION(CDatabaseException);

#undef TARN_DECLARE_EXCEPTION

// A socket failure; keeps the socket error code of the failed call.
class CTcpException : public CException
{
public:
    CTcpException(int32_t line, std::string sourceFile, std::string description, int32_t errorCode);

    int32_t GetErrorCode() const { return m_errorCode; }

private:
    int32_t m_errorCode;
};

// The base name of a source path, as log lines and exceptions show it.
constexpr const char* SourceBaseName(const char* path)
{
    const char* base = path;
    for (const char* p = path; *p != '\0'; ++p)
        if (*p == '/' || *p == '\\')
            base = p + 1;
    return base;
}

// Throws an exception of the given family member from the current file and line.
#define TARN_THROW(ExceptionType, description) \
    throw ExceptionType(__LINE__, SourceBaseName(__FILE__), (description))
