// The program's widening of code page 932 text against the system's own conversion, for
// every text of one and two bytes and for longer texts with a bad sequence inside.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/cp932_convert_win.h"

namespace {

std::wstring SystemWiden(std::string_view text, DWORD flags, bool& valid) {
    valid = true;
    if (text.empty()) return {};
    int length = static_cast<int>(text.size());
    int needed = MultiByteToWideChar(932, flags, text.data(), length, nullptr, 0);
    valid = needed > 0;
    if (!valid) return {};
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    MultiByteToWideChar(932, flags, text.data(), length, wide.data(), needed);
    return wide;
}

void ExpectWidenedAsTheSystemDoes(std::string_view text) {
    bool valid = false;
    EXPECT_EQ(WidenCp932(text), SystemWiden(text, 0, valid)) << testing::PrintToString(std::string(text));
    std::wstring reused = L"left from an earlier line";
    WidenCp932(text, reused);
    EXPECT_EQ(reused, SystemWiden(text, 0, valid));

    std::wstring checked;
    bool strictValid = false;
    std::wstring strict = SystemWiden(text, MB_ERR_INVALID_CHARS, strictValid);
    EXPECT_EQ(TryWidenCp932(text, checked), strictValid) << testing::PrintToString(std::string(text));
    if (strictValid) {
        EXPECT_EQ(checked, strict);
    }
}

TEST(Cp932WideningTest, EveryTextOfOneOrTwoBytesWidensAsTheSystemWidensIt) {
    for (int first = 0; first < 256; ++first) {
        ExpectWidenedAsTheSystemDoes(std::string(1, static_cast<char>(first)));
        for (int second = 0; second < 256; ++second) {
            const char pair[2] = {static_cast<char>(first), static_cast<char>(second)};
            ExpectWidenedAsTheSystemDoes(std::string_view(pair, 2));
        }
        if (HasFailure()) return;  // one byte's failures are enough to read
    }
}

TEST(Cp932WideningTest, LinesWithABadSequenceAnywhereWidenAsTheSystemWidensThem) {
    const std::string line = "2024/05/06 07:08:09 - \x90\x7d\x96\xca.jww   C:\\\x90\x7d\x96\xca\\a.jww";
    const std::string bad[] = {
        "\x81",      // a lead byte with nothing after it
        "\x81\x20",  // a lead byte before a byte that cannot follow it
        "\x85\x40",  // a pair with no character
        "\xA0",      // single bytes that code page 932 leaves empty
        "\xFD",
        "\x80",
    };
    for (const std::string& sequence : bad) {
        ExpectWidenedAsTheSystemDoes(sequence + line);
        ExpectWidenedAsTheSystemDoes(line.substr(0, 25) + sequence + line.substr(25));
        ExpectWidenedAsTheSystemDoes(line + sequence);
    }
    ExpectWidenedAsTheSystemDoes(line);
    ExpectWidenedAsTheSystemDoes("");
}

}  // namespace
