/*
 * Turns one statement of a condition block into a trigger node and hangs it on the node that owns
 * the block. ReadTrigger looks the key up in a fixed keyword table, then has either the keyword
 * makers or the name makers build the node, and AddTrigger checks the value's shape before the
 * node joins the tree. The table tells only whether a kind reads a block, while the makers decide
 * which class is built, so a keyword needs both. InstallTriggerFactory gives the definitions a
 * maker for their root nodes, and a static initialiser calls it before main begins.
 */
#include "game/script/triggerfactory.h"

#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "game/definitions/databasefile.h"
#include "game/script/calendartriggers.h"
#include "game/script/characterattributetriggers.h"
#include "game/script/characterstandingtriggers.h"
#include "game/script/charactertriggers.h"
#include "game/script/commandtriggers.h"
#include "game/script/countryrelationtriggers.h"
#include "game/script/countrystatetriggers.h"
#include "game/script/countrytriggers.h"
#include "game/script/culturetriggers.h"
#include "game/script/economytriggers.h"
#include "game/script/familytriggers.h"
#include "game/script/militarytriggers.h"
#include "game/script/objectivetriggers.h"
#include "game/script/officetriggers.h"
#include "game/script/populationtriggers.h"
#include "game/script/provincetriggers.h"
#include "game/script/scopetriggers.h"
#include "game/script/statetriggers.h"
#include "game/script/statustriggers.h"
#include "game/script/technologytriggers.h"
#include "game/script/trigger.h"
#include "game/script/variabletriggers.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace
{
// The flag must agree with what the built class does with its statement, because AddTrigger goes
// by the flag alone: true leads to ReadBlock, false to HandleValue. The entries that read a block
// are not all at the top; KEYWORD_NUM_OF_RELIGION and KEYWORD_RELATION stand among the value
// kinds. The array size is written by hand, so change it with the list: one entry too many does
// not compile, but one too few leaves a zero-filled entry at the end without any message.
constexpr std::array<STriggerKeyword, 186> TRIGGER_KEYWORDS = {{
    {KEYWORD_AND, true},
    {KEYWORD_NOT, true},
    {KEYWORD_OR, true},
    {KEYWORD_ANY_CHARACTER, true},
    {KEYWORD_ANY_CHILD, true},
    {KEYWORD_ANY_EMPTY_NEIGHBOR_PROVINCE, true},
    {KEYWORD_ANY_FAMILY_MEMBER, true},
    {KEYWORD_ANY_FRIEND, true},
    {KEYWORD_ANY_GARRISONED_PROVINCE, true},
    {KEYWORD_ANY_NEIGHBOR_COUNTRY, true},
    {KEYWORD_ANY_NEIGHBOR_PROVINCE, true},
    {KEYWORD_ANY_PROVINCE, true},
    {KEYWORD_ANY_RIVAL, true},
    {KEYWORD_ANY_SEA_PROVINCE, true},
    {KEYWORD_ANY_SIBLING, true},
    {KEYWORD_ANY_TRADE_ROUTE, true},
    {KEYWORD_RIVAL_COUNTRIES, true},
    {KEYWORD_THREAT_COUNTRIES, true},
    {KEYWORD_CHECK_VARIABLE, true},
    {KEYWORD_FAMILY, false},
    {KEYWORD_FINESSE, false},
    {KEYWORD_MANPOWER_PERCENTAGE, false},
    {KEYWORD_NUM_OF_RELIGION, true},
    {KEYWORD_RELATION, true},
    {KEYWORD_ALWAYS, false},
    {KEYWORD_LAST_CONTROL_CHANGE, false},
    {KEYWORD_MONTH, false},
    {KEYWORD_YEAR, false},
    {KEYWORD_BADBOY, false},
    {KEYWORD_BLOCKADE, false},
    {KEYWORD_LAND_MAINTENANCE, false},
    {KEYWORD_MANPOWER, false},
    {KEYWORD_MAX_MANPOWER, false},
    {KEYWORD_NAVAL_MAINTENANCE, false},
    {KEYWORD_NUM_OF_ALLIES, false},
    {KEYWORD_NUM_OF_CITIES, false},
    {KEYWORD_NUM_OF_ROYAL_MARRIAGES, false},
    {KEYWORD_NUM_OF_VASSALS, false},
    {KEYWORD_STABILITY, false},
    {KEYWORD_TREASURY, false},
    {KEYWORD_TYRANNY, false},
    {KEYWORD_WAR_EXHAUSTION, false},
    {KEYWORD_COLONY, false},
    {KEYWORD_CONTROLS, false},
    {KEYWORD_CULTURE, false},
    {KEYWORD_HAS_CIVIL_WAR, false},
    {KEYWORD_HAS_GOVERNOR, false},
    {KEYWORD_IS_CAPITAL, false},
    {KEYWORD_IS_CAPITAL_REGION, false},
    {KEYWORD_IS_CIVIL_WAR_FACTION, false},
    {KEYWORD_IS_CORE, false},
    {KEYWORD_OWNS, false},
    {KEYWORD_WAR, false},
    {KEYWORD_HAS_JOB, false},
    {KEYWORD_HOLDINGS, false},
    {KEYWORD_IS_ALIVE, false},
    {KEYWORD_IS_BASTARD, false},
    {KEYWORD_IS_CLAN_CHIEF, false},
    {KEYWORD_IS_COURTIER, false},
    {KEYWORD_IS_GOVERNOR, false},
    {KEYWORD_IS_STATE_RELIGION, false},
    {KEYWORD_COMPLETED_OBJECTIVE, false},
    {KEYWORD_HAS_OBJECTIVE, false},
    {KEYWORD_FREE_IDEAS, false},
    {KEYWORD_IDEA, false},
    {KEYWORD_INVENTION, false},
    {KEYWORD_IS_RELIGION_ENABLED, false},
    {KEYWORD_RELIGION_GROUP, false},
    {KEYWORD_TECHNOLOGY_GROUP, false},
    {KEYWORD_TOTAL_IDEAS, false},
    {KEYWORD_CAN_HOLD_TITLE, false},
    {KEYWORD_CAVALRY, false},
    {KEYWORD_EXISTS, false},
    {KEYWORD_HAS_COUNTRY_FLAG, false},
    {KEYWORD_HAS_COUNTRY_MODIFIER, false},
    {KEYWORD_HAS_LAW, false},
    {KEYWORD_HAS_TITLE, false},
    {KEYWORD_UNEMPLOYED, false},
    {KEYWORD_CAN_BUILD, false},
    {KEYWORD_CAN_RECRUIT_MERCENARIES, false},
    {KEYWORD_CIVILIZATION_VALUE, false},
    {KEYWORD_CONTINENT, false},
    {KEYWORD_EMPTY, false},
    {KEYWORD_HAS_BUILDING, false},
    {KEYWORD_HAS_PROVINCE_FLAG, false},
    {KEYWORD_HAS_PROVINCE_MODIFIER, false},
    {KEYWORD_HAS_SIEGE, false},
    {KEYWORD_MERCENARY_FRACTION, false},
    {KEYWORD_OWNED_BY, false},
    {KEYWORD_POPULATION, false},
    {KEYWORD_PORT, false},
    {KEYWORD_PURE_REVOLT_RISK, false},
    {KEYWORD_REGION, false},
    {KEYWORD_REVOLT_RISK, false},
    {KEYWORD_TRADE_GOODS, false},
    {KEYWORD_CASUS_BELLI, false},
    {KEYWORD_IS_RIVAL_COUNTRY, false},
    {KEYWORD_IS_THREAT_COUNTRY, false},
    {KEYWORD_ALLIANCE_WITH, false},
    {KEYWORD_MONTHLY_INCOME, false},
    {KEYWORD_NEIGHBOUR, false},
    {KEYWORD_RELIGION_POWER, false},
    {KEYWORD_TAG, false},
    {KEYWORD_TRADING_WITH, false},
    {KEYWORD_WAR_WITH, false},
    {KEYWORD_BARBARIAN_POWER, false},
    {KEYWORD_CITIZENS, false},
    {KEYWORD_FREEDMEN, false},
    {KEYWORD_INFANTRY_IN_PROVINCE, false},
    {KEYWORD_IS_LAND, false},
    {KEYWORD_SLAVES, false},
    {KEYWORD_UNIT_HAS_LEADER, false},
    {KEYWORD_UNIT_IN_BATTLE, false},
    {KEYWORD_UNIT_IN_SIEGE, false},
    {KEYWORD_UNITS_IN_PROVINCE, false},
    {KEYWORD_AGE, false},
    {KEYWORD_CORRUPTION, false},
    {KEYWORD_FAMILY_PRESTIGE, false},
    {KEYWORD_FERTILITY, false},
    {KEYWORD_HAS_MORE_PRESTIGE_THAN_RULER, false},
    {KEYWORD_HAS_MORE_WEALTH_THAN_RULER, false},
    {KEYWORD_HEALTH, false},
    {KEYWORD_IS_BANISHED, false},
    {KEYWORD_IS_FEMALE, false},
    {KEYWORD_LOYALTY, false},
    {KEYWORD_POPULARITY, false},
    {KEYWORD_PROMINENCE, false},
    {KEYWORD_TRAITS, false},
    {KEYWORD_WEALTH, false},
    {KEYWORD_CAN_GET_FRIENDS, false},
    {KEYWORD_CAN_GET_RIVALS, false},
    {KEYWORD_IS_FRIEND, false},
    {KEYWORD_IS_RIVAL, false},
    {KEYWORD_NUM_OF_CHILDREN, false},
    {KEYWORD_NUM_OF_FRIENDS, false},
    {KEYWORD_NUM_OF_RIVALS, false},
    {KEYWORD_SIBLING, false},
    {KEYWORD_IN_COMMAND, false},
    {KEYWORD_IS_ADMIRAL, false},
    {KEYWORD_IS_GENERAL, false},
    {KEYWORD_IS_PRIMARY_HEIR, false},
    {KEYWORD_IS_RULER, false},
    {KEYWORD_NUM_OF_LOYAL_COHORTS, false},
    {KEYWORD_NUM_OF_LOYAL_MERC_COHORTS, false},
    {KEYWORD_AT_LOCATION, false},
    {KEYWORD_CHARISMA, false},
    {KEYWORD_FROM_RULER_FAMILY, false},
    {KEYWORD_HAS_CHARACTER_FLAG, false},
    {KEYWORD_IS_MARRIED, false},
    {KEYWORD_IS_PRETENDER, false},
    {KEYWORD_IS_PREVIOUS_RULER, false},
    {KEYWORD_MARTIAL, false},
    {KEYWORD_MILITARY, false},
    {KEYWORD_NUM_OF_TRAITS, false},
    {KEYWORD_PRISONER, false},
    {KEYWORD_BIGGEST_PARTY, false},
    {KEYWORD_GOVERNMENT, false},
    {KEYWORD_HAS_OFFICE, false},
    {KEYWORD_HAS_TECH_OFFICE, false},
    {KEYWORD_IS_ENVOY, false},
    {KEYWORD_IS_PARTY_LEADER, false},
    {KEYWORD_PARTY, false},
    {KEYWORD_AI, false},
    {KEYWORD_DIFFICULTY, false},
    {KEYWORD_HAS_OMEN, false},
    {KEYWORD_IS_OMEN_FAILURE, false},
    {KEYWORD_NUM_OF_PORTS, false},
    {KEYWORD_NUM_OF_REVOLTS, false},
    {KEYWORD_OMEN, false},
    {KEYWORD_REVOLT_PERCENTAGE, false},
    {KEYWORD_TRIBUTE, false},
    {KEYWORD_ARMY, false},
    {KEYWORD_ARMY_SIZE_PERCENTAGE, false},
    {KEYWORD_CONTROLLED_BY, false},
    {KEYWORD_HAS_EMPTY_ADJACENT_PROVINCE, false},
    {KEYWORD_HAS_OWNER, false},
    {KEYWORD_HAS_UNASSIGNED_UNIT, false},
    {KEYWORD_NAVY, false},
    {KEYWORD_NAVY_SIZE_PERCENTAGE, false},
    {KEYWORD_PROVINCE_ID, false},
    {KEYWORD_REGIONAL_COHORTS, false},
    {KEYWORD_CHARACTER_CULTURE, false},
    {KEYWORD_CHARACTER_RELIGION, false},
    {KEYWORD_CULTURE_GROUP, false},
    {KEYWORD_PRIMARY_CULTURE, false},
    {KEYWORD_RELIGION, false},
}};

// A null result means the key is no trigger keyword, which sends ReadTrigger on to the name
// makers. The pointer leads into the constant table, so it stays good for the whole run and must
// not be freed.
const STriggerKeyword* FindKeyword(int32_t keyId)
{
    // The search runs from the front and stops at the first match, so if a keyword were listed
    // twice, the flag of the later entry would have no effect.
    const auto found = std::find_if(TRIGGER_KEYWORDS.begin(), TRIGGER_KEYWORDS.end(),
                                    [keyId](const STriggerKeyword& entry) { return entry.keyword == keyId; });
    return found != TRIGGER_KEYWORDS.end() ? &*found : nullptr;
}
} // namespace

// Installed before any data is read, in every program of the world: the
// world library makes each program that links it keep this symbol, and with
// it this file.
extern "C" const bool tarn_conditions_installed = (InstallTriggerFactory(), true);

// The span views the constant table itself and copies nothing, so callers may keep it for as long
// as the program runs.
std::span<const STriggerKeyword> GetTriggerKeywords()
{
    return TRIGGER_KEYWORDS;
}

// The three logical kinds are answered here, and every other key is offered to the families in
// turn. The keyword table is not consulted, so a key can have an entry there and still get null
// here; ReadTrigger then treats it as an unknown type.
std::unique_ptr<CTrigger> CreateKeywordTrigger(int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_AND:
        return std::make_unique<CTriggerAnd>();
    case KEYWORD_OR:
        return std::make_unique<CTriggerOr>();
    case KEYWORD_NOT:
        return std::make_unique<CTriggerNot>();
    default:
        break;
    }
    // Each family knows its own keywords.
    using TKindMaker = std::unique_ptr<CTrigger> (*)(int32_t);
    // The first maker that returns a node ends the search, so a maker has to return null for a key
    // that is not its own, or it would hide the families after it. If two families answered the
    // same key, the earlier one in this list would win. All makers need the same signature, since
    // the list holds plain function pointers.
    for (const TKindMaker make : {&CreateScopeOpeningTrigger, &CreateVariableTrigger, &CreateCalendarTrigger,
                                  &CreateCountryTrigger, &CreateStateTrigger, &CreateCharacterTrigger,
                                  &CreateObjectiveTrigger, &CreateCountryRelationTrigger, &CreateFamilyTrigger,
                                  &CreateCommandTrigger, &CreateCultureTrigger, &CreateMilitaryTrigger,
                                  &CreatePopulationTrigger, &CreateOfficeTrigger, &CreateCharacterAttributeTrigger,
                                  &CreateCharacterStandingTrigger, &CreateTechnologyTrigger, &CreateStatusTrigger,
                                  &CreateCountryStateTrigger, &CreateProvinceTrigger, &CreateEconomyTrigger})
        if (std::unique_ptr<CTrigger> node = make(keyId))
            return node;
    // No family claimed the key. Nothing has been logged or read at this point, so the caller
    // decides what happens to the statement.
    return nullptr;
}

namespace
{
// Adds the node as the owner's last child and lets it read its block or
// take its value; a block given to a kind that takes a value, or a value
// given to a kind that reads a block, is logged and passed over whole.
void AddTrigger(CTrigger& owner, CScriptReader& reader, std::unique_ptr<CTrigger> node, bool readsBlock)
{
    // The reader already holds both the key and the first token of the value, so an opening brace
    // here is enough to tell a block from a plain value.
    const bool block = reader.GetValue().Is(TOKEN_OPEN_BRACE);
    // An AND key followed by a plain value gives block false and readsBlock true, and the log says
    // that it needs a block. A KEYWORD_YEAR key followed by a brace gives true and false, and the
    // log says that it takes a value.
    if (block != readsBlock) {
        TARN_LOG(LOG_ERROR) << "Trigger-type " << reader.GetKey().GetTextView()
                            << (readsBlock ? " needs a block" : " takes a value, not a block") << " in "
                            << reader.GetFileName() << " : " << reader.GetLine() << "\n";
        // The node was not handed to the owner yet, so it is destroyed on return and the owner's
        // children stay as they were. The statement still has to be passed over, or the keys
        // inside a wrong block would be read as conditions of the owner.
        reader.SkipBlock();
        return;
    }
    // The move leaves the local pointer empty, so from here on the node can be reached only
    // through the reference that AddChild returns. Reading comes after joining, so the node
    // already has its place in the tree while its own block is read.
    CTrigger& added = owner.AddChild(std::move(node));
    if (block)
        added.ReadBlock(reader);
    else
        added.HandleValue(reader.GetValue());
}

// The message is written before the skip, while the reader still stands on the statement that is
// being reported.
void SkipUnknownTrigger(CScriptReader& reader)
{
    LogUnknownTriggerType(reader);
    reader.SkipBlock();
}
} // namespace

// Keywords are tried before all names, so a technology, building or region that shares its name
// with a keyword cannot be reached from a condition block. Each path below either adds one node to
// the owner or logs the statement and skips it.
void ReadTrigger(CTrigger& owner, CScriptReader& reader, int32_t keyId)
{
    if (const STriggerKeyword* keyword = FindKeyword(keyId)) {
        // A table entry whose kind no family builds ends up in the else branch and is logged like
        // a key that names nothing.
        if (std::unique_ptr<CTrigger> node = CreateKeywordTrigger(keyId))
            AddTrigger(owner, reader, std::move(node), keyword->readsBlock);
        else
            SkipUnknownTrigger(reader);
        // A keyword stops here even when no node was made, so the name makers are not asked about
        // it.
        return;
    }
    // Any other key, in this order: a technology's name (or its below-norm
    // test), a title's tag, a building's name, trade goods, a region's name or
    // a scope target.
    if (std::unique_ptr<CTrigger> node = CreateTechnologyKeyTrigger(reader)) {
        // False demands a plain value. Once a maker has recognised the name the later ones are not
        // asked, so a technology's name followed by a block is logged and skipped, and is not
        // tried again as a region or scope target.
        AddTrigger(owner, reader, std::move(node), false);
        return;
    }
    // A title's tag, held for the days of the value.
    if (std::unique_ptr<CTrigger> node = CreateTitleNameTrigger(reader.GetKey())) {
        AddTrigger(owner, reader, std::move(node), false);
        return;
    }
    // One maker covers two kinds of names here, and both take a plain value, so the same flag
    // serves for either.
    if (std::unique_ptr<CTrigger> node = CreateBuildingOrTradeGoodsTrigger(reader.GetKey())) {
        AddTrigger(owner, reader, std::move(node), false);
        return;
    }
    // This is the only name maker whose nodes read a block. An owner key with a block, for
    // example, is not in the keyword table, and if the makers above return null for it, it becomes
    // a scope node here and its block is read by that node.
    if (std::unique_ptr<CTrigger> node = CreateRegionOrScopeTrigger(reader.GetKey()))
        AddTrigger(owner, reader, std::move(node), true);
    else
        SkipUnknownTrigger(reader);
}

void InstallTriggerFactory()
{
    // The maker returns a new node on each call, so no two condition blocks share a root. The
    // return type is spelled out because the lambda would otherwise return a pointer to
    // CTriggerAnd and not one to the interface. Nothing is captured, so the maker depends on no
    // object that could end before it.
    SetConditionMaker([]() -> std::unique_ptr<ICondition> { return std::make_unique<CTriggerAnd>(); });
}
