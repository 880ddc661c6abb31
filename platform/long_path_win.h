#pragma once
// The one way a path is handed to the file system functions.

#include <optional>
#include <string>
#include <string_view>

// The path as the file system functions take it. A plain full path (IsPlainFullPath) goes
// as it is into the extended-length form when it is kLongPathFrom characters or longer or
// holds a name ending in "." or a blank, so that every name reaches the system unchanged.
// Any other path of kLongPathFrom characters or more is made absolute first (the extended
// form is taken literally: no ".", "..", "/" or current folder is resolved in it) and then
// put in that form; a shorter one stays as it is.
std::wstring FileSystemPath(std::wstring_view path);

// The path made absolute by the system (GetFullPathNameW: the current folder, ".", ".."
// and "/" resolved, the names tidied as the system tidies them); nothing when it cannot.
std::optional<std::wstring> FullPathName(const std::wstring& path);

// The short (8.3) and the long form of a path that names something, asked through
// FileSystemPath and given back in the form the path came in; nothing when the system
// cannot give it.
std::optional<std::wstring> ShortPathName(const std::wstring& path);
std::optional<std::wstring> LongPathName(const std::wstring& path);
