#pragma once
// Which name of a file the shell can be handed so that it reaches that very file.
//
// The shell tidies a path as the file system's ordinary path handling does: a name ending
// in "." or a blank loses that ending, so "D:\Proj.\a.jww" leads to "D:\Proj\a.jww", which
// may be another file. And most applications take no path of MAX_PATH characters or more.
// A short (8.3) name never ends so, and is short; but a volume may keep none, and then the
// system gives back the long name where a short one was asked for.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// MAX_PATH, with the terminating zero.
inline constexpr std::size_t kShellPathLimit = 260;

// The short form of a path as the system gives it (GetShortPathNameW: the long name of
// each name that has no short one); nothing when the system cannot give one.
using ShortFormLookup = std::function<std::optional<std::u16string>(const std::u16string& path)>;

// Whether the shell takes `path` as it is: no name on it that the shell would tidy, and
// short enough.
bool ShellTakesAsItIs(std::u16string_view path);

// The name of the file at `path` that the shell takes as it is: the path itself, else the
// path with as few of its names as will do in their short form (those up to the last name
// the shell would tidy, then the folder's, then every one); nothing when no such form
// exists, as where the volume keeps no short names.
std::optional<std::u16string> ShellPathFor(const std::u16string& path, const ShortFormLookup& shortForm);
