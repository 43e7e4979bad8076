// Conversion between the engine's text (Windows-1252 bytes) and the UTF-8 of
// the desktop (typed text, window titles, message boxes).
#pragma once

#include <string>
#include <string_view>

// Each character that Windows-1252 can hold becomes its byte; characters it
// cannot hold, the C1 controls and malformed UTF-8 sequences are dropped.
std::string Utf8ToWindows1252(std::string_view utf8);

// Each byte becomes its character; the five bytes that Windows-1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) are dropped.
std::string Windows1252ToUtf8(std::string_view text);
