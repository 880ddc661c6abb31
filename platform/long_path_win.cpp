/*
 * Turns a path into the form the file system calls take, and asks the system for a path's
 * absolute, short and long forms. FileSystemPath passes a path as it is, prefixes a plain full
 * path, or resolves any other long path through FullPathName before prefixing it; OtherForm sends
 * its path through FileSystemPath first and strips the prefix from the answer.
 */
#include "platform/long_path_win.h"

#include <windows.h>

#include "platform/cp932_convert_win.h"
#include "platform/long_path.h"

std::wstring FileSystemPath(std::wstring_view path) {
    if (IsPlainFullPath(AsU16(path))) {
        if (path.size() >= kLongPathFrom || HasNameEndingInDotOrBlank(AsU16(path)))
            return std::wstring(AsWide(ExtendedLengthPath(AsU16(path))));
        return std::wstring(path);
    }
    // A shorter path that is relative or untidy goes as it is, for the system's ordinary handling
    // to resolve.
    if (path.size() < kLongPathFrom) return std::wstring(path);
    std::wstring input(path);
    std::optional<std::wstring> resolved = FullPathName(input);
    if (!resolved) return input;
    std::wstring full = std::move(*resolved);
    // A trailing backslash on the input is put back when the resolved path lacks it.
    if (input.back() == L'\\' && full.back() != L'\\') full += L'\\';
    return std::wstring(AsWide(ExtendedLengthPath(AsU16(full))));
}

std::optional<std::wstring> FullPathName(const std::wstring& path) {
    // With no buffer the call returns the size needed, its terminating null included; the second
    // call returns the length without it, so a length not below `needed` means the buffer was too
    // small.
    DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return std::nullopt;
    std::wstring full(needed, L'\0');
    DWORD length = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed) return std::nullopt;
    full.resize(length);
    return full;
}

namespace {

// Asks `convert` (GetShortPathNameW or GetLongPathNameW) for the other form of `path`.
template <typename Convert>
std::optional<std::wstring> OtherForm(const std::wstring& path, Convert convert) {
    // A 300-character "C:\..." path is asked as "\\?\C:\...", and the prefix is taken off the
    // answer again.
    const std::wstring systemPath = FileSystemPath(path);
    DWORD needed = convert(systemPath.c_str(), nullptr, 0);
    if (needed == 0) return std::nullopt;
    std::wstring other(needed, L'\0');
    DWORD length = convert(systemPath.c_str(), other.data(), needed);
    if (length == 0 || length >= needed) return std::nullopt;
    other.resize(length);
    // The extended form goes back to the form the path came in.
    if (systemPath != path) return std::wstring(AsWide(WithoutExtendedPrefix(AsU16(other))));
    return other;
}

}  // namespace

std::optional<std::wstring> ShortPathName(const std::wstring& path) { return OtherForm(path, GetShortPathNameW); }

std::optional<std::wstring> LongPathName(const std::wstring& path) { return OtherForm(path, GetLongPathNameW); }
