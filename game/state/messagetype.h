// A message type: how a posted message of the type reaches the player. The
// type's name is the stem of its text keys ("<name>_LOG", "<name>_SETUP",
// "<name>_MAP" ...); its flags say whether a message shows a text on the
// map, enters the message log (the default), opens a popup, opens a popup
// and pauses a game of one machine, and whether its popup offers two answers.
// "idle" is read, kept and written back; nothing acts on it.
//
// In the type files each type is a block of yes/no keys under its name, every
// key optional:
//     NEWIDEAWE = { log = yes onmap = no popup = yes pausepopup = no }
// Written back with all six keys in the order log, onmap, popup, idle,
// option, pausepopup.
//
// Thread use: the main thread only.
#pragma once

#include "engine/script/persistent.h"

#include <string>

class CMessageType : public CPersistent
{
public:
    explicit CMessageType(std::string name);

    void Write(CScriptWriter& writer) const override;
    // The six keys read a yes/no value; any other key is unexpected.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

    const std::string& GetName() const { return m_name; }
    bool IsOnMap() const { return m_onMap; }
    bool IsLog() const { return m_log; }
    bool IsPopup() const { return m_popup; }
    bool IsIdle() const { return m_idle; }
    bool IsPausePopup() const { return m_pausePopup; }
    bool HasOption() const { return m_option; }
    void SetOnMap(bool on) { m_onMap = on; }
    void SetLog(bool on) { m_log = on; }
    void SetPopup(bool on) { m_popup = on; }
    void SetPausePopup(bool on) { m_pausePopup = on; }
    // Whether reading the block met an unknown key or a value that is not
    // yes or no (the reader logs and forgets its errors as the block ends).
    bool HasReadError() const { return m_readError; }

private:
    bool m_onMap = false;
    bool m_log = true;
    bool m_popup = false;
    bool m_idle = false;
    bool m_pausePopup = false;
    std::string m_name;
    bool m_option = false;
    bool m_readError = false;
};

// The type of a message whose type is unknown: "NULL_MESSAGE" with the
// defaults (log only). Made on first use and kept for the run; it is in no
// handler's table, so it is never written to the custom file.
CMessageType& GetNullMessageType();
