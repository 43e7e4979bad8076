// The tooltip text sits with the interface framework, whose popups answer it
// too; this name of it stays for the code that includes it from here.
#pragma once

#include "engine/gui/tooltiptext.h"
