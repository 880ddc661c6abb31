#pragma once
// The folder lines of the settings file at a close. A folder whose name code page 932 cannot
// hold needs its short form, and maybe the long form of the line the file held, from the file
// system; for a folder on a server that does not answer, that call can take tens of seconds,
// and at sign-out Windows ends the program before then. The calls run on threads of their
// own, and the close waits for them only so long.

#include <array>
#include <chrono>
#include <string>

#include "text/folder_boxes.h"
#include "settings/folder_line_win.h"

// Long enough for a server that answers, short enough that a close at sign-out still
// writes the file.
inline constexpr std::chrono::milliseconds kFolderLookupWait{400};

// The line for each box, as FolderLineFor gives it. A line whose lookups have not answered
// within `wait` (for all boxes together) is the line the file held, where that may be the
// same folder's short form, else the box's text with "?" for what code page 932 cannot hold.
// The lookups still running go on alone and their answers are dropped.
std::array<std::string, kFolderBoxCount> FolderLinesFor(const std::array<std::wstring, kFolderBoxCount>& boxTexts,
                                                        const std::array<std::string, kFolderBoxCount>& loadedLines,
                                                        std::chrono::milliseconds wait = kFolderLookupWait,
                                                        const FolderLookups& lookups = {});
