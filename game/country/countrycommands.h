// The commands through which a player or a computer player sets a country's
// upkeep and takes back a regiment still in training. Each is filed in the
// command registry under its keyword id and travels as its block:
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
#include "engine/session/command.h"
#include "engine/session/commandauthority.h"
#include "game/country/countrytag.h"

#include <cstdint>
#include <memory>
#include <string>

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
