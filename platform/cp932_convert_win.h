#pragma once
// The one place where code page 932 texts meet the UTF-16 of the Windows API.

#include <string>
#include <string_view>

// The code page 932 bytes as UTF-16; an invalid byte sequence becomes U+30FB as Windows does.
std::wstring WidenCp932(std::string_view text);
// The same into `wide`, whose room is used again.
void WidenCp932(std::string_view text, std::wstring& wide);
// The bytes as UTF-16, or false when they are not a valid code page 932 text.
bool TryWidenCp932(std::string_view text, std::wstring& wide);
// The UTF-16 text in code page 932; a character with no form there becomes "?" and
// `exact` (when given) turns false.
std::string NarrowToCp932(std::wstring_view text, bool* exact = nullptr);

// UTF-16 as the portable logic holds it.
inline std::u16string_view AsU16(std::wstring_view text) {
    return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
}
inline std::wstring_view AsWide(std::u16string_view text) {
    return {reinterpret_cast<const wchar_t*>(text.data()), text.size()};
}
