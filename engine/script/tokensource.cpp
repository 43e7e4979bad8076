#include "engine/script/tokensource.h"

#include "engine/platform/discfile.h"
#include "engine/platform/log.h"
#include "engine/platform/system.h"
#include "engine/platform/thread.h"
#include "engine/script/keywordindex.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// CharClasses as flags of the word characters, for the scan of a word,
// which then compares each byte's flag in memory without keeping its class.
constexpr std::array<bool, 256> WordCharacters = [] {
    std::array<bool, 256> flags{};
    for (size_t c = 0; c < flags.size(); ++c)
        flags[c] = CharClasses[c] == CHAR_WORD;
    return flags;
}();

bool IsWordCharacter(char c)
{
    return WordCharacters[static_cast<unsigned char>(c)];
}

// The token id of each punctuation character.
constexpr std::array<uint8_t, 256> PunctuationIds = [] {
    std::array<uint8_t, 256> ids{};
    ids['='] = TOKEN_EQUALS;
    ids['{'] = TOKEN_OPEN_BRACE;
    ids['}'] = TOKEN_CLOSE_BRACE;
    ids['('] = TOKEN_OPEN_PARENTHESIS;
    ids[')'] = TOKEN_CLOSE_PARENTHESIS;
    ids[','] = TOKEN_COMMA;
    return ids;
}();

int32_t PunctuationId(char c)
{
    return PunctuationIds[static_cast<unsigned char>(c)];
}

// The line feeds from `begin` to `end`, 16 bytes at a time where the
// processor allows.
int32_t CountLineFeeds(const char* begin, const char* end)
{
    int64_t count = 0;
#if defined(__SSE2__)
    const __m128i lineFeed = _mm_set1_epi8('\n');
    while (end - begin >= 16)
    {
        // Up to 255 rounds of 16 byte-wide counts, then their sum.
        const char* const stop = begin + std::min<ptrdiff_t>((end - begin) / 16, 255) * 16;
        __m128i counts = _mm_setzero_si128();
        for (; begin != stop; begin += 16)
        {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin));
            counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(bytes, lineFeed));
        }
        const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
        count += _mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums));
    }
#endif
    return static_cast<int32_t>(count + std::count(begin, end, '\n'));
}

// The first byte at or after `position` that is not white space. A byte
// that is not white space must follow within the readable bytes, and 15
// bytes after it must be readable too.
const char* SkipWhiteSpaceRun(const char* position)
{
#if defined(__SSE2__)
    const __m128i space = _mm_set1_epi8(' ');
    const __m128i tab = _mm_set1_epi8('\t');
    // Tab, line feed, vertical tab, form feed and carriage return are the
    // bytes from 9 to 13: less tab, at most 4.
    const __m128i controlSpan = _mm_set1_epi8(4);
    for (;; position += 16)
    {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(position));
        const __m128i fromTab = _mm_sub_epi8(bytes, tab);
        const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(fromTab, controlSpan), fromTab);
        const __m128i white = _mm_or_si128(_mm_cmpeq_epi8(bytes, space), control);
        const auto other = static_cast<unsigned>(_mm_movemask_epi8(white)) ^ 0xFFFFu;
        if (other != 0)
            return position + std::countr_zero(other);
    }
#else
    while (ClassOf(*position) == CHAR_WHITE_SPACE)
        ++position;
    return position;
#endif
}

// Words that start with a digit or "-" are numbers, whatever follows.
bool StartsNumber(char first)
{
    return (first >= '0' && first <= '9') || first == '-';
}

// A digit followed by a letter may begin a keyword ("3dButtonType"); no
// number is written so.
bool MayBeDigitKeyword(std::string_view text)
{
    if (text.size() < 2 || text[0] < '0' || text[0] > '9')
        return false;
    const char second = text[1];
    return (second >= 'a' && second <= 'z') || (second >= 'A' && second <= 'Z');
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
    // Once the map is built every source finds it so without making the
    // named lock. Concurrent first readers build it once: the flag is tested
    // again while the lock is held.
    if (IsKeywordMapBuilt())
        return;
    const CHeldLock held(GetSystem()->CreateCriticalSection("KESTROWIND_LEXER_MUTEX"));
    if (!IsKeywordMapBuilt())
        BuildKeywordMap();
}

const std::string& CTokenSource::GetFileName() const
{
    return m_file->GetName();
}

std::string_view CTokenSource::TakeFileInPlace()
{
    if (m_triedInPlace)
        return {};
    m_triedInPlace = true;
    m_unbuffered = m_file->TakeBytesInPlace();
    return m_unbuffered;
}

int CTokenSource::ReadFileBytes(char* destination, int capacity)
{
    if (m_unbuffered.empty())
        return m_file->ReadBytes(destination, capacity);
    const size_t count = std::min(m_unbuffered.size(), static_cast<size_t>(std::max(capacity, 0)));
    std::memcpy(destination, m_unbuffered.data(), count);
    m_unbuffered.remove_prefix(count);
    return static_cast<int>(count);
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
    : CTokenSource(path), m_buffer(std::make_unique_for_overwrite<char[]>(TextBufferSize + CToken::CopyBlockSize))
{
    SetBlock(0);
    SetReadAfterKey(ReadAfterKeyAtOnce);
}

CTextTokenSource::CTextTokenSource(std::unique_ptr<CFile> file)
    : CTokenSource(std::move(file)), m_buffer(std::make_unique_for_overwrite<char[]>(TextBufferSize + CToken::CopyBlockSize))
{
    SetBlock(0);
    SetReadAfterKey(ReadAfterKeyAtOnce);
}

CTextTokenSource::~CTextTokenSource() = default;

int32_t CTextTokenSource::GetLine() const
{
    // Lines are counted when asked for, from where the last count stopped.
    m_lineFeeds += CountLineFeeds(m_uncountedStart, m_uncountedEnd);
    m_uncountedStart = m_uncountedEnd = nullptr;
    CountBlockLines();
    // A line feed is counted once the character after it is read: not while
    // it is the last character consumed, but at the end of input. (A block is
    // replaced only once the next byte is needed, and a token read after that
    // consumes one; at the end of input the block is empty.)
    const bool lastWasLineFeed = m_position != m_blockStart && m_position[-1] == '\n';
    return 1 + m_lineFeeds - (lastWasLineFeed ? 1 : 0);
}

void CTextTokenSource::CountBlockLines() const
{
    m_lineFeeds += CountLineFeeds(m_counted, m_position);
    m_counted = m_position;
}

void CTextTokenSource::SetBlock(int32_t count)
{
    SetBlock(m_buffer.get(), count);
    // A byte that is neither white space nor part of a word ends the scans
    // of both at the end of the block, so that they need no bounds test of
    // their own.
    m_buffer[static_cast<size_t>(count)] = '"';
}

void CTextTokenSource::SetBlock(const char* start, size_t count)
{
    m_blockStart = m_position = m_counted = start;
    m_end = start + count;
}

size_t CTextTokenSource::GetInPlaceBlockSize(std::string_view bytes)
{
    // The block ends before the last byte that ends the scans as SetBlock's
    // end byte does and has CopyBlockSize bytes after it.
    constexpr auto padding = static_cast<size_t>(CToken::CopyBlockSize);
    if (bytes.size() <= padding)
        return 0;
    for (size_t end = bytes.size() - padding; end > 0; --end)
        if (const ECharClass type = ClassOf(bytes[end]); type != CHAR_WORD && type != CHAR_WHITE_SPACE)
            return end;
    return 0;
}

bool CTextTokenSource::Fill()
{
    if (m_position != m_end)
        return true;
    if (m_exhausted)
        return false;
    // The block read so far is consumed whole. Its lines are counted before
    // it is replaced, unless it lies in the file's memory, where they can
    // still be counted once asked for. (Only one block does.)
    if (m_blockStart != m_buffer.get())
    {
        m_uncountedStart = m_counted;
        m_uncountedEnd = m_position;
    }
    else
        CountBlockLines();
    // A file held in memory is read where it lies, but for its last bytes,
    // which are copied into the buffer as they are needed.
    if (const std::string_view bytes = TakeFileInPlace(); !bytes.empty())
        if (const size_t count = GetInPlaceBlockSize(bytes); count > 0)
        {
            SetBlock(bytes.data(), count);
            SkipUnbuffered(count);
            SkipByteOrderMark();
            return m_position != m_end || Fill();
        }
    const int count = ReadFileBytes(m_buffer.get(), TextBufferSize);
    if (count <= 0)
    {
        m_exhausted = true;
        SetBlock(0);
        return false;
    }
    SetBlock(count);
    SkipByteOrderMark();
    return m_position != m_end || Fill();
}

void CTextTokenSource::SkipByteOrderMark()
{
    if (m_startPassed)
        return;
    m_startPassed = true;
    // An editor's UTF-8 byte-order mark is no part of the text. Its bytes are
    // word characters, so the first block holds all three when it holds one
    // (an in-place block ends before a byte that is none).
    constexpr std::string_view mark = "\xEF\xBB\xBF";
    if (static_cast<size_t>(m_end - m_position) >= mark.size() &&
        std::string_view(m_position, mark.size()) == mark)
        m_position = m_counted = m_position + mark.size();
}

inline bool CTextTokenSource::ReadTokenFrom(const char* position)
{
    // The common case without a call: white space, then a token that begins
    // in the buffered block. Comments and the ends of blocks go the long way.
    position = SkipSpaces(position);
    if (position == m_end || ClassOf(*position) == CHAR_COMMENT) [[unlikely]]
    {
        m_position = position;
        return ReadPastCommentsAndBlocks();
    }
    return ReadTokenAt(position);
}

bool CTextTokenSource::ReadNextToken()
{
    return ReadTokenFrom(m_position);
}

uint32_t CTextTokenSource::ReadAfterKeyAtOnce(CTokenSource& source, CToken& value)
{
    auto& self = static_cast<CTextTokenSource&>(source);
    self.SetCurrentToken(value);
    const char* const position = self.SkipSpaces(self.m_position);
    bool read = false;
    if (position == self.m_end || *position != '=')
    {
        if (!self.ReadTokenFrom(position))
            return 0;
        if (!value.Is(TOKEN_EQUALS)) // "=" only after a comment or across blocks
            return AFTER_KEY_VALUE;
        read = self.ReadTokenFrom(self.m_position);
    }
    else
        read = self.ReadTokenFrom(position + 1);
    if (read) [[likely]]
        return AFTER_KEY_EQUALS | AFTER_KEY_VALUE;
    value.Set(TOKEN_EQUALS, "=");
    return AFTER_KEY_EQUALS;
}

bool CTextTokenSource::ReadPastCommentsAndBlocks()
{
    for (;;)
    {
        m_position = SkipSpaces(m_position);
        if (m_position == m_end)
        {
            if (!Fill())
                return false;
            continue;
        }
        if (ClassOf(*m_position) != CHAR_COMMENT)
            return ReadTokenAt(m_position);
        ++m_position;
        ReadComment();
    }
}

inline const char* CTextTokenSource::SkipSpaces(const char* position)
{
    // Most tokens follow one space or none; runs (a line break and the next
    // line's indentation) are skipped 16 bytes at a time.
    if (ClassOf(*position) != CHAR_WHITE_SPACE)
        return position;
    ++position;
    if (ClassOf(*position) != CHAR_WHITE_SPACE)
        return position;
    return SkipWhiteSpaceRun(position + 1);
}

inline bool CTextTokenSource::ReadTokenAt(const char* position)
{
    const char first = *position;
    switch (ClassOf(first))
    {
    case CHAR_QUOTE:
        return ReadString(position + 1);
    case CHAR_PUNCTUATION:
        m_position = position + 1;
        CurrentToken().SetPadded(PunctuationId(first), position, 1);
        return true;
    default:
        return ReadWord(position);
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
            return;
        }
        m_position = m_end;
    }
}

bool CTextTokenSource::ReadString(const char* start)
{
    // Most strings end inside the buffered block and fit the token.
    const auto available = static_cast<size_t>(m_end - start);
    const auto* quote = static_cast<const char*>(std::memchr(start, '"', available));
    if (quote == nullptr || quote - start > CToken::MaxTextLength)
    {
        m_position = start;
        return ReadStringAcrossBlocks();
    }
    m_position = quote + 1;
    CurrentToken().SetPadded(TOKEN_STRING, start, static_cast<size_t>(quote - start));
    return true;
}

bool CTextTokenSource::ReadStringAcrossBlocks()
{
    CToken& token = CurrentToken();
    token.Set(TOKEN_STRING, {});
    while (Fill())
    {
        const auto available = static_cast<size_t>(m_end - m_position);
        const auto* quote = static_cast<const char*>(std::memchr(m_position, '"', available));
        const char* stop = quote != nullptr ? quote : m_end;
        token.AppendText(std::string_view(m_position, static_cast<size_t>(stop - m_position)));
        if (quote != nullptr)
        {
            m_position = quote + 1;
            return true;
        }
        m_position = m_end;
    }
    return true;
}

bool CTextTokenSource::ReadWord(const char* start)
{
    // Most words end inside the buffered block and fit the token.
    const char* const end = m_end;
    const char* stop = start + 1;
    while (IsWordCharacter(*stop)) // the block's end byte stops it
        ++stop;
    const auto length = static_cast<size_t>(stop - start);
    if (stop == end || length > static_cast<size_t>(CToken::MaxTextLength))
    {
        m_position = start;
        return ReadWordAcrossBlocks();
    }
    // White space ending the word is consumed; a word-ending character
    // begins the next token.
    m_position = stop + (ClassOf(*stop) == CHAR_WHITE_SPACE ? 1 : 0);
    return SetWord(CurrentToken(), start, length);
}

bool CTextTokenSource::SetWord(CToken& token, const char* text, size_t length)
{
    // Numbers need no lookup. Other words are copied first and looked up in
    // the copy, so that the block's bytes need no register of their own;
    // the words the quick lookup leaves are passed on. The common cases
    // then call nothing and save few registers.
    if (StartsNumber(text[0]))
    {
        if (MayBeDigitKeyword(std::string_view(text, length))) [[unlikely]]
            return SetWordSlowly(token, text, length);
        token.SetPadded(TOKEN_INTEGER, text, length);
        return true;
    }
    if (length > keyword_detail::CKeywordIndex::MaxShortLength || !token_detail::KeywordIndexComplete) [[unlikely]]
        return SetWordSlowly(token, text, length);
    token.SetPadded(TOKEN_STRING, text, length);
    const char* const copy = token.GetText();
    int32_t id = token_detail::KeywordIndex.FindShort(copy, length);
    if (id == 0)
        id = IsNumberText(std::string_view(copy, length)) ? TOKEN_INTEGER : TOKEN_STRING;
    token.SetId(id);
    return true;
}

bool CTextTokenSource::SetWordSlowly(CToken& token, const char* text, size_t length)
{
    token.SetPadded(ClassifyWord(std::string_view(text, length), false, true), text, length);
    return true;
}

bool CTextTokenSource::ReadWordAcrossBlocks()
{
    CToken& token = CurrentToken();
    token.SetText({});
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
        ConsumeWordEnd();
        break;
    }
    // The token's storage is readable beyond its text.
    static_assert(CToken::MaxTextLength + 1 >= sizeof(uint64_t));
    token.SetId(ClassifyWord(token.GetTextView(), cut, droppedNumeric));
    return true;
}

void CTextTokenSource::ConsumeWordEnd()
{
    // White space ending the word is consumed; a word-ending character
    // begins the next token.
    if (ClassOf(*m_position) == CHAR_WHITE_SPACE)
        ++m_position;
}

int32_t CTextTokenSource::ClassifyWord(std::string_view text, bool cut, bool droppedNumeric)
{
    if (StartsNumber(text.front()))
    {
        // A keyword beginning with a digit is that keyword; any other such
        // word stays a number.
        if (!cut && MayBeDigitKeyword(text))
            if (const int32_t id = FindIndexedKeywordId(text.data(), text.size()))
                return id;
        return TOKEN_INTEGER;
    }
    // Only the first 255 characters of a cut word are known: it matches no keyword.
    if (!cut)
        if (const int32_t id = FindIndexedKeywordId(text.data(), text.size()))
            return id;
    if (IsNumberText(text) && droppedNumeric)
        return TOKEN_INTEGER;
    return TOKEN_STRING;
}
