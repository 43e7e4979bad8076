// The start date of a game of several machines, chosen by the host:
// "selectbookmark" carries the bookmark (its keys, date and countries, as
// CBookmark::Write puts them under "bookmark"), so that every machine's
// set-up shows it in its own language; "clearbookmark" takes the choice
// back. Both reach the current screen (IGameIdler::SelectBookmark,
// ClearBookmark) and are kept, so that a machine joining later sees the
// choice. Only the host posts them (the authority table's default).
//
// A bookmark from the network is bounded: one of more countries than the
// country database holds is refused.
#pragma once

#include "engine/session/command.h"
#include "game/state/bookmarks.h"

#include <memory>
#include <string>

class CSelectBookmarkCommand final : public CCommand
{
public:
    CSelectBookmarkCommand();
    explicit CSelectBookmarkCommand(const CBookmark& bookmark);

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Execute() override;
    bool KeepsCopy() const override { return true; }
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    // A bookmark was read, of no more countries than there are.
    bool IsValid() const override;

    const CBookmark& GetBookmark() const { return m_bookmark; }

private:
    CBookmark m_bookmark; // "bookmark"
    bool m_read = false;
};

class CClearBookmarkCommand final : public CCommand
{
public:
    CClearBookmarkCommand();

    void Execute() override;
    bool KeepsCopy() const override { return true; }
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    bool IsValid() const override { return true; }
};

// Gives the command registry the makers of "selectbookmark" and
// "clearbookmark".
void InstallBookmarkCommandTypes();
