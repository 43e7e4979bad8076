// A government: a form of rule a country can have. Its modifier values apply
// to every country that has it; besides, it is a monarchy, a tribe or a
// republic, it allows a number of ideas of each idea group, names the
// governments a country may change to and at what cost, holds its offices
// for terms of days (office terms, "officeterms.txt") and may call
// elections.
//
//     oligarchic_republic = {
//         republic = yes
//         election_delay = 5
//         civic_ideas = 2
//         allowed_conversion = { kingdom = 1.25 }
//         global_tax_modifier = 0.1
//     }
//
// Thread use: the main thread only; read-only after loading.
#pragma once

#include "engine/platform/fixedpoint.h"
#include "game/definitions/modifier.h"
#include "game/definitions/officeterm.h"
#include "game/definitions/typeobject.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CCulture;
class CReligion;

// The kind of a government.
enum EGovernmentKind : int32_t
{
    GOVERNMENT_MONARCHY = 0,
    GOVERNMENT_TRIBAL = 1,
    GOVERNMENT_REPUBLIC = 2,
};

class CGovernment : public CModifier, public CTypeObject
{
public:
    // A monarchy with no idea slot beyond one 0 per idea group that exists
    // now, no conversion, no office term and no election delay.
    CGovernment(std::string name, int32_t index);

    CGovernment(const CGovernment&) = delete;
    CGovernment& operator=(const CGovernment&) = delete;

    // The government's own keys, idea group names with their slots, and
    // modifier statements.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

    // The text of the name.
    std::string GetName() const override;
    // The tooltip (GetTooltip).
    std::string GetDescription() const override;
    // The text of the name followed by "_desc".
    virtual std::string GetDescriptionText() const;
    // The ruler's title: the first of the keys name + "_ruler" (+ "_female")
    // + a subject's "_vassal" + the culture's, the culture group's, the
    // religion's or the religion group's name that has a text of its own.
    // The culture and the religion may be null.
    virtual std::string GetRulerTitle(bool female, const CReligion* religion, const CCulture* culture,
                                      bool vassal) const;
    // The modifier values as text, one per line.
    virtual std::string GetModifierText() const;
    // False only for the null government.
    virtual bool IsValid() const;

    // The kind, the rules of the office of ruler, the idea slots and the
    // modifier values, line by line.
    std::string GetTooltip() const;

    EGovernmentKind GetKind() const { return m_kind; }
    // Years before an election.
    int32_t GetElectionDelay() const { return m_electionDelay; }
    bool IsReligious() const { return m_religious; }

    // The ideas of a group the government allows; 0 for an index outside
    // the groups.
    int32_t GetIdeaSlots(int32_t ideaGroupIndex) const;
    int32_t GetIdeaSlotTotal() const;

    // The cost of changing to the target; 0 until the conversions are
    // resolved and for a government the block does not name.
    CFixedPoint GetConversionCost(const CGovernment& target) const;
    // A cost above 0 allows the change.
    bool CanConvertTo(const CGovernment& target) const;
    // The allowed_conversion block as read: names and costs.
    const std::vector<std::pair<std::string, CFixedPoint>>& GetAllowedConversions() const
    {
        return m_allowedConversions;
    }
    // Turns the allowed_conversion names into one cost per government of
    // the database; a name of no government is logged and passed over.
    void ResolveConversions();

    // The term of a title in days; -1 (for life) when there is none.
    int32_t GetOfficeTerm(const std::string& title) const { return m_officeTerms.GetTerm(title); }
    COfficeTerms& GetOfficeTerms() { return m_officeTerms; }

private:
    void ReadAllowedConversions(CScriptReader& reader);

    std::vector<int32_t> m_ideaSlots;
    std::vector<CFixedPoint> m_conversionCosts;
    std::vector<std::pair<std::string, CFixedPoint>> m_allowedConversions;
    bool m_religious = false;
    EGovernmentKind m_kind = GOVERNMENT_MONARCHY;
    int32_t m_electionDelay = 0;
    COfficeTerms m_officeTerms;
};

// The null government: "nogovernment", index 0; made on first use.
CGovernment& GetNoGovernment();
// Deletes the null government (with the government database, at shut-down).
void DestroyNoGovernment();
