#pragma once
// What a drag of files out of the list hands over, made without the window's thread
// waiting on the file system for longer than a moment.
//
// Every file whose own name the shell can be handed goes in the file list (CF_HDROP): the
// path whole, or where the shell would tidy one of its names, the form with short names
// that reaches the file itself. A file that has no such form is left out: a drop must never
// copy another file in its place. The shell's item list, which Explorer prefers, is made on
// a thread of its own from each file's name; a server that stops answering, or a quarter of
// a million files, keeps it from being ready in time, and then the drag goes without it: the
// file list, with the preferred effect, is what every drop target takes.

#include <windows.h>

#include <objidl.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/handles_win.h"
#include "shell/shell_open_win.h"

// How long a drag waits for the names of its files before it begins without the shell's
// item list: the window answers nothing meanwhile.
inline constexpr std::chrono::milliseconds kDragNamingWait{80};

struct FileDrag {
    ComRef<IDataObject> data;            // none when no file is left, or no memory
    std::vector<std::wstring> leftOut;   // the files whose own names the shell cannot be handed
    bool withShellItemList = false;      // whether the shell's item list was ready in time
};

// The drag of the files at `paths` (full paths), waiting at most `wait` for the file system
// and the shell. What the thread that names the files finds later is dropped there.
FileDrag PrepareFileDrag(std::vector<std::wstring> paths, ShellCalls calls, std::chrono::milliseconds wait);
