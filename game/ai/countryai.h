// The computer player of one country. The game state makes one for every
// country the computer runs, on the machine that holds the session's
// authority, and owns it. The country AI owns the country's King (the root
// of its agent tree, aiking.h) and starts it at once. The day processing
// queues it on the game state's AI job queue, whose frames run its day's
// work (DailyUpdate) a job at a time within the queue's time budget; the
// month runs its monthly update.
//
// The day's work ticks the agent tree and answers the diplomatic actions
// the country received (CComputerRecipient). The month boosts stability,
// chooses newer unit types, disbands what the country no longer needs and
// keeps the court: titles for those whose loyalty needs buying, freedom for
// loyal prisoners, prison for a popular leader of the people.
// Every decision reaches the game as a command posted through the same path
// a player's takes (the diplomacy's poster, the game's session), and is
// judged again when it runs.
//
// Thread use: the main thread only.
#pragma once

#include "game/country/country.h"
#include "game/country/countrytag.h"
#include "game/definitions/modifier.h"

#include <memory>
#include <vector>

class CAIKing;

// Its modifier values are the computer player's weights, one per modifier
// kind.
class CCountryAI : public CModifier, public IAIController
{
public:
    // Makes and starts the King, the country's units lending their
    // subunits to the agents while it starts.
    explicit CCountryAI(const CCountryTag& tag);
    // Stops the King, then deletes its tree.
    ~CCountryAI() override;

    CCountryAI(const CCountryAI&) = delete;
    CCountryAI& operator=(const CCountryAI&) = delete;

    const CCountryTag& GetTag() const { return m_tag; }
    CAIKing* GetKing() const { return m_king.get(); }

    // Every weight 1.000, and the weights count as unchanged (empty); at
    // construction and every month.
    void ResetWeights();

    // One day's computer-player work for the country; a queued job.
    virtual void DailyUpdate();
    // The monthly update: its steps in order, for a country that exists.
    virtual void Update();

    // Answers the country's inbox and empties it.
    void AnswerProposals();
    // A colonist to the unowned land province it may settle of the highest
    // worth: its civilization value plus 1, doubled for each neighbour the
    // country owns; the first of equals by province id.
    void SendColonist();
    // At war, with war targets, in a civil war, or with a province held or
    // besieged by nobody or by rebels, pirates or barbarians, or with enemy
    // regiments in it.
    bool IsInDanger() const;
    // Full land maintenance in danger, a quarter of it in safety; the navy
    // is then kept at full maintenance.
    void AdjustMaintenance();
    // At most one a day: a decision the country may take, by a draw against
    // its weight for the computer; else a law to revoke or to take.
    void TakeDecisions();
    // The treasury changed by the amount (whole units): the King's money
    // follows, a gain added, a loss (or nothing) removed.
    void OnMoneyChange(float amount) override;

    // The monthly steps.
    // Below stability 3, at peace, with twice a step's cost in the treasury
    // and the waiting months since the last boost over: a boost.
    void BoostStability();
    // Once the triumphs' wait is over: a triumph for the disloyal character
    // most regiments follow, when the treasury can pay for it.
    void HoldTriumph();
    // At stability 0 or more: the government of the same kind, allowed by
    // the technology and the present one's conversions, whose values add up
    // to strictly more than the present one's.
    void ChooseGovernment();
    // With a free idea slot: the idea of the best worth (its worth for the
    // country, a bonus for the religious, and a draw of up to a quarter) of
    // those it may take; each worth is logged with its running average over
    // every call of the program.
    void ChooseIdea();
    // For each type the country knows and its technology enables that is
    // newer than the one it raises of the category: a change of type.
    void ChoosePreferredUnits();
    // In peace and without war targets: the first ship older than the
    // country's type of its category, of a navy out of battle and empty.
    void DisbandObsoleteShip();
    // In peace and without war targets: every mercenary regiment of the
    // armies out of battle.
    void DisbandMercenaries();
    // In peace and without war targets, with two regiments or more, and when
    // full maintenance would take nine tenths of the income or more: the
    // weakest regiment out of battle.
    void DisbandWeakestRegiment();
    // The court: a title for a courtier, a man with a post or an idle man of
    // a republic below loyalty 60 (idle men whatever their loyalty); freedom
    // for the country's prisoners above loyalty 50; prison for the people's
    // party leader of charisma 6 or more, not among the first three heirs,
    // in a republic whose tyranny is below 8.
    void ManageCourt();

private:
    // Runs the work with the country's units' subunits in their AI working
    // lists, emptied again afterwards.
    template <typename TWork>
    void WithWorkingLists(TWork work);

    CCountryTag m_tag;
    std::unique_ptr<CAIKing> m_king;
    // SendColonist's working list, kept so that its room is reused day
    // after day; emptied at each use.
    std::vector<int32_t> m_colonyCandidates;
};
