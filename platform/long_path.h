#pragma once
// Paths longer than the classic limit of 260 characters reach the file system only in the
// extended-length form, "\\?\C:\..." or "\\?\UNC\server\share\...".

#include <string>
#include <string_view>

// Paths from this length on are passed in the extended form: a folder path needs room for
// the "*.*" that a directory search appends, and the system's limit for folders is 248.
inline constexpr std::size_t kLongPathFrom = 248;

// A full path (a drive or a share) that the system need not tidy: backslashes only, and no
// "." or ".." among its names.
bool IsPlainFullPath(std::u16string_view path);

// Whether a name on the path ends in "." or a blank. The system's ordinary path handling
// drops such endings, so that "foo." leads to "foo": only the extended-length form
// reaches the folder by its own name.
bool HasNameEndingInDotOrBlank(std::u16string_view path);

// The extended-length form of a full path: a drive path gets "\\?\", a UNC path
// "\\?\UNC\"; a path already extended, a device path or a relative one stays as it is.
std::u16string ExtendedLengthPath(std::u16string_view fullPath);
// The ordinary form of an extended-length path ("\\?\C:\..." gives "C:\...", "\\?\UNC\s\..."
// gives "\\s\..."); any other path as it is.
std::u16string WithoutExtendedPrefix(std::u16string_view path);
