#pragma once
// The file dialogs move the process's current folder to wherever the user went, and
// OFN_NOCHANGEDIR does not stop that for an open dialog: what a relative path names must
// not change because a dialog was shown, so the folder is put back when the keeper goes.

#include <string>

namespace winui {

class CurrentFolderKeeper {
public:
    CurrentFolderKeeper();
    ~CurrentFolderKeeper();
    CurrentFolderKeeper(const CurrentFolderKeeper&) = delete;
    CurrentFolderKeeper& operator=(const CurrentFolderKeeper&) = delete;

private:
    std::wstring folder_;  // empty when the system could not give it
};

}  // namespace winui
