// What a construction item shows of itself on the world map, seen from the
// item: a small model of what is built, with a progress bar above it. The
// map display makes a view for each item it finds in a province and hands
// it to the item (CConstruction::SetMapView); the item owns it from then on
// and its models go with it. The world never needs one: an item without a
// view is simply not on the map.
//
// Thread use: the main thread only.
#pragma once

#include <cstdint>

class IConstructionMapView
{
public:
    virtual ~IConstructionMapView() = default;

    // Whether the item's model was made (its type exists).
    virtual bool HasModel() const = 0;
    // The model and its bar.
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // The per cent of the duration passed, shown by the bar.
    virtual void SetProgress(int32_t progress) = 0;
};
