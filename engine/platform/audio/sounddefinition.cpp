/*
 * Turns blocks of a sound definitions file into loaded, named sounds. NextSoundDefinition finds a
 * block, HandleToken collects its values, and OnReadEnd hands them to the installed manager under
 * the id from a process-wide counter.
 */
#include "engine/platform/audio/sounddefinition.h"

#include "engine/platform/audio/sound.h"
#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "engine/script/tokensource.h"

namespace {

int32_t g_nextSoundId = 0;

} // namespace

int32_t GetNextSoundId()
{
    return g_nextSoundId;
}

bool NextSoundDefinition(CScriptReader& reader)
{
    while (!reader.PeekToken().Is(TOKEN_END_OF_INPUT)) {
        reader.NextStatement();
        // The second test turns away a block without a name, whose key is itself the brace.
        if (reader.GetValue().Is(TOKEN_OPEN_BRACE) && !reader.GetKey().Is(TOKEN_OPEN_BRACE))
            return true;
        // The error is logged at once, so that it does not stop the next
        // definition from loading.
        reader.ReportUnexpected();
        TARN_LOG(LOG_KESTROWIND_ERROR) << "Error: \"" << reader.GetErrors() << "\" in file: \"" << reader.GetFileName()
                                       << "\".\n";
        // Errors left in the reader would be logged again with the next bad entry.
        reader.ClearErrors();
    }
    return false;
}

CSoundDefinition::CSoundDefinition(std::string name) : m_name(std::move(name)) {}

void CSoundDefinition::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_FILE:
        reader.ReadString(m_filePath);
        break;
    case KEYWORD_PITCH:
        reader.ReadInt(m_pitch);
        break;
    case KEYWORD_PAN:
        reader.ReadInt(m_pan);
        break;
    case KEYWORD_VOICETYPE: {
        std::string voiceType;
        // A failed read leaves the default of 1, so the sound may overlap itself.
        if (reader.ReadString(voiceType))
            m_polyphonic = voiceType == "single" ? 0 : 1;
        break;
    }
    case KEYWORD_VOLUME:
        reader.ReadInt(m_volume);
        break;
    default:
        CPersistent::HandleToken(reader, keyId);
        break;
    }
}

void CSoundDefinition::OnReadEnd()
{
    // The counter moves only after loading, so GetNextSoundId still answers this id meanwhile.
    const int32_t id = g_nextSoundId;
    CSoundManager& manager = GetSoundManager();
    // A file that does not load still takes its id: the ids follow the file.
    manager.LoadSound(id, m_filePath, m_polyphonic);
    RegisterSoundName(m_name, id);
    manager.SetSoundVolumeFactor(static_cast<float>(m_volume), id);
    // Without a pitch the manager is given no frequency at all.
    if (m_pitch != -1)
        manager.SetFrequency(id, m_pitch);
    if (m_pan != 0)
        manager.SetPan(id, m_pan);
    ++g_nextSoundId;
    TARN_LOG(LOG_KERNEL_RELEASE) << "Loaded sound " << m_filePath << ' ' << g_nextSoundId << ' ' << m_volume << '\n';
}
