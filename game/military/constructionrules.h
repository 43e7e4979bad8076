// What a finished construction does to countries, characters and units: a
// regiment or ship joins a new army or navy of the building country, a
// building is set in its province and honours the ruler who built it in his
// capital's region, a colony becomes an owned and cored province of the
// country that sent its settlers (who leave their old homes when the item is
// placed). The game state makes the rules when a game starts; while the
// object exists it is the game's construction rules (GetConstructionRules),
// which the completed items of the provinces follow.
//
// Thread use: the main thread only.
#pragma once

class CBuildingConstruction;
class CColonyConstruction;
class CMilitaryConstruction;

class CConstructionRules final
{
public:
    CConstructionRules();
    ~CConstructionRules();

    CConstructionRules(const CConstructionRules&) = delete;
    CConstructionRules& operator=(const CConstructionRules&) = delete;

    // The colony takes the country's culture and religion; 4.000 settlers
    // leave the best-civilised owned neighbour, or 2.000 when the capital
    // has more than 10.000 people and gives 2.000 as well.
    void AttachColony(CColonyConstruction& item);
    // The unit type is no longer to be had in the province (from a land
    // neighbour of another owner for mercenaries), or the province is
    // besieged: the machine that answers for the computers posts the item's
    // "cancel_unit", so that it is posted once in a game.
    void CheckRecruitment(CMilitaryConstruction& item);
    // Nothing for a country that has ceased to exist.
    void CompleteMilitary(CMilitaryConstruction& item);
    void CompleteBuilding(CBuildingConstruction& item);
    void CompleteColony(CColonyConstruction& item);
};

// The construction rules while they exist; null while no game runs.
CConstructionRules* GetConstructionRules();
