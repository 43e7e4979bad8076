// The world's databases, loaded once in the application's fixed order from
// the data folders that the directory settings name: the defines and the
// graphical culture types, then technology (its first phase), the static
// and event modifiers, cultures, religions, buildings, trade goods, ideas,
// governments, technology (its second phase), the countries and their
// colours, traits, omens, the map, titles, office terms, objectives,
// technology (its third phase: the inventions), the triggered modifiers and
// the missions. The directory settings, the id tables and the text database
// are made before, by whoever starts the program or the test.
//
// Thread use: the main thread only.
#pragma once

class CMap;
class IMapGraphics;

// Loads every database in order and makes the map, which draws its loading
// steps through the graphics (none for a run without a screen). A file that
// cannot be opened throws, as the loaders do.
CMap& LoadWorldDatabases(IMapGraphics* graphics);
// Destroys what LoadWorldDatabases made, in the reverse order, with the
// territories and the unit types built on them.
void UnloadWorldDatabases();
