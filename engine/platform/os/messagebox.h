// A modal message box over the desktop. Without a display (a server, a test
// run) the message goes to standard error instead.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

// Flags: the icon of the box. A box always has one OK button.
constexpr uint32_t MB_OK = 0x00;
constexpr uint32_t MB_ICONERROR = 0x10;
constexpr uint32_t MB_ICONEXCLAMATION = 0x30;
constexpr uint32_t MB_ICONINFORMATION = 0x40;

// Shows the text (Windows-1252) under the title and waits for the user. When
// no box can be shown, writes "title: text" and a line break to `fallback`.
void ShowMessageBox(const std::string& text, const std::string& title, uint32_t flags);
void ShowMessageBox(const std::string& text, const std::string& title, uint32_t flags, std::ostream& fallback);
