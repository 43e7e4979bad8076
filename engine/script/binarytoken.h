// The binary token form: the token stream of network messages, without layout
// and with values in fixed-width fields. A stream is a sequence of records
// with no header, padding or terminator; every number is little-endian.
//
//   code (2 bytes) | payload                          | token delivered
//   12             | 4-byte signed integer            | id 12, decimal text
//   13             | 4-byte IEEE single float         | id 13, FloatToString text
//   14             | 1 byte: 1 yes, 0 no              | id 14, "yes" or "no"
//   15             | 2-byte length n <= 255, n bytes  | id 15, the bytes
//   20             | 4-byte unsigned integer          | id 12, unsigned decimal
//   any other      | none                             | id = code, GetTokenText(code)
//
// The writer drops the layout tokens (16, 17, 18). Streams arrive from other
// machines, so the source refuses what the writer never produces: a string
// length above 255, a boolean byte other than 0 or 1, and a code that names no
// token (0, 7, 10, 19, or at or above GetNextFreeId()). The input ends there
// and GetInputError says why.
#pragma once

#include "engine/script/tokensource.h"

#include <cstdint>
#include <memory>

class CFile;

// The largest record: a code, a length and 255 bytes of text.
constexpr int32_t MAX_BINARY_RECORD_SIZE = 2 + 2 + CToken::MaxTextLength;

// Encodes one token as a record into `record` and answers its size; 0 for the
// layout tokens that the binary form drops. Value texts are converted as the
// script writer needs: 12 with atoi, 20 with a 64-bit atoi keeping the low 32
// bits, 13 through thousandths (three decimals kept), 14 "yes" as 1 and
// anything else as 0. Throws CFileException for an id that does not fit the
// 2-byte code.
int32_t EncodeBinaryToken(const CToken& token, char (&record)[MAX_BINARY_RECORD_SIZE]);

// Writes the record of one token to the file in one call (nothing for layout
// tokens).
void WriteBinaryToken(CFile& file, const CToken& token);

class CBinaryTokenSource final : public CTokenSource
{
public:
    // Takes ownership of an open file, normally a memory file of the binary
    // kind holding one received message.
    explicit CBinaryTokenSource(std::unique_ptr<CFile> file);
    ~CBinaryTokenSource() override;

    bool IsBinary() const override { return true; }
    // The binary form has no lines: the file's line counter, which block
    // reads leave at 1.
    int32_t GetLine() const override;

protected:
    bool ReadNextToken() override;

private:
    // ReadAfterKey: "=" is passed over without a token of its own, and the
    // value is read in the same call.
    static uint32_t ReadAfterKeyAtOnce(CTokenSource& source, CToken& value);
    // ReadNextToken, inlined into ReadAfterKeyAtOnce too.
    [[gnu::always_inline]] bool ReadTokenInline();
    // Moves the unread bytes to the buffer's start and reads until a whole
    // record of any kind is buffered or the stream ends.
    void Fill();
    // ReadNextToken when fewer bytes than the largest record are buffered.
    [[gnu::noinline]] bool ReadNearEnd();
    // Reads any record at `record`, checking its size against the bytes
    // buffered.
    [[gnu::noinline]] bool ReadRecord(const char* record);
    // Reads the record of a value kind (12, 13, 14, 15, 20) at `record`.
    bool ReadValue(const char* record, uint32_t code);
    // Sets the token of a float value. Out of line: floats are rare, and
    // their text takes a call.
    [[gnu::noinline]] bool ReadFloat(float value);
    // The id a word record's text has in this process (a string's when none).
    static void SetWordId(CToken& token);
    // The stream ends inside the record of this value kind: its token is read
    // from what there is (value 0, "no", or the string's bytes up to the end),
    // and the input ends after it.
    [[gnu::cold, gnu::noinline]] bool ReadTruncatedValue(const char* record, uint32_t code);
    // Ends the input with the description what + value + problem; answers
    // false. Out of line, so that reading good records stays lean.
    [[gnu::cold, gnu::noinline]] bool Refuse(const char* what, uint32_t value, const char* problem);

    // The buffer's size: the file's when that is smaller than the usual size,
    // but enough for the largest record.
    int32_t m_capacity;
    // The unread bytes lie between m_position and m_end. The buffer has
    // CToken::CopyBlockSize bytes of padding after its capacity, so that
    // strings are copied as one block (CToken::SetPadded).
    std::unique_ptr<char[]> m_buffer;
    const char* m_position = nullptr;
    const char* m_end = nullptr;
    bool m_exhausted = false;
};
