// The world's databases, loaded once in the application's fixed order from
// the data folders that the directory settings name. The program's start-up
// reads the defines first and the graphical culture types after the window
// exists, then the databases; the runs without a screen (the tests, the
// determinism check, the benchmarks) take all three at once. The directory
// settings, the id tables and the text database are made before, by whoever
// starts the program or the test.
//
// Every step logs its line on the set-up channel once its loader returns;
// the two timing lines ("Loading Databases <", after the omens) go to the
// timing channel. A file that cannot be opened throws, as the loaders do.
//
// Thread use: the main thread only.
#pragma once

class CMap;
class IMapGraphics;

// "\defines.txt" of the common folder.
void LoadDefines();
// "\graphicalculturetype.txt" of the common folder.
void LoadGraphicalCultureTypes();
// In order: the modifier kinds, technology (its first phase), the static and
// event modifiers, cultures, religions, buildings, trade goods, ideas,
// governments, technology (its second phase: the technology files), the
// countries and their colours, traits, omens, the map, titles, office terms,
// objectives, technology (its third phase: the inventions), the triggered
// modifiers and the missions. The graphics (none for a run without a
// screen) draw the loading screens, the map's steps among them.
CMap& LoadDatabases(IMapGraphics* graphics);
// LoadDefines, LoadGraphicalCultureTypes, then LoadDatabases.
CMap& LoadWorldDatabases(IMapGraphics* graphics);
// Destroys what LoadWorldDatabases made, in the reverse order, with the
// territories and the unit types built on them.
void UnloadWorldDatabases();
