#pragma once
// Whether a line kept in the settings file can be the short (8.3) form of a folder, told
// from the two texts alone: at a close whose file-system calls do not answer in time, the
// line the file held is written back only where it may name the folder in the box.

#include <string_view>

// True where `shortForm` has as many names as `longForm`, each the same name (ASCII letters
// in either case) or a short name with "~" standing for it.
bool MayBeShortFormOf(std::u16string_view shortForm, std::u16string_view longForm);
