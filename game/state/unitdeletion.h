// The end of a game's units.
//
// Thread use: the main thread only.
#pragma once

// Destroys every country's units (a game that ends): they leave the
// selection, their transports, battles, sieges and provinces, and their ids
// are free for the next game's. The units queued for deletion are forgotten.
void DeleteAllUnits();
