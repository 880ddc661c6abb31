/*
 * Splits both paths at backslashes and forward slashes and walks their names in step. A pair of
 * names passes when they match with ASCII letters folded to upper case, or when the short one
 * holds a '~'. Both paths must run out of names together.
 */
#include "settings/short_form_shape.h"

#include <algorithm>

namespace {

char16_t AsciiUpper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

bool SameName(std::u16string_view a, std::u16string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char16_t x, char16_t y) { return AsciiUpper(x) == AsciiUpper(y); });
}

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

// The name up to the next separator, taken off the front of `path` with that separator.
std::u16string_view NextName(std::u16string_view& path) {
    const auto end = std::find_if(path.begin(), path.end(), IsSeparator);
    const auto length = static_cast<std::size_t>(end - path.begin());
    std::u16string_view name = path.substr(0, length);
    path.remove_prefix(end == path.end() ? length : length + 1);
    return name;
}

}  // namespace

bool MayBeShortFormOf(std::u16string_view shortForm, std::u16string_view longForm) {
    if (shortForm.empty() || longForm.empty()) return false;
    for (;;) {
        const bool shortEnds = shortForm.empty(), longEnds = longForm.empty();
        if (shortEnds || longEnds) return shortEnds && longEnds;
        const std::u16string_view shortName = NextName(shortForm), longName = NextName(longForm);
        // For C:\PROGRA~1\App against C:\Program Files\App, C: matches, PROGRA~1 passes on its
        // '~', App matches, and both end together, so the result is true.
        if (!SameName(shortName, longName) && shortName.find(u'~') == std::u16string_view::npos) return false;
    }
}
