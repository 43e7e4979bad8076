/*
 * Keeps the run-time table of modifier kinds and a second list that leads from a keyword id to a
 * kind's position. Both the built-in rows and kinds added later go through Append, which updates
 * the two lists together and then republishes the raw view that the header's inline lookup reads.
 * BuildModifierKinds has to run before the first AddModifierKind, since it leaves a table that
 * holds anything alone. ClearModifierKinds drops the table and empties the view, so keyword
 * lookups then find nothing.
 */
#include "game/definitions/modifierkind.h"

#include "engine/script/globals.h"
#include "engine/script/keywordids.h"
#include "game/definitions/localise.h"

#include <array>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace
{
// One compiled-in row. It has no index field: the row's position becomes the kind's index when the
// table is built. Inserting or moving a row therefore shifts the index of the rows after it, and
// code that names kinds by number, such as the enumeration in modifierworth.cpp with LAND_MORALE =
// 12, would then read other kinds.
struct SBuiltInKind
{
    // Not unique: rows 10 and 11 both show "POPULATION_GROWTH", one for the local and one for the
    // global keyword. Look a kind up by keyword id or index, not by this text.
    const char* textKey;
    // Need not resemble the text key: row 16 shows "LOCAL_MANPOWER" but is written in scripts with
    // the keyword of KEYWORD_LOCAL_MANPOWER_MODIFIER, while KEYWORD_LOCAL_MANPOWER belongs to row
    // 14.
    int32_t keywordId;
    // The rows are filled by position and three bools follow each other, so swapping two of them
    // in a row still compiles and only changes how the kind is shown.
    bool percent;
    // False for kinds where a rise hurts, such as BUILD_COST in row 0; true for gains such as
    // TAX_INCOME in row 5.
    bool positiveIsGood;
    // Set only for rows 54 to 57 and 126 to 130, the kinds whose text key begins with "MONTHLY_".
    bool monthly;
};

// The built-in kinds in index order.
constexpr std::array<SBuiltInKind, BUILT_IN_MODIFIER_KIND_COUNT> kBuiltInKinds = {{
    {"BUILD_COST", KEYWORD_BUILD_COST, true, false, false}, // 0
    {"BUILD_TIME", KEYWORD_BUILD_TIME, true, false, false}, // 1
    {"MINIMUM_REVOLT_RISK", KEYWORD_MINIMUM_REVOLT_RISK, false, false, false}, // 2
    {"LOCAL_REVOLT_RISK", KEYWORD_LOCAL_REVOLT_RISK, false, false, false}, // 3
    {"GLOBAL_REVOLT_RISK", KEYWORD_GLOBAL_REVOLT_RISK, false, false, false}, // 4
    {"TAX_INCOME", KEYWORD_TAX_INCOME, false, true, false}, // 5
    {"LOCAL_TAX_MODIFIER", KEYWORD_LOCAL_TAX_MODIFIER, true, true, false}, // 6
    {"GLOBAL_TAX_MODIFIER", KEYWORD_GLOBAL_TAX_MODIFIER, true, true, false}, // 7
    {"STABILITY_COST", KEYWORD_STABILITY_COST, false, false, false}, // 8
    {"STABILITY_COST_MODIFIER", KEYWORD_STABILITY_COST_MODIFIER, true, false, false}, // 9
    {"POPULATION_GROWTH", KEYWORD_LOCAL_POPULATION_GROWTH, true, true, false}, // 10
    {"POPULATION_GROWTH", KEYWORD_GLOBAL_POPULATION_GROWTH, true, true, false}, // 11
    {"LAND_MORALE", KEYWORD_LAND_MORALE, false, true, false}, // 12
    {"NAVAL_MORALE", KEYWORD_NAVAL_MORALE, false, true, false}, // 13
    {"MANPOWER", KEYWORD_LOCAL_MANPOWER, false, true, false}, // 14
    {"MANPOWER", KEYWORD_GLOBAL_MANPOWER, false, true, false}, // 15
    {"LOCAL_MANPOWER", KEYWORD_LOCAL_MANPOWER_MODIFIER, true, true, false}, // 16
    {"GLOBAL_MANPOWER", KEYWORD_GLOBAL_MANPOWER_MODIFIER, true, true, false}, // 17
    {"LAND_FORCELIMIT", KEYWORD_LAND_FORCELIMIT, false, true, false}, // 18
    {"NAVAL_FORCELIMIT", KEYWORD_NAVAL_FORCELIMIT, false, true, false}, // 19
    {"LAND_FORCELIMIT_MODIFIER", KEYWORD_LAND_FORCELIMIT_MODIFIER, true, true, false}, // 20
    {"NAVAL_FORCELIMIT_MODIFIER", KEYWORD_NAVAL_FORCELIMIT_MODIFIER, true, true, false}, // 21
    {"ATTRITION", KEYWORD_ATTRITION, false, false, false}, // 22
    {"MAX_ATTRITION", KEYWORD_MAX_ATTRITION, false, false, false}, // 23
    {"SUPPLY_LIMIT", KEYWORD_SUPPLY_LIMIT, false, true, false}, // 24
    {"WAR_EXHAUSTION", KEYWORD_WAR_EXHAUSTION, false, false, false}, // 25
    {"MAX_WAR_EXHAUSTION", KEYWORD_MAX_WAR_EXHAUSTION, false, false, false}, // 26
    {"OVERSEAS_INCOME", KEYWORD_OVERSEAS_INCOME, true, true, false}, // 27
    {"FORT_LEVEL", KEYWORD_FORT_LEVEL, false, true, false}, // 28
    {"BLOCKADE_EFFICIENCY", KEYWORD_BLOCKADE_EFFICIENCY, true, true, false}, // 29
    {"BADBOY", KEYWORD_BADBOY, false, false, false}, // 30
    {"BADBOY_LIMIT", KEYWORD_BADBOY_LIMIT, false, true, false}, // 31
    {"SHIP_RECRUIT_SPEED", KEYWORD_LOCAL_SHIP_RECRUIT_SPEED, true, false, false}, // 32
    {"REGIMENT_RECRUIT_SPEED", KEYWORD_LOCAL_REGIMENT_RECRUIT_SPEED, true, false, false}, // 33
    {"SHIP_RECRUIT_SPEED", KEYWORD_GLOBAL_SHIP_RECRUIT_SPEED, true, false, false}, // 34
    {"REGIMENT_RECRUIT_SPEED", KEYWORD_GLOBAL_REGIMENT_RECRUIT_SPEED, true, false, false}, // 35
    {"GARRISON_GROWTH", KEYWORD_GARRISON_GROWTH, true, true, false}, // 36
    {"MODIFIER_TECHNOLOGY_COST", KEYWORD_TECHNOLOGY_COST, true, false, false}, // 37
    {"MODIFIER_MOVEMENT_COST", KEYWORD_MOVEMENT_COST, true, false, false}, // 38
    {"MODIFIER_LOCAL_TRADE_ROUTES", KEYWORD_LOCAL_TRADE_ROUTES, false, true, false}, // 39
    {"MODIFIER_GLOBAL_TRADE_ROUTES", KEYWORD_GLOBAL_TRADE_ROUTES, false, true, false}, // 40
    {"MODIFIER_RELIGIOUS_PRESTIGE", KEYWORD_LOCAL_RELIGIOUS_PRESTIGE, false, true, false}, // 41
    {"MODIFIER_RELIGIOUS_PRESTIGE", KEYWORD_GLOBAL_RELIGIOUS_PRESTIGE, false, true, false}, // 42
    {"MODIFIER_RESEARCH_POINTS_MODIFIER", KEYWORD_RESEARCH_POINTS_MODIFIER, true, true, false}, // 43
    {"MODIFIER_RESEARCH_POINTS_MODIFIER", KEYWORD_LOCAL_RESEARCH_POINTS_MODIFIER, true, true, false}, // 44
    {"MODIFIER_TRADE_TRANSIT_CAPACITY", KEYWORD_TRADE_TRANSIT_CAPACITY, false, true, false}, // 45
    {"MODIFIER_OMEN_POWER", KEYWORD_OMEN_POWER, true, true, false}, // 46
    {"MODIFIER_OMEN_CHANCE", KEYWORD_OMEN_CHANCE, true, true, false}, // 47
    {"DISCIPLINE", KEYWORD_DISCIPLINE, true, true, false}, // 48
    {"DEFENSIVE", KEYWORD_LOCAL_DEFENSIVE, true, true, false}, // 49
    {"DEFENSIVE", KEYWORD_GLOBAL_DEFENSIVE, true, true, false}, // 50
    {"TRADE_INCOME_MODIFIER", KEYWORD_TRADE_INCOME_MODIFIER, true, true, false}, // 51
    {"TRIBUTE_INCOME_MODIFIER", KEYWORD_TRIBUTE_INCOME_MODIFIER, true, true, false}, // 52
    {"RULER_POPULARITY_GAIN", KEYWORD_RULER_POPULARITY_GAIN, false, true, false}, // 53
    {"MONTHLY_CHARACTER_LOYALTY", KEYWORD_MONTHLY_CHARACTER_LOYALTY, false, true, true}, // 54
    {"MONTHLY_CHARACTER_WEALTH", KEYWORD_MONTHLY_CHARACTER_WEALTH, false, true, true}, // 55
    {"MONTHLY_CHARACTER_POPULARITY", KEYWORD_MONTHLY_CHARACTER_POPULARITY, false, true, true}, // 56
    {"MONTHLY_CHARACTER_PROMINENCE", KEYWORD_MONTHLY_CHARACTER_PROMINENCE, false, true, true}, // 57
    {"FREEDMEN_TO_CITIZEN", KEYWORD_FREEDMEN_TO_CITIZEN, true, true, false}, // 58
    {"SLAVES_TO_FREEDMEN", KEYWORD_SLAVES_TO_FREEDMEN, true, true, false}, // 59
    {"REGIMENT_REINFORCEMENT_SPEED", KEYWORD_REGIMENT_REINFORCEMENT_SPEED, true, true, false}, // 60
    {"LAND_ORGANISATION", KEYWORD_LAND_ORGANISATION, true, true, false}, // 61
    {"NAVAL_ORGANISATION", KEYWORD_NAVAL_ORGANISATION, true, true, false}, // 62
    {"SIEGE_SPEED", KEYWORD_SIEGE_SPEED, true, true, false}, // 63
    {"DIPLOMATIC_MISSIONS", KEYWORD_DIPLOMATIC_MISSIONS, true, true, false}, // 64
    {"INTRIGUE_MISSIONS", KEYWORD_INTRIGUE_MISSIONS, true, true, false}, // 65
    {"MAX_RIVALS", KEYWORD_MAX_RIVALS, false, true, false}, // 66
    {"MAX_FRIENDS", KEYWORD_MAX_FRIENDS, false, true, false}, // 67
    {"CORRUPTION", KEYWORD_CORRUPTION, true, false, false}, // 68
    {"MAINTENANCE_COST", KEYWORD_MAINTENANCE_COST, true, false, false}, // 69
    {"OMEN_FAILURE_PENALTY", KEYWORD_OMEN_FAILURE_PENALTY, true, false, false}, // 70
    {"CIVILIZATION_SPREAD", KEYWORD_CIVILIZATION_SPREAD, true, true, false}, // 71
    {"START_EXPERIENCE", KEYWORD_GLOBAL_START_EXPERIENCE, true, true, false}, // 72
    {"START_EXPERIENCE", KEYWORD_LOCAL_START_EXPERIENCE, true, true, false}, // 73
    {"EXPERIENCE_DECAY", KEYWORD_EXPERIENCE_DECAY, true, false, false}, // 74
    {"MILITIA_COST", KEYWORD_MILITIA_COST, true, false, false}, // 75
    {"HEAVY_INFANTRY_COST", KEYWORD_HEAVY_INFANTRY_COST, true, false, false}, // 76
    {"CAVALRY_COST", KEYWORD_CAVALRY_COST, true, false, false}, // 77
    {"HORSE_ARCHERS_COST", KEYWORD_HORSE_ARCHERS_COST, true, false, false}, // 78
    {"ARCHERS_COST", KEYWORD_ARCHERS_COST, true, false, false}, // 79
    {"WARELEPHANT_COST", KEYWORD_WARELEPHANT_COST, true, false, false}, // 80
    {"TRIREME_COST", KEYWORD_TRIREME_COST, true, false, false}, // 81
    {"MILITIA_MORALE", KEYWORD_MILITIA_MORALE, true, true, false}, // 82
    {"MILITIA_DISCIPLINE", KEYWORD_MILITIA_DISCIPLINE, true, true, false}, // 83
    {"MILITIA_OFFENSIVE_FIRE", KEYWORD_MILITIA_OFFENSIVE, true, true, false}, // 84
    {"MILITIA_DEFENSIVE_FIRE", KEYWORD_MILITIA_DEFENSIVE, true, true, false}, // 85
    {"HEAVY_INFANTRY_MORALE", KEYWORD_HEAVY_INFANTRY_MORALE, true, true, false}, // 86
    {"HEAVY_INFANTRY_DISCIPLINE", KEYWORD_HEAVY_INFANTRY_DISCIPLINE, true, true, false}, // 87
    {"HEAVY_INFANTRY_OFFENSIVE_FIRE", KEYWORD_HEAVY_INFANTRY_OFFENSIVE, true, true, false}, // 88
    {"HEAVY_INFANTRY_DEFENSIVE_FIRE", KEYWORD_HEAVY_INFANTRY_DEFENSIVE, true, true, false}, // 89
    {"CAVALRY_MORALE", KEYWORD_CAVALRY_MORALE, true, true, false}, // 90
    {"CAVALRY_DISCIPLINE", KEYWORD_CAVALRY_DISCIPLINE, true, true, false}, // 91
    {"CAVALRY_OFFENSIVE_FIRE", KEYWORD_CAVALRY_OFFENSIVE, true, true, false}, // 92
    {"CAVALRY_DEFENSIVE_FIRE", KEYWORD_CAVALRY_DEFENSIVE, true, true, false}, // 93
    {"HORSE_ARCHERS_MORALE", KEYWORD_HORSE_ARCHERS_MORALE, true, true, false}, // 94
    {"HORSE_ARCHERS_DISCIPLINE", KEYWORD_HORSE_ARCHERS_DISCIPLINE, true, true, false}, // 95
    {"HORSE_ARCHERS_OFFENSIVE_FIRE", KEYWORD_HORSE_ARCHERS_OFFENSIVE, true, true, false}, // 96
    {"HORSE_ARCHERS_DEFENSIVE_FIRE", KEYWORD_HORSE_ARCHERS_DEFENSIVE, true, true, false}, // 97
    {"ARCHERS_MORALE", KEYWORD_ARCHERS_MORALE, true, true, false}, // 98
    {"ARCHERS_DISCIPLINE", KEYWORD_ARCHERS_DISCIPLINE, true, true, false}, // 99
    {"ARCHERS_OFFENSIVE_FIRE", KEYWORD_ARCHERS_OFFENSIVE, true, true, false}, // 100
    {"ARCHERS_DEFENSIVE_FIRE", KEYWORD_ARCHERS_DEFENSIVE, true, true, false}, // 101
    {"WARELEPHANT_MORALE", KEYWORD_WARELEPHANT_MORALE, true, true, false}, // 102
    {"WARELEPHANT_DISCIPLINE", KEYWORD_WARELEPHANT_DISCIPLINE, true, true, false}, // 103
    {"WARELEPHANT_OFFENSIVE_FIRE", KEYWORD_WARELEPHANT_OFFENSIVE, true, true, false}, // 104
    {"WARELEPHANT_DEFENSIVE_FIRE", KEYWORD_WARELEPHANT_DEFENSIVE, true, true, false}, // 105
    {"TRIREME_MORALE", KEYWORD_TRIREME_MORALE, true, true, false}, // 106
    {"TRIREME_DISCIPLINE", KEYWORD_TRIREME_DISCIPLINE, true, true, false}, // 107
    {"TRIREME_OFFENSIVE_FIRE", KEYWORD_TRIREME_OFFENSIVE, true, true, false}, // 108
    {"TRIREME_DEFENSIVE_FIRE", KEYWORD_TRIREME_DEFENSIVE, true, true, false}, // 109
    {"MARTIAL_MOD", KEYWORD_MARTIAL, false, true, false}, // 110
    {"FINESSE_MOD", KEYWORD_FINESSE, false, true, false}, // 111
    {"CHARISMA_MOD", KEYWORD_CHARISMA, false, true, false}, // 112
    {"FERTILITY_MOD", KEYWORD_FERTILITY, true, true, false}, // 113
    {"HEALTH_MOD", KEYWORD_HEALTH, true, true, false}, // 114
    {"SEDUCE_COST", KEYWORD_SEDUCE_COST, true, true, false}, // 115
    {"BARBARIAN_SPAW_MOD", KEYWORD_BARBARIAN_SPAWN_CHANCE, true, false, false}, // 116
    {"BATTLE_EVENT_CHANCE", KEYWORD_BATTLE_EVENT_CHANCE, true, true, false}, // 117
    {"LOYALTY_GAIN_CHANCE", KEYWORD_LOYALTY_GAIN_CHANCE, true, true, false}, // 118
    {"GIVE_FREE_HANDSTITLE", KEYWORD_GIVE_FREE_HANDSTITLE, true, false, false}, // 119
    {"PROMINENCE_MOD", KEYWORD_PROMINENCE, false, true, false}, // 120
    {"MILITARY_CONVICTION", KEYWORD_MILITARY_CONVICTION, false, true, false}, // 121
    {"MERCANTILE_CONVICTION", KEYWORD_MERCANTILE_CONVICTION, false, true, false}, // 122
    {"RELIGIOUS_CONVICTION", KEYWORD_RELIGIOUS_CONVICTION, false, true, false}, // 123
    {"CIVIC_CONVICTION", KEYWORD_CIVIC_CONVICTION, false, true, false}, // 124
    {"POPULIST_CONVICTION", KEYWORD_POPULIST_CONVICTION, false, true, false}, // 125
    {"MONTHLY_MILITARY_CONVICTION", KEYWORD_MONTHLY_MILITARY_CONVICTION, false, true, true}, // 126
    {"MONTHLY_MERCANTILE_CONVICTION", KEYWORD_MONTHLY_MERCANTILE_CONVICTION, false, true, true}, // 127
    {"MONTHLY_RELIGIOUS_CONVICTION", KEYWORD_MONTHLY_RELIGIOUS_CONVICTION, false, true, true}, // 128
    {"MONTHLY_CIVIC_CONVICTION", KEYWORD_MONTHLY_CIVIC_CONVICTION, false, true, true}, // 129
    {"MONTHLY_POPULIST_CONVICTION", KEYWORD_MONTHLY_POPULIST_CONVICTION, false, true, true}, // 130
    {"SENATE_INFLUENCE", KEYWORD_SENATE_INFLUENCE, false, true, false}, // 131
    {"MILITARY_INFLUENCE", KEYWORD_MILITARY_INFLUENCE, false, true, false}, // 132
    {"MERCANTILE_INFLUENCE", KEYWORD_MERCANTILE_INFLUENCE, false, true, false}, // 133
    {"RELIGIOUS_INFLUENCE", KEYWORD_RELIGIOUS_INFLUENCE, false, true, false}, // 134
    {"CIVIC_INFLUENCE", KEYWORD_CIVIC_INFLUENCE, false, true, false}, // 135
    {"POPULIST_INFLUENCE", KEYWORD_POPULIST_INFLUENCE, false, true, false}, // 136
    {"TYRANNY", KEYWORD_TYRANNY, false, false, false}, // 137
    {"RETREAT_DELAY", KEYWORD_RETREAT_DELAY, false, false, false}, // 138
    {"MODIFIER_PIRATE_SPAWN_CHANCE", KEYWORD_PIRATE_SPAWN_CHANCE, false, false, false}, // 139
}};

// The two lists must change together: an entry of indexByKeyword is a position in `kinds`. Append
// is the one place that adds to either, and kinds are never removed singly, so a stored position
// stays right for as long as the table lives.
struct SKindTable
{
    // Held by pointer so that a kind keeps its address when the vector grows. References from
    // GetModifierKind and pointers from FindModifierKind thus outlive later additions, up to
    // ClearModifierKinds.
    std::vector<std::unique_ptr<CModifierKind>> kinds;
    // By keyword id, the index of the first kind of that keyword (-1 for
    // none), so that the value of a keyword is found without a walk of the
    // table or a visit to the kind.
    std::vector<int32_t> indexByKeyword;
};

// Constant-initialised, so it is ready before any constructor of a global object runs, whatever
// the order of the source files.
constinit CSingletonOwner<SKindTable> g_kinds;

// The view of the table's index by keyword, after every change of it.
void RefreshIndexView()
{
    // Asked before Get, because this also runs right after the table has been destroyed and must
    // not reach for it then.
    if (!g_kinds.IsCreated()) {
        // With a count of 0 the inline lookup fails its range test for every keyword id and gives
        // -1 without touching the null pointer.
        g_modifierKindIndexView = {};
        return;
    }
    const std::vector<int32_t>& indexByKeyword = g_kinds.Get().indexByKeyword;
    // A raw pointer and a size, not a copy. Growing the vector may move its storage, so a view
    // taken earlier could point at freed memory; that is why Append refreshes it after each
    // change.
    g_modifierKindIndexView = {indexByKeyword.data(), indexByKeyword.size()};
}

std::vector<std::unique_ptr<CModifierKind>>& Kinds()
{
    return g_kinds.Get().kinds;
}

// Takes ownership of the kind and adds it at the end. The kind's own index is not checked against
// the place it gets; callers must have set it to the table's size before the call.
void Append(std::unique_ptr<CModifierKind> kind)
{
    SKindTable& table = g_kinds.Get();
    // Read now, because the move into the table further down leaves `kind` null.
    const int32_t keywordId = kind->GetKeywordId();
    // A kind with a negative keyword id still joins the table but gets no keyword entry, so it can
    // be reached by index only. The test also keeps the cast to size_t from turning a negative id
    // into a huge slot.
    if (keywordId >= 0) {
        const auto slot = static_cast<size_t>(keywordId);
        // Grows just far enough to hold this id and marks the gap as unused. With 5 entries and id
        // 12, the list becomes 13 long, entries 5 to 12 are -1, and entry 12 is then filled in.
        // Ids may come in any order, since a lower one finds its entry already there.
        if (slot >= table.indexByKeyword.size())
            table.indexByKeyword.resize(slot + 1, -1);
        // The kind's place in the table, which is its index for every kind
        // made here and by the technologies.
        if (table.indexByKeyword[slot] < 0)
            table.indexByKeyword[slot] = static_cast<int32_t>(table.kinds.size());
    }
    // Must come after the keyword entry is written: that entry uses the size before the addition,
    // 0 for the first kind. Adding first would make every stored position one too high.
    table.kinds.push_back(std::move(kind));
    // Done for each addition, even one that leaves the keyword list alone, so the view is current
    // whenever Append returns.
    RefreshIndexView();
}
} // namespace

// Outside the unnamed namespace because the inline FindModifierKindIndex in the header reads it
// from other source files. It starts empty, so a lookup before the table is built gives -1.
constinit SModifierKindIndexView g_modifierKindIndexView;

// Stores the index as given; nothing here ties it to the table. The table position and this number
// agree only because those who append kinds pass the current table size.
CModifierKind::CModifierKind(std::string textKey, int32_t keywordId, int32_t index, bool percent,
                             bool positiveIsGood, bool monthly)
    : m_textKey(std::move(textKey)), m_keywordId(keywordId), m_index(index), m_percent(percent),
      m_positiveIsGood(positiveIsGood), m_monthly(monthly)
{
}

// Looks the text up on each call and keeps no copy, so the result is not tied to the language in
// force when the kind was made.
std::string CModifierKind::GetLocalisedName() const
{
    return Localise(m_textKey);
}

void BuildModifierKinds()
{
    // The same vector that Append adds to, so its size in the loop below is the live count and not
    // a snapshot.
    std::vector<std::unique_ptr<CModifierKind>>& kinds = Kinds();
    // Makes a second call harmless, but also means that a single kind added beforehand would keep
    // all the built-in ones out.
    if (!kinds.empty())
        return;
    // Room for the built-in rows in one allocation; kinds appended afterwards may make the vector
    // grow again.
    kinds.reserve(kBuiltInKinds.size());
    // The size is read as an argument, before Append adds the kind, so it equals the row's
    // position: 0 for BUILD_COST, 2 for MINIMUM_REVOLT_RISK, 139 for the last row. A row left out
    // of the array would still compile as a zeroed one, whose null text key cannot be made into a
    // std::string.
    for (const SBuiltInKind& kind : kBuiltInKinds)
        Append(std::make_unique<CModifierKind>(kind.textKey, kind.keywordId, static_cast<int32_t>(kinds.size()),
                                               kind.percent, kind.positiveIsGood, kind.monthly));
}

// Stores a copy, so the caller's object may go away afterwards; to reach the stored one, ask the
// table. After the 140 built-in kinds the first added kind must carry index 140 and the next 141.
// With another number GetIndex would disagree with FindModifierKindIndex, which reports the
// position in the table.
void AddModifierKind(const CModifierKind& kind)
{
    Append(std::make_unique<CModifierKind>(kind));
}

// The count is also the index that the next added kind has to carry.
int32_t GetModifierKindCount()
{
    return static_cast<int32_t>(Kinds().size());
}

const CModifierKind& GetModifierKind(int32_t index)
{
    // Tested before the cast to size_t, which would turn -1 into a huge number. Indexes that are
    // too high are caught by at() below: with 140 kinds, 139 is the last that works and 140
    // throws.
    if (index < 0)
        throw std::out_of_range("modifier kind index below 0");
    return *Kinds().at(static_cast<size_t>(index));
}

const CModifierKind* FindModifierKind(int32_t keywordId)
{
    // When two kinds share a keyword id this finds the earlier one, because Append leaves an entry
    // that is already set alone. The later kind can still be reached by its index.
    const int32_t index = FindModifierKindIndex(keywordId);
    // No range check is needed here: any index of 0 or more came from Append, which wrote it just
    // before putting a kind at that position.
    return index >= 0 ? Kinds()[static_cast<size_t>(index)].get() : nullptr;
}

void ClearModifierKinds()
{
    // Before the refresh, which then sees that the table is gone and empties the view. In the
    // other order the view would keep pointing at the freed keyword list. Every kind reference or
    // pointer handed out earlier is invalid from here on.
    g_kinds.Destroy();
    RefreshIndexView();
}
