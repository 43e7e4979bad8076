/*
 * Reads, writes, copies and renders the kinds of chat message. On reading, CreateChatMessage picks
 * an empty object by keyword and HandleToken fills it one key at a time; a class takes its own
 * keys and passes the others up to its base, ending in CPersistent. Write goes the other way, base
 * keys first, so a key added to one of the two needs its counterpart in the other. GetLine builds
 * the display text from the fields on each call and stores nothing.
 */
#include "engine/session/chatmessage.h"

#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"

namespace {

// The hex escape ends at the letter because Y and W are not hex digits; a colour letter from A to
// F would need a literal of its own.
constexpr const char* kColourYellow = "\xA7Y";
constexpr const char* kColourWhite = "\xA7W";

} // namespace

void CChatMessage::Write(CScriptWriter& writer) const
{
    writer.WriteString(KEYWORD_MESSAGE, m_message);
}

void CChatMessage::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_MESSAGE)
        reader.ReadString(m_message);
    else
        CPersistent::HandleToken(reader, keyId);
}

// --- CSystemChatMessage ------------------------------------------------------

CSystemChatMessage::CSystemChatMessage(std::string message)
{
    SetMessage(std::move(message));
}

int32_t CSystemChatMessage::GetType() const
{
    return KEYWORD_SYSTEMMESSAGE;
}

std::unique_ptr<CChatMessage> CSystemChatMessage::Clone() const
{
    return std::make_unique<CSystemChatMessage>(*this);
}

// --- CStandardChatMessage ----------------------------------------------------

CStandardChatMessage::CStandardChatMessage(std::string message, std::string user) : m_user(std::move(user))
{
    SetMessage(std::move(message));
}

void CStandardChatMessage::Write(CScriptWriter& writer) const
{
    CChatMessage::Write(writer);
    // Leaving out an empty user loses nothing, since a message created for reading starts with an
    // empty one.
    if (!m_user.empty())
        writer.WriteString(KEYWORD_USER, m_user);
}

void CStandardChatMessage::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_USER)
        reader.ReadString(m_user);
    else
        CChatMessage::HandleToken(reader, keyId);
}

int32_t CStandardChatMessage::GetType() const
{
    return KEYWORD_STANDARDCHATMESSAGE;
}

std::unique_ptr<CChatMessage> CStandardChatMessage::Clone() const
{
    return std::make_unique<CStandardChatMessage>(*this);
}

std::string CStandardChatMessage::GetLine() const
{
    if (m_user.empty())
        return GetMessage();
    return kColourYellow + m_user + kColourWhite + ": " + GetMessage();
}

// --- CPersonalChatMessage ----------------------------------------------------

CPersonalChatMessage::CPersonalChatMessage(std::string message, std::string user, bool allUsers,
                                           std::vector<std::string> users)
    : m_user(std::move(user)), m_allUsers(allUsers), m_users(std::move(users))
{
    SetMessage(std::move(message));
}

void CPersonalChatMessage::Write(CScriptWriter& writer) const
{
    CChatMessage::Write(writer);
    writer.WriteBool(KEYWORD_ALLUSERLIST, m_allUsers);
    if (!m_user.empty())
        writer.WriteString(KEYWORD_USER, m_user);
    // Each name gets a key of its own and HandleToken appends them one by one, so their order
    // survives the trip.
    for (const std::string& user : m_users)
        writer.WriteString(KEYWORD_USERSLIST, user);
}

void CPersonalChatMessage::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_ALLUSERLIST:
        reader.ReadBool(m_allUsers);
        break;
    case KEYWORD_USER:
        reader.ReadString(m_user);
        break;
    case KEYWORD_USERSLIST: {
        std::string user;
        // The read stands first in the condition so that the name is taken from the reader even
        // when the list is full: the 257th is read, then dropped.
        if (reader.ReadString(user) && m_users.size() < kMaxAddressedUsers)
            m_users.push_back(std::move(user));
        break;
    }
    default:
        CChatMessage::HandleToken(reader, keyId);
        break;
    }
}

int32_t CPersonalChatMessage::GetType() const
{
    return KEYWORD_PERSONALMESSAGE;
}

// This copies the personal part only, so a derived class needs its own Clone to keep its extra
// fields.
std::unique_ptr<CChatMessage> CPersonalChatMessage::Clone() const
{
    return std::make_unique<CPersonalChatMessage>(*this);
}

std::string CPersonalChatMessage::GetLine() const
{
    if (m_user.empty())
        return GetMessage();
    return m_user + (m_allUsers ? "*> " : "> ") + GetMessage();
}

// --- CCountryChatMessage -----------------------------------------------------

CCountryChatMessage::CCountryChatMessage(std::string message, std::string user, bool allUsers,
                                         std::vector<std::string> users, int32_t identity, std::string name)
    : CPersonalChatMessage(std::move(message), std::move(user), allUsers, std::move(users)),
      m_identity(identity),
      m_name(std::move(name))
{
}

void CCountryChatMessage::Write(CScriptWriter& writer) const
{
    CPersonalChatMessage::Write(writer);
    // Unlike the user, both keys are written even at their defaults, -1 and an empty name.
    writer.WriteInt(KEYWORD_IDENTITY, m_identity);
    writer.WriteString(KEYWORD_NAME, m_name);
}

void CCountryChatMessage::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_IDENTITY:
        reader.ReadInt(m_identity);
        break;
    case KEYWORD_NAME:
        reader.ReadString(m_name);
        break;
    default:
        // The key "message" passes through here and the personal class before CChatMessage takes
        // it.
        CPersonalChatMessage::HandleToken(reader, keyId);
        break;
    }
}

int32_t CCountryChatMessage::GetType() const
{
    return KEYWORD_COUNTRYCHAT;
}

std::unique_ptr<CChatMessage> CCountryChatMessage::Clone() const
{
    return std::make_unique<CCountryChatMessage>(*this);
}

std::string CCountryChatMessage::GetLine() const
{
    // The call names the base class because a plain GetLine would dispatch back to this override
    // and never end.
    if (m_name.empty())
        return CPersonalChatMessage::GetLine();
    // Unlike the personal line, the star marks a line that was not sent to all.
    return GetUser() + "(" + m_name + ")" + (IsForAllUsers() ? ": " : "*: ") + GetMessage();
}

// --- Factory -----------------------------------------------------------------

std::unique_ptr<CChatMessage> CreateChatMessage(int32_t keywordId)
{
    switch (keywordId) {
    case KEYWORD_STANDARDCHATMESSAGE:
    // A system notice is written under its own keyword but read back as a standard message; with
    // no user in its block, GetLine still gives the bare text.
    case KEYWORD_SYSTEMMESSAGE:
        return std::make_unique<CStandardChatMessage>();
    case KEYWORD_PERSONALMESSAGE:
        return std::make_unique<CPersonalChatMessage>();
    case KEYWORD_COUNTRYCHAT:
        return std::make_unique<CCountryChatMessage>();
    default:
        // CChatMessageCommand takes null to mean that the key is not a message and hands it to its
        // base class.
        return nullptr;
    }
}
