#include "base/long_path.h"

namespace {

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

bool IsDriveLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

}  // namespace

std::u16string ExtendedLengthPath(std::u16string_view fullPath) {
    const bool beginsWithTwoSeparators = fullPath.size() >= 2 && IsSeparator(fullPath[0]) && IsSeparator(fullPath[1]);
    if (beginsWithTwoSeparators) {
        // "\\?\..." is extended already and "\\.\..." names a device: neither is changed.
        const bool deviceOrExtended = fullPath.size() >= 3 && (fullPath[2] == u'?' || fullPath[2] == u'.');
        if (deviceOrExtended) return std::u16string(fullPath);
        return u"\\\\?\\UNC\\" + std::u16string(fullPath.substr(2));
    }
    const bool drivePath = fullPath.size() >= 3 && IsDriveLetter(fullPath[0]) && fullPath[1] == u':' &&
                           IsSeparator(fullPath[2]);
    if (drivePath) return u"\\\\?\\" + std::u16string(fullPath);
    return std::u16string(fullPath);
}
