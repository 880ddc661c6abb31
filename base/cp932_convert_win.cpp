#include "base/cp932_convert_win.h"

#include <windows.h>

#include <climits>
#include <stdexcept>

namespace {

constexpr UINT kJapaneseCodePage = 932;

int CheckedLength(std::size_t size) {
    if (size > static_cast<std::size_t>(INT_MAX)) throw std::length_error("text too long");
    return static_cast<int>(size);
}

bool Widen(std::string_view text, DWORD flags, std::wstring& wide) {
    wide.clear();
    if (text.empty()) return true;
    const int length = CheckedLength(text.size());
    int needed = MultiByteToWideChar(kJapaneseCodePage, flags, text.data(), length, nullptr, 0);
    if (needed <= 0) return false;
    wide.resize(static_cast<std::size_t>(needed));
    return MultiByteToWideChar(kJapaneseCodePage, flags, text.data(), length, wide.data(), needed) == needed;
}

}  // namespace

std::wstring WidenCp932(std::string_view text) {
    std::wstring wide;
    Widen(text, 0, wide);
    return wide;
}

bool TryWidenCp932(std::string_view text, std::wstring& wide) {
    return Widen(text, MB_ERR_INVALID_CHARS, wide);
}

// No best-fit mapping: a character without its own form must show as "?", not as a look-alike.
std::string NarrowToCp932(std::wstring_view text, bool* exact) {
    if (exact) *exact = true;
    if (text.empty()) return {};
    const int length = CheckedLength(text.size());
    BOOL usedDefault = FALSE;
    BOOL* usedDefaultOut = exact ? &usedDefault : nullptr;
    int needed = WideCharToMultiByte(kJapaneseCodePage, WC_NO_BEST_FIT_CHARS, text.data(), length, nullptr, 0, nullptr, usedDefaultOut);
    if (needed <= 0) {
        if (exact) *exact = false;
        return {};
    }
    std::string narrow(static_cast<std::size_t>(needed), '\0');
    WideCharToMultiByte(kJapaneseCodePage, WC_NO_BEST_FIT_CHARS, text.data(), length, narrow.data(), needed, nullptr, usedDefaultOut);
    if (exact && usedDefault) *exact = false;
    return narrow;
}
