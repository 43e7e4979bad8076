// What a province template's bookkeeping of unit figures drives: the figure
// the map display made for a unit (a drawable object of the map display),
// the game's graphics system that destroys figures, and the map-object
// manager that knows the terrain's height. Each lies in the display above
// the world and hands itself to the template.
//
// Thread use: the main thread only.
#pragma once

#include "engine/graphics/device/vector3.h"

#include <cstdint>

class IUnitFigure
{
public:
    virtual ~IUnitFigure() = default;
    // 1 walking or standing, 2 retreating.
    virtual void SetAnimationState(int32_t state) = 0;
    virtual void SetPosition(const CVector3& position) = 0;
    // Lets go of the unit it shows.
    virtual void Detach() = 0;
};

// The map-object manager: the terrain's height at a map point, and the list
// of objects that holds the figures.
class IFigureScene
{
public:
    virtual ~IFigureScene() = default;
    virtual float GetTerrainHeight(float x, float y) const = 0;
};

// The game's graphics system, which takes a figure out of the scene's object
// list and destroys it.
class IFigureGraphics
{
public:
    virtual ~IFigureGraphics() = default;
    virtual void DestroyFigure(IUnitFigure& figure, IFigureScene& scene) = 0;
};
