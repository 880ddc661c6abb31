#pragma once
// The settings file on the disk: read once when the window is first shown, written when
// it closes.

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
// A read-only settings file is never replaced or changed. Returns false on failure; never throws.
bool WriteSettingsFile(const std::wstring& path, std::string_view bytes);
