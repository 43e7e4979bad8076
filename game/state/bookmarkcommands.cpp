/*
 * Turns the choice of a start date, or its withdrawal, into commands that act on the current
 * screen. A selection read from script is made empty by its maker and filled by HandleToken; one
 * built from a bookmark is filled at once. Without a screen, Execute does nothing.
 */
#include "game/state/bookmarkcommands.h"

#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/session/commandregistry.h"
#include "game/country/countrydatabase.h"
#include "game/state/gameidler.h"
#include "game/state/gamestate.h"

CSelectBookmarkCommand::CSelectBookmarkCommand() : CCommand(KEYWORD_SELECTBOOKMARK, false)
{
}

CSelectBookmarkCommand::CSelectBookmarkCommand(const CBookmark& bookmark)
    : CCommand(KEYWORD_SELECTBOOKMARK, false), m_bookmark(bookmark), m_read(true)
{
}

void CSelectBookmarkCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    writer.WriteObject(KEYWORD_BOOKMARK, m_bookmark);
}

void CSelectBookmarkCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId != KEYWORD_BOOKMARK) {
        CCommand::HandleToken(reader, keyId);
        return;
    }
    if (!reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
        reader.ReportMalformed();
        return;
    }
    // Reading appends countries, so a second "bookmark" must start from an empty one or it would
    // add to the first one's list and keep its flags.
    m_bookmark = CBookmark();
    m_bookmark.ReadBlock(reader);
    // A block that broke off never reaches OnReadEnd, so m_read becomes false and IsValid refuses
    // the command.
    m_read = m_bookmark.IsWhole();
}

bool CSelectBookmarkCommand::IsValid() const
{
    // The size alone would not show an excess, because the list stops growing at the country
    // count: with 200 countries known, a list of 201 is held as 200 and only the flag tells.
    return m_read && !m_bookmark.IsOverlong() &&
           m_bookmark.GetCountries().size() <= static_cast<size_t>(GetCountryDatabase().GetCount());
}

void CSelectBookmarkCommand::Execute()
{
    if (IGameIdler* idler = GetGameState()->GetIdler())
        idler->SelectBookmark(m_bookmark);
}

std::unique_ptr<CCommand> CSelectBookmarkCommand::Clone(const std::string&) const
{
    return std::make_unique<CSelectBookmarkCommand>(*this);
}

CClearBookmarkCommand::CClearBookmarkCommand() : CCommand(KEYWORD_CLEARBOOKMARK, false)
{
}

void CClearBookmarkCommand::Execute()
{
    if (IGameIdler* idler = GetGameState()->GetIdler())
        idler->ClearBookmark();
}

std::unique_ptr<CCommand> CClearBookmarkCommand::Clone(const std::string&) const
{
    return std::make_unique<CClearBookmarkCommand>(*this);
}

namespace
{
std::unique_ptr<CCommand> MakeSelectBookmark()
{
    return std::make_unique<CSelectBookmarkCommand>();
}

std::unique_ptr<CCommand> MakeClearBookmark()
{
    return std::make_unique<CClearBookmarkCommand>();
}
} // namespace

void InstallBookmarkCommandTypes()
{
    SetCommandTypeMaker(KEYWORD_SELECTBOOKMARK, &MakeSelectBookmark);
    SetCommandTypeMaker(KEYWORD_CLEARBOOKMARK, &MakeClearBookmark);
}
