#pragma once
// The main window has ten folder boxes: the search walks them in order, and the settings
// file keeps their texts.

#include <array>
#include <string>

inline constexpr int kFolderBoxCount = 10;

// The boxes' texts, box 1 first, as the system names the folders.
using FolderBoxTexts = std::array<std::u16string, kFolderBoxCount>;
