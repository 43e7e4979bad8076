// The land or naval battle fought in a province. The province keeps a weak
// reference (CProvince::SetBattle): a battle that ends elsewhere is gone
// without the province being told. So far a battle carries nothing more;
// its sides and daily course come with the combat subsystem.
//
// Thread use: the main thread only.
#pragma once

class CCombat
{
public:
    CCombat() = default;

    CCombat(const CCombat&) = delete;
    CCombat& operator=(const CCombat&) = delete;
};
