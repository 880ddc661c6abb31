#include "settings/temporary_file_win.h"

#include <windows.h>

#include <algorithm>

TemporaryFile::TemporaryFile(std::wstring path) {
    // Another save writes its file in a few milliseconds; a virus scanner may hold a new
    // file a little longer. Past this, the old settings file stays as it is.
    constexpr int kAttempts = 20;
    constexpr DWORD kPauseMilliseconds = 50;
    for (int attempt = 1;; ++attempt) {
        file_ = KernelHandle(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file_.Valid() || GetLastError() != ERROR_SHARING_VIOLATION || attempt == kAttempts) break;
        Sleep(kPauseMilliseconds);
    }
    if (file_.Valid()) path_ = std::move(path);
}

TemporaryFile::~TemporaryFile() {
    file_.Close();  // an open file cannot be deleted
    if (!path_.empty()) DeleteFileW(path_.c_str());
}

bool TemporaryFile::WriteAndFlush(std::string_view bytes) {
    if (!file_.Valid()) return false;
    while (!bytes.empty()) {
        const auto piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
        DWORD written = 0;
        if (!WriteFile(file_.Get(), bytes.data(), piece, &written, nullptr) || written != piece) return false;
        bytes.remove_prefix(piece);
    }
    // The bytes must be on the disk before the new file takes the old one's place, or a
    // crash just after the move could leave an empty settings file.
    return FlushFileBuffers(file_.Get()) != 0;
}

bool TemporaryFile::MoveOver(const std::wstring& target) {
    if (!file_.Valid()) return false;
    file_.Close();  // the move needs the file closed
    if (!MoveFileExW(path_.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return false;
    path_.clear();
    return true;
}
