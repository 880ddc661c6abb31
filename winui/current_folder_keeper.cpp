#include "winui/current_folder_keeper.h"

#include <windows.h>

namespace winui {

CurrentFolderKeeper::CurrentFolderKeeper() {
    const DWORD needed = GetCurrentDirectoryW(0, nullptr);
    if (needed == 0) return;
    folder_.assign(needed, L'\0');
    const DWORD length = GetCurrentDirectoryW(needed, folder_.data());
    folder_.resize(length == 0 || length >= needed ? 0 : length);
}

CurrentFolderKeeper::~CurrentFolderKeeper() {
    if (!folder_.empty()) SetCurrentDirectoryW(folder_.c_str());
}

}  // namespace winui
