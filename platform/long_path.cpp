/*
 * Checks and rewrites UTF-16 Windows paths: whether a path is a full drive or share path with no
 * "/", "." or ".." in it, whether any name ends in a dot or blank, and how the extended-length
 * prefix is added or removed.
 */
#include "platform/long_path.h"

namespace {

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

bool IsDriveLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

// The names between the separators, the drive or server included.
template <typename Visit>
void ForEachName(std::u16string_view path, Visit visit) {
    std::size_t start = 0;
    // Looping while `start` equals the size keeps a final empty name: "C:\a\" gives "C:", "a" and
    // "".
    while (start <= path.size()) {
        std::size_t end = path.find_first_of(u"\\/", start);
        if (end == std::u16string_view::npos) end = path.size();
        visit(path.substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace

bool IsPlainFullPath(std::u16string_view path) {
    if (path.find(u'/') != std::u16string_view::npos) return false;
    const bool drivePath = path.size() >= 3 && IsDriveLetter(path[0]) && path[1] == u':' && path[2] == u'\\';
    const bool sharePath = path.size() >= 3 && path[0] == u'\\' && path[1] == u'\\' && path[2] != u'?' &&
                           path[2] != u'.' && path[2] != u'\\';
    if (!drivePath && !sharePath) return false;
    bool plain = true;
    // Only "." or ".." spoils a plain path; the empty names of doubled separators do not.
    ForEachName(path, [&](std::u16string_view name) { plain = plain && name != u"." && name != u".."; });
    return plain;
}

bool HasNameEndingInDotOrBlank(std::u16string_view path) {
    bool found = false;
    ForEachName(path, [&](std::u16string_view name) {
        // Empty, "." and ".." names are skipped; "a." or "b " counts.
        found = found || (!name.empty() && name != u"." && name != u".." && (name.back() == u'.' || name.back() == u' '));
    });
    return found;
}

std::u16string WithoutExtendedPrefix(std::u16string_view path) {
    // Tested before the shorter prefix, which it also begins with: "\\?\UNC\srv\share" becomes
    // "\\srv\share".
    if (path.starts_with(u"\\\\?\\UNC\\")) return u"\\\\" + std::u16string(path.substr(8));
    if (path.starts_with(u"\\\\?\\")) return std::u16string(path.substr(4));
    return std::u16string(path);
}

std::u16string ExtendedLengthPath(std::u16string_view fullPath) {
    const bool beginsWithTwoSeparators = fullPath.size() >= 2 && IsSeparator(fullPath[0]) && IsSeparator(fullPath[1]);
    if (beginsWithTwoSeparators) {
        // "\\?\..." is extended already and "\\.\..." names a device: neither is changed.
        const bool deviceOrExtended = fullPath.size() >= 3 && (fullPath[2] == u'?' || fullPath[2] == u'.');
        if (deviceOrExtended) return std::u16string(fullPath);
        // "\\srv\share" becomes "\\?\UNC\srv\share".
        return u"\\\\?\\UNC\\" + std::u16string(fullPath.substr(2));
    }
    const bool drivePath = fullPath.size() >= 3 && IsDriveLetter(fullPath[0]) && fullPath[1] == u':' &&
                           IsSeparator(fullPath[2]);
    if (drivePath) return u"\\\\?\\" + std::u16string(fullPath);
    return std::u16string(fullPath);
}
