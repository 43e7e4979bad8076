#include "engine/script/tokensource.h"

#include "engine/platform/discfile.h"
#include "engine/platform/log.h"
#include "engine/platform/system.h"
#include "engine/platform/thread.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace
{
// The size of the text source's read buffer.
constexpr int32_t TextBufferSize = 64 * 1024;

enum ECharClass : uint8_t
{
    CHAR_WORD,
    CHAR_WHITE_SPACE,
    CHAR_COMMENT,
    CHAR_QUOTE,
    CHAR_PUNCTUATION,
};

// One class per byte; bytes of 0x80 and above are word characters.
constexpr std::array<ECharClass, 256> CharClasses = [] {
    std::array<ECharClass, 256> classes{};
    for (unsigned char c : {' ', '\t', '\n', '\v', '\f', '\r'})
        classes[c] = CHAR_WHITE_SPACE;
    for (unsigned char c : {'#', '!', ';'})
        classes[c] = CHAR_COMMENT;
    classes[static_cast<unsigned char>('"')] = CHAR_QUOTE;
    for (unsigned char c : {'=', '{', '}', '(', ')', ','})
        classes[c] = CHAR_PUNCTUATION;
    return classes;
}();

ECharClass ClassOf(char c)
{
    return CharClasses[static_cast<unsigned char>(c)];
}

int32_t PunctuationId(char c)
{
    switch (c)
    {
    case '=': return TOKEN_EQUALS;
    case '{': return TOKEN_OPEN_BRACE;
    case '}': return TOKEN_CLOSE_BRACE;
    case '(': return TOKEN_OPEN_PARENTHESIS;
    case ')': return TOKEN_CLOSE_PARENTHESIS;
    default: return TOKEN_COMMA;
    }
}

bool IsNumberCharacter(char c)
{
    return (c >= '0' && c <= '9') || c == '.' || c == '-';
}

bool IsNumberText(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), IsNumberCharacter);
}

// Holds a lock, when the system gave one, until the end of the scope.
class CHeldLock
{
public:
    explicit CHeldLock(std::unique_ptr<CCriticalSection> lock) : m_lock(std::move(lock))
    {
        if (m_lock)
            m_lock->Lock();
    }
    ~CHeldLock()
    {
        if (m_lock)
            m_lock->Unlock();
    }
    CHeldLock(const CHeldLock&) = delete;
    CHeldLock& operator=(const CHeldLock&) = delete;

private:
    std::unique_ptr<CCriticalSection> m_lock;
};
} // namespace

CTokenSource::CTokenSource(const std::string& path) : CTokenSource(std::make_unique<CBufferedFile>(path, false))
{
}

CTokenSource::CTokenSource(std::unique_ptr<CFile> file) : m_file(std::move(file))
{
    InitKeywords();
}

CTokenSource::~CTokenSource() = default;

void CTokenSource::InitKeywords()
{
    // Concurrent first readers build the map once: the flag is tested while
    // the lock is held.
    const CHeldLock held(GetSystem()->CreateCriticalSection("KESTROWIND_LEXER_MUTEX"));
    if (!IsKeywordMapBuilt())
        BuildKeywordMap();
}

const CToken& CTokenSource::Peek()
{
    if (!m_pushedBack)
    {
        m_savedResult = ReadNextToken();
        if (!m_savedResult)
            m_token.SetId(TOKEN_END_OF_INPUT);
        m_pushedBack = true;
    }
    return m_token;
}

const std::string& CTokenSource::GetFileName() const
{
    return m_file->GetName();
}

void CTokenSource::RefuseInput(const std::string& description)
{
    if (!m_inputError.empty())
        return;
    m_inputError = description;
    TARN_LOG(LOG_KESTROWIND_ERROR) << "Refused damaged input in '" << m_file->GetName() << "': " << description
                                   << std::endl;
}

CTextTokenSource::CTextTokenSource(const std::string& path)
    : CTokenSource(path), m_buffer(std::make_unique<char[]>(TextBufferSize))
{
}

CTextTokenSource::CTextTokenSource(std::unique_ptr<CFile> file)
    : CTokenSource(std::move(file)), m_buffer(std::make_unique<char[]>(TextBufferSize))
{
}

CTextTokenSource::~CTextTokenSource() = default;

int32_t CTextTokenSource::GetLine() const
{
    return 1 + m_lineFeeds - (m_lastWasLineFeed ? 1 : 0);
}

bool CTextTokenSource::Fill()
{
    if (m_position != m_end)
        return true;
    while (!m_exhausted)
    {
        const int count = GetFile().ReadBytes(m_buffer.get(), TextBufferSize);
        if (count <= 0)
        {
            m_exhausted = true;
            break;
        }
        m_position = m_buffer.get();
        m_end = m_position + count;
        return true;
    }
    return false;
}

bool CTextTokenSource::ReadNextToken()
{
    for (;;)
    {
        if (!SkipWhiteSpace())
        {
            m_lastWasLineFeed = false;
            return false;
        }
        const char first = *m_position++;
        m_lastWasLineFeed = false;

        switch (ClassOf(first))
        {
        case CHAR_COMMENT:
            ReadComment();
            continue;
        case CHAR_QUOTE:
            ReadString();
            return true;
        case CHAR_PUNCTUATION:
            CurrentToken().Set(PunctuationId(first), std::string_view(&first, 1));
            return true;
        default:
            ReadWord(first);
            return true;
        }
    }
}

bool CTextTokenSource::SkipWhiteSpace()
{
    for (;;)
    {
        // Locals: the compiler cannot tell the bytes from the members.
        const char* position = m_position;
        const char* const end = m_end;
        int32_t lineFeeds = 0;
        while (position != end && ClassOf(*position) == CHAR_WHITE_SPACE)
            lineFeeds += *position++ == '\n';
        m_position = position;
        m_lineFeeds += lineFeeds;
        if (position != end)
            return true;
        if (!Fill())
            return false;
    }
}

void CTextTokenSource::ReadComment()
{
    while (Fill())
    {
        const auto* lineFeed = static_cast<const char*>(std::memchr(m_position, '\n', static_cast<size_t>(m_end - m_position)));
        if (lineFeed != nullptr)
        {
            m_position = lineFeed + 1;
            ++m_lineFeeds;
            m_lastWasLineFeed = true;
            return;
        }
        m_position = m_end;
    }
}

void CTextTokenSource::ReadString()
{
    CToken& token = CurrentToken();
    token.Set(TOKEN_STRING, {});
    while (Fill())
    {
        const auto available = static_cast<size_t>(m_end - m_position);
        const auto* quote = static_cast<const char*>(std::memchr(m_position, '"', available));
        const char* stop = quote != nullptr ? quote : m_end;
        m_lineFeeds += static_cast<int32_t>(std::count(m_position, stop, '\n'));
        token.AppendText(std::string_view(m_position, static_cast<size_t>(stop - m_position)));
        if (quote != nullptr)
        {
            m_position = quote + 1;
            return;
        }
        m_position = m_end;
    }
}

void CTextTokenSource::ReadWord(char first)
{
    CToken& token = CurrentToken();
    token.SetText(std::string_view(&first, 1));
    bool cut = false;
    bool droppedNumeric = true;
    while (Fill())
    {
        const char* stop = m_position;
        const char* const end = m_end;
        while (stop != end && ClassOf(*stop) == CHAR_WORD)
            ++stop;
        const std::string_view part(m_position, static_cast<size_t>(stop - m_position));
        const auto room = static_cast<size_t>(CToken::MaxTextLength - token.GetLength());
        if (part.size() > room)
        {
            cut = true;
            droppedNumeric = droppedNumeric && IsNumberText(part.substr(room));
        }
        token.AppendText(part);
        m_position = stop;
        if (stop == m_end)
            continue;
        // White space ending the word is consumed; a word-ending character
        // begins the next token.
        if (ClassOf(*stop) == CHAR_WHITE_SPACE)
        {
            m_lastWasLineFeed = *stop == '\n';
            m_lineFeeds += m_lastWasLineFeed;
            ++m_position;
        }
        break;
    }
    token.SetId(ClassifyWord(cut, droppedNumeric));
}

int32_t CTextTokenSource::ClassifyWord(bool cut, bool droppedNumeric) const
{
    const std::string_view text = GetToken().GetTextView();
    const char first = text.front();
    if ((first >= '0' && first <= '9') || first == '-')
        return TOKEN_INTEGER;
    // Only the first 255 characters of a cut word are known: it matches no keyword.
    if (!cut)
        if (const int32_t id = FindKeywordId(text))
            return id;
    if (IsNumberText(text) && droppedNumeric)
        return TOKEN_INTEGER;
    return TOKEN_STRING;
}
