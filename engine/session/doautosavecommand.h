// "doautosave": asks the current screen of every machine to save (or to stop
// asking), so that every machine saves at the same point of the command order.
#pragma once

#include "engine/session/command.h"

class CDoAutosaveCommand final : public CCommand
{
public:
    CDoAutosaveCommand();
    explicit CDoAutosaveCommand(bool start);

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Execute() override;
    bool KeepsCopy() const override { return false; }
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    bool IsValid() const override { return true; }

    bool GetStart() const { return m_start; }

private:
    bool m_start = false; // "start"
};
