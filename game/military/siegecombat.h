// A siege of a province. The combat manager owns it; the province holds a
// weak reference while it runs.
//
// Thread use: the main thread only.
#pragma once

class CSiegeCombat final
{
};
