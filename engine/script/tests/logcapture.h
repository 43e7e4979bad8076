// The log capture lives with the logger (engine/platform/tests/logcapture.h);
// these names serve the tests that still include this header.
#pragma once

#include "engine/platform/tests/logcapture.h"

namespace scripttest
{
using platformtest::CLogCapture;
using platformtest::SLogLine;
} // namespace scripttest
