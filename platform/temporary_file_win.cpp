#include "platform/temporary_file_win.h"

#include <algorithm>

TemporaryFile::TemporaryFile(std::wstring path, Existing existing) {
    // Another save writes its file in a few milliseconds; a virus scanner may hold a new
    // file a little longer. Past this, the old file stays as it is.
    constexpr int kAttempts = 20;
    constexpr DWORD kPauseMilliseconds = 50;
    const DWORD disposition = existing == Existing::kTakeOver ? CREATE_ALWAYS : CREATE_NEW;
    for (int attempt = 1;; ++attempt) {
        file_ = KernelHandle(
            CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file_.Valid() || GetLastError() != ERROR_SHARING_VIOLATION || attempt == kAttempts) break;
        Sleep(kPauseMilliseconds);
    }
    if (file_.Valid()) path_ = std::move(path);
    else Failed();
}

TemporaryFile::~TemporaryFile() {
    file_.Close();  // an open file cannot be deleted
    if (!path_.empty()) DeleteFileW(path_.c_str());
}

bool TemporaryFile::Failed() {
    error_ = GetLastError();
    // A write that stops short without an error leaves none to read.
    if (error_ == ERROR_SUCCESS) error_ = ERROR_WRITE_FAULT;
    return false;
}

bool TemporaryFile::Write(std::string_view bytes) {
    if (!file_.Valid()) return false;
    while (!bytes.empty()) {
        const auto piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
        DWORD written = 0;
        SetLastError(ERROR_SUCCESS);
        if (!WriteFile(file_.Get(), bytes.data(), piece, &written, nullptr) || written != piece) return Failed();
        bytes.remove_prefix(piece);
    }
    return true;
}

bool TemporaryFile::Flush() {
    if (!file_.Valid()) return false;
    // The bytes must be on the disk before the new file takes the old one's place, or a
    // crash just after the move could leave an empty file.
    return FlushFileBuffers(file_.Get()) != 0 || Failed();
}

bool TemporaryFile::MoveOver(const std::wstring& target) {
    if (!file_.Valid()) return false;
    file_.Close();  // the move needs the file closed
    if (!MoveFileExW(path_.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return Failed();
    path_.clear();
    return true;
}
