#pragma once
// A folder box's text as a line of the settings file, and back. The file holds code page
// 932 and must stay readable as it always was; a folder whose name has no form there is
// kept by another name of the same folder, its short (8.3) form, and shown in its long
// form again when the file is read.

#include <functional>
#include <optional>
#include <string>

// The short form of a path, in code page 932 without loss; nothing where the volume keeps
// no short names or the path names nothing.
using ShortFormOf = std::function<std::optional<std::string>(const std::wstring& path)>;
std::optional<std::string> SystemShortForm(const std::wstring& path);
// The long form of a path; nothing where the path names nothing.
using LongFormOf = std::function<std::optional<std::wstring>(const std::wstring& path)>;
std::optional<std::wstring> SystemLongForm(const std::wstring& path);

// The calls to the file system that a folder line may need; a test or a benchmark gives
// stand-ins for a server.
struct FolderLookups {
    ShortFormOf shortFormOf = SystemShortForm;
    LongFormOf longFormOf = SystemLongForm;
};

// The line that keeps `boxText`: the text itself where code page 932 holds it; else the
// folder's short form; else `loadedLine` (what the file held for the box when the program
// started) where it names the same folder; else the text with "?" for what code page 932
// cannot hold.
std::string FolderLineFor(const std::wstring& boxText, const std::string& loadedLine,
                          const ShortFormOf& shortFormOf = SystemShortForm,
                          const LongFormOf& longFormOf = SystemLongForm);

// The box's text for a line of the file: the line itself, or the long form of a folder
// whose long name code page 932 cannot hold (one written in its short form).
std::wstring BoxTextForLine(const std::string& line);
