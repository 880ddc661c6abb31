#include "settings/folder_line_win.h"

#include <windows.h>

#include "platform/cp932_convert_win.h"
#include "platform/long_path_win.h"

namespace {

bool NamesSameFolder(const std::wstring& a, const std::wstring& b, const LongFormOf& longFormOf) {
    std::optional<std::wstring> longA = longFormOf(a);
    if (!longA) return false;
    std::optional<std::wstring> longB = longFormOf(b);
    return longB && CompareStringOrdinal(longA->c_str(), static_cast<int>(longA->size()), longB->c_str(),
                                static_cast<int>(longB->size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

std::optional<std::string> SystemShortForm(const std::wstring& path) {
    std::optional<std::wstring> shortForm = ShortPathName(path);
    if (!shortForm) return std::nullopt;
    bool exact = true;
    std::string text = NarrowToCp932(*shortForm, &exact);
    if (!exact) return std::nullopt;
    return text;
}

std::optional<std::wstring> SystemLongForm(const std::wstring& path) { return LongPathName(path); }

std::string FolderLineFor(const std::wstring& boxText, const std::string& loadedLine, const ShortFormOf& shortFormOf,
                          const LongFormOf& longFormOf) {
    bool exact = true;
    std::string text = NarrowToCp932(boxText, &exact);
    if (exact) return text;
    if (std::optional<std::string> shortForm = shortFormOf(boxText)) return *shortForm;
    if (!loadedLine.empty() && NamesSameFolder(WidenCp932(loadedLine), boxText, longFormOf)) return loadedLine;
    return text;
}

std::wstring BoxTextForLine(const std::string& line) {
    std::wstring text = WidenCp932(line);
    // Only a short form holds "~": other lines are shown without asking the file system,
    // which for a share that does not answer could hold the window's first show.
    if (text.find(L'~') == std::wstring::npos) return text;
    std::optional<std::wstring> longForm = LongPathName(text);
    if (!longForm) return text;
    bool exact = true;
    NarrowToCp932(*longForm, &exact);
    // A folder whose long name code page 932 holds was written as the user typed it.
    return exact ? text : *longForm;
}
