// What the computer players' tests share: the countries by their letters,
// a poster that keeps what the computer players post, and the sample world
// at its start with that poster installed.
#pragma once

#include "engine/session/command.h"
#include "game/ai/aiagent.h"
#include "game/ai/aiking.h"
#include "game/ai/countryai.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/state/headlessgame.h"
#include "game/state/tests/worldsupport.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace aitest
{
using statetest::Country;
using statetest::Tag;

// Keeps what the computer player posts, in order.
class CKeptPoster : public IDiplomacyPoster
{
public:
    bool ChoosesForComputers() const override { return true; }
    void PostCommand(std::unique_ptr<CCommand> command) override { posted.push_back(std::move(command)); }

    // The commands of the type kept so far.
    template <typename T>
    int32_t Count() const
    {
        int32_t count = 0;
        for (const auto& command : posted)
            count += dynamic_cast<const T*>(command.get()) != nullptr ? 1 : 0;
        return count;
    }

    std::vector<std::unique_ptr<CCommand>> posted;
};

// The sample world at its start date (seed 7), its computer players'
// commands kept in m_poster. The computer player or King a test makes goes
// before the world.
class ComputerPlayerTest : public statetest::WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        LoadWorld();
        StartHeadlessGame(GetDefines().GetStartDate(), 7);
        SetDiplomacyPoster(&m_poster);
    }
    void TearDown() override
    {
        m_ai.reset();
        m_king.reset();
        SetDiplomacyPoster(nullptr);
        CAIAgentClearSubscriptions();
        WorldTest::TearDown();
    }

    // The country's computer player, made anew; its King is started.
    CAIKing& StartComputerPlayer(const char* letters)
    {
        m_ai = std::make_unique<CCountryAI>(Tag(letters));
        return *m_ai->GetKing();
    }
    // A King alone, started, with what its start posted forgotten.
    CAIKing& StartKing(const char* letters)
    {
        m_king = std::make_unique<CAIKing>(Tag(letters));
        m_king->AssignNewId();
        m_king->Start();
        m_poster.posted.clear();
        return *m_king;
    }

    CKeptPoster m_poster;
    std::unique_ptr<CCountryAI> m_ai;
    std::unique_ptr<CAIKing> m_king;
};
} // namespace aitest
