#pragma once
// Files as other programs take them from a drag or a paste: the standard file list
// (CF_HDROP), the shell's item list (CFSTR_SHELLIDLIST) and the effect a drop should have
// unless the user says otherwise (CFSTR_PREFERREDDROPEFFECT: a copy, as Explorer makes
// one between drives).

#include <windows.h>

#include <objidl.h>

#include <string>
#include <vector>

#include "base/handles_win.h"

// A data object that holds `paths` whole: also those longer than MAX_PATH and those
// whose names have no code page 932 form. The shell's item list is left out when the
// shell cannot name every one of the files.
ComRef<IDataObject> MakeFileDragData(const std::vector<std::wstring>& paths);

// The clipboard format of the preferred drop effect.
CLIPFORMAT PreferredDropEffectFormat();
// The clipboard format of the shell's item list.
CLIPFORMAT ShellItemListFormat();
