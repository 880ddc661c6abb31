#include "settings/folder_line_win.h"

#include <windows.h>

#include "base/cp932_convert_win.h"
#include "base/long_path_win.h"

namespace {

// Asks `convert` (GetShortPathNameW or GetLongPathNameW) for the other form of `path`.
template <typename Convert>
std::optional<std::wstring> OtherForm(const std::wstring& path, Convert convert) {
    const std::wstring systemPath = FileSystemPath(path);
    DWORD needed = convert(systemPath.c_str(), nullptr, 0);
    if (needed == 0) return std::nullopt;
    std::wstring other(needed, L'\0');
    DWORD length = convert(systemPath.c_str(), other.data(), needed);
    if (length == 0 || length >= needed) return std::nullopt;
    other.resize(length);
    // The extended form goes back to the form the path came in.
    if (systemPath != path && other.starts_with(L"\\\\?\\UNC\\")) other.replace(0, 8, L"\\\\");
    else if (systemPath != path && other.starts_with(L"\\\\?\\")) other.erase(0, 4);
    return other;
}

std::optional<std::wstring> LongForm(const std::wstring& path) { return OtherForm(path, GetLongPathNameW); }

bool NamesSameFolder(const std::wstring& a, const std::wstring& b) {
    std::optional<std::wstring> longA = LongForm(a), longB = LongForm(b);
    return longA && longB &&
           CompareStringOrdinal(longA->c_str(), static_cast<int>(longA->size()), longB->c_str(),
                                static_cast<int>(longB->size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

std::optional<std::string> SystemShortForm(const std::wstring& path) {
    std::optional<std::wstring> shortForm = OtherForm(path, GetShortPathNameW);
    if (!shortForm) return std::nullopt;
    bool exact = true;
    std::string text = NarrowToCp932(*shortForm, &exact);
    if (!exact) return std::nullopt;
    return text;
}

std::string FolderLineFor(const std::wstring& boxText, const std::string& loadedLine, const ShortFormOf& shortFormOf) {
    bool exact = true;
    std::string text = NarrowToCp932(boxText, &exact);
    if (exact) return text;
    if (std::optional<std::string> shortForm = shortFormOf(boxText)) return *shortForm;
    if (!loadedLine.empty() && NamesSameFolder(WidenCp932(loadedLine), boxText)) return loadedLine;
    return text;
}

std::wstring BoxTextForLine(const std::string& line) {
    std::wstring text = WidenCp932(line);
    // Only a short form holds "~": other lines are shown without asking the file system,
    // which for a share that does not answer could hold the window's first show.
    if (text.find(L'~') == std::wstring::npos) return text;
    std::optional<std::wstring> longForm = LongForm(text);
    if (!longForm) return text;
    bool exact = true;
    NarrowToCp932(*longForm, &exact);
    // A folder whose long name code page 932 holds was written as the user typed it.
    return exact ? text : *longForm;
}
