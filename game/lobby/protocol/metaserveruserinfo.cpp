/*
 * Carries one user's row between the members and the script form. The score doubles as the mark
 * for the ladder part: at -1 Write stops after the four basic keys, and a default object that
 * reads such a row keeps its seven figures at -1.
 */
#include "game/lobby/protocol/metaserveruserinfo.h"

#include "engine/script/keywordids.h"
#include "game/lobby/protocol/lobbyforms.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"

CMetaserverUserInfo::CMetaserverUserInfo(int32_t id, std::string name, int32_t type, bool loggedIn, int32_t status)
    : m_name(std::move(name)),
      m_type(type),
      m_loggedIn(loggedIn),
      m_status(status),
      m_id(id),
      m_started(0),
      m_finished(0),
      m_won(0),
      m_lost(0),
      m_drawn(0),
      m_score(0),
      m_rank(0)
{
}

// Lost comes before won here, while Write puts the win first. All seven are plain int32_t, so a
// swapped pair would compile unnoticed.
void CMetaserverUserInfo::SetLadder(int32_t started, int32_t finished, int32_t lost, int32_t won, int32_t drawn,
                                    int32_t score, int32_t rank)
{
    m_started = started;
    m_finished = finished;
    m_lost = lost;
    m_won = won;
    m_drawn = drawn;
    m_score = score;
    m_rank = rank;
}

// The id is not written, so a row read into a default object has id 0.
void CMetaserverUserInfo::Write(CScriptWriter& writer) const
{
    writer.WriteString(KEYWORD_NAME, m_name);
    writer.WriteInt(KEYWORD_TYPE, m_type);
    writer.WriteBool(KEYWORD_LOGGEDIN, m_loggedIn);
    writer.WriteInt(KEYWORD_STATUS, m_status);
    if (m_score == -1)
        return;
    writer.WriteInt(KEYWORD_STARTED, m_started);
    writer.WriteInt(KEYWORD_FINISH, m_finished);
    writer.WriteInt(KEYWORD_WIN, m_won);
    writer.WriteInt(KEYWORD_LOSS, m_lost);
    writer.WriteInt(KEYWORD_DRAW, m_drawn);
    writer.WriteInt(KEYWORD_SCORE, m_score);
    writer.WriteInt(KEYWORD_RANK, m_rank);
}

// Type and status are read as a single digit, the first character minus '0', so only 0 to 9
// survive a round trip: a type written as 12 comes back as 1. The ladder figures are read as whole
// integers and keep several digits, such as a score of 1012.
void CMetaserverUserInfo::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_NAME:
        reader.ReadString(m_name);
        return;
    case KEYWORD_TYPE:
        lobbyforms::ReadDigit(reader, m_type);
        return;
    case KEYWORD_LOGGEDIN:
        reader.ReadBool(m_loggedIn);
        return;
    case KEYWORD_STATUS:
        lobbyforms::ReadDigit(reader, m_status);
        return;
    case KEYWORD_STARTED:
        reader.ReadInt(m_started);
        return;
    case KEYWORD_FINISH:
        reader.ReadInt(m_finished);
        return;
    case KEYWORD_WIN:
        reader.ReadInt(m_won);
        return;
    case KEYWORD_LOSS:
        reader.ReadInt(m_lost);
        return;
    case KEYWORD_DRAW:
        reader.ReadInt(m_drawn);
        return;
    case KEYWORD_SCORE:
        reader.ReadInt(m_score);
        return;
    case KEYWORD_RANK:
        reader.ReadInt(m_rank);
        return;
    default:
        reader.SkipBlock();
    }
}
