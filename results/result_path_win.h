#pragma once
// Which path the shell is asked to open for a result line.

#include <optional>
#include <string>
#include <string_view>

#include "results/result_list.h"

// The real path kept with the file when its line cannot name it; else the line's text
// from where the search put the path, so that a name holding the separator text " ━━ "
// still gives the whole path.
std::optional<std::wstring> PathOfResult(const ListedFile& file);

// The same as a full path, as the system makes one: a folder box may have named its folder
// with "/" or "..", which the path of a copy, a drag or a register must not keep.
std::optional<std::wstring> FullPathOfResult(const ListedFile& file);
