#include "platform/cp932_convert_win.h"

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
    // No byte of code page 932 widens to more than one UTF-16 unit, so one call does: under
    // Wine a first call that only asks for the size costs as much as the conversion, and
    // every listed line is widened.
    wide.resize(text.size());
    int written = MultiByteToWideChar(kJapaneseCodePage, flags, text.data(), length, wide.data(), length);
    if (written <= 0 && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
        written = MultiByteToWideChar(kJapaneseCodePage, flags, text.data(), length, nullptr, 0);
        if (written > 0) {
            wide.resize(static_cast<std::size_t>(written));
            written = MultiByteToWideChar(kJapaneseCodePage, flags, text.data(), length, wide.data(), written);
        }
    }
    wide.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
    return written > 0;
}

}  // namespace

std::wstring WidenCp932(std::string_view text) {
    std::wstring wide;
    Widen(text, 0, wide);
    return wide;
}

void WidenCp932(std::string_view text, std::wstring& wide) { Widen(text, 0, wide); }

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
