#pragma once
// Paths longer than the classic limit of 260 characters reach the file system only in the
// extended-length form, "\\?\C:\..." or "\\?\UNC\server\share\...".

#include <string>
#include <string_view>

// Paths from this length on are passed in the extended form: a folder path needs room for
// the "*.*" that a directory search appends, and the system's limit for folders is 248.
inline constexpr std::size_t kLongPathFrom = 248;

// The extended-length form of a full path: a drive path gets "\\?\", a UNC path
// "\\?\UNC\"; a path already extended, a device path or a relative one stays as it is.
std::u16string ExtendedLengthPath(std::u16string_view fullPath);
