#include "base/cp932_convert_win.h"

#include <windows.h>

#include <array>
#include <climits>
#include <stdexcept>
#include <vector>

namespace {

constexpr UINT kJapaneseCodePage = 932;

int CheckedLength(std::size_t size) {
    if (size > static_cast<std::size_t>(INT_MAX)) throw std::length_error("text too long");
    return static_cast<int>(size);
}

// Every character of code page 932 as the system converts it, asked once: under Wine the
// system's conversion of a line costs about a microsecond, as much as the list box's own
// work for the line, and every listed line is widened. Only valid characters are in the
// tables; a text with any other byte sequence goes to the system whole.
class Cp932Tables {
public:
    static const Cp932Tables& Get() {
        static const Cp932Tables tables;
        return tables;
    }

    // Appends the text's UTF-16 to `wide`; false, with `wide` as it was, when a byte
    // sequence is not a valid character.
    bool Decode(std::string_view text, std::wstring& wide) const {
        const std::size_t before = wide.size();
        wide.resize(before + text.size());
        wchar_t* out = wide.data() + before;
        for (std::size_t i = 0; i < text.size();) {
            const auto byte = static_cast<unsigned char>(text[i]);
            wchar_t character = kNone;
            if (leadNumber_[byte] != kNotLead) {
                if (i + 1 < text.size())
                    character = pairs_[leadNumber_[byte] * 256u + static_cast<unsigned char>(text[i + 1])];
                i += 2;
            } else {
                character = singles_[byte];
                i += 1;
            }
            if (character == kNone) {
                wide.resize(before);
                return false;
            }
            *out++ = character;
        }
        wide.resize(static_cast<std::size_t>(out - wide.data()));
        return true;
    }

private:
    static constexpr wchar_t kNone = 0xFFFF;  // no code page 932 character becomes U+FFFF
    static constexpr unsigned char kNotLead = 0xFF;

    Cp932Tables() {
        singles_.fill(kNone);
        leadNumber_.fill(kNotLead);
        unsigned leads = 0;
        for (unsigned byte = 0; byte < 256; ++byte) {
            if (IsDBCSLeadByteEx(kJapaneseCodePage, static_cast<BYTE>(byte))) {
                leadNumber_[byte] = static_cast<unsigned char>(leads++);
                pairs_.resize(leads * 256u, kNone);
                for (unsigned trail = 0; trail < 256; ++trail) {
                    const char pair[2] = {static_cast<char>(byte), static_cast<char>(trail)};
                    pairs_[(leads - 1u) * 256u + trail] = Character(pair, 2);
                }
            } else {
                const char single = static_cast<char>(byte);
                singles_[byte] = Character(&single, 1);
            }
        }
    }

    // The one UTF-16 unit that the bytes convert to, or kNone.
    static wchar_t Character(const char* bytes, int length) {
        wchar_t out[2] = {};
        int written = MultiByteToWideChar(kJapaneseCodePage, MB_ERR_INVALID_CHARS, bytes, length, out, 2);
        return written == 1 ? out[0] : kNone;
    }

    std::array<wchar_t, 256> singles_{};
    std::array<unsigned char, 256> leadNumber_{};
    std::vector<wchar_t> pairs_;  // 256 a lead byte, by the byte after it
};

bool Widen(std::string_view text, DWORD flags, std::wstring& wide) {
    wide.clear();
    if (text.empty()) return true;
    if (Cp932Tables::Get().Decode(text, wide)) return true;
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
