#include "game/definitions/gamesettings.h"

#include "engine/script/globals.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/script/tokensource.h"

#include <array>

namespace {

constinit CSingletonOwner<CGameSettings> g_settings;

constexpr std::array<const char*, 5> DIFFICULTY_NAMES = {"VERY_EASY", "EASY", "NORMAL", "HARD", "VERY_HARD"};
constexpr std::array<const char*, 5> AUTOSAVE_NAMES = {"NEVER", "MONTHLY", "HALFYEAR", "YEARLY", "FIVE_YEAR"};

std::string NameAt(const std::array<const char*, 5>& names, int32_t index)
{
    if (index < 0 || index >= static_cast<int32_t>(names.size()))
        return {};
    return names[static_cast<size_t>(index)];
}

// Reads a name of the table into `index`: an empty text changes nothing, and
// so does a name that is none of the table's, which is malformed. Names are
// compared exactly.
void ReadIndexName(CScriptReader& reader, const std::array<const char*, 5>& names, int32_t& index)
{
    std::string text;
    if (!reader.ReadString(text) || text.empty())
        return;
    for (size_t i = 0; i < names.size(); ++i) {
        if (text == names[i]) {
            index = static_cast<int32_t>(i);
            return;
        }
    }
    reader.ReportMalformed();
}

// The integers of the value block, up to its "}" or the end of the input,
// appended in order; a token that is no integer is malformed and skipped.
void ReadIntList(CScriptReader& reader, CList<int32_t>& list)
{
    if (!reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
        reader.ReportMalformed();
        return;
    }
    CTokenSource& source = reader.GetSource();
    while (source.ReadToken()) {
        const CToken& token = source.GetToken();
        if (token.Is(TOKEN_CLOSE_BRACE))
            return;
        int value = 0;
        if (token.Is(TOKEN_INTEGER) && token.ToIntAnyBase(value))
            list.PushBack(value);
        else
            reader.ReportMalformed();
    }
}

// key={ then the integers, each followed by a blank, then }; nothing for an
// empty list.
void WriteIntList(CScriptWriter& writer, int32_t keyId, const CList<int32_t>& list)
{
    if (list.IsEmpty())
        return;
    writer.WriteKey(keyId);
    writer.BeginBlock();
    writer.WriteIndent();
    for (const int32_t value : list) {
        writer.WriteValue(CToken(static_cast<int>(value)));
        writer.WriteToken(TOKEN_SPACE);
    }
    writer.EndBlock();
}

} // namespace

std::string GetDifficultyName(int32_t difficulty)
{
    return NameAt(DIFFICULTY_NAMES, difficulty);
}

std::string GetAutosaveName(int32_t autosave)
{
    return NameAt(AUTOSAVE_NAMES, autosave);
}

void CGameSettings::SetFirstStart()
{
    // The group numbers of the outliner: 0 the headers, 2 and 3 the sieges,
    // 4 and 8 the battles, 5 and 6 the recruitments, 7 the constructions,
    // 9 the armies, 10 the navies.
    m_outliner.Clear();
    for (const int32_t group : {0, 2, 3, 4, 5, 6, 7, 8, 9, 10})
        m_outliner.PushBack(group);
}

void CGameSettings::Write(CScriptWriter& writer) const
{
    CSystemSettings::Write(writer);
    writer.WriteObject(KEYWORD_MAPRENDERINGOPTIONS, m_mapRenderingOptions);
    writer.WriteString(KEYWORD_LASTPLAYER, m_lastPlayer);
    writer.WriteString(KEYWORD_LASTHOST, m_lastHost);
    writer.WriteString(KEYWORD_SERVERADRESS, m_serverAddress);
    writer.WriteString(KEYWORD_AUTOSAVE, GetAutosaveName(m_autosave));
    writer.WriteString(KEYWORD_DIFFICULTY, GetDifficultyName(m_difficulty));
    WriteIntList(writer, KEYWORD_OUTLINER, m_outliner);
}

void CGameSettings::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_MAPRENDERINGOPTIONS:
        if (reader.GetValue().Is(TOKEN_OPEN_BRACE))
            m_mapRenderingOptions.ReadBlock(reader);
        else
            reader.ReportMalformed();
        break;
    case KEYWORD_LASTPLAYER:
        reader.ReadString(m_lastPlayer);
        break;
    case KEYWORD_LASTHOST:
        reader.ReadString(m_lastHost);
        break;
    case KEYWORD_SERVERADRESS: {
        std::string address;
        if (reader.ReadString(address) && address != "localhost")
            m_serverAddress = std::move(address);
        break;
    }
    case KEYWORD_DIFFICULTY:
        ReadIndexName(reader, DIFFICULTY_NAMES, m_difficulty);
        break;
    case KEYWORD_AUTOSAVE:
        ReadIndexName(reader, AUTOSAVE_NAMES, m_autosave);
        break;
    case KEYWORD_OUTLINER: {
        // The outliner's groups 0 to 10 and its open mark 11, each once: an
        // edited file cannot make a group's box and the list disagree.
        CList<int32_t> read;
        ReadIntList(reader, read);
        for (const CListNode<int32_t>* node = read.GetHead(); node != nullptr; node = node->GetNext())
            if (node->GetValue() >= 0 && node->GetValue() <= OUTLINER_LAST_VALUE && !m_outliner.Contains(node->GetValue()))
                m_outliner.PushBack(node->GetValue());
        break;
    }
    default:
        CSystemSettings::HandleToken(reader, keyId);
        break;
    }
}

CGameSettings& GetSettings()
{
    return g_settings.Get();
}
