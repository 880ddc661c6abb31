#pragma once
// The settings file's text: the main window's bounds and the ten folder boxes, fourteen
// lines of code page 932 bytes. No Windows header: the layout is tested on every platform.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/folder_boxes.h"

struct StoredSettings {  // what the settings file holds
    std::int32_t left = 0, top = 0, width = 0, height = 0;
    std::array<std::string, kFolderBoxCount> folders;  // code page 932 bytes, as the boxes hold them
};

// Reads the file's bytes: lines end at LF, every CR byte is dropped, missing lines read as
// empty, lines after the fourteenth are ignored; bounds lines through TextToInt.
StoredSettings ParseSettings(std::string_view fileBytes);

// The fourteen lines, each ended by CR LF, numbers in plain decimal (leading '-' when negative).
std::string FormatSettings(const StoredSettings& settings);
