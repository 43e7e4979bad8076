/*
 * Turns a token stream into key and value statements, converts values on request and gathers data
 * errors in a list instead of stopping. Two positions matter throughout: m_key and m_value hold
 * the current statement, while the source's own token moves on with each further read inside a
 * block. Scalar reads look only at m_value; structured reads need m_value to be "{" and then
 * consume tokens from the source. A block's contents must be consumed exactly once, by a
 * structured read, by an object's ReadBlock or by a skip, or the enclosing block loses its place.
 */
#include "engine/script/scriptreader.h"

#include "engine/platform/bytebuffer.h"
#include "engine/platform/log.h"
#include "engine/platform/point.h"
#include "engine/script/id.h"
#include "engine/script/persistent.h"
#include "engine/script/tokensource.h"

#include <stdexcept>

namespace {

constexpr const char* kUnexpected = "Unexpected";
constexpr const char* kMalformed = "Malformed";
constexpr const char* kUnreadableString = "Unreadable String";

// End of input counts as an end too, so that loops over a block also stop in a file that breaks
// off before its "}".
bool IsBlockEnd(const CToken& token)
{
    return token.Is(TOKEN_CLOSE_BRACE) || token.Is(TOKEN_END_OF_INPUT);
}

} // namespace

CScriptError::CScriptError(std::string message, int32_t line, std::string token)
    : m_message(std::move(message)), m_line(line), m_token(std::move(token))
{
}

std::string CScriptError::Format() const
{
    return m_message + " token: " + m_token + ", near line: " + std::to_string(m_line);
}

CScriptReader::CScriptReader(std::unique_ptr<CTokenSource> source, std::string name)
    : m_source(std::move(source)), m_name(std::move(name))
{
}

CScriptReader::~CScriptReader() = default;

void CScriptReader::Read(CPersistent& object)
{
    object.ReadBlock(*this);
}

std::unique_ptr<CPersistent> CScriptReader::ReadObject(CScriptObjectFactory& factory)
{
    if (PeekToken().Is(TOKEN_END_OF_INPUT))
        return nullptr;
    // The answer is not needed: a key without "=" , as in key { ... }, also answers false, yet its
    // key is set and its block can be read.
    NextStatement();
    std::unique_ptr<CPersistent> object = factory.CreateObject(*this, m_key.GetId());
    if (object == nullptr)
        return nullptr;
    object->ReadBlock(*this);
    // A message that the source refused part-way is not handed on half-read.
    if (!m_source->GetInputError().empty())
        return nullptr;
    return object;
}

void CScriptReader::NoteRefusedInput()
{
    // Recorded again after every ClearErrors, so that each block that ends on
    // the refused input logs it and none of them is finished as if complete.
    if (m_inputErrorNoted || m_source->GetInputError().empty())
        return;
    Record(kMalformed, m_source->GetInputError());
    m_inputErrorNoted = true;
}

bool CScriptReader::NextStatement()
{
    return ReadNextInto(m_key) && ReadStatementAfterKey();
}

// The value stays "{" afterwards, so a second call for the same statement would skip on into the
// enclosing block.
void CScriptReader::SkipBlock()
{
    if (m_value.Is(TOKEN_OPEN_BRACE))
        SkipToBlockEnd();
}

// The block's own "{" is already consumed, hence the start at 1. For the rest "a { b } }" the
// depth goes 1, 2, 1, 0 and the loop stops just after the last "}". The key and value are not
// touched.
void CScriptReader::SkipToBlockEnd()
{
    // Counted, not recursive: a block may nest as deep as its file is long.
    int64_t depth = 1;
    while (depth > 0 && ReadNext()) {
        const CToken& token = m_source->GetToken();
        if (token.Is(TOKEN_OPEN_BRACE))
            ++depth;
        else if (token.Is(TOKEN_CLOSE_BRACE))
            --depth;
    }
}

CScriptReader::CBlockDepth::CBlockDepth(CScriptReader& reader) : m_reader(reader)
{
    // Counted before the test, and also for a block that is refused, because the destructor takes
    // one off in either case. Block 1024 is still read; block 1025 is skipped.
    if (++m_reader.m_blockDepth <= MaxBlockDepth)
        return;
    m_tooDeep = true;
    TARN_LOG(LOG_KESTROWIND_ERROR) << "Block nested deeper than " << MaxBlockDepth << " levels skipped in file: \""
                                   << m_reader.GetFileName() << "\", line " << m_reader.GetLine() << "\n";
    m_reader.SkipToBlockEnd();
}

bool CScriptReader::ReadString(std::string& target, bool allowLineBreaks)
{
    // The one scalar read here that deliberately writes a placeholder on refusal, so a caller that
    // ignores the answer gets that text and not its old one.
    if (!allowLineBreaks && m_value.GetTextView().find('\n') != std::string_view::npos) {
        RecordAboutValue();
        target = kUnreadableString;
        return false;
    }
    m_value.ToString(target);
    return true;
}

bool CScriptReader::ReadBool(bool& target)
{
    // RecordAboutValue answers false, so the expression records the error and gives the failure
    // answer in one step.
    return m_value.ToBool(target) || RecordAboutValue();
}

bool CScriptReader::ReadInt(int32_t& target)
{
    int value = 0;
    if (!m_value.ToIntAnyBase(value))
        return RecordAboutValue();
    target = value;
    return true;
}

bool CScriptReader::ReadDigit(uint8_t& target)
{
    return m_value.ToDigit(target) || RecordAboutValue();
}

bool CScriptReader::ReadUnsigned(uint32_t& target)
{
    unsigned int value = 0;
    if (!m_value.ToUnsigned(value))
        return RecordAboutValue();
    target = value;
    return true;
}

bool CScriptReader::ReadHex(uint32_t& target)
{
    unsigned int value = 0;
    if (!m_value.ToHex(value))
        return RecordAboutValue();
    target = value;
    return true;
}

bool CScriptReader::ReadUnsignedShort(uint16_t& target)
{
    return m_value.ToUnsignedShort(target) || RecordAboutValue();
}

bool CScriptReader::ReadFloat(float& target)
{
    return m_value.ToFloat(target) || RecordAboutValue();
}

// The same digits mean different amounts in the two forms: 1500 is 1500.000 in text but 1.500 in
// binary.
bool CScriptReader::ReadFixedPoint(CFixedPoint& target)
{
    if (!m_source->IsBinary())
        return m_value.ToFixedPoint(target) || RecordAboutValue();
    // The binary form carries a fixed-point value as its raw thousandths.
    int thousandths = 0;
    if (!m_value.ToIntAnyBase(thousandths))
        return RecordAboutValue();
    target = CFixedPoint::FromThousandths(thousandths);
    return true;
}

bool CScriptReader::ExpectBlockValue()
{
    if (m_value.Is(TOKEN_OPEN_BRACE))
        return true;
    // Reading on would take the statements that follow for the block's.
    RecordAboutValue();
    return false;
}

// A token of the wrong kind is consumed and recorded but still answers true, so the caller goes on
// to the next place in the form.
bool CScriptReader::ExpectToken(int32_t id)
{
    if (!ReadNext())
        return false;
    if (!m_source->GetToken().Is(id))
        ReportMalformed();
    return true;
}

template <typename T, typename Convert>
bool CScriptReader::ExpectNumber(T& target, Convert convert)
{
    if (!ReadNext())
        return false;
    // Conversion and kind are judged apart. A value that converts is stored even if its token is
    // not TOKEN_INTEGER, which is recorded all the same; one that does not convert leaves the
    // target as it was.
    const CToken& token = m_source->GetToken();
    T value{};
    const bool converted = convert(token, value);
    if (converted)
        target = value;
    if (!converted || !token.Is(TOKEN_INTEGER))
        ReportMalformed();
    return true;
}

namespace {

bool ScanInt(const CToken& token, int32_t& value)
{
    int scanned = 0;
    if (!token.ToIntAnyBase(scanned))
        return false;
    value = scanned;
    return true;
}

bool ScanFloat(const CToken& token, float& value)
{
    return token.ToFloat(value);
}

} // namespace

// The && chain breaks only at the end of input, not at a wrong token: "{ x = 5 z = 7 }" records z
// once and still sets y to 7. Input ending half-way leaves x changed and y as it was.
void CScriptReader::ReadPoint(CPoint& target)
{
    if (!ExpectBlockValue())
        return;
    ExpectToken(KEYWORD_X) && ExpectToken(TOKEN_EQUALS) && ExpectNumber(target.x, ScanInt) &&
        ExpectToken(KEYWORD_Y) && ExpectToken(TOKEN_EQUALS) && ExpectNumber(target.y, ScanInt) &&
        ExpectToken(TOKEN_CLOSE_BRACE);
}

void CScriptReader::ReadFloatPoint(float& x, float& y)
{
    if (!ExpectBlockValue())
        return;
    ExpectToken(KEYWORD_X) && ExpectToken(TOKEN_EQUALS) && ExpectNumber(x, ScanFloat) &&
        ExpectToken(KEYWORD_Y) && ExpectToken(TOKEN_EQUALS) && ExpectNumber(y, ScanFloat) &&
        ExpectToken(TOKEN_CLOSE_BRACE);
}

template <size_t N>
void CScriptReader::ReadFloats(std::array<float, N>& target)
{
    if (!ExpectBlockValue())
        return;
    // Components are stored as they are read, so input that ends early leaves the later ones with
    // their old values.
    for (float& component : target)
        if (!ExpectNumber(component, ScanFloat))
            return;
    ExpectToken(TOKEN_CLOSE_BRACE);
}

void CScriptReader::ReadVector3(std::array<float, 3>& target)
{
    ReadFloats(target);
}

void CScriptReader::ReadVector4(std::array<float, 4>& target)
{
    ReadFloats(target);
}

// "{ id = 7 type = 3 }" gives CId(3, 7), in either order of the keys. A part that is absent stays
// 0, and a value that is no block gives a default CId.
CId CScriptReader::ReadId()
{
    uint32_t number = 0;
    uint16_t type = 0;
    if (!ExpectBlockValue())
        return CId();

    // The block is read to its "}" whatever it holds, so that a longer block
    // never leaves its end to be taken for the enclosing block's.
    while (!IsBlockEnd(PeekToken())) {
        // False for a key without "=", whose following token may already be consumed as the value.
        // Each pass takes at least the key, so the loop always advances.
        const bool statement = NextStatement();
        if (statement && !m_value.Is(TOKEN_OPEN_BRACE)) {
            uint16_t machineId = 0;
            switch (m_key.GetId()) {
            case KEYWORD_ID:
                ReadUnsigned(number);
                break;
            case KEYWORD_IDTYPE:
            case KEYWORD_TYPE:
                ReadUnsignedShort(type);
                break;
            case KEYWORD_MACHINEID:
                ReadUnsignedShort(machineId); // carried, not kept
                break;
            default:
                Record(kMalformed, m_key.GetText());
                break;
            }
        } else {
            // Reached by "key = {", "key {" and a bare "{" alike. The nested block has to be
            // skipped here, or its "}" would end the loop too early.
            Record(kMalformed, m_key.GetText());
            SkipBlock();
        }
    }
    // The loop only peeked at the "}"; it is consumed here so that the enclosing block does not
    // take it for its own.
    m_source->ReadToken();
    return CId(type, number);
}

template <typename Take>
void CScriptReader::ReadValueList(Take take)
{
    if (!ExpectBlockValue())
        return;
    while (!IsBlockEnd(PeekToken())) {
        ReadNext();
        const CToken& token = m_source->GetToken();
        if (token.Is(TOKEN_OPEN_BRACE)) {
            // ReadNext moves only the source's token, while RecordAboutValue and SkipBlock look at
            // m_value. The copy also keeps the "{" once skipping moves the source on.
            m_value = token;
            RecordAboutValue();
            SkipBlock();
            continue;
        }
        take(token);
    }
    m_source->ReadToken(); // the "}"
}

void CScriptReader::ReadUnsignedShortList(std::vector<uint16_t>& target)
{
    // A bad value still takes its place, so later values keep their index: "{ 5 x 7 }" appends 5,
    // 0, 7.
    ReadValueList([&](const CToken& token) {
        uint16_t value = 0;
        if (!token.ToUnsignedShort(value))
            ReportMalformed();
        target.push_back(value);
    });
}

void CScriptReader::ReadFloatList(std::vector<float>& target)
{
    // Starts at 0 for each call, whatever the target already holds: "{ 1.5 x 2 }" appends 1.5,
    // 1.5, 2.
    float previous = 0.0f;
    ReadValueList([&](const CToken& token) {
        float value = 0.0f;
        if (token.ToFloat(value))
            previous = value;
        else
            ReportMalformed();
        target.push_back(previous);
    });
}

void CScriptReader::ReadStringVector(std::vector<std::string>& target)
{
    ReadValueList([&](const CToken& token) { target.emplace_back(token.GetTextView()); });
}

void CScriptReader::ReadLongString(CByteBuffer& target)
{
    if (!ExpectBlockValue())
        return;
    std::string joined;
    // Once set, nothing more is joined, but the loop still runs to the "}" so that the reader ends
    // up behind the block.
    bool refused = false;
    while (!IsBlockEnd(PeekToken())) {
        ReadNext();
        // ReadString converts m_value, so each part has to be made the current value first.
        m_value = m_source->GetToken();
        if (m_value.Is(TOKEN_OPEN_BRACE)) {
            RecordAboutValue();
            SkipBlock();
            refused = true;
            continue;
        }
        std::string part;
        if (!ReadString(part)) {
            refused = true;
            continue;
        }
        // Tested before joining, so the text itself never passes the limit; the test of refused
        // keeps this error from being recorded again for each later part.
        if (!refused && joined.size() + part.size() > MaxLongStringLength) {
            Record(kMalformed, "long string above " + std::to_string(MaxLongStringLength) + " characters");
            refused = true;
        }
        if (!refused)
            joined += part;
    }
    m_source->ReadToken();
    if (refused)
        return;
    // Decoding happens once, on the whole text, since a part need not end on a Base64 group. A
    // decoding failure becomes a recorded data error instead of an exception that would end the
    // read.
    try {
        target.AppendBase64(joined);
    } catch (const std::runtime_error& error) {
        Record(kMalformed, error.what());
    }
}

void CScriptReader::ReportUnexpected()
{
    // Recorded before the skip, so that the line is the statement's and not that of its block's
    // end.
    Record(kUnexpected, m_key.GetText());
    SkipBlock();
}

void CScriptReader::ReportMalformed()
{
    // Names the token last read from the source, which inside a block is not m_value; for the
    // statement's own value use RecordAboutValue.
    Record(kMalformed, m_source->GetToken().GetText());
}

bool CScriptReader::RecordAboutValue()
{
    Record(kMalformed, m_value.GetText());
    return false;
}

std::string CScriptReader::GetErrors() const
{
    std::string text;
    for (const CScriptError& error : m_errors)
        text += error.Format() + "\n";
    return text;
}

void CScriptReader::ClearErrors()
{
    m_errors.clear();
    m_inputErrorNoted = false;
}

std::string CScriptReader::GetFileName() const
{
    return m_source->GetFileName();
}

int32_t CScriptReader::GetLine() const
{
    return m_source->GetLine();
}

void CScriptReader::Record(const char* message, std::string token)
{
    // The line is where the source stands now, after the statement's tokens were read, so it can
    // lie past the key's line.
    m_errors.emplace_back(message, GetLine(), std::move(token));
}
