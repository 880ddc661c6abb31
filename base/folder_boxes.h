#pragma once
// The main window has ten folder boxes: the search walks them in order, and the settings
// file keeps their texts.

inline constexpr int kFolderBoxCount = 10;
