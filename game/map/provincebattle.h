// The land or naval battle fought in a province (the combat class of the
// military library above implements it). The province keeps a weak
// reference: a battle that ends elsewhere is gone without the province being
// told.
//
// Thread use: the main thread only.
#pragma once

class CProvinceBattle
{
public:
    CProvinceBattle() = default;
    virtual ~CProvinceBattle() = default;

    CProvinceBattle(const CProvinceBattle&) = delete;
    CProvinceBattle& operator=(const CProvinceBattle&) = delete;
};
