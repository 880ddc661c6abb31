/*
 * Orders two code page 932 texts case-insensitively by the user's locale, widening both to UTF-16
 * for CompareStringEx.
 */
#include "search/windows_collation.h"

#include <windows.h>

#include "base/cp932_convert_win.h"

int WindowsCollation::Compare(std::string_view a, std::string_view b) const {
    std::wstring wideA = WidenCp932(a);
    std::wstring wideB = WidenCp932(b);
    int result = CompareStringEx(LOCALE_NAME_USER_DEFAULT, NORM_IGNORECASE, wideA.data(),
                                 static_cast<int>(wideA.size()), wideB.data(), static_cast<int>(wideB.size()),
                                 nullptr, nullptr, 0);
    if (result == 0) return a.compare(b);  // the system could not compare: keep a stable byte order
    // CompareStringEx gives 1, 2 or 3; less CSTR_EQUAL that is -1, 0 or 1.
    return result - CSTR_EQUAL;
}
