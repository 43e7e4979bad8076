/*
 * Parses a localised text once into a list of segments (literals, attributed words, variables,
 * formatted variables, agreement references) and renders it on demand against a list of variables
 * and the requested attributes. The outermost text starts at CInternationalizedText::GetString,
 * which renders an entry of the database; a variable or an agreement reference may render further
 * texts from there. All these nested renderings on a thread share one state, g_render, which
 * bounds their depth and total work. Templates and variable lists own their parts and copy them
 * deeply through Clone.
 */
#include "engine/platform/localisedtext.h"

#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/platform/strings.h"

#include <array>
#include <cstdio>
#include <utility>

namespace
{
// Ties a word to the attribute field it sets and the value it stores there. The pointer to member
// lets one loop in ApplyWord serve number, case and gender alike.
struct SAttributeWord
{
    std::string_view m_word;
    int32_t CTextAttributes::*m_field;
    int32_t m_value;
};

// CTextAttributes::ToText writes the non-zero values back with the same words, so a change to a
// word or a value here has to be repeated there.
constexpr std::array<SAttributeWord, 8> ATTRIBUTE_WORDS = {{
    {"SINGULAR", &CTextAttributes::m_number, 0},
    {"PLURAL", &CTextAttributes::m_number, 1},
    {"SUBJECT", &CTextAttributes::m_case, 0},
    {"DIRECT_OBJECT", &CTextAttributes::m_case, 1},
    {"INDIRECT_OBJECT", &CTextAttributes::m_case, 2},
    {"MASCULINE", &CTextAttributes::m_gender, 0},
    {"FEMININE", &CTextAttributes::m_gender, 1},
    {"NEUTER", &CTextAttributes::m_gender, 2},
}};

// Both delimiters open and close an attributed word, and Parse does not require the closing one to
// match the opening one.
bool IsWordDelimiter(char c)
{
    return c == TEXT_WORD_DELIMITER || c == TEXT_ATTRIBUTE_DELIMITER;
}

// Agreement renders other keys, whose texts may refer back to themselves or to
// each other. Depth alone does not bound that: a text with k references fans
// out k-fold at every level. So one rendering, with every text nested in it,
// also has a budget of work: one unit per segment rendered, plus the bytes that
// texts reached through agreement produce. Past it the rendering stops where it
// is. Honest texts stay far below both limits.
constexpr int MAX_AGREEMENT_DEPTH = 16;
// The limit is tested before each segment, so the segment that crosses 65536 still appears whole
// and only the following ones are dropped.
constexpr size_t MAX_RENDER_WORK = size_t{1} << 16;

// The two counters go up and down with the guards below; the work and the cut flag last for one
// outermost rendering and are reset by CRenderScope.
struct SRenderState
{
    int m_templates = 0;      // template renderings under way, nested
    int m_agreementDepth = 0; // agreement segments under way, nested
    size_t m_work = 0;        // spent by the outermost rendering so far
    bool m_cut = false;       // a limit was hit and logged
};
// Each thread counts for itself, so renderings on different threads do not spend each other's
// budget.
thread_local SRenderState g_render;

// One template rendering; the outermost starts a fresh budget.
class CRenderScope
{
public:
    CRenderScope()
    {
        // The count before the increment tells the outermost rendering from a nested one.
        // Resetting in nested renderings too would give every nested text a new budget and leave
        // the total unbounded.
        if (g_render.m_templates++ == 0)
        {
            g_render.m_work = 0;
            g_render.m_cut = false;
        }
    }
    // Being a destructor, this also runs when a segment throws, so the next outermost rendering is
    // still recognised as such.
    ~CRenderScope() { --g_render.m_templates; }
    CRenderScope(const CRenderScope&) = delete;
    CRenderScope& operator=(const CRenderScope&) = delete;
};

// Counts the agreement segment being rendered for as long as the guard lives, also when the depth
// check refuses it, so that increments and decrements stay paired.
class CAgreementDepthGuard
{
public:
    CAgreementDepthGuard() { ++g_render.m_agreementDepth; }
    ~CAgreementDepthGuard() { --g_render.m_agreementDepth; }
    CAgreementDepthGuard(const CAgreementDepthGuard&) = delete;
    CAgreementDepthGuard& operator=(const CAgreementDepthGuard&) = delete;

    // The guard has already counted its own segment: sixteen nested segments render, and the
    // seventeenth sees 17 > 16 and is cut.
    bool IsTooDeep() const { return g_render.m_agreementDepth > MAX_AGREEMENT_DEPTH; }
};

// True the first time in a rendering that a limit cuts it, so that the cut is
// logged once, not at every leaf of a fanned-out text.
bool IsFirstCut()
{
    // Both limits share the flag, so once a depth cut is logged, a later budget cut in the same
    // rendering stays silent.
    return !std::exchange(g_render.m_cut, true);
}

// Looks a variable up, logging a missing one.
const CTextVariable* FindReferencedVariable(const CTextVariableList& variables, const std::string& name)
{
    const CTextVariable* variable = variables.Find(name);
    if (variable == nullptr)
        TARN_LOG(LOG_KERNEL_DEBUG) << "Failed to find text key " << name << "\n";
    return variable;
}

// The name goes into the visible text, so a variable the caller did not supply shows on screen as
// well as in the log.
std::string MissingVariableText(const std::string& name)
{
    return "NO_TEXT_FOR_KEY " + name;
}

// ---- Variables ----------------------------------------------------------

class CStringVariable final : public CTextVariable
{
public:
    CStringVariable(std::string name, std::string value) : CTextVariable(std::move(name)), m_value(std::move(value))
    {
    }

    std::unique_ptr<CTextVariable> Clone() const override { return std::make_unique<CStringVariable>(*this); }
    // A plain string carries no grammar, so an agreement with it asks for the default form of the
    // key.
    CTextAttributes GetAttributes(const CTextAttributes&) const override { return {}; }
    std::string GetString(const CTextAttributes&) const override { return m_value; }
    // Lets a string variable serve a 'd' format, which asks for an integer.
    int32_t GetInt() const override { return StringToInt(m_value); }

private:
    std::string m_value;
};

class CIntegerVariable final : public CTextVariable
{
public:
    CIntegerVariable(std::string name, int32_t value) : CTextVariable(std::move(name)), m_value(value) {}

    std::unique_ptr<CTextVariable> Clone() const override { return std::make_unique<CIntegerVariable>(*this); }
    // One is singular; every other count, zero included, is plural.
    CTextAttributes GetAttributes(const CTextAttributes&) const override
    {
        CTextAttributes attributes;
        // The values match ATTRIBUTE_WORDS: a count of 1 gives 0 (SINGULAR), while 0, 2 or -1 give
        // 1 (PLURAL).
        attributes.m_number = m_value == 1 ? 0 : 1;
        return attributes;
    }
    std::string GetString(const CTextAttributes&) const override { return IntToString(m_value); }
    int32_t GetInt() const override { return m_value; }

private:
    int32_t m_value;
};

// Holds its own copy of a text, with that text's variables, and renders it with those; the
// variables of the surrounding text are not visible inside it.
class CTextValueVariable final : public CTextVariable
{
public:
    CTextValueVariable(std::string name, CInternationalizedText value)
        : CTextVariable(std::move(name)), m_value(std::move(value))
    {
    }

    std::unique_ptr<CTextVariable> Clone() const override { return std::make_unique<CTextValueVariable>(*this); }
    // A nested text passes on a gender or a number only when the variant it
    // shows is a single attributed word.
    CTextAttributes GetAttributes(const CTextAttributes& requested) const override
    {
        // Selects with the same requested attributes as the rendering does, so that the agreement
        // follows the variant shown. The attributes come from the template's segment, not from
        // those stored with the variant.
        return m_value.GetEntry().SelectVariant(requested).GetAttributes();
    }
    std::string GetString(const CTextAttributes& requested) const override { return m_value.GetString(requested); }
    int32_t GetInt() const override { return 0; }

private:
    CInternationalizedText m_value;
};

// ---- Segments -----------------------------------------------------------

class CLiteralSegment final : public CTextSegment
{
public:
    explicit CLiteralSegment(std::string text) : m_text(std::move(text)) {}

    std::unique_ptr<CTextSegment> Clone() const override { return std::make_unique<CLiteralSegment>(*this); }
    std::string Render(const CTextVariableList&, const CTextAttributes&) const override { return m_text; }
    std::string GetSource() const override { return m_text; }

private:
    std::string m_text;
};

// A word with its grammar. It renders as the bare word; the attributes matter only to another text
// that agrees with it.
class CAttributedSegment final : public CTextSegment
{
public:
    CAttributedSegment(std::string text, const CTextAttributes& attributes)
        : m_text(std::move(text)), m_attributes(attributes)
    {
    }

    std::unique_ptr<CTextSegment> Clone() const override { return std::make_unique<CAttributedSegment>(*this); }
    std::string Render(const CTextVariableList&, const CTextAttributes&) const override { return m_text; }
    CTextAttributes GetAttributes() const override { return m_attributes; }
    std::string GetSource() const override
    {
        // Empty when number, gender and case are all 0; the word is then written without
        // delimiters, because there is nothing to mark.
        const std::string attributeText = m_attributes.ToText();
        if (attributeText.empty())
            return m_text;
        return TEXT_WORD_DELIMITER + m_text + '|' + attributeText + TEXT_WORD_DELIMITER;
    }

private:
    std::string m_text;
    CTextAttributes m_attributes;
};

// Resolves its name at each rendering, so one parsed template serves different variable lists.
class CVariableSegment final : public CTextSegment
{
public:
    explicit CVariableSegment(std::string name) : m_name(std::move(name)) {}

    std::unique_ptr<CTextSegment> Clone() const override { return std::make_unique<CVariableSegment>(*this); }
    std::string Render(const CTextVariableList& variables, const CTextAttributes& requested) const override
    {
        const CTextVariable* variable = FindReferencedVariable(variables, m_name);
        return variable != nullptr ? variable->GetString(requested) : MissingVariableText(m_name);
    }
    std::string GetSource() const override { return '$' + m_name + '$'; }
    std::vector<std::string> GetVariableNames() const override { return {m_name}; }

private:
    std::string m_name;
};

// Formats come from the tables, which mods ship: only a format that
// GetTextFormatConversion accepts ever reaches snprintf, with the one value its
// conversion asks for. Any other renders "Unknown format: " and the format.
class CFormattedVariableSegment final : public CTextSegment
{
public:
    // Checks the format while the text is parsed, so a refused one is logged here and not at every
    // rendering. Clone uses the copy constructor, which copies the verdict and does not log again.
    CFormattedVariableSegment(std::string name, std::string format)
        : m_name(std::move(name)), m_format(std::move(format)), m_conversion(GetTextFormatConversion(m_format))
    {
        if (m_conversion == 0)
            TARN_LOG(LOG_TEXT_WARNINGS) << "Refused text format \"" << m_format << "\" of variable \"" << m_name
                                        << "\".\n";
    }

    std::unique_ptr<CTextSegment> Clone() const override
    {
        return std::make_unique<CFormattedVariableSegment>(*this);
    }
    std::string Render(const CTextVariableList& variables, const CTextAttributes& requested) const override
    {
        if (m_conversion == 0)
            return "Unknown format: " + m_format;
        const CTextVariable* variable = FindReferencedVariable(variables, m_name);
        if (variable == nullptr)
            return MissingVariableText(m_name);

        // Room for 4095 bytes; a longer result is cut there.
        std::array<char, 4096> buffer{};
        // The argument type has to match the conversion in the format; passing a string for 'd' or
        // an integer for 's' would be undefined behaviour.
        if (m_conversion == 'd')
            std::snprintf(buffer.data(), buffer.size(), m_format.c_str(), static_cast<int>(variable->GetInt()));
        else
            std::snprintf(buffer.data(), buffer.size(), m_format.c_str(), variable->GetString(requested).c_str());
        return buffer.data();
    }
    std::string GetSource() const override { return '$' + m_name + ':' + m_format + '$'; }
    std::vector<std::string> GetVariableNames() const override { return {m_name}; }

private:
    std::string m_name;
    // Must stay declared before m_conversion: members are initialised in declaration order, and
    // the conversion is read from m_format after the parameter has been moved away.
    std::string m_format;
    char m_conversion; // 'd', 's', or 0 for a refused format
};

// Renders another key in the form that suits a variable. With "$key#count$" and count = 3, the
// integer variable answers PLURAL and the key's variant is selected for that. Clones share the
// database pointer, so the database must outlive each template that refers to it.
class CAgreementSegment final : public CTextSegment
{
public:
    CAgreementSegment(CTextDatabase& database, std::string key, std::string name)
        : m_database(&database), m_key(std::move(key)), m_name(std::move(name))
    {
    }

    std::unique_ptr<CTextSegment> Clone() const override { return std::make_unique<CAgreementSegment>(*this); }
    // The key's text in the number, case and gender of the variable, in the
    // requested language. A key that no table defines is entered and renders
    // nothing; a missing variable is logged and the key renders in its
    // default form.
    std::string Render(const CTextVariableList& variables, const CTextAttributes& requested) const override
    {
        const CAgreementDepthGuard depth;
        if (depth.IsTooDeep())
        {
            if (IsFirstCut())
                TARN_LOG(LOG_TEXT_WARNINGS) << "Text key \"" << m_key << "\" agrees with itself; cut after "
                                            << MAX_AGREEMENT_DEPTH << " levels.\n";
            return {};
        }
        // The key is looked up at each rendering, not while parsing, so a text may refer to a key
        // that is entered after it. The reference stays valid through nested renderings that add
        // keys, since entries are held by pointer and never removed.
        const CTextEntry& entry = m_database->FindOrCreateEntry(m_key);
        CTextAttributes attributes;
        if (const CTextVariable* variable = FindReferencedVariable(variables, m_name))
            attributes = variable->GetAttributes(requested);
        // Has to follow the assignment above, which replaces the whole structure, including the
        // language: an integer variable, for instance, answers with a default one.
        attributes.m_language = requested.m_language;
        // Hands on the same variable list, so the key's own text can use the variables of the text
        // that refers to it.
        return entry.Render(variables, attributes);
    }
    std::string GetSource() const override { return '$' + m_key + '#' + m_name + '$'; }

private:
    CTextDatabase* m_database;
    std::string m_key;
    std::string m_name;
};

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Skips up to `limit` digits from `position`; false when more follow.
bool SkipDigits(std::string_view text, size_t& position, size_t limit)
{
    const size_t start = position;
    while (position < text.size() && IsDigit(text[position]))
        ++position;
    // All the digits are passed over even when there are too many; no digits at all is accepted,
    // since width and precision are optional.
    return position - start <= limit;
}

// Deep copies of the owned objects, in order.
template <typename T>
std::vector<std::unique_ptr<T>> CloneAll(const std::vector<std::unique_ptr<T>>& objects)
{
    std::vector<std::unique_ptr<T>> copies;
    copies.reserve(objects.size());
    for (const std::unique_ptr<T>& object : objects)
        copies.push_back(object->Clone());
    return copies;
}
} // namespace

// ---- Attributes ---------------------------------------------------------

void CTextAttributes::ApplyWord(std::string_view word)
{
    // Words match exactly, including case. An unknown or empty word changes nothing, and of two
    // words for the same field the later one wins.
    for (const SAttributeWord& entry : ATTRIBUTE_WORDS)
        if (entry.m_word == word)
            this->*entry.m_field = entry.m_value;
}

// Reads '|'-separated words. For "PLURAL|FEMININE" the first bar is at 6, so "PLURAL" is applied
// and reading resumes at 7; no further bar is found, so the rest is applied and the result
// returned. An empty list applies one empty word, which matches nothing.
CTextAttributes CTextAttributes::Parse(std::string_view words)
{
    CTextAttributes attributes;
    size_t start = 0;
    while (true)
    {
        const size_t bar = words.find('|', start);
        attributes.ApplyWord(words.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        if (bar == std::string_view::npos)
            return attributes;
        start = bar + 1;
    }
}

// Writes only values other than 0, in the order number, gender, case, for example
// "PLURAL|FEMININE|DIRECT_OBJECT". The language is not part of the text.
std::string CTextAttributes::ToText() const
{
    std::vector<std::string_view> words;
    if (m_number != 0)
        words.push_back(m_number == 1 ? "PLURAL" : "");
    if (m_gender == 1)
        words.push_back("FEMININE");
    else if (m_gender == 2)
        words.push_back("NEUTER");
    if (m_case == 1)
        words.push_back("DIRECT_OBJECT");
    else if (m_case == 2)
        words.push_back("INDIRECT_OBJECT");

    std::string text;
    for (size_t i = 0; i < words.size(); ++i)
    {
        if (i > 0)
            text += '|';
        text += words[i];
    }
    return text;
}

// ---- Variable list ------------------------------------------------------

CTextVariableList::CTextVariableList(const CTextVariableList& other) : m_variables(CloneAll(other.m_variables))
{
}

CTextVariableList& CTextVariableList::operator=(const CTextVariableList& other)
{
    // Copies first and then moves the copy in, so a clone that throws leaves this list unchanged.
    // The temporary needs a move assignment to bind to; without one this line would call itself
    // endlessly.
    if (this != &other)
        *this = CTextVariableList(other);
    return *this;
}

// Takes ownership. The pointer must not be null, because Find and the copying of the list
// dereference each element. Adding a name twice keeps both, but Find returns the first.
void CTextVariableList::Add(std::unique_ptr<CTextVariable> variable)
{
    m_variables.push_back(std::move(variable));
}

// The result belongs to the list. Later additions do not invalidate it, as only the owning
// pointers move when the vector grows.
const CTextVariable* CTextVariableList::Find(std::string_view name) const
{
    for (const auto& variable : m_variables)
        if (variable->GetName() == name)
            return variable.get();
    return nullptr;
}

// ---- Formats ------------------------------------------------------------

char GetTextFormatConversion(std::string_view format)
{
    // Bounds width and precision separately: "%1234d" passes, "%12345d" is refused.
    constexpr size_t MAX_DIGITS = 4;
    size_t position = 0;
    if (position >= format.size() || format[position] != '%')
        return 0;
    ++position;
    // A leading '0' is taken as a flag, so "%05d" reads as flag 0 and width 5. Flags may repeat
    // and do not count towards the digit limit.
    while (position < format.size() && std::string_view("-+ #0").find(format[position]) != std::string_view::npos)
        ++position;
    if (!SkipDigits(format, position, MAX_DIGITS))
        return 0;
    if (position < format.size() && format[position] == '.')
    {
        ++position;
        if (!SkipDigits(format, position, MAX_DIGITS))
            return 0;
    }
    // Refuses whatever is not a plain 'd' or 's' at this point, including '*', which would take a
    // further argument, and length modifiers as in "%ld", which would expect another type.
    if (position >= format.size() || (format[position] != 'd' && format[position] != 's'))
        return 0;
    const char conversion = format[position];

    // The rest is printed as it stands; "%%" prints one '%', and any other
    // '%' would ask for a second value.
    for (size_t i = position + 1; i < format.size(); ++i)
    {
        if (format[i] != '%')
            continue;
        // In "%d%%" the '%' at 2 is followed by another and the pair is skipped; in "%d%" it is
        // the last character and the format is refused.
        if (i + 1 == format.size() || format[i + 1] != '%')
            return 0;
        ++i;
    }
    return conversion;
}

// Text without a leading '%' becomes a fixed literal that ignores the variable. A format that
// starts with '%' but fails the stricter check still becomes a formatted segment, which shows the
// refused format when rendered.
std::unique_ptr<CTextSegment> MakeFormattedSegment(std::string name, std::string format)
{
    if (format.empty() || format[0] != '%')
        return std::make_unique<CLiteralSegment>("UNKNOWN TEXT FORMAT");
    return std::make_unique<CFormattedVariableSegment>(std::move(name), std::move(format));
}

// ---- Template -----------------------------------------------------------

CTextTemplate::CTextTemplate(CTextDatabase& database, std::string_view text)
{
    Parse(database, text);
}

CTextTemplate::CTextTemplate(const CTextTemplate& other) : m_segments(CloneAll(other.m_segments))
{
}

// Works like the assignment of CTextVariableList: the clones are complete before the old segments
// are released, and a move assignment has to exist.
CTextTemplate& CTextTemplate::operator=(const CTextTemplate& other)
{
    if (this != &other)
        *this = CTextTemplate(other);
    return *this;
}

// A single pass over the bytes with one state per kind of construct. The views point into `text`,
// but each segment copies what it keeps, so `text` need not outlive the call. For "Take $n:%d$
// now" the result is the literal "Take ", the variable n with format "%d", and the literal " now".
void CTextTemplate::Parse(CTextDatabase& database, std::string_view text)
{
    enum class EState
    {
        PLAIN,
        WORD,
        ATTRIBUTES,
        VARIABLE,
        FORMAT,
    };

    EState state = EState::PLAIN;
    size_t pending = 0;         // start of the stretch not yet taken
    std::string_view word;      // the word of an attributed reference
    CTextAttributes attributes; // the attributes read so far
    std::string_view name;      // the name (or key) before ':' or '#'
    bool agreement = false;     // '#' seen

    // The bytes from `pending` up to, but not including, `end`. Each separator moves `pending` one
    // past itself, so separators never get into a stretch.
    const auto stretch = [&](size_t end) { return text.substr(pending, end - pending); };
    const auto addLiteral = [&](size_t end) {
        if (end > pending)
            m_segments.push_back(std::make_unique<CLiteralSegment>(std::string(stretch(end))));
    };
    // Adds the segment for a reference that ends at '$'; `last` is what follows the last
    // separator. When it is empty, as in "$$" or "$key#$", nothing is added.
    const auto closeReference = [&](std::string_view last) {
        if (last.empty())
            return;
        // Tested before the state, because '#' may have been seen in VARIABLE or in FORMAT and
        // means an agreement in both.
        if (agreement)
            m_segments.push_back(std::make_unique<CAgreementSegment>(database, std::string(name), std::string(last)));
        else if (state == EState::VARIABLE)
            m_segments.push_back(std::make_unique<CVariableSegment>(std::string(last)));
        else
            m_segments.push_back(MakeFormattedSegment(std::string(name), std::string(last)));
    };

    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        switch (state)
        {
        case EState::PLAIN:
            if (c == '\\')
            {
                // Skipping the byte keeps an escaped '$' or word delimiter from opening a
                // construct. The backslash remains in the literal as well, since `pending` does
                // not move.
                ++i; // the escaped byte stays in the stretch, unexamined
            }
            else if (IsWordDelimiter(c) || c == '$')
            {
                addLiteral(i);
                state = c == '$' ? EState::VARIABLE : EState::WORD;
                pending = i + 1;
            }
            break;

        case EState::WORD:
            if (IsWordDelimiter(c))
            {
                // A word closed without '|' has had no attribute read, so it gets the defaults.
                // Two adjacent delimiters add nothing.
                if (i > pending)
                    m_segments.push_back(std::make_unique<CAttributedSegment>(std::string(stretch(i)), attributes));
                // Clears what this word collected, so its attributes do not leak into the next
                // attributed word of the text.
                attributes = {};
                state = EState::PLAIN;
                pending = i + 1;
            }
            else if (c == '|')
            {
                word = stretch(i);
                state = EState::ATTRIBUTES;
                pending = i + 1;
            }
            break;

        case EState::ATTRIBUTES:
            if (c == '|')
            {
                attributes.ApplyWord(stretch(i));
                pending = i + 1;
            }
            else if (IsWordDelimiter(c))
            {
                // A list that ends with '|' adds no segment.
                if (i > pending)
                {
                    // The last attribute has no '|' after it and must be applied before the
                    // segment copies the attributes.
                    attributes.ApplyWord(stretch(i));
                    m_segments.push_back(std::make_unique<CAttributedSegment>(std::string(word), attributes));
                }
                attributes = {};
                state = EState::PLAIN;
                pending = i + 1;
            }
            break;

        case EState::VARIABLE:
            // After '#' a ':' is an ordinary character: "$key#a:b$" agrees with the variable named
            // "a:b".
            if (c == ':' && !agreement)
            {
                name = stretch(i);
                state = EState::FORMAT;
                pending = i + 1;
            }
            else if (c == '#')
            {
                // A further '#' overwrites the name, so "$a#b#c$" becomes key "b" with variable
                // "c".
                name = stretch(i);
                agreement = true;
                pending = i + 1;
            }
            else if (c == '$')
            {
                closeReference(stretch(i));
                agreement = false;
                state = EState::PLAIN;
                pending = i + 1;
            }
            break;

        case EState::FORMAT:
            if (c == '#')
            {
                // "$key:anything#variable$": the text after ':' is dropped.
                agreement = true;
                // `name` still holds the key read before ':', and closeReference pairs it with the
                // variable that starts here.
                pending = i + 1;
            }
            else if (c == '$')
            {
                closeReference(stretch(i));
                agreement = false;
                state = EState::PLAIN;
                pending = i + 1;
            }
            break;
        }
    }

    // Takes the plain text after the last construct. When a construct is still open, its last
    // stretch is kept as a literal and logged.
    if (pending < text.size())
    {
        addLiteral(text.size());
        if (state != EState::PLAIN)
            TARN_LOG(LOG_TEXT_WARNINGS) << "TEXT ERROR: " << stretch(text.size()) << "\n";
    }
}

std::string CTextTemplate::Render(const CTextVariableList& variables, const CTextAttributes& requested) const
{
    const CRenderScope scope;
    std::string result;
    for (const auto& segment : m_segments)
    {
        // Nested renderings add to the same counter, so once the budget is spent the enclosing
        // templates stop at their next segment too.
        if (g_render.m_work >= MAX_RENDER_WORK)
        {
            if (IsFirstCut())
                TARN_LOG(LOG_TEXT_WARNINGS) << "Text rendering cut after " << MAX_RENDER_WORK << " units of work.\n";
            break;
        }
        const std::string part = segment->Render(variables, requested);
        // The unit per segment makes empty parts count as well. With "abc" as the text of k, "Hi
        // $k#v$" costs 1 for "Hi ", 1 + 3 for the literal inside the agreement and 1 for the
        // agreement segment itself, 6 in all. The outermost text's own bytes are free, because its
        // agreement depth is 0; bytes handed up through several agreements are charged at each
        // level.
        g_render.m_work += 1 + (g_render.m_agreementDepth > 0 ? part.size() : 0);
        result += part;
    }
    return result;
}

CTextAttributes CTextTemplate::GetAttributes() const
{
    // Any second segment, even a single space beside the word, makes the text a phrase without
    // attributes of its own.
    return m_segments.size() == 1 ? m_segments.front()->GetAttributes() : CTextAttributes{};
}

// ---- Localised text -----------------------------------------------------

void CInternationalizedText::AddVariable(std::string name, std::string value)
{
    m_variables.Add(std::make_unique<CStringVariable>(std::move(name), std::move(value)));
}

void CInternationalizedText::AddVariable(std::string name, int32_t value)
{
    m_variables.Add(std::make_unique<CIntegerVariable>(std::move(name), value));
}

void CInternationalizedText::AddVariable(std::string name, const CInternationalizedText& value)
{
    // Stores a copy, so later changes to `value` do not show, and a text may be added to itself
    // without forming a cycle.
    m_variables.Add(std::make_unique<CTextValueVariable>(std::move(name), value));
}

std::string CInternationalizedText::GetString(const CTextAttributes& requested) const
{
    std::string text = m_entry->Render(m_variables, requested);
    // A text that comes out as exactly "*" stands for an empty one. The test is on the finished
    // text, after variables are filled in. Text variables pass through here as well, but an
    // agreement segment renders the entry directly and keeps its "*".
    if (text == "*")
        text.clear();
    return text;
}
