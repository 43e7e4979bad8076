// One user's row in a lobby user list: name, type (0 player, 1 staff,
// 2 administrator), logged in, banned, and the seven ladder figures, which
// are written only when the user has a ladder entry (score not -1).
#pragma once

#include "engine/script/persistent.h"

#include <cstdint>
#include <string>

class CMetaserverUserInfo : public CPersistent
{
public:
    // No ladder entry: the seven figures -1.
    CMetaserverUserInfo() = default;
    // The seven figures 0.
    CMetaserverUserInfo(int32_t id, std::string name, int32_t type, bool loggedIn, int32_t status);
    CMetaserverUserInfo(const CMetaserverUserInfo&) = default;
    CMetaserverUserInfo& operator=(const CMetaserverUserInfo&) = default;
    ~CMetaserverUserInfo() override = default;

    // "name", "type", "loggedin", "status", then "started", "finish",
    // "win", "loss", "draw", "score", "rank" when the score is not -1.
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

    // In the order started, finished, lost, won, drawn, score, rank.
    void SetLadder(int32_t started, int32_t finished, int32_t lost, int32_t won, int32_t drawn, int32_t score,
                   int32_t rank);

    int32_t GetId() const { return m_id; }
    const std::string& GetName() const { return m_name; }
    int32_t GetType() const { return m_type; }
    bool IsLoggedIn() const { return m_loggedIn; }
    int32_t GetStatus() const { return m_status; }
    int32_t GetStarted() const { return m_started; }
    int32_t GetFinished() const { return m_finished; }
    int32_t GetWon() const { return m_won; }
    int32_t GetLost() const { return m_lost; }
    int32_t GetDrawn() const { return m_drawn; }
    int32_t GetScore() const { return m_score; }
    int32_t GetRank() const { return m_rank; }

private:
    std::string m_name;
    int32_t m_type = 0;
    bool m_loggedIn = false;
    int32_t m_status = 0;
    int32_t m_id = 0;
    int32_t m_started = -1;
    int32_t m_finished = -1;
    int32_t m_won = -1;
    int32_t m_lost = -1;
    int32_t m_drawn = -1;
    int32_t m_score = -1;
    int32_t m_rank = -1;
};
