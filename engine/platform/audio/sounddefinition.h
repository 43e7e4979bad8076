// One entry of a sound definitions file ("interface\sound.sfx"):
//
//     click = { file = "click.wav" volume = 1 pitch = 22050 pan = 0 voicetype = single }
//
// A definition lives only while its block is read. When the block has been
// read without error, it loads its file into the installed sound manager
// under the next sound id (ids count from 0 for the whole run, one per
// definition read, whether its file loads or its name is new or not),
// registers its name with that id, and sets the sound's volume factor,
// frequency (unless the pitch is -1) and pan (unless it is 0). A voice type of
// exactly "single" loads one copy; any other, or none, loads the copies that
// let the sound overlap itself. The file is taken as written; the game's
// definition resolves it against the sound folder of the active mod.
#pragma once

#include "engine/script/persistent.h"
#include "engine/script/scriptreader.h"

#include <cstdint>
#include <string>

class CSoundDefinition : public CPersistent
{
public:
    explicit CSoundDefinition(std::string name);

    // "file", "pitch", "pan", "voicetype" and "volume".
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void OnReadEnd() override;

    const std::string& GetName() const { return m_name; }
    const std::string& GetFilePath() const { return m_filePath; }

protected:
    void SetFilePath(std::string path) { m_filePath = std::move(path); }

private:
    std::string m_name;
    std::string m_filePath;
    int32_t m_pitch = -1;
    int32_t m_pan = 0;
    int32_t m_polyphonic = 1;
    int32_t m_volume = 1;
};

// The id that the next definition read will take.
int32_t GetNextSoundId();

// Moves the reader to the next definition, a key followed by a block, and
// answers false at the end of input. An entry that is not a definition is
// reported and skipped: reading it as one would take the entries that follow
// as its keys.
bool NextSoundDefinition(CScriptReader& reader);

// Reads every definition of the file as a TDefinition named by its key.
template <typename TDefinition>
void ReadSoundDefinitionsAs(CScriptReader& reader)
{
    while (NextSoundDefinition(reader)) {
        TDefinition definition(reader.GetKey().GetText());
        reader.Read(definition);
    }
}
