#pragma once
// The settings file on the disk: read once when the window is first shown, written when
// it closes.

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

// The settings file's bytes, enough for its fourteen lines (reading stops after the
// fourteenth LF), or nothing when no file stands at the path (missing, or a folder) or it
// cannot be opened or read. Opened for reading with sharing read only (others may read, not write).
std::optional<std::string> ReadSettingsFile(const std::wstring& path);

// Writes the bytes as the new settings file, replacing any old one in one step: the new file
// is written beside it under a temporary name, flushed, and moved over it. On any failure
// the old file stays exactly as it was and no temporary file is left behind.
// A read-only settings file is never replaced or changed. Never throws.
struct SettingsWrite {
    // ERROR_SUCCESS when written; otherwise the system's code of the step that failed, or
    // ERROR_FILE_READ_ONLY for a file marked read-only, which is left alone untried (the
    // system would say ERROR_ACCESS_DENIED, as it does for a folder the user may not write).
    DWORD error = ERROR_SUCCESS;
    explicit operator bool() const { return error == ERROR_SUCCESS; }
};
SettingsWrite WriteSettingsFile(const std::wstring& path, std::string_view bytes);
