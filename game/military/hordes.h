// The game's barbarian hordes, as the game state keeps them: the barbarian
// tags a new horde may take, spawning, each horde's day (the dissolved ones
// are deleted after it), finding the horde of an army or of a province, and
// the "horde" blocks of the save game. While it exists GetHordes reaches it:
// a province asks it which hordes stand in it, the hordes and the countries
// what they need of the others.
//
// Two acts lie with the game state above it and come in as hooks: posting
// the "assault" command of a horde's army (without a poster the assault is
// ordered at once, as the command would on execution), and crediting the
// defeat of a horde whose army was lost (without a handler it is logged).
//
// The names of the barbarian countries are kept here as well: each tag a
// horde rises under is given a name of its culture's barbarian names that no
// other tag bears, as a text key per country index ("x" for none); the game
// shows the texts of these keys as the names of the countries it made.
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/fixedpoint.h"
#include "game/country/countrytag.h"
#include "game/military/horde.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CCharacter;
class CCulture;
class CScriptReader;
class CScriptWriter;

class CHordes final
{
public:
    using CAssaultPoster = std::function<void(CUnit& army)>;
    // The horde and the victor: the leader who beat it or the ruler of the
    // country whose army stood there; null for nobody.
    using CDefeatHandler = std::function<void(CHorde& horde, CCharacter* victor)>;

    // Becomes the game's hordes (GetHordes); the barbarian tags are "BAR"
    // alone, and every country's barbarian name key is "x".
    CHordes();
    // Deletes every horde without dissolving it (the game ends); GetHordes
    // answers null again.
    ~CHordes();

    CHordes(const CHordes&) = delete;
    CHordes& operator=(const CHordes&) = delete;

    void SetBarbarianTags(std::vector<CCountryTag> tags) { m_barbarianTags = std::move(tags); }
    // The first barbarian tag whose country owns nothing and that no horde
    // bears; "---" when none is free.
    CCountryTag GetFreeBarbarianTag() const;
    // A horde of the tag rises in the province (size factor 0: the
    // province's own strength).
    CHorde& SpawnHorde(CProvince& province, const CCountryTag& tag, CFixedPoint sizeFactor = CFixedPoint());
    // Takes a horde read from a save game.
    void AddHorde(std::unique_ptr<CHorde> horde);

    // Each horde's day in order; then the dissolved hordes are dissolved
    // and deleted. The units they scheduled for deletion go at the end of
    // the day's tick.
    void DailyUpdate();

    const std::vector<std::unique_ptr<CHorde>>& GetHordes() const { return m_hordes; }
    // The horde whose army the unit is; null for none.
    CHorde* FindHorde(const CUnit& unit) const;
    // The first horde that lists the province or stands in it; null for
    // none.
    CHorde* FindHordeContaining(const CProvince& province) const;
    // What the diplomacy asks of that horde: its army (null when no horde
    // holds the province or the horde has none), and whether it holds a
    // province the country owns.
    CUnit* FindHordeArmy(const CProvince& province) const;
    bool HordeHoldsProvinceOf(const CProvince& province, const CCountryTag& owner) const;
    // The hordes whose armies (units of "BAR") stand in the province, in
    // the order of those armies.
    std::vector<CHorde*> FindHordesIn(const CProvince& province) const;

    // Each horde as a "horde" block.
    void Write(CScriptWriter& writer) const;
    // Reads one "horde" block into a new horde.
    void ReadHorde(CScriptReader& reader);

    void SetAssaultPoster(CAssaultPoster poster) { m_assaultPoster = std::move(poster); }
    void PostAssault(CUnit& army);
    void SetDefeatHandler(CDefeatHandler handler) { m_defeatHandler = std::move(handler); }
    void CreditDefeat(CHorde& horde, CCharacter* victor);

    // --- Barbarian country names ---
    // Gives the tag one of the culture's barbarian names that no tag bears,
    // drawn from the synchronised generator; the name of the culture's group,
    // without a draw, when every one is taken.
    void AssignBarbarianName(const CCountryTag& tag, const CCulture& culture);
    // Stores the text key at the tag's index (the table grows to hold it).
    void SetBarbarianName(const CCountryTag& tag, const std::string& key);
    // Whether any tag bears the key.
    bool IsBarbarianNameUsed(const std::string& key) const;
    // The localised text of the tag's key, and of the key followed by
    // "_ADJ"; a tag past the table has the key "x".
    std::string GetBarbarianName(const CCountryTag& tag) const;
    std::string GetBarbarianAdjective(const CCountryTag& tag) const;
    // The keys by country index, as the save game keeps them; keys given
    // back replace the table's entries by position, words past its end
    // dropped.
    const std::vector<std::string>& GetBarbarianNameKeys() const { return m_barbarianNameKeys; }
    void SetBarbarianNameKeys(const std::vector<std::string>& keys);

private:
    const std::string& GetBarbarianNameKey(const CCountryTag& tag) const;

    std::vector<std::unique_ptr<CHorde>> m_hordes;
    std::vector<CCountryTag> m_barbarianTags;
    CAssaultPoster m_assaultPoster;
    CDefeatHandler m_defeatHandler;
    // One key per country of the database when it was made.
    std::vector<std::string> m_barbarianNameKeys;
};

// The hordes of the running game; null while none exist.
CHordes* GetHordes();
