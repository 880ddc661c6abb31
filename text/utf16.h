#pragma once
// Rules for texts held as UTF-16, as the system names files and folders and as a folder
// box holds its text. The one-unit characters that matter here are never part of another
// character, so a path splits at its separators as it stands.

#include <cstddef>
#include <string>
#include <string_view>

namespace utf16 {

// Letter case as file names ignore it: the Latin letters (ASCII, Latin-1 and Latin
// Extended-A), Greek, Cyrillic and the full-width Latin letters each equal their other
// case. The system's own table covers more scripts; letters outside these are compared as
// they stand, so two names that it would call equal may here count as two, never the reverse.
bool EqualIgnoringCase(std::u16string_view a, std::u16string_view b);
// A hash that gives equal values for texts that EqualIgnoringCase calls equal.
std::size_t HashIgnoringCase(std::u16string_view text);
// The one form of a unit's letter case that EqualIgnoringCase compares: its upper case.
char16_t UpperCase(char16_t c);

// The text up to and including its last backslash or colon; empty when it has neither.
std::u16string FolderPart(std::u16string_view path);
// The text less one trailing backslash, except where that backslash is the only
// character or follows a colon (C:\Work\ gives C:\Work, C:\ stays C:\).
std::u16string LessTrailingBackslash(std::u16string_view folder);
// The path with the extension after its last full stop replaced by ".dat", or with ".dat"
// appended when its last full stop, backslash or colon is not a full stop.
std::u16string ChangeExtensionToDat(std::u16string_view path);
// True when the text ends in a path separator, "\" or "/".
bool EndsWithSeparator(std::u16string_view text);

// Appends the text as UTF-8. The system lets a file name hold a surrogate without its
// partner, which has no UTF-8 form: each such unit becomes U+FFFD, as the system's own
// conversion makes it.
void AppendUtf8(std::string& out, std::u16string_view text);

}  // namespace utf16
