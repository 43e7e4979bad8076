// What a portrait reads of a character: his id, his face code and, while a
// game runs and his country is a republic, his party.

#include "game/character/tests/courtsupport.h"
#include "game/interface/portrait.h"

#include <gtest/gtest.h>

namespace {

class PortraitSubjectTest : public courttest::CourtTest
{
};

TEST_F(PortraitSubjectTest, ARepublicsPartyShowsOnlyDuringAGame)
{
    CCharacter& senator = Member(901, "ALD", false, 40);
    senator.SetParty(2);
    const SPortraitSubject subject = DescribePortraitSubject(&senator);
    EXPECT_TRUE(subject.valid);
    EXPECT_FALSE(subject.child);
    EXPECT_EQ(subject.id, senator.GetId());
    EXPECT_EQ(subject.faceCode, senator.GetDna());
    EXPECT_EQ(subject.partyFrame, 3);
    // In the front end no party shows.
    m_game.inGame = false;
    EXPECT_EQ(DescribePortraitSubject(&senator).partyFrame, 0);
    m_game.inGame = true;
    // Nor in a kingdom.
    CCharacter& lord = Member(902, "NOR", false, 40);
    lord.SetParty(2);
    EXPECT_EQ(DescribePortraitSubject(&lord).partyFrame, 0);
    // A boy is a child.
    EXPECT_TRUE(DescribePortraitSubject(&Member(903, "ALD", false, 5)).child);
    EXPECT_FALSE(DescribePortraitSubject(nullptr).valid);
}

} // namespace
