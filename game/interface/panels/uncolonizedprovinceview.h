// The panel of a province no one owns ("empty_province"): the province
// panel's fields, the chance that a barbarian horde rises there
// ("horde_chance"), the barbarians' name, and "colonize", which sends a
// colonist from the player's country ("send_colonist"). The button follows
// CCountry::CanColonize every frame; its tooltip tells why it is off.
//
// Thread use: the main thread only.
#pragma once

#include "game/interface/panels/provinceview.h"

class CCountry;

class CUncolonizedProvinceView final : public CProvinceView
{
public:
    static constexpr const char* TEMPLATE = "empty_province";

    explicit CUncolonizedProvinceView(CProvincePanelScreen& screen);
    ~CUncolonizedProvinceView() override;

    void SetProvince(CProvince* province) override;
    void Update(float time, bool force) override;
    CTooltipText GetTooltip(const CWidget& element) override;
    void OnColonizeClicked();

    // The horde chance of the province in whole per cent, 0 when negative.
    static int32_t GetHordeChance(const CProvince& province);
    // The key of the colonize button's tooltip for the country and the
    // province, with its variables bound.
    static std::string GetColonizeText(const CCountry* country, const CProvince& province);

private:
    CMemberCallback m_colonizeHandler;
};
