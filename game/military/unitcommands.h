// The orders given to armies and navies, carried as commands so that every
// machine carries them out in command order: moving and stopping, boarding,
// storming a siege, disbanding, merging and refilling, moving a regiment or
// ship between units, renaming, binding an army to a region, putting a
// leader or a governor in charge, and the marks the computer players' plans
// leave on the armies they hold.
//
//     move_order = {
//         unit = { id = 7 type = 43 } province = 12 location = 11 clear = yes
//         tickstamp=65535 istargetasynchronous=no identity=0
//     }
//
// A unit command writes its own fields first and the common ones last. It
// names units and subunits by id; each use looks them up again, so a
// command read from the wire finds the objects of this machine. Every one
// acts for the country of the unit it names (CCountryActor): the host takes
// it only from the machine that plays that country. IsValid asks, on every
// machine, that the ids name live objects of the right kind and of that
// country, and that the provinces exist.
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/list.h"
#include "engine/script/keywordids.h"
#include "engine/session/command.h"
#include "engine/session/commandauthority.h"
#include "game/country/countrytag.h"
#include "game/definitions/idref.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CArmy;
class CCharacter;
class CNavy;
class CProvince;
class CSubunit;
class CUnit;

// Installs the makers of the unit commands in the command registry's table;
// called before RegisterAllCommands.
void InstallUnitCommandTypes();

// What the unit commands share: ids looked up as units or subunits, the
// field-first write order, no kept copy.
class CUnitCommand : public CCommand, public CCountryActor
{
public:
    bool KeepsCopy() const override { return false; }

protected:
    explicit CUnitCommand(int32_t typeId) : CCommand(typeId, false) {}
    CUnitCommand(const CUnitCommand&) = default;

    static CUnit* FindUnit(const CIdRef& reference);
    static CSubunit* FindSubunit(const CIdRef& reference);
    static std::string OwnerLetters(const CUnit* unit);
    static void WriteRef(CScriptWriter& writer, int32_t keyId, const CIdRef& reference);
    static void ReadRef(CScriptReader& reader, CIdRef& reference);
};

// The unit heads for the province: from where it stands when "clear" is set
// or it has no destination (its path is replaced), else from its
// destination (the leg is appended).
class CMoveOrderCommand final : public CUnitCommand
{
public:
    CMoveOrderCommand();
    CMoveOrderCommand(const CUnit& unit, int32_t province, bool clear);

    const CIdRef& GetUnit() const { return m_unit; }
    int32_t GetProvince() const { return m_province; }
    bool IsClear() const { return m_clear; }
    std::string GetActingCountry() const override { return OwnerLetters(FindUnit(m_unit)); }
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    // The unit exists, the province exists and is not 0, a path leads there
    // and the unit may move.
    bool IsValid() const override;
    void Execute() override;

    // A route the poster found for the unit: its steps from the province
    // `start`, first step first.
    struct SRoute
    {
        int32_t start = 0;
        std::vector<int32_t> steps;
    };
    // The route's first `length` steps lead to the order's province. The
    // route is not written with the command; while the unit stands at its
    // start and every one of those steps is still open, IsValid takes it as
    // the path and need not search.
    void SetRoute(std::shared_ptr<const SRoute> route, size_t length);

private:
    bool IsRouteOpen(const CUnit& unit, const CProvince& here, const CProvince& target) const;

    CIdRef m_unit;
    int32_t m_province = 0;
    int32_t m_location = 0;
    bool m_clear = false;
    std::shared_ptr<const SRoute> m_route;
    size_t m_routeLength = 0;
};

// The unit stops where it is.
class CCancelMovementCommand final : public CUnitCommand
{
public:
    CCancelMovementCommand();
    explicit CCancelMovementCommand(const CUnit& unit);

    std::string GetActingCountry() const override { return OwnerLetters(FindUnit(m_unit)); }
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    // The unit exists and does not retreat.
    bool IsValid() const override;
    void Execute() override;

private:
    CIdRef m_unit;
};

// The army boards the navy standing with it.
class CEmbarkArmyCommand final : public CUnitCommand
{
public:
    CEmbarkArmyCommand();
    CEmbarkArmyCommand(const CArmy& army, const CNavy& navy);

    std::string GetActingCountry() const override { return OwnerLetters(FindUnit(m_army)); }
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    // An army and a navy in one province, the navy able to carry it.
    bool IsValid() const override;
    void Execute() override;

private:
    CIdRef m_army;
    CIdRef m_navy;
};

// The unit's siege becomes an assault.
class CAssaultCommand final : public CUnitCommand
{
public:
    CAssaultCommand();
    explicit CAssaultCommand(const CUnit& unit);

    const CIdRef& GetUnit() const { return m_unit; }
    std::string GetActingCountry() const override { return OwnerLetters(FindUnit(m_unit)); }
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    // The unit besieges and its siege is no assault yet.
    bool IsValid() const override;
    void Execute() override;

private:
    CIdRef m_unit;
};

// The unit is disbanded: the commander of a human player's unit loses
// loyalty and his family prestige, the owner pays the disband cost, an
// army's men go home, and the unit is deleted.
class CDisbandUnitCommand final : public CUnitCommand
{
public:
    CDisbandUnitCommand();
    explicit CDisbandUnitCommand(const CUnit& unit);

    const CIdRef& GetUnit() const { return m_unit; }
    std::string GetActingCountry() const override { return OwnerLetters(FindUnit(m_unit)); }
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    // The unit exists and is in no battle.
    bool IsValid() const override;
    void Execute() override;

private:
    CIdRef m_unit;
};

// One regiment or ship leaves its unit and is gone; a regular land
// regiment's men go back to the manpower.
class CDisbandRegimentCommand final : public CUnitCommand
{
public:
    CDisbandRegimentCommand();
    explicit CDisbandRegimentCommand(const CSubunit& subunit);

    std::string GetActingCountry() const override;
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    // The subunit serves in a unit in no battle and no siege.
    bool IsValid() const override;
    void Execute() override;

private:
    CIdRef m_subunit;
};

// A list of units (merge_units, reinforce).
class CUnitListCommand : public CUnitCommand
{
public:
    const std::vector<CIdRef>& GetUnits() const { return m_units; }
    std::string GetActingCountry() const override;
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

protected:
    explicit CUnitListCommand(int32_t typeId) : CUnitCommand(typeId) {}
    CUnitListCommand(int32_t typeId, const std::vector<const CUnit*>& units);
    // Every id names a unit of one owner; null when one does not.
    bool ResolveAll(std::vector<const CUnit*>& units) const;

    std::vector<CIdRef> m_units;
};

// The first unit takes in the subunits, carried armies and, by skill, the
// leader of the others, which are deleted.
class CMergeUnitsCommand final : public CUnitListCommand
{
public:
    CMergeUnitsCommand() : CUnitListCommand(KEYWORD_MERGE_UNITS) {}
    explicit CMergeUnitsCommand(const std::vector<const CUnit*>& units) : CUnitListCommand(KEYWORD_MERGE_UNITS, units) {}

    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    // Units of one owner that its country lets merge (one province, one
    // kind, none fighting, retreating or moving).
    bool IsValid() const override;
    void Execute() override;
};

// Carried and validated; it changes nothing.
class CReinforceCommand final : public CUnitListCommand
{
public:
    CReinforceCommand() : CUnitListCommand(KEYWORD_REINFORCE) {}
    explicit CReinforceCommand(const std::vector<const CUnit*>& units) : CUnitListCommand(KEYWORD_REINFORCE, units) {}

    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    // At least one unit, none in a battle.
    bool IsValid() const override;
    void Execute() override {}
};

// Under-strength regiments of one unit fill up from others of their type.
class CConsolidateCommand final : public CUnitCommand
{
public:
    CConsolidateCommand();
    explicit CConsolidateCommand(const CUnit& unit);

    std::string GetActingCountry() const override { return OwnerLetters(FindUnit(m_unit)); }
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    bool IsValid() const override;
    void Execute() override;

private:
    CIdRef m_unit;
};

// A regiment or ship moves into another unit of its country standing with
// it.
class CTransferSubunitCommand final : public CUnitCommand
{
public:
    CTransferSubunitCommand();
    CTransferSubunitCommand(const CUnit& target, const CSubunit& subunit, bool clientOnly);
    // For a unit that may not exist yet (a create_unit posted before it).
    CTransferSubunitCommand(const CId& target, const CSubunit& subunit, bool clientOnly);

    std::string GetActingCountry() const override { return OwnerLetters(FindUnit(m_target)); }
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    // The target and the subunit exist and belong to one country.
    bool IsValid() const override;
    void Execute() override;
    // A "client_only" transfer is the joined machines' own: it forms a unit
    // that arrives nowhere, so it starts no battle. No window or computer
    // player of a joined machine posts one; the host takes it from itself
    // alone.
    bool ActsOnSomeMachinesOnly() const override { return m_clientOnly; }

private:
    CIdRef m_target;
    CIdRef m_subunit;
    bool m_clientOnly = false;
};

class CRenameUnitCommand final : public CUnitCommand
{
public:
    CRenameUnitCommand();
    CRenameUnitCommand(const CUnit& unit, std::string name);

    // The longest name a unit or regiment may take, in bytes.
    static constexpr size_t MAX_NAME_BYTES = 64;
    // A name the save file can hold as a quoted string: no '"', no control
    // byte, at most MAX_NAME_BYTES.
    static bool IsAcceptableName(const std::string& name);

    const std::string& GetName() const { return m_name; }
    std::string GetActingCountry() const override { return OwnerLetters(FindUnit(m_unit)); }
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    bool IsValid() const override;
    void Execute() override;

private:
    CIdRef m_unit;
    std::string m_name;
};

class CRenameSubunitCommand final : public CUnitCommand
{
public:
    CRenameSubunitCommand();

    std::string GetActingCountry() const override;
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    bool IsValid() const override;
    void Execute() override;

private:
    CIdRef m_subunit;
    std::string m_name;
};

// The army serves under the governor of the region (an empty region
// detaches it).
class CAttachToRegionCommand final : public CUnitCommand
{
public:
    CAttachToRegionCommand();
    CAttachToRegionCommand(const CArmy& army, std::string region);

    std::string GetActingCountry() const override { return OwnerLetters(FindUnit(m_army)); }
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    bool IsValid() const override;
    void Execute() override;

private:
    CIdRef m_army;
    std::string m_region;
};

// The marks a computer player's plan leaves on an army it holds: the home
// province of the plan ("base", 0 when no plan holds it) and the province
// the plan carries it to ("target", 0 for none). Only the machine that runs
// the computer players keeps their plans; the marks are part of the army,
// which every machine holds alike, so they reach every machine in command
// order. A mark the command does not carry (KEEP) stays as it is.
class CArmyPlanCommand final : public CUnitCommand
{
public:
    static constexpr int32_t KEEP = -1;

    CArmyPlanCommand();
    CArmyPlanCommand(const CArmy& army, int32_t base, int32_t target);

    int32_t GetBase() const { return m_base; }
    int32_t GetTarget() const { return m_target; }
    std::string GetActingCountry() const override { return OwnerLetters(FindUnit(m_army)); }
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    // The id names an army, and each mark carried is 0 or a province.
    bool IsValid() const override;
    void Execute() override;

private:
    CIdRef m_army;
    int32_t m_base = KEEP;
    int32_t m_target = KEEP;
};

// The character leads the unit (none: the leader is removed).
class CAssignLeaderCommand final : public CUnitCommand
{
public:
    CAssignLeaderCommand();
    CAssignLeaderCommand(const CUnit& unit, const CCharacter* character);

    std::string GetActingCountry() const override { return OwnerLetters(FindUnit(m_unit)); }
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    bool IsValid() const override;
    void Execute() override;

private:
    CIdRef m_unit;
    CIdRef m_leader;
};

// The character governs the region of the country (none: the governor is
// removed). Valid for a character in the country's service and a region
// other than the capital's in which the country owns a province that it
// controls and that is not under siege.
class CGovernorCommand final : public CUnitCommand
{
public:
    CGovernorCommand();
    CGovernorCommand(std::string region, const CCountryTag& country, const CCharacter* character);

    std::string GetActingCountry() const override { return m_country.GetLetters(); }
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    bool IsValid() const override;
    void Execute() override;

private:
    std::string m_region;
    CCountryTag m_country;
    CIdRef m_leader;
};
