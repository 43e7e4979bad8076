/*
 * Follows chat from a message's displayed line, through the commands that carry it, into the
 * buffer a screen shows. A command names its buffer by id; when the session executes it, a message
 * is kept in the buffer as a clone and handed to the listeners, while a ready-made line goes
 * straight to the text window. The fixture owns the text the fake window writes, so tests read the
 * result there even though the buffer owns the window. A command is valid only while a chat buffer
 * exists under its id.
 */
#include "engine/session/tests/sessiontest.h"

#include "engine/script/idholder.h"
#include "engine/session/chatbuffer.h"
#include "engine/session/chatmessage.h"
#include "engine/session/chatmessagecommand.h"
#include "engine/session/commandfactory.h"
#include "engine/session/transport.h"
#include "engine/session/writetochatbuffercommand.h"

#include <gtest/gtest.h>

namespace {

using namespace sessiontest;

// The in-game screen's chat buffer id.
const CId kChatId(22, 26);

// A text widget that keeps what it is given.
class CFakeWindow final : public CChatWindow
{
public:
    // Holds references because the buffer takes the window over; the test can then read the text
    // without reaching into the buffer.
    explicit CFakeWindow(std::string& text, int32_t& maxLength) : m_text(text), m_maxLength(maxLength) {}
    void AppendText(const std::string& text) override { m_text += text; }
    void SetMaxTextLength(int32_t length) override { m_maxLength = length; }

private:
    std::string& m_text;
    int32_t& m_maxLength;
};

class CChatTest : public CSessionTest
{
protected:
    // Every buffer made here writes into the same two members, so it must not outlive the fixture,
    // and a second one would append to the first one's text.
    std::unique_ptr<CChatBuffer> MakeBuffer(const CId& id = kChatId)
    {
        return std::make_unique<CChatBuffer>(id, "chat", std::make_unique<CFakeWindow>(m_windowText, m_maxLength));
    }

    std::string m_windowText;
    int32_t m_maxLength = 0;
};

// --- Lines -------------------------------------------------------------------

struct SLineCase
{
    const char* name;
    std::function<std::unique_ptr<CChatMessage>()> make;
    std::string line;
};

// GoogleTest finds this function by the type of its argument and prints the case's name; otherwise
// it would print the struct's raw bytes.
void PrintTo(const SLineCase& line, std::ostream* stream)
{
    *stream << line.name;
}

class CChatLineTest : public ::testing::TestWithParam<SLineCase>
{
};

TEST_P(CChatLineTest, ShowsItsLine)
{
    EXPECT_EQ(GetParam().make()->GetLine(), GetParam().line);
}

// The star means opposite things in the two kinds: a personal message has it when it goes to all
// ("Livia*> hi"), a country message when it goes only to some ("Livia(Rome)*: hi").
INSTANTIATE_TEST_SUITE_P(
    Kinds, CChatLineTest,
    ::testing::Values(
        SLineCase{"System", [] { return std::make_unique<CSystemChatMessage>("Game saved"); }, "Game saved"},
        SLineCase{"StandardWithoutUser", [] { return std::make_unique<CStandardChatMessage>("hi", ""); }, "hi"},
        SLineCase{"StandardWithUser", [] { return std::make_unique<CStandardChatMessage>("hi", "Livia"); },
                  "\xA7YLivia\xA7W: hi"},
        SLineCase{"PersonalToSome",
                  [] { return std::make_unique<CPersonalChatMessage>("hi", "Livia", false, std::vector<std::string>{"Marcus"}); },
                  "Livia> hi"},
        SLineCase{"PersonalToAll",
                  [] { return std::make_unique<CPersonalChatMessage>("hi", "Livia", true, std::vector<std::string>{}); },
                  "Livia*> hi"},
        SLineCase{"PersonalWithoutUser",
                  [] { return std::make_unique<CPersonalChatMessage>("hi", "", true, std::vector<std::string>{}); }, "hi"},
        SLineCase{"CountryToSome",
                  [] {
                      // The vector type is written out because make_unique cannot deduce a bare
                      // pair of braces.
                      return std::make_unique<CCountryChatMessage>("hi", "Livia", false, std::vector<std::string>{}, 3,
                                                                   "Rome");
                  },
                  "Livia(Rome)*: hi"},
        SLineCase{"CountryToAll",
                  [] {
                      return std::make_unique<CCountryChatMessage>("hi", "Livia", true, std::vector<std::string>{}, 3,
                                                                   "Rome");
                  },
                  "Livia(Rome): hi"},
        SLineCase{"CountryWithoutName",
                  [] {
                      // Without a country's name the line falls back to the personal form, and
                      // with it to the star for a message to all.
                      return std::make_unique<CCountryChatMessage>("hi", "Livia", true, std::vector<std::string>{}, 3,
                                                                   "");
                  },
                  "Livia*> hi"}),
    [](const ::testing::TestParamInfo<SLineCase>& info) { return std::string(info.param.name); });

// --- Messages in commands ----------------------------------------------------

std::unique_ptr<CChatMessageCommand> ReadChatCommand(const std::string& text)
{
    CByteBuffer bytes = BufferOf(text);
    std::unique_ptr<CScriptReader> reader = MakeReader(bytes, false);
    auto command = std::make_unique<CChatMessageCommand>();
    // Reading starts inside the command's block, so the texts passed in open two braces and close
    // three.
    command->ReadBlock(*reader);
    return command;
}

TEST_F(CChatTest, ASystemMessageReadFromACommandBecomesAStandardMessage)
{
    const auto command = ReadChatCommand("chatbuffer={ id=26 type=22 } systemmessage={ message=\"Saved\" } }");
    // The text names the id before the type, while kChatId is built with the type first: type 22,
    // id 26.
    EXPECT_EQ(command->GetChatBufferId(), kChatId);
    ASSERT_NE(command->GetMessage(), nullptr);
    // The type changes on reading, but with no user the standard message shows the bare text, so
    // the line stays the same.
    EXPECT_EQ(command->GetMessage()->GetType(), KEYWORD_STANDARDCHATMESSAGE);
    EXPECT_EQ(command->GetMessage()->GetLine(), "Saved");
}

TEST_F(CChatTest, EveryKindRoundTripsInsideAChatCommand)
{
    std::vector<std::unique_ptr<CChatMessage>> messages;
    // No system message is in the list, since it would come back as a standard one and fail the
    // comparison of types.
    messages.push_back(std::make_unique<CStandardChatMessage>("hi", "Livia"));
    messages.push_back(std::make_unique<CStandardChatMessage>("hi", ""));
    messages.push_back(
        std::make_unique<CPersonalChatMessage>("hi", "Livia", false, std::vector<std::string>{"Marcus", "Julia"}));
    messages.push_back(
        std::make_unique<CCountryChatMessage>("hi", "Livia", true, std::vector<std::string>{"Marcus"}, 7, "Rome"));

    for (const std::unique_ptr<CChatMessage>& message : messages) {
        const CChatMessageCommand command(kChatId, *message);
        // Each message goes through the text form and the binary form.
        for (const bool binary : {false, true}) {
            CByteBuffer bytes = WriteToBuffer(binary, [&](CScriptWriter& writer) { command.Write(writer); });
            std::unique_ptr<CScriptReader> reader = MakeReader(bytes, binary);
            CChatMessageCommand read;
            read.ReadBlock(*reader);
            EXPECT_TRUE(reader->HasNoErrors());
            ASSERT_NE(read.GetMessage(), nullptr);
            EXPECT_EQ(read.GetMessage()->GetType(), message->GetType());
            EXPECT_EQ(read.GetMessage()->GetLine(), message->GetLine());
            // The line does not show the addressed users, so equal lines are not enough; writing
            // both commands as text compares those as well.
            EXPECT_EQ(ToText(WriteToBuffer(false, [&](CScriptWriter& writer) { read.Write(writer); })),
                      ToText(WriteToBuffer(false, [&](CScriptWriter& writer) { command.Write(writer); })));
        }
    }
}

TEST_F(CChatTest, EmptyUsersAreNotWrittenAndAddressedUsersAreBounded)
{
    const std::string standard =
        ToText(WriteToBuffer(false, [](CScriptWriter& writer) { CStandardChatMessage("hi", "").Write(writer); }));
    EXPECT_EQ(standard, "message=\"hi\"\n");
    const std::string personal = ToText(WriteToBuffer(false, [](CScriptWriter& writer) {
        CPersonalChatMessage("hi", "", false, {"Marcus", "Julia"}).Write(writer);
    }));
    // Each addressed user gets a key of its own, in the order given, and the missing speaker
    // leaves no key at all.
    EXPECT_EQ(personal, "message=\"hi\"\nalluserlist=no\nuserslist=\"Marcus\"\nuserslist=\"Julia\"\n");

    std::string many = "personalmessage={ message=\"hi\"";
    // Ten users more than the bound. The reader keeps the first part of such a list and still
    // delivers the message.
    for (size_t i = 0; i < CPersonalChatMessage::kMaxAddressedUsers + 10; ++i)
        many += " userslist=\"u\"";
    const auto command = ReadChatCommand("chatbuffer={ id=26 type=22 } " + many + " } }");
    const auto& read = dynamic_cast<const CPersonalChatMessage&>(*command->GetMessage());
    EXPECT_EQ(read.GetAddressedUsers().size(), CPersonalChatMessage::kMaxAddressedUsers);
}

// --- Buffers -----------------------------------------------------------------

class CCountingListener final : public CChatBufferListener
{
public:
    // Listeners share one list and mark their entries with a tag, so the order between them can be
    // seen.
    CCountingListener(std::vector<std::string>& seen, std::string tag) : m_seen(seen), m_tag(std::move(tag)) {}
    void OnChatMessage(const CChatMessage& message) override { m_seen.push_back(m_tag + ":" + message.GetLine()); }

private:
    std::vector<std::string>& m_seen;
    std::string m_tag;
};

TEST_F(CChatTest, TheFirstLineStartsWithoutABreak)
{
    std::unique_ptr<CChatBuffer> buffer = MakeBuffer();
    EXPECT_EQ(m_maxLength, CChatBuffer::kMaxWindowTextLength);
    buffer->AddLine("one");
    buffer->AddLine("two");
    // The break goes in front of every line but the first, so the text does not end with one.
    EXPECT_EQ(m_windowText, "one\ntwo");
}

TEST_F(CChatTest, MessagesAreKeptAsClonesAndHandedToListenersInOrder)
{
    std::unique_ptr<CChatBuffer> buffer = MakeBuffer();
    std::vector<std::string> seen;
    CCountingListener first(seen, "a");
    CCountingListener second(seen, "b");
    buffer->AddObserver(&first);
    buffer->AddObserver(&second);
    {
        // The message is gone at the end of this block; the checks after it can only succeed on
        // the buffer's own clone.
        const CStandardChatMessage message("hi", "");
        buffer->AddMessage(message);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"a:hi", "b:hi"}));
    ASSERT_EQ(buffer->GetMessages().size(), 1u);
    EXPECT_EQ(buffer->GetMessages().front()->GetLine(), "hi");

    // With "hi" already kept, this adds one message more than fits, so "hi" drops out and "0"
    // becomes the oldest.
    for (size_t i = 0; i < CChatBuffer::kMaxKeptMessages; ++i)
        buffer->AddMessage(CSystemChatMessage(std::to_string(i)));
    EXPECT_EQ(buffer->GetMessages().size(), CChatBuffer::kMaxKeptMessages);
    EXPECT_EQ(buffer->GetMessages().front()->GetLine(), "0");
}

TEST_F(CChatTest, AScreensBufferKeepsItsOwnNumberOfTheLastMessages)
{
    std::unique_ptr<CChatBuffer> buffer = MakeBuffer();
    for (int i = 0; i < 5; ++i)
        buffer->AddMessage(CSystemChatMessage(std::to_string(i)));
    // A smaller bound drops the oldest at once.
    buffer->SetMaxKeptMessages(3);
    // Of the messages 0 to 4, the last three remain: 2, 3 and 4.
    ASSERT_EQ(buffer->GetMessages().size(), 3u);
    EXPECT_EQ(buffer->GetMessages().front()->GetLine(), "2");
    buffer->SetMaxKeptMessages(200);
    for (int i = 5; i < 205; ++i)
        buffer->AddMessage(CSystemChatMessage(std::to_string(i)));
    ASSERT_EQ(buffer->GetMessages().size(), 200u);
    // The three kept messages and 200 new ones make 203, so 2, 3 and 4 drop out and 5 is the
    // oldest.
    EXPECT_EQ(buffer->GetMessages().front()->GetLine(), "5");
    EXPECT_EQ(buffer->GetMessages().back()->GetLine(), "204");
    // The display limit is a separate setting and does not follow the number of messages kept.
    EXPECT_EQ(buffer->GetDisplayLimit(), CChatBuffer::kDefaultDisplayLimit);
}

// --- Commands ----------------------------------------------------------------

TEST_F(CChatTest, ChatCommandsNeedAChatBufferUnderTheirId)
{
    // Both commands are made before any buffer exists and are asked again later, so validity has
    // to be looked up at each call.
    const CChatMessageCommand chat(kChatId, CStandardChatMessage("hi", "Livia"));
    const CWriteToChatBufferCommand line(kChatId, "Ave", "Livia");
    EXPECT_FALSE(chat.IsValid());
    EXPECT_FALSE(line.IsValid());

    // An object of another kind under the id does not count.
    {
        // Lives only to the end of the block, which leaves the id to the chat buffer made next.
        const CIdHolder other(kChatId);
        EXPECT_FALSE(chat.IsValid());
        EXPECT_FALSE(line.IsValid());
    }
    std::unique_ptr<CChatBuffer> buffer = MakeBuffer();
    EXPECT_TRUE(chat.IsValid());
    EXPECT_TRUE(line.IsValid());
}

TEST_F(CChatTest, ChatCommandsReachTheBufferThroughTheSession)
{
    std::unique_ptr<CChatBuffer> buffer = MakeBuffer();
    std::unique_ptr<CSession> session = MakeLocalSession();
    session->PostCommand(std::make_unique<CChatMessageCommand>(kChatId, CStandardChatMessage("hi", "Livia")));
    session->PostCommand(std::make_unique<CWriteToChatBufferCommand>(kChatId, "Ave", "Marcus"));
    session->ExecuteCommands();

    // Two commands were executed but only one message is kept: the ready-made line does not become
    // a message.
    ASSERT_EQ(buffer->GetMessages().size(), 1u);
    EXPECT_EQ(buffer->GetMessages().front()->GetLine(), "\xA7YLivia\xA7W: hi");
    // The window has the ready-made line alone; the message reaches the kept list and not the
    // window.
    EXPECT_EQ(m_windowText, "Marcus> Ave");
    // The ready-made line is kept for machines that join later.
    ASSERT_EQ(session->GetKeptCommands().size(), 1u);
    // The kept copy bears the name it was cloned under, which the command as posted was not given
    // here.
    EXPECT_EQ(session->GetKeptCommands()[0]->GetName(), "InitialSession");
}

TEST_F(CChatTest, ACommandForAMissingBufferIsSkipped)
{
    std::unique_ptr<CSession> session = MakeLocalSession();
    auto command = std::make_unique<CChatMessageCommand>(kChatId, CStandardChatMessage("hi", ""));
    command->SetIdentity(1);
    // Placed directly among the received commands, so that the check at execution is the one
    // tested and not anything done on posting.
    session->GetTransport().GetReceivedCommands().push_back(std::move(command));
    session->ExecuteCommands();
    // The expected string follows the logged text letter for letter, its spelling included.
    EXPECT_TRUE(Logged("Atempted to execute invalid order with token 331"));
}

TEST_F(CChatTest, TheReadyMadeLineCloneTakesTheName)
{
    const CWriteToChatBufferCommand line(kChatId, "Ave", "Livia");
    const std::unique_ptr<CCommand> clone = line.Clone("LobbySession");
    EXPECT_EQ(clone->GetName(), "LobbySession");
    const auto& copy = dynamic_cast<const CWriteToChatBufferCommand&>(*clone);
    EXPECT_EQ(copy.GetText(), "Ave");
    EXPECT_EQ(copy.GetUser(), "Livia");
    EXPECT_EQ(copy.GetChatBufferId(), kChatId);
    // A chat message command ignores the name when cloned, unlike the ready-made line above.
    EXPECT_EQ(CChatMessageCommand(kChatId, CSystemChatMessage("x")).Clone("LobbySession")->GetName(), "");
}

} // namespace
