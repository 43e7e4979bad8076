// Religions and religion groups. Every province has a religion and every
// country a state religion; religions belong to groups. A religion carries a
// colour for the map, the religions it may be converted to, a modifier for
// the provinces that hold it and one for the countries whose religion it is,
// the date from which it exists, and whether a country of it may annex. They
// are read once at start-up from "religion.txt" (CReligionDatabase): the
// file's top-level keys are the groups, each group's block holds its
// religions. The null group "none" and the null religion "noreligion" stand
// at index 0 of the groups and of the religions.
//
//     pagan = {
//         hellenic = {
//             color = { 0.2 0.4 0.9 }
//             allowed_conversion = { roman_pantheon }
//             province = { local_revolt_risk = -1 }
//             country = { stability_cost = -10 }
//         }
//     }
//
// Thread use: the main thread only; read-only after loading, except the
// province count and the enabled flag.
#pragma once

#include "engine/graphics/color.h"
#include "engine/platform/fixedpoint.h"
#include "engine/platform/list.h"
#include "engine/script/date.h"
#include "engine/script/persistent.h"
#include "game/country/countrytag.h"
#include "game/definitions/namehash.h"
#include "game/definitions/staticmodifier.h"
#include "game/definitions/stringlist.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CRatedCountry;
class CReligion;

class CReligionGroup
{
public:
    // The text of the name, except for the null group "none", whose
    // localised name is empty.
    CReligionGroup(std::string name, int32_t index);

    CReligionGroup(const CReligionGroup&) = delete;
    CReligionGroup& operator=(const CReligionGroup&) = delete;

    // The group's religions in file order.
    const CList<CReligion*>& GetReligions() const { return m_religions; }
    CList<CReligion*>& GetReligions() { return m_religions; }
    const std::string& GetName() const { return m_name; }
    const std::string& GetLocalisedName() const { return m_localisedName; }
    // The position in the groups vector; -1 for the null group.
    int32_t GetIndex() const { return m_index; }

private:
    CList<CReligion*> m_religions;
    std::string m_name;
    std::string m_localisedName;
    int32_t m_index;
};

class CReligion : public CPersistent
{
public:
    // Every default; the name becomes a keyword and its text is fetched;
    // both modifiers are named after the religion.
    CReligion(CReligionGroup& group, int32_t index, std::string name);
    ~CReligion() override;

    CReligion(const CReligion&) = delete;
    CReligion& operator=(const CReligion&) = delete;

    // The religion's keys; any other key is passed over with its value.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    // False for the null religion only.
    virtual bool IsValid() const { return true; }
    // What the religion is worth to a country: the sum of its country
    // modifier, scaled by the share of the country's provinces that hold it
    // plus 0.050, doubled when the country's capital holds it. The caller
    // gives the religion of the country's capital province.
    virtual CFixedPoint GetWorthForCountry(const CRatedCountry& country, const CReligion* capitalReligion) const;

    // Turns the religion names read from the block into religions of the
    // database; unknown names and the religion itself are dropped.
    void ResolveAllowedConversions();

    int32_t GetIndex() const { return m_index; }
    const std::string& GetName() const { return m_name; }
    const std::string& GetLocalisedName() const { return m_localisedName; }
    int32_t GetKeywordId() const { return m_keywordId; }
    CReligionGroup& GetGroup() const { return *m_group; }
    const CCountryTag& GetCountryTag() const { return m_countryTag; }
    const CColor& GetColor() const { return m_color; }
    const CDate& GetDate() const { return m_date; }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool GetAnnex() const { return m_annex; }
    const CStaticModifier& GetProvinceModifier() const { return m_provinceModifier; }
    const CStaticModifier& GetCountryModifier() const { return m_countryModifier; }
    // The game's monthly processing sets the omen chance that the share gives.
    CStaticModifier& GetCountryModifier() { return m_countryModifier; }
    // The religions it may be converted to, in file order.
    const CList<const CReligion*>& GetAllowedConversions() const { return m_allowedConversions; }
    // The number of provinces holding the religion, kept by the provinces.
    int32_t GetProvinceCount() const { return m_provinceCount; }
    void SetProvinceCount(int32_t count) { m_provinceCount = count; }
    // The religion's share of the world in thousandths (1000 the whole
    // world), kept by the game's monthly processing; 0 until it is set.
    CFixedPoint GetShare() const { return m_share; }
    void SetShare(CFixedPoint share) { m_share = share; }

private:
    CList<const CReligion*> m_allowedConversions;
    std::vector<std::string> m_allowedConversionNames;
    int32_t m_index;
    int32_t m_provinceCount = 0;
    CFixedPoint m_share;
    std::string m_name;
    std::string m_localisedName;
    int32_t m_keywordId;
    CReligionGroup* m_group;
    CCountryTag m_countryTag;
    CColor m_color;
    CDate m_date;
    bool m_enabled = true;
    bool m_annex = false;
    CStaticModifier m_provinceModifier;
    CStaticModifier m_countryModifier;
};

class CReligionDatabase
{
public:
    CReligionDatabase() = default;
    ~CReligionDatabase();

    CReligionDatabase(const CReligionDatabase&) = delete;
    CReligionDatabase& operator=(const CReligionDatabase&) = delete;

    // Reads every group and its religions, resolves the conversions, then
    // logs every group with its religions on the setup channel. Groups and
    // religions of an earlier load stay alive (game objects may point at
    // them) but are no longer listed or found.
    void Load(CScriptReader& reader);

    // The religion read last under exactly this name ("noreligion"
    // included), or null.
    CReligion* GetReligion(const std::string& name) const { return m_names.Find(name); }
    // The religion of an index. Indices come from saves and network
    // messages: one outside 0 to the count - 1 gives the null religion and
    // an error line.
    CReligion& GetReligionByIndex(int32_t index) const;
    // The first group of this name, or null (never the null group).
    CReligionGroup* GetReligionGroup(const std::string& name) const;
    // The number of religions, the null religion included.
    int32_t GetReligionCount() const { return m_religionCount; }
    const std::vector<CReligionGroup*>& GetGroups() const { return m_groups; }
    const std::vector<CReligion*>& GetReligions() const { return m_religions; }
    // Every religion's name in file order, "noreligion" not among them.
    const CStringList& GetReligionNames() const { return m_religionNames; }

private:
    CNameHash<CReligion> m_names;
    std::vector<CReligionGroup*> m_groups;
    std::vector<CReligion*> m_religions;
    CStringList m_religionNames;
    int32_t m_religionCount = 0;
    std::vector<std::unique_ptr<CReligionGroup>> m_ownedGroups;
    std::vector<std::unique_ptr<CReligion>> m_ownedReligions;
};

CReligionDatabase& GetReligionDatabase();
void DestroyReligionDatabase();
// The null religion "noreligion" of the null group, made on first use.
CReligion& GetNoReligion();
// The null group "none", index -1.
CReligionGroup& GetNoReligionGroup();
