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
    // Makes at least `count` unread bytes available when the stream holds
    // them (fewer only at its end).
    void Fill(int32_t count);
    // Reads a record of a value kind (12, 13, 14, 15, 20) whose code is next.
    [[gnu::noinline]] bool ReadValue(uint32_t code);
    // Ends the input with the description what + value + problem; answers
    // false. Out of line, so that reading good records stays lean.
    [[gnu::cold, gnu::noinline]] bool Refuse(const char* what, uint32_t value, const char* problem);

    std::unique_ptr<char[]> m_buffer;
    int32_t m_position = 0;
    int32_t m_end = 0;
    bool m_exhausted = false;
};
