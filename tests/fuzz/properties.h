#pragma once
// What must hold for any bytes at all, checked by the fuzz targets and, for the inputs kept
// in tests/fuzz/inputs/, by the unit tests. Each returns an empty text when all holds, or
// what failed.

#include <string>
#include <string_view>

// Reading any bytes as a settings file gives settings that are written and read back the
// same, and bounds that make a window without overflow.
std::string SettingsRoundTripFailure(std::string_view fileBytes);

// TextToInt of any text: its value written in decimal reads back the same, leading blanks
// change nothing, and a trailing blank makes a text without a zero byte unreadable.
std::string TextToIntFailure(std::string_view text);
