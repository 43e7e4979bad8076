// Wars that no longer move end in a white peace.
#include "game/state/gamestate.h"

#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/localise.h"
#include "game/map/province.h"
#include "game/military/war.h"
#include "game/state/messagehandler.h"

#include <memory>

namespace
{
// A war this old ends in a white peace when neither side holds land of the
// other: three years of 365 days.
constexpr int64_t kWhitePeaceAgeHours = 26280;

// The side on which the human player's country was found while a war was emptied. It stays NONE
// when the player took no part, and it decides which message is posted.
enum class EPlayerSide
{
    NONE,
    ATTACKER,
    DEFENDER,
};
} // namespace

// Joins the names for a message, with the localised AND before the last one. For three tags the
// test i + 2 == 3 holds at i = 1, so AND lands between the second and the third name.
std::string FormatCountryNames(const std::vector<CCountryTag>& tags)
{
    // No tags give an empty string and a single tag its bare name, so the loop below has at least
    // two names to join.
    if (tags.size() < 2)
        return tags.empty() ? std::string() : tags.front().GetName();
    std::string text;
    for (size_t i = 0; i < tags.size(); ++i) {
        text += tags[i].GetName();
        if (i + 2 == tags.size())
            text += " " + Localise("AND") + " ";
        else if (i + 1 < tags.size())
            text += " ,";
    }
    return text;
}

// Tells whether any province owned by one of the owners is controlled by one of the occupiers. It
// looks in one direction only, so CheckWhitePeace calls it twice with the lists swapped. An empty
// list on either side gives false.
bool CGameState::IsOccupiedBy(const std::vector<CCountryTag>& owners, const std::vector<CCountryTag>& occupiers)
{
    for (const CCountryTag& owner : owners) {
        const CCountry* country = owner.GetCountry();
        if (country == nullptr)
            continue;
        for (const int32_t id : country->GetOwnedProvinces()) {
            const CProvince* province = FindProvince(id);
            if (province == nullptr)
                continue;
            const int32_t controller = province->GetController().GetIndex();
            if (controller == owner.GetIndex())
                continue;
            // A province held by someone outside the occupiers' list does not count as occupied
            // here.
            for (const CCountryTag& occupier : occupiers)
                if (occupier.GetIndex() == controller)
                    return true;
        }
    }
    return false;
}

// Ends the active wars in which neither side holds land of the other, once they are old enough or
// have a side with nobody left. Each such war is emptied first, then the countries are told, then
// the message is posted, and last the war moves to the previous wars.
void CGameState::CheckWhitePeace()
{
    const int64_t today = m_date.GetHours();
    // A copy of the list: the wars that end leave it.
    std::vector<CWar*> wars;
    for (const auto& war : GetActiveWars().GetWars())
        wars.push_back(war.get());
    for (CWar* war : wars) {
        // The sum is made in 64 bits. A war begun at hour 1000 is young up to hour 27279; at hour
        // 27280 the sum equals today and the war may end.
        const bool young = int64_t{war->GetStartDate().GetHours()} + kWhitePeaceAgeHours > today;
        // Age protects only a war with members on both sides. One with an empty side goes on to
        // the end at any age, since both occupation checks below are then false.
        if (young && !war->GetAttackers().empty() && !war->GetDefenders().empty())
            continue;
        if (IsOccupiedBy(war->GetAttackers(), war->GetDefenders()) ||
            IsOccupiedBy(war->GetDefenders(), war->GetAttackers()))
            continue;

        std::vector<CCountryTag> removed;
        std::vector<CCountryTag> attackers;
        std::vector<CCountryTag> defenders;
        EPlayerSide side = EPlayerSide::NONE;
        // The tag is copied before the removal, and the loop relies on RemoveAttacker shortening
        // the list each round. The names are kept in attackers because the message is written
        // after the war is empty.
        while (!war->GetAttackers().empty()) {
            const CCountryTag tag = war->GetAttackers().front();
            removed.push_back(tag);
            attackers.push_back(tag);
            war->RemoveAttacker(tag, true);
            if (tag.GetIndex() == m_playerTagIndex)
                side = EPlayerSide::ATTACKER;
        }
        while (!war->GetDefenders().empty()) {
            const CCountryTag tag = war->GetDefenders().front();
            removed.push_back(tag);
            defenders.push_back(tag);
            war->RemoveDefender(tag, true);
            if (tag.GetIndex() == m_playerTagIndex)
                side = EPlayerSide::DEFENDER;
        }
        // The countries are told only after both sides are empty, so none of them reacts while the
        // war still lists some of its members.
        for (const CCountryTag& tag : removed)
            if (CCountry* country = tag.GetCountry())
                country->OnWarsChanged();

        // A war that had already lost a side ends without a message. The check also guards the
        // front() calls below, which need a non-empty list.
        if (!attackers.empty() && !defenders.empty()) {
            const CCountryDatabase& countries = GetCountryDatabase();
            // A player index outside the database gives a null player; the message then starts
            // from empty variables and a default tag.
            CCountry* player = m_playerTagIndex >= 0 && m_playerTagIndex < countries.GetCount()
                                   ? countries.GetCountry(m_playerTagIndex)
                                   : nullptr;
            CTextVariables variables = player != nullptr ? player->GetTextVariables() : CTextVariables();
            const CCountryTag playerTag = player != nullptr ? player->GetTag() : CCountryTag();
            variables.Add("MESSENGER", Localise("MESSAGE_HEAD_MARS"));
            CMessageHandler& messages = CMessageHandler::GetInstance();
            if (side == EPlayerSide::NONE) {
                variables.Add("COUNTRYSIDE", FormatCountryNames(attackers));
                variables.Add("OTHER", FormatCountryNames(defenders));
                variables.Add("COUNTRY", attackers.front().GetName());
                messages.PostMessage(CMessage("WHITEPEACEOTHER", std::move(variables), attackers.front(),
                                              defenders.front(), 0, std::string()));
            } else {
                // The player's message names only the opposing side, whereas the message for a war
                // of others names both.
                const std::vector<CCountryTag>& enemies = side == EPlayerSide::ATTACKER ? defenders : attackers;
                variables.Add("COUNTRYSIDE", FormatCountryNames(enemies));
                messages.PostMessage(
                    CMessage("WHITEPEACEWE", std::move(variables), enemies.front(), playerTag, 0, std::string()));
            }
        }

        // Moved, not destroyed: it is a previous war now.
        war->SetEndDate(m_date);
        // Take hands over the ownership, so the war object lives on among the previous wars.
        if (std::unique_ptr<CWar> ended = GetActiveWars().Take(*war))
            GetPreviousWars().Add(std::move(ended));
    }
}
