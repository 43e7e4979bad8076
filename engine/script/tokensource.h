// Token sources turn a file into a stream of tokens for the script reader:
// CTextTokenSource lexes the script syntax of data files, settings and save
// games; CBinaryTokenSource (binarytoken.h) reads the binary token form of
// network messages. Both offer one token of look-ahead (Peek).
//
// The sources read their file in blocks into a buffer of their own and count
// lines themselves, so that lexing costs no virtual call per character. A
// file held in memory (a memory file) they read where it lies, without
// copying it, but for its last bytes.
//
// Damaged input: a source that meets input it must refuse (a binary stream
// from another machine with an impossible field) ends the input there and
// keeps a description in GetInputError, which the reader records as an error.
//
// Thread-safety: a source and its file are used by one thread at a time.
#pragma once

#include "engine/script/token.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class CFile;

class CTokenSource
{
public:
    // Opens the file at the path for reading (CBufferedFile); throws the
    // file's exception ("Could not open file: ") when it cannot be opened.
    explicit CTokenSource(const std::string& path);
    // Takes ownership of an open file.
    explicit CTokenSource(std::unique_ptr<CFile> file);
    virtual ~CTokenSource();

    CTokenSource(const CTokenSource&) = delete;
    CTokenSource& operator=(const CTokenSource&) = delete;

    // Reads the next token into the current token: true when one was read,
    // false at the end of input. A token pushed back by Peek is delivered
    // again without reading.
    bool ReadToken() { return ReadTokenInto(m_token); }
    // ReadToken into a token of the caller's, which becomes the current
    // token, so that a reader keeps the tokens it needs (a statement's key and
    // value) without copying them. The token must live until the next read;
    // it is left unchanged at the end of input. A pushed-back token is copied
    // into it.
    bool ReadTokenInto(CToken& target)
    {
        if (!m_pushedBack) [[likely]]
        {
            m_current = &target;
            return ReadNextToken();
        }
        m_pushedBack = false;
        if (m_current != &target)
        {
            target = *m_current;
            m_current = &target;
        }
        return m_savedResult;
    }
    // The next token without consuming it: it becomes the current token and
    // the next ReadToken delivers it again. At the end of input its id is
    // TOKEN_END_OF_INPUT. Repeated calls read nothing more.
    const CToken& Peek()
    {
        if (!m_pushedBack)
        {
            m_current = &m_token;
            PushBack(ReadNextToken());
        }
        return *m_current;
    }
    // Makes the token just read, with the answer ReadToken gave, the next one
    // again, as if it had been peeked: for readers that find out only after
    // reading it that a token belongs to what follows. Only right after a
    // ReadToken. At the end of input the current token becomes the source's
    // own, with the id TOKEN_END_OF_INPUT; a caller's token is left alone.
    void PushBack(bool result)
    {
        m_savedResult = result;
        if (!result)
        {
            m_current = &m_token;
            m_token.SetId(TOKEN_END_OF_INPUT);
        }
        m_pushedBack = true;
    }
    const CToken& GetToken() const { return *m_current; }

    // What ReadAfterKey read: bits of EAfterKey.
    enum EAfterKey : uint32_t
    {
        AFTER_KEY_EQUALS = 1, // "=" came after the key
        AFTER_KEY_VALUE = 2,  // a token other than that "=" was read
    };
    // Reads the token after a statement's key into `value`, as ReadTokenInto
    // does, and, when that is "=", the token after it too: the one call a
    // statement's reader makes after its key. At the end of input after "="
    // the value is the "=". Nothing read at all answers 0.
    uint32_t ReadAfterKey(CToken& value)
    {
        if (m_readAfterKey != nullptr && !m_pushedBack) [[likely]]
            return m_readAfterKey(*this, value);
        return ReadAfterKeyWith(value, [this](CToken& target) { return ReadTokenInto(target); });
    }

    virtual bool IsBinary() const = 0;
    // The line of the current token, counted from 1.
    virtual int32_t GetLine() const = 0;
    const std::string& GetFileName() const;

    // Why the input was refused, or empty while it was not.
    const std::string& GetInputError() const { return m_inputError; }

    // Builds the keyword map once, under the named lock "KESTROWIND_LEXER_MUTEX"
    // (without a lock when the system object gives none).
    static void InitKeywords();

protected:
    // The source's own read of one token into CurrentToken(), which it sets
    // whole when it answers true and leaves alone otherwise.
    virtual bool ReadNextToken() = 0;
    // A source that reads "=" and the value at once sets its ReadAfterKey
    // here, which is called while no token is pushed back. Other sources are
    // read token by token, which costs them no call more.
    using TReadAfterKey = uint32_t (*)(CTokenSource& source, CToken& value);
    void SetReadAfterKey(TReadAfterKey read) { m_readAfterKey = read; }
    // ReadAfterKey through `read(token)`, which reads the next token into
    // the token (ReadTokenInto).
    template <typename TRead>
    static uint32_t ReadAfterKeyWith(CToken& value, TRead read)
    {
        if (!read(value)) [[unlikely]]
            return 0;
        if (!value.Is(TOKEN_EQUALS))
            return AFTER_KEY_VALUE;
        return read(value) ? AFTER_KEY_EQUALS | AFTER_KEY_VALUE : AFTER_KEY_EQUALS;
    }

    CFile& GetFile() { return *m_file; }
    const CFile& GetFile() const { return *m_file; }
    // The file's unread bytes where they lie, when the file holds them in
    // memory (CFile::TakeBytesInPlace), for a source that reads them in place
    // rather than copying them into its buffer; empty otherwise, and after
    // the first call. The source then skips what it reads in place
    // (SkipUnbuffered); the rest is read by ReadFileBytes.
    std::string_view TakeFileInPlace();
    void SkipUnbuffered(size_t count) { m_unbuffered.remove_prefix(count); }
    // Up to `capacity` of the file's next bytes: those left by
    // TakeFileInPlace first. 0 at the end of the file.
    int ReadFileBytes(char* destination, int capacity);
    CToken& CurrentToken() { return *m_current; }
    // Makes the token the one the next read goes to, as ReadTokenInto does.
    void SetCurrentToken(CToken& target) { m_current = &target; }
    // Records why the input ends here; the first description is kept.
    void RefuseInput(const std::string& description);

private:
    std::unique_ptr<CFile> m_file;
    // The bytes TakeFileInPlace found that the source has not read yet.
    std::string_view m_unbuffered;
    bool m_triedInPlace = false;
    CToken m_token;
    // The token the last read went to: m_token, or a caller's (ReadTokenInto).
    CToken* m_current = &m_token;
    bool m_savedResult = false;
    bool m_pushedBack = false;
    TReadAfterKey m_readAfterKey = nullptr;
    std::string m_inputError;
};

// The lexer of the script syntax. White space (space, tab, line feed,
// vertical tab, form feed, carriage return) separates tokens; "#", "!" and
// ";" start a comment to the end of the line; a quotation mark starts a
// string that runs to the next one (line breaks included, no escapes); the
// six characters = { } ( ) , are tokens of their own; any other run of
// characters is a word: a number (id 12) when it starts with a digit or "-",
// else a keyword when the keyword map holds it, else a number when it holds
// only digits, "." and "-", else a string (id 15).
//
// Words and strings longer than 255 characters keep their first 255; the rest
// is read and dropped. A UTF-8 byte-order mark at the start of the file is
// passed over.
class CTextTokenSource final : public CTokenSource
{
public:
    explicit CTextTokenSource(const std::string& path);
    explicit CTextTokenSource(std::unique_ptr<CFile> file);
    ~CTextTokenSource() override;

    bool IsBinary() const override { return false; }
    int32_t GetLine() const override;

protected:
    bool ReadNextToken() override;

private:
    // ReadAfterKey: "=" is consumed without a token of its own, and the
    // value is read in the same call.
    static uint32_t ReadAfterKeyAtOnce(CTokenSource& source, CToken& value);
    // ReadNextToken from `position` on, inlined into ReadAfterKeyAtOnce too.
    [[gnu::always_inline]] bool ReadTokenFrom(const char* position);
    // Makes the first `count` bytes of the buffer the block to read.
    void SetBlock(int32_t count);
    // Makes `count` bytes from `start` the block to read: the byte after
    // them must end scans as SetBlock's end byte does, and CopyBlockSize
    // bytes from it on must be readable.
    void SetBlock(const char* start, size_t count);
    // How many of the bytes, held in memory, can be read in place as one
    // block (SetBlock); 0 when none.
    static size_t GetInPlaceBlockSize(std::string_view bytes);
    // Counts the line feeds of the block up to the current position.
    void CountBlockLines() const;
    // Makes at least one unread byte available; false at the end of input.
    bool Fill();
    // Passes over a UTF-8 byte-order mark at the start of the file, once the
    // first block is set.
    void SkipByteOrderMark();
    // The first byte at or after `position` that is not white space (the
    // block's end at the latest); counts the line feeds passed.
    const char* SkipSpaces(const char* position);
    // ReadNextToken past comments and into the next blocks.
    [[gnu::noinline]] bool ReadPastCommentsAndBlocks();
    // Reads the token whose first byte, neither white space nor a comment's
    // start, is at `position`, the next unread one.
    bool ReadTokenAt(const char* position);
    // Consumes the rest of a comment, its line feed included.
    void ReadComment();
    // The string's text begins at `start`, after its opening quotation mark.
    // These read functions answer true: a token has been read.
    bool ReadString(const char* start);
    [[gnu::noinline]] bool ReadStringAcrossBlocks();
    // The word's first byte is at `start`, the next unread one.
    bool ReadWord(const char* start);
    [[gnu::noinline]] bool ReadWordAcrossBlocks();
    // Sets the token of a word of the block, which fits the token. Out of
    // line, and called last: the read of a word then saves no registers.
    [[gnu::noinline]] static bool SetWord(CToken& token, const char* text, size_t length);
    // SetWord for the words above 16 characters, and for any while the
    // keyword index does not hold every keyword.
    [[gnu::noinline]] static bool SetWordSlowly(CToken& token, const char* text, size_t length);
    // Consumes the white space byte that ends a word, if one does.
    void ConsumeWordEnd();
    // The id of the word `text`, which can be read 8 bytes past its start
    // (FindIndexedKeywordId). `droppedNumeric`: every character dropped from a
    // cut word was a digit, "." or "-".
    static int32_t ClassifyWord(std::string_view text, bool cut, bool droppedNumeric);

    // The block read last, followed by a byte that ends scans (SetBlock) and
    // by padding, so that short texts are copied as one block
    // (CToken::SetPadded).
    std::unique_ptr<char[]> m_buffer;
    // The block: the buffer, or bytes of a file held in memory read where
    // they lie (CFile::TakeBytesInPlace).
    const char* m_blockStart = nullptr;
    const char* m_position = nullptr;
    const char* m_end = nullptr;
    bool m_exhausted = false;
    // The file's first block has been set (SkipByteOrderMark).
    bool m_startPassed = false;
    // The line feeds before m_counted, which GetLine moves up to the current
    // position: lines cost nothing until they are asked for.
    mutable int32_t m_lineFeeds = 0;
    mutable const char* m_counted = nullptr;
    // The bytes of the block read in place (CFile::TakeBytesInPlace), once
    // it is replaced, while their line feeds are not counted yet; null
    // otherwise. They stay readable while the file is unchanged.
    mutable const char* m_uncountedStart = nullptr;
    mutable const char* m_uncountedEnd = nullptr;
};
