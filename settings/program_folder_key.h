#pragma once
// Each copy of the program keeps its settings in application data in a folder of its own,
// named after the folder the copy stands in, so that two copies of the same name (one in
// Program Files, one on a USB stick) never read each other's. The name is a hash of the
// folder's path, as Windows' VirtualStore keys a redirected file by its full path, and a
// folder.txt beside the settings names the folder in full, which tells apart two folders
// whose hashes meet.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// FNV-1a, 64 bits, over the octets.
std::uint64_t Fnv1a64(std::string_view octets);

// The name of a copy's folder in application data: 16 hexadecimal digits, upper case, of
// the FNV-1a 64-bit hash of `comparedFolder`'s UTF-16 code units, each as two octets, the
// low one first (the text's bytes as Windows holds them). `comparedFolder` is the program's
// folder as copies are told apart: its full long path, without a trailing backslash except
// at a drive's root ("C:\"), each code unit upper-cased by the file system's rules as
// LCMapStringEx gives them (LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE).
std::u16string ProgramFolderKey(std::u16string_view comparedFolder);

// folder.txt's bytes: a byte-order mark, the folder's UTF-16 code units low octet first, CR
// LF. UTF-16 keeps any name the system allows whole (a lone surrogate too), and Notepad
// reads it as it is.
std::string FolderNoteBytes(std::u16string_view folder);
// The folder that folder.txt's bytes name: the text after the byte-order mark, less one
// CR LF at its end; nothing without the mark, with an odd count of octets, or with a line
// break inside.
std::optional<std::u16string> FolderInNote(std::string_view bytes);
