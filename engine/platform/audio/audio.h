// The audio library: sound effects and music. It sits above the script
// library, since the sound manager reads the sound definitions and the music
// player its play list from script files; the system object below reaches it
// through the makers installed here.
#pragma once

// Installs the makers behind CSystem::CreateSound and CSystem::CreateMusic:
// the DirectSound manager and the DirectShow player for a system with
// devices, the silent ones otherwise. The program calls it once, before the
// first audio object is made.
void InstallAudio();
