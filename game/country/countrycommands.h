// The commands through which a player or a computer player sets a country's
// upkeep, chooses the type it raises, raises a regiment or creates an army
// or navy, takes back a regiment still in training, starts a building, sends
// a colonist, buys stability, calls an omen, releases a tributary, adopts an
// idea and changes the government. Each is filed in the command registry
// under its keyword id and travels as its block:
//
//     change_maintenance = {
//         tickstamp=65535 istargetasynchronous=no identity=0
//         country="ROM" land_maintenance=0.500 naval_maintenance=1.000
//     }
//     cancel_unit = {
//         tickstamp=65535 istargetasynchronous=no identity=0
//         country="ROM" province=12 unit="hoplites" count=0
//     }
//
// Both act for a country, so the host accepts them only from the machine
// whose player plays it (CCountryActor), from itself or from its computer
// players.
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/fixedpoint.h"
#include "engine/script/id.h"
#include "engine/session/command.h"
#include "engine/session/commandauthority.h"
#include "game/country/countrytag.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CBuilding;
class CCountry;
class CGovernment;
class CIdea;
class CProvince;
class CSubunitType;

// Installs the makers of the country commands in the command registry's
// table; called before RegisterAllCommands.
void InstallCountryCommandTypes();

// What every country command shares: the acting country, written and read
// under "country".
class CCountryCommand : public CCommand, public CCountryActor
{
public:
    const CCountryTag& GetCountry() const { return m_country; }
    std::string GetActingCountry() const override { return m_country.GetLetters(); }
    bool KeepsCopy() const override { return false; }
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

protected:
    CCountryCommand(int32_t typeId, const CCountryTag& country) : CCommand(typeId, false), m_country(country) {}
    CCountryCommand(const CCountryCommand&) = default;
    void WriteCountry(CScriptWriter& writer) const;

private:
    CCountryTag m_country;
};

// The army's and the navy's maintenance settings; the country's summed
// modifier is rebuilt with them. The settings are kept as sent and stored
// within the sliders' range, 0 to 1.000: a level beyond an end is taken at
// that end.
class CChangeMaintenanceCommand final : public CCountryCommand
{
public:
    CChangeMaintenanceCommand();
    CChangeMaintenanceCommand(const CCountryTag& country, CFixedPoint land, CFixedPoint naval);

    CFixedPoint GetLand() const { return m_land; }
    CFixedPoint GetNaval() const { return m_naval; }

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    // A real country.
    bool IsValid() const override;
    void Execute() override;

private:
    CFixedPoint m_land = CFixedPoint::FromThousandths(1000);
    CFixedPoint m_naval = CFixedPoint::FromThousandths(1000);
};

// Takes the country's regiment of the type at the position ("count") among
// the military items of the province's queue out of training: half the
// regular cost comes back, and a mercenary returns to the neighbours' pools
// or a regular land regiment's men to the manpower. A position or type that
// matches no item of the country does nothing.
class CCancelUnitCommand final : public CCountryCommand
{
public:
    CCancelUnitCommand();
    CCancelUnitCommand(const CCountryTag& country, int32_t province, const CSubunitType* type, int32_t position);

    int32_t GetProvince() const { return m_province; }
    const CSubunitType* GetUnitType() const { return m_type; }
    int32_t GetPosition() const { return m_position; }

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    // A real country, a known type and a province the game holds.
    bool IsValid() const override;
    void Execute() override;

private:
    int32_t m_province = -1;
    const CSubunitType* m_type = nullptr;
    int32_t m_position = 0;
};

// Starts a building in a province; its owner pays and waits. The block names
// no country: the province's owner acts, so the host takes it only from the
// machine playing the owner. The building travels as its index in the
// building database.
class CConstructBuildingCommand final : public CCommand, public CCountryActor
{
public:
    CConstructBuildingCommand();
    CConstructBuildingCommand(const CBuilding* building, int32_t province);

    const CBuilding* GetBuilding() const { return m_building; }
    int32_t GetProvince() const { return m_province; }

    std::string GetActingCountry() const override;
    bool KeepsCopy() const override { return false; }
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    // A known building and an owned province the game holds, with no
    // building or colony in progress.
    bool IsValid() const override;
    void Execute() override;

private:
    const CBuilding* m_building = nullptr;
    int32_t m_province = -1;
};

// Sends a colonist to a province no one owns: a colony item of one day goes
// into the province's queue.
class CSendColonistCommand final : public CCountryCommand
{
public:
    CSendColonistCommand();
    CSendColonistCommand(const CCountryTag& country, int32_t location);

    int32_t GetLocation() const { return m_location; }

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    // A real country of the game and a province the game holds that the
    // country may colonise (CCountry::CanColonize, the dangers of the day
    // aside).
    bool IsValid() const override;
    void Execute() override;

private:
    int32_t m_location = 0;
};

// Buys a point of stability, at most once in the months of country define 20.
class CBoostStabilityCommand final : public CCountryCommand
{
public:
    CBoostStabilityCommand();
    explicit CBoostStabilityCommand(const CCountryTag& country);

    void Write(CScriptWriter& writer) const override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    // A country of the game that can pay one step and has not boosted within
    // the define's months.
    bool IsValid() const override;
    void Execute() override;
};

// A succession war between two claimants over a target; it changes nothing
// when run. Only the host posts it.
class CCreateSuccessionWarCommand final : public CCommand, public CCountryActor
{
public:
    CCreateSuccessionWarCommand();

    const CCountryTag& GetTarget() const { return m_target; }
    const CCountryTag& GetFirst() const { return m_first; }
    const CCountryTag& GetSecond() const { return m_second; }

    std::string GetActingCountry() const override { return m_first.GetLetters(); }
    bool KeepsCopy() const override { return false; }
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    // Both claimants exist and are not at war with each other.
    bool IsValid() const override;
    void Execute() override {}

private:
    CCountryTag m_target;
    CCountryTag m_first;
    CCountryTag m_second;
};

// Puts an idea into one of the country's idea slots. Replacing an idea costs
// 3 stability and a roll for revolts, except in a republic whose ruler's
// party stands for the idea's group.
class CChangeIdeaCommand final : public CCountryCommand
{
public:
    CChangeIdeaCommand();
    CChangeIdeaCommand(const CCountryTag& country, const CIdea* idea, int32_t slot);

    const CIdea* GetIdea() const { return m_idea; }
    int32_t GetSlot() const { return m_slot; }

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    // A country of the game, a real idea it does not hold yet, and one of
    // its slots.
    bool IsValid() const override;
    void Execute() override;

private:
    int32_t m_slot = -1;
    const CIdea* m_idea = nullptr;
};

// Changes the country's form of government: the idea slots empty, and
// stability falls by twice the conversion cost in whole points, at least 1.
class CChangeGovernmentCommand final : public CCountryCommand
{
public:
    CChangeGovernmentCommand();
    CChangeGovernmentCommand(const CCountryTag& country, const CGovernment* government);

    const CGovernment* GetGovernment() const { return m_government; }

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    // A country of the game and a known government.
    bool IsValid() const override;
    void Execute() override;

private:
    const CGovernment* m_government = nullptr;
};

// The type the country raises for the category of the given type; regular
// land regiments of the old type and the queued ones take the new one.
class CChangePreferredUnitCommand final : public CCountryCommand
{
public:
    CChangePreferredUnitCommand();
    CChangePreferredUnitCommand(const CCountryTag& country, const CSubunitType* type);

    const CSubunitType* GetUnitType() const { return m_type; }

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    // A country of the game whose technology enables the type.
    bool IsValid() const override;
    void Execute() override;

private:
    const CSubunitType* m_type = nullptr;
};

// Puts a regiment or ship into training in a province: the province's owner
// must be able to raise it, and a regular one must be the type a country
// holding a core there raises. The finished regiment forms the army or navy
// of "id" and bears the id "regiment". The pirates' regiments skip every
// test and are ready at once, free of charge.
class CBuildUnitCommand final : public CCountryCommand
{
public:
    CBuildUnitCommand();
    CBuildUnitCommand(const CCountryTag& country, int32_t province, const CSubunitType* type, const CId& unit,
                      const CId& regiment, bool mercenary);

    int32_t GetProvince() const { return m_province; }
    const CSubunitType* GetUnitType() const { return m_type; }
    const CId& GetUnitId() const { return m_unit; }
    const CId& GetRegimentId() const { return m_regiment; }
    bool IsMercenary() const { return m_mercenary; }

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    // The pirates always; else a known type, a province the game holds that
    // the command's country owns, and the owner able to raise the type
    // there.
    bool IsValid() const override;
    void Execute() override;

private:
    int32_t m_province = -1;
    const CSubunitType* m_type = nullptr;
    CId m_unit;
    CId m_regiment;
    bool m_mercenary = false;
};

// Creates an empty army or navy of the country in a province, with the
// command's id and a fresh name. A "client_only" one is for the joined
// machines: the host and a single machine skip it.
class CCreateUnitCommand final : public CCountryCommand
{
public:
    CCreateUnitCommand();
    CCreateUnitCommand(const CCountryTag& country, int32_t province, const CId& unit, bool navy, bool clientOnly);

    int32_t GetProvince() const { return m_province; }
    const CId& GetUnitId() const { return m_unit; }
    bool IsNavy() const { return m_navy; }
    bool IsClientOnly() const { return m_clientOnly; }

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    // A country of the game, a province the game holds, an id no object
    // holds, and there a unit of the country's of the same kind with
    // regiments or ships for every empty one (a new unit is split off one).
    bool IsValid() const override;
    // A "client_only" one runs on the joined machines alone.
    bool ActsOnSomeMachinesOnly() const override { return m_clientOnly; }
    void Execute() override;

private:
    int32_t m_province = -1;
    CId m_unit;
    bool m_navy = false;
    bool m_clientOnly = false;
};

// Asks the gods for an omen: one synchronised draw against the country's
// omen chance decides whether the omen comes with its power or turned
// against the country, worsened by the failure penalty. Everybody hears of
// it.
class CCallOmenCommand final : public CCountryCommand
{
public:
    CCallOmenCommand();
    CCallOmenCommand(const CCountryTag& country, const std::string& omen);

    const std::string& GetOmen() const { return m_omen; }

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    // A country of the game without an active omen, and a known omen.
    bool IsValid() const override;
    void Execute() override;

    // The chance in per cent (0 to 90) and the power of a failed omen, from
    // the country's summed modifier.
    static int32_t GetChance(const CCountry& country);
    static CFixedPoint GetFailedPower(const CCountry& country);

private:
    std::string m_omen;
};

// Releases "from", a country that owns no land, as the tributary of "to":
// it takes the provinces of its core list that "to" owns and controls
// (never "to"'s capital), and "to"'s government.
class CCreateVassalCommand final : public CCommand, public CCountryActor
{
public:
    CCreateVassalCommand();

    const CCountryTag& GetFrom() const { return m_from; }
    const CCountryTag& GetTo() const { return m_to; }

    // The releasing country acts.
    std::string GetActingCountry() const override { return m_to.GetLetters(); }
    bool KeepsCopy() const override { return false; }
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    // Two different countries of the game; "from" owns no province and
    // "to" holds one of its cores to hand over.
    bool IsValid() const override;
    void Execute() override;

private:
    // The cores of "from" that "to" owns and controls, its capital aside.
    std::vector<int32_t> GetHandedOver() const;

    CCountryTag m_from;
    CCountryTag m_to;
};
