// The message types: the base file and the player's custom file read into
// the handler's table (custom first, the first block of a name winning),
// look-ups by name with the null type for an unknown one, refused types, and
// the custom file written back whole and safely.
#include "game/state/messagehandler.h"

#include "engine/platform/exception.h"
#include "engine/platform/system.h"
#include "engine/platform/tests/filesizelimit.h"
#include "engine/platform/tests/logcapture.h"
#include "engine/platform/tests/tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <stdlib.h>

namespace
{
class MessageTypesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_scratch = std::make_unique<CScratchFolder>("tarn_messagetypes");
        m_root = m_scratch->GetPath();
        ASSERT_FALSE(m_root.empty());
        m_previous = std::filesystem::current_path();
        std::filesystem::create_directory(m_root / "interface");
        std::filesystem::current_path(m_root);
        SetSystem(std::make_unique<CWinSystem>());
    }
    void TearDown() override
    {
        DeleteSystem();
        std::filesystem::current_path(m_previous);
        m_scratch.reset();
    }

    static void Write(const std::string& file, const std::string& text)
    {
        std::ofstream(std::filesystem::path("interface") / file, std::ios::binary) << text;
    }
    static std::string Read(const std::string& file)
    {
        std::ifstream in(std::filesystem::path("interface") / file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The names of the handler's types, in its order.
    static std::vector<std::string> Names(const CMessageHandler& handler)
    {
        std::vector<std::string> names;
        for (const CMessageType* type : handler.GetMessageTypes())
            names.push_back(type->GetName());
        return names;
    }
    // The four flags the settings show, and the other two: "log onmap popup
    // idle option pausepopup" as 0 and 1.
    static std::string Flags(const CMessageType& type)
    {
        std::string flags;
        for (const bool flag : {type.IsLog(), type.IsOnMap(), type.IsPopup(), type.IsIdle(), type.HasOption(),
                                type.IsPausePopup()})
            flags += flag ? '1' : '0';
        return flags;
    }

    platformtest::CLogCapture m_log;
    std::unique_ptr<CScratchFolder> m_scratch;
    std::filesystem::path m_root;
    std::filesystem::path m_previous;
};

constexpr const char* BASE = "TECH = { log = yes onmap = yes }\n"
                             "OMEN = { popup = yes option = yes idle = yes }\n"
                             "STABDROP = { pausepopup = yes log = no }\n"
                             "TECH = { log = no }\n"
                             "tech = { onmap = no }\n";
} // namespace

TEST_F(MessageTypesTest, TheBaseFileGivesTheTypesInTheirOrderWithTheirDefaults)
{
    Write("messagetypes.txt", BASE);
    CMessageHandler handler;
    handler.LoadMessageTypes();
    // A name given twice keeps its first block; names differing in case
    // are two types.
    EXPECT_EQ(Names(handler), (std::vector<std::string>{"TECH", "OMEN", "STABDROP", "tech"}));
    EXPECT_EQ(Flags(*handler.FindMessageType("TECH")), "110000");
    EXPECT_EQ(Flags(*handler.FindMessageType("OMEN")), "101110");
    EXPECT_EQ(Flags(*handler.FindMessageType("STABDROP")), "000001");
    EXPECT_EQ(Flags(*handler.FindMessageType("tech")), "100000");
    EXPECT_FALSE(m_log.Contains(LOG_ERROR, "Failed"));
}

TEST_F(MessageTypesTest, TheCustomFileIsReadFirstAndWinsWholeBlocks)
{
    Write("messagetypes.txt", BASE);
    // Only popup: the base file's block of TECH is ignored entirely, so
    // its onmap falls back to the default.
    // A name the base file does not give is dropped with an error line.
    Write("messagetypes_custom.txt", "TECH = { popup = yes }\nCHATMESSAGE = { log = no }\nSTABDROP = { log = yes }\n");
    CMessageHandler handler;
    handler.LoadMessageTypes();
    EXPECT_EQ(Names(handler), (std::vector<std::string>{"TECH", "STABDROP", "OMEN", "tech"}));
    EXPECT_EQ(Flags(*handler.FindMessageType("TECH")), "101000");
    EXPECT_EQ(Flags(*handler.FindMessageType("STABDROP")), "100000");
    EXPECT_TRUE(m_log.Contains(LOG_ERROR, "Skipped message type CHATMESSAGE"));
    EXPECT_EQ(handler.FindMessageType("CHATMESSAGE"), &GetNullMessageType());
    // The types the custom file leaves alone are the base file's.
    EXPECT_EQ(Flags(*handler.FindMessageType("OMEN")), "101110");
}

TEST_F(MessageTypesTest, AnUnknownNameGivesTheNullTypeWithALogLine)
{
    Write("messagetypes.txt", BASE);
    CMessageHandler handler;
    handler.LoadMessageTypes();
    for (const char* name : {"NEWIDEAWE", "Tech", "NULL_MESSAGE"}) {
        m_log.Clear();
        CMessageType* type = handler.FindMessageType(name);
        EXPECT_EQ(type, &GetNullMessageType()) << name;
        EXPECT_TRUE(m_log.Contains(LOG_ERROR, std::string("Failed to find message type: ") + name)) << name;
    }
    // Log only; never in the table, so never written.
    EXPECT_EQ(GetNullMessageType().GetName(), "NULL_MESSAGE");
    EXPECT_EQ(Flags(GetNullMessageType()), "100000");
}

TEST_F(MessageTypesTest, ATypeThatCannotBeReadIsRefusedAndTheRestRead)
{
    const struct
    {
        const char* text;
        std::vector<std::string> names;
        const char* refused;
    } cases[] = {
        // An unknown key, a value that is not yes or no, a type without a
        // block, and a key that is a block of its own.
        {"TECH = { log = no }\nOMEN = { colour = yes }\nSTABDROP = { }\n", {"TECH", "STABDROP"}, "OMEN"},
        {"TECH = { log = maybe }\nOMEN = { }\n", {"OMEN"}, "TECH"},
        {"TECH = { }\nOMEN = yes\nSTABDROP = { }\n", {"TECH", "STABDROP"}, "OMEN"},
        {"TECH = { popup = { yes } }\nOMEN = { }\n", {"OMEN"}, "TECH"},
    };
    for (const auto& c : cases) {
        Write("messagetypes.txt", c.text);
        m_log.Clear();
        CMessageHandler handler;
        handler.LoadMessageTypes();
        EXPECT_EQ(Names(handler), c.names) << c.text;
        EXPECT_TRUE(m_log.Contains(LOG_ERROR, std::string("Refused message type ") + c.refused)) << c.text;
    }
    // A type refused in the custom file comes from the base file, and the
    // custom file's later types still count.
    Write("messagetypes_custom.txt", "OMEN = { popup = no }\nTECH = { popup = perhaps }\nSTABDROP = { log = yes }\n");
    Write("messagetypes.txt", BASE);
    CMessageHandler handler;
    handler.LoadMessageTypes();
    EXPECT_EQ(Names(handler), (std::vector<std::string>{"OMEN", "STABDROP", "TECH", "tech"}));
    EXPECT_EQ(Flags(*handler.FindMessageType("TECH")), "110000");
    EXPECT_EQ(Flags(*handler.FindMessageType("OMEN")), "100000");
    EXPECT_EQ(Flags(*handler.FindMessageType("STABDROP")), "100000");
}

TEST_F(MessageTypesTest, ALoadReplacesTheTypesHeld)
{
    Write("messagetypes.txt", BASE);
    CMessageHandler handler;
    handler.LoadMessageTypes();
    handler.FindMessageType("TECH")->SetLog(false);
    Write("messagetypes.txt", "OMEN = { }\nTECH = { }\n");
    handler.LoadMessageTypes();
    EXPECT_EQ(Names(handler), (std::vector<std::string>{"OMEN", "TECH"}));
    EXPECT_TRUE(handler.FindMessageType("TECH")->IsLog());
}

TEST_F(MessageTypesTest, AFileOfTooManyTypesIsCutAtTheLimit)
{
    std::string text;
    for (int32_t i = 0; i < CMessageHandler::MAX_TYPES + 2; ++i)
        text += "T" + std::to_string(i) + " = { }\n";
    Write("messagetypes.txt", text);
    CMessageHandler handler;
    handler.LoadMessageTypes();
    EXPECT_EQ(handler.GetTypeCount(), CMessageHandler::MAX_TYPES);
    EXPECT_EQ(handler.GetMessageTypes().back()->GetName(), "T" + std::to_string(CMessageHandler::MAX_TYPES - 1));
    EXPECT_TRUE(m_log.Contains(LOG_ERROR, "Refused message type T" + std::to_string(CMessageHandler::MAX_TYPES)));
}

TEST_F(MessageTypesTest, AMissingBaseFileThrows)
{
    CMessageHandler handler;
    EXPECT_THROW(handler.LoadMessageTypes(), CFileException);
}

TEST_F(MessageTypesTest, TheCustomFileHoldsEveryTypeAndReadsBackTheSame)
{
    Write("messagetypes.txt", BASE);
    Write("messagetypes_custom.txt", "OMEN = { onmap = yes idle = yes option = yes popup = yes }\n");
    std::vector<std::string> flags;
    {
        CMessageHandler handler;
        handler.LoadMessageTypes();
        handler.FindMessageType("STABDROP")->SetLog(true);
        handler.FindMessageType("OMEN")->SetPopup(false);
        handler.WriteCustomFile();
        for (const CMessageType* type : handler.GetMessageTypes())
            flags.push_back(Flags(*type));
    }
    // Every type with its six keys in the fixed order, in the table's
    // order; no temporary file is left.
    EXPECT_EQ(Read("messagetypes_custom.txt"),
              "OMEN={\nlog=yes\nonmap=yes\npopup=no\nidle=yes\noption=yes\npausepopup=no\n}\n"
              "TECH={\nlog=yes\nonmap=yes\npopup=no\nidle=no\noption=no\npausepopup=no\n}\n"
              "STABDROP={\nlog=yes\nonmap=no\npopup=no\nidle=no\noption=no\npausepopup=yes\n}\n"
              "tech={\nlog=yes\nonmap=no\npopup=no\nidle=no\noption=no\npausepopup=no\n}\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("interface"), std::filesystem::directory_iterator()),
              2);
    // The next start reads the same flags back.
    CMessageHandler next;
    next.LoadMessageTypes();
    std::vector<std::string> read;
    for (const CMessageType* type : next.GetMessageTypes())
        read.push_back(Flags(*type));
    EXPECT_EQ(read, flags);
}

TEST_F(MessageTypesTest, AFailedWriteKeepsTheOldCustomFile)
{
    Write("messagetypes.txt", BASE);
    const std::string old = "TECH = { popup = yes }\n";
    Write("messagetypes_custom.txt", old);
    CMessageHandler handler;
    handler.LoadMessageTypes();
    handler.FindMessageType("TECH")->SetPopup(false);
    {
        const platformtest::CFileSizeLimit fullDisc(16);
        EXPECT_THROW(handler.WriteCustomFile(), CFileException);
    }
    EXPECT_EQ(Read("messagetypes_custom.txt"), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("interface"), std::filesystem::directory_iterator()),
              2);
}

TEST_F(MessageTypesTest, PostingIsDroppedWhileDisabled)
{
    CMessageHandler handler;
    const auto post = [&](const char* type) {
        handler.PostMessage(CMessage(type, CTextVariables(), CCountryTag(), CCountryTag(), 0, std::string()));
    };
    post("TECH");
    handler.Disable();
    post("OMEN");
    handler.Enable();
    post("STABDROP");
    std::vector<std::string> posted;
    for (const CMessage& message : handler.TakePosted())
        posted.push_back(message.GetType());
    EXPECT_EQ(posted, (std::vector<std::string>{"TECH", "STABDROP"}));
}

// Each new popup stands one step further right and down: ten steps, then
// back to the start.
TEST(MessagePopupStepTest, TheStepCountsOneToTenThenStartsAgainAtZero)
{
    CMessageHandler handler;
    std::vector<int32_t> steps;
    for (int i = 0; i < 12; ++i)
        steps.push_back(handler.NextPopupStep());
    EXPECT_EQ(steps, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 1}));
}
