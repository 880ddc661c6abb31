#pragma once
// Files as other programs take them from a drag or a paste: the standard file list
// (CF_HDROP), the shell's item list (CFSTR_SHELLIDLIST) and the effect a drop should have
// unless the user says otherwise (CFSTR_PREFERREDDROPEFFECT: a copy, as Explorer makes
// one between drives).

#include <windows.h>

#include <objidl.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/handles_win.h"
#include "shell/shell_open_win.h"

// A data object that holds `paths` whole (also those longer than MAX_PATH and those whose
// names have no code page 932 form), the shell's item list when there is one (made by
// ShellItemList from the same files in the same order), and a copy as the preferred effect.
ComRef<IDataObject> MakeFileDragData(const std::vector<std::wstring>& paths, std::optional<GlobalMemory> itemList);

// The shell's item list (CIDA) of `items`; none when one of them is missing or there is no
// memory for it.
std::optional<GlobalMemory> ShellItemList(const std::vector<ItemIdList>& items);

// The clipboard format of the preferred drop effect.
CLIPFORMAT PreferredDropEffectFormat();
// The clipboard format of the shell's item list.
CLIPFORMAT ShellItemListFormat();
