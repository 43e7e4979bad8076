// A diplomatic action one country addresses to another (an offer of
// alliance, a demand, a declaration ...): who acts, towards whom, in which
// direction (the value: true offers, proposes or grants; false cancels,
// breaks or revokes) and the province the action concerns, when it has one.
// Each kind of action is a class of its own (diplomaticactions.h), made
// from its keyword by CreateDiplomaticActionOfKind; the receiving country
// holds one until its daily processing answers it, stamped with the day it
// arrived. The validity, texts and execution of each kind come with the
// diplomatic actions.
//
// The base is written out here in the header because the country holds,
// offers and destroys actions without knowing their classes.
//
// Ownership: whoever made or was handed an action owns it; an action owns
// nothing it points to.
//
// Thread use: the main thread only.
#pragma once

#include "engine/script/date.h"
#include "game/country/countrytag.h"

#include <cstdint>

class CProvince;
class CUnit;

class CDiplomaticAction
{
public:
    CDiplomaticAction() = default;
    virtual ~CDiplomaticAction() = default;

    CDiplomaticAction(const CDiplomaticAction&) = delete;
    CDiplomaticAction& operator=(const CDiplomaticAction&) = delete;

    // The keyword the action is known by ("declarewar" ...); 0 for the null
    // action, which stands for no action.
    virtual int32_t GetSaveKeyword() const = 0;

    // The country taking the action and the one it is directed at; "---"
    // until set.
    const CCountryTag& GetActor() const { return m_actor; }
    void SetActor(const CCountryTag& tag) { m_actor = tag; }
    const CCountryTag& GetRecipient() const { return m_recipient; }
    void SetRecipient(const CCountryTag& tag) { m_recipient = tag; }
    // True establishes, offers or grants; false cancels, breaks or revokes.
    bool GetValue() const { return m_value; }
    void SetValue(bool value) { m_value = value; }
    // The province the action concerns; null for none.
    CProvince* GetTargetProvince() const { return m_target; }
    void SetTargetProvince(CProvince* province) { m_target = province; }
    // The army of the horde an action towards the barbarians deals with;
    // the other actions have none and ignore it.
    virtual void SetHordeArmy(const CUnit& /*army*/) {}

    // The day the action reached the country it is addressed to.
    const CDate& GetDate() const { return m_date; }
    void SetDate(const CDate& date) { m_date = date; }

private:
    CCountryTag m_actor;
    CCountryTag m_recipient;
    bool m_value = true;
    CProvince* m_target = nullptr;
    CDate m_date;
};
