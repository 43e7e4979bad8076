// The computer player of one country. The game state makes one for every
// country the computer runs and owns it; the day processing queues it on
// the game state's AI job queue, whose frames run its day's work
// (DailyUpdate) a job at a time within the queue's time budget, and the
// month runs its monthly update.
//
// So far the day's work answers the diplomatic actions the country received
// (CComputerRecipient); the rest of the work (the strategy, the armies' and
// the diplomats' decisions, each issued as a command) comes with the
// computer players, and the monthly update does nothing yet.
//
// Thread use: the main thread only.
#pragma once

#include "game/country/countrytag.h"

class CCountryAI
{
public:
    explicit CCountryAI(const CCountryTag& tag) : m_tag(tag) {}
    virtual ~CCountryAI() = default;

    CCountryAI(const CCountryAI&) = delete;
    CCountryAI& operator=(const CCountryAI&) = delete;

    const CCountryTag& GetTag() const { return m_tag; }

    // One day's computer-player work for the country; a queued job.
    virtual void DailyUpdate();
    // The monthly update.
    virtual void Update() {}

private:
    CCountryTag m_tag;
};
