#pragma once
// The one way a path is handed to the file system functions.

#include <string>
#include <string_view>

// The path as the file system functions take it: one of kLongPathFrom characters or more
// is made absolute first (the extended-length form is taken literally: no ".", "..", "/"
// or current folder is resolved in it) and then put in that form; a shorter one stays as it is.
std::wstring FileSystemPath(std::wstring_view path);
