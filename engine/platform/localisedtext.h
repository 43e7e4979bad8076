// Localised texts: the mark-up of the text tables, its parsed form and the
// texts that code fills with variables and renders.
//
// A table text is plain text with these references:
//   0x80 word 0x80              a word, shown as written
//   0x80 word|PLURAL|FEMININE 0x80
//                               a word tagged with grammar attributes, which
//                               agreement reads (0xBD may stand for 0x80)
//   $NAME$                      the value of a variable
//   $NAME:%5d$                  the value formatted; only one 'd' or 's'
//                               conversion with flags, width and precision,
//                               then literal text, is honoured
//                               (see GetTextFormatConversion)
//   $KEY#NAME$                  the text of KEY in the form that agrees with
//                               the variable NAME
//   \x                          x is not taken as mark-up; both bytes stay
//
// Code asks GetText (localisation.h) for a key, binds the variables the text
// uses with AddVariable and asks for the finished string with GetString. A
// text refers to an entry of the text database and must not outlive it.
//
// Thread use: texts are made and rendered on the main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CTextDatabase;
class CTextEntry;

// The two bytes that open and close a word reference (the euro and one-half
// signs of Windows-1252). 0xBD also separates a table variant from its
// attribute words.
constexpr char TEXT_WORD_DELIMITER = '\x80';
constexpr char TEXT_ATTRIBUTE_DELIMITER = '\xBD';

// Grammar attributes: those of a text variant, and those a caller asks for.
// All zero means no language, singular, subject, masculine.
struct CTextAttributes
{
    int32_t m_language = 0; // language index, 0 for none
    int32_t m_number = 0;   // 0 "SINGULAR", 1 "PLURAL"
    int32_t m_case = 0;     // 0 "SUBJECT", 1 "DIRECT_OBJECT", 2 "INDIRECT_OBJECT"
    int32_t m_gender = 0;   // 0 "MASCULINE", 1 "FEMININE", 2 "NEUTER"

    // Attributes from words joined by '|'. Words other than the eight above,
    // the empty one included, are ignored; a later word overrides an earlier
    // one. The language is never set by words.
    static CTextAttributes Parse(std::string_view words);
    // Sets the field that one attribute word names; ignores any other word.
    void ApplyWord(std::string_view word);
    // The words of the non-zero fields in the order number, gender, case,
    // joined by '|'; all-zero attributes give the empty text.
    std::string ToText() const;

    bool operator==(const CTextAttributes&) const = default;
};

// A named value that a text reads.
class CTextVariable
{
public:
    explicit CTextVariable(std::string name) : m_name(std::move(name)) {}
    virtual ~CTextVariable() = default;

    virtual std::unique_ptr<CTextVariable> Clone() const = 0;
    // The attributes that agreement with this value asks for.
    virtual CTextAttributes GetAttributes(const CTextAttributes& requested) const = 0;
    virtual std::string GetString(const CTextAttributes& requested) const = 0;
    virtual int32_t GetInt() const = 0;

    const std::string& GetName() const { return m_name; }

protected:
    CTextVariable(const CTextVariable&) = default;

private:
    std::string m_name;
};

// The variables of a text in the order they were added; copying clones them.
class CTextVariableList
{
public:
    CTextVariableList() = default;
    CTextVariableList(const CTextVariableList& other);
    CTextVariableList& operator=(const CTextVariableList& other);
    CTextVariableList(CTextVariableList&&) noexcept = default;
    CTextVariableList& operator=(CTextVariableList&&) noexcept = default;
    ~CTextVariableList() = default;

    // Appends; a variable of the same name already there stays first.
    void Add(std::unique_ptr<CTextVariable> variable);
    // The first variable of that name (byte for byte), or null.
    const CTextVariable* Find(std::string_view name) const;

private:
    std::vector<std::unique_ptr<CTextVariable>> m_variables;
};

// One part of a parsed text.
class CTextSegment
{
public:
    CTextSegment() = default;
    virtual ~CTextSegment() = default;

    virtual std::unique_ptr<CTextSegment> Clone() const = 0;
    virtual std::string Render(const CTextVariableList& variables, const CTextAttributes& requested) const = 0;
    virtual CTextAttributes GetAttributes() const { return {}; }
    // The segment written back in mark-up.
    virtual std::string GetSource() const = 0;
    // The names of the variables the segment reads.
    virtual std::vector<std::string> GetVariableNames() const { return {}; }

protected:
    CTextSegment(const CTextSegment&) = default;
};

// The segment of a "$name:format$" reference: a formatted variable when the
// format starts with '%', else the literal "UNKNOWN TEXT FORMAT".
std::unique_ptr<CTextSegment> MakeFormattedSegment(std::string name, std::string format);

// The conversion byte, 'd' or 's', when `format` is one printf conversion that
// is safe to hand one value: '%', flags from "-+ #0", up to four width digits,
// optionally '.' and up to four precision digits, then 'd' or 's', followed by
// literal text in which only "%%" may stand for a '%'. 0 for any other format.
char GetTextFormatConversion(std::string_view format);

// The parsed form of one text variant. Parsing happens once, when the variant
// is added to its entry; rendering only walks the segments.
class CTextTemplate
{
public:
    // Parses `text`; an unclosed reference is kept as plain text and logged
    // as "TEXT ERROR: " on the "Text warnings" channel.
    CTextTemplate(CTextDatabase& database, std::string_view text);
    // A copy holds clones of the segments.
    CTextTemplate(const CTextTemplate& other);
    CTextTemplate& operator=(const CTextTemplate& other);
    CTextTemplate(CTextTemplate&&) noexcept = default;
    CTextTemplate& operator=(CTextTemplate&&) noexcept = default;
    ~CTextTemplate() = default;

    // Every segment's rendering, in order, with nothing between them.
    std::string Render(const CTextVariableList& variables, const CTextAttributes& requested) const;
    // The attributes of the only segment; all zero unless there is exactly one.
    CTextAttributes GetAttributes() const;
    const std::vector<std::unique_ptr<CTextSegment>>& GetSegments() const { return m_segments; }

private:
    // Agreement references look their keys up in `database`.
    void Parse(CTextDatabase& database, std::string_view text);

    std::vector<std::unique_ptr<CTextSegment>> m_segments;
};

// A localised text ready to be filled with variables and rendered.
class CInternationalizedText
{
public:
    explicit CInternationalizedText(const CTextEntry& entry) : m_entry(&entry) {}

    void AddVariable(std::string name, std::string value);
    void AddVariable(std::string name, int32_t value);
    // The variable holds its own copy of `value`.
    void AddVariable(std::string name, const CInternationalizedText& value);

    const CTextVariable* FindVariable(std::string_view name) const { return m_variables.Find(name); }
    const CTextVariableList& GetVariables() const { return m_variables; }
    const CTextEntry& GetEntry() const { return *m_entry; }

    // Renders the variant that suits `requested`; a result of exactly "*" is
    // the empty string, which is how a table gives a key an empty text.
    std::string GetString(const CTextAttributes& requested) const;

private:
    const CTextEntry* m_entry;
    CTextVariableList m_variables;
};
