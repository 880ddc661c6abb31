#include "base/long_path_win.h"

#include <windows.h>

#include "base/cp932_convert_win.h"
#include "base/long_path.h"

std::wstring FileSystemPath(std::wstring_view path) {
    if (IsPlainFullPath(AsU16(path))) {
        if (path.size() >= kLongPathFrom || HasNameEndingInDotOrBlank(AsU16(path)))
            return std::wstring(AsWide(ExtendedLengthPath(AsU16(path))));
        return std::wstring(path);
    }
    if (path.size() < kLongPathFrom) return std::wstring(path);
    std::wstring input(path);
    std::optional<std::wstring> resolved = FullPathName(input);
    if (!resolved) return input;
    std::wstring full = std::move(*resolved);
    if (input.back() == L'\\' && full.back() != L'\\') full += L'\\';
    return std::wstring(AsWide(ExtendedLengthPath(AsU16(full))));
}

std::optional<std::wstring> FullPathName(const std::wstring& path) {
    DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return std::nullopt;
    std::wstring full(needed, L'\0');
    DWORD length = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed) return std::nullopt;
    full.resize(length);
    return full;
}
