// The sort keys of the user's collation against its comparison of two lines: lines of one
// time stamp are sorted by their keys, and must end in the order the comparison gives.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cp932_convert_win.h"
#include "results/collation_win.h"
#include "results/result_line.h"

namespace {

int Sign(int value) { return (value > 0) - (value < 0); }

std::string KeyOf(const WindowsCollation& collation, const std::string& line) {
    std::string key;
    collation.AppendSortKey(line, key);
    return key;
}

TEST(WindowsCollationTest, SortKeysOrderLinesOfOneStampAsTheComparisonDoes) {
    // Names that the comparison orders by more than their bytes: letter case, hiragana and
    // katakana, full and half width, the "?" that stands for a character outside code
    // page 932, and symbols that a word sort weighs apart (hyphen, apostrophe).
    const wchar_t* names[] = {
        L"plan.jww", L"Plan.jww", L"PLAN.JWW", L"plan2.jww", L"plan10.jww", L"plan-2.jww",
        L"plan_2.jww", L"plan 2.jww", L"'plan.jww", L"-plan.jww", L"co-op.jww", L"coop.jww",
        L"co'op.jww", L"(1).jww",
        L"へいめん.jww", L"ヘイメン.jww", L"ﾍｲﾒﾝ.jww", L"へいめんず.jww", L"ﾍﾟｰｼﾞ.jww", L"ページ.jww",
        L"ＰＬＡＮ.jww", L"ｐｌａｎ.jww", L"１２３.jww", L"123.jww", L"平面図.jww", L"図面.jww",
        L"caf?.jww", L"?.jww", L"??.jww", L"a?b.jww", L"ab.jww", L"a b.jww", L"＿.jww", L"_.jww",
        L"ー.jww", L"ゝ.jww", L"あゝ.jww", L"ああ.jww", L"~.jww", L"～.jww", L"a.jww", L"A.jww",
    };
    const wchar_t* folders[] = {L"C:\\図面\\", L"c:\\ZUMEN\\", L"D:\\a-b\\"};
    const LocalStamp stamp{2010, 1, 1, 0, 0, 0};
    std::vector<std::string> lines;
    for (const wchar_t* folder : folders)
        for (const wchar_t* name : names)
            lines.push_back(BuildResultLine(stamp, {}, NarrowToCp932(name), NarrowToCp932(folder)));

    WindowsCollation collation;
    std::vector<std::string> keys;
    for (const std::string& line : lines) keys.push_back(KeyOf(collation, line));
    int differences = 0;
    for (std::size_t a = 0; a < lines.size(); ++a) {
        for (std::size_t b = 0; b < lines.size(); ++b) {
            int byKeys = Sign(keys[a].compare(keys[b]));
            int byComparison = Sign(collation.Compare(lines[a], lines[b]));
            if (byKeys != byComparison && ++differences <= 10)
                ADD_FAILURE() << "keys say " << byKeys << ", the comparison " << byComparison << ":\n  "
                              << ::testing::PrintToString(WidenCp932(lines[a])) << "\n  "
                              << ::testing::PrintToString(WidenCp932(lines[b]));
        }
    }
    EXPECT_EQ(differences, 0);
}

TEST(WindowsCollationTest, ALongKeyIsMadeWhole) {
    // Small and plain half-width katakana take five bytes each in a sort key (under Wine):
    // a long name of them needs more room than a key is first given, and its key must
    // still be the system's whole key.
    std::wstring name;
    for (int i = 0; i < 400; ++i) name += L"ｧｱ";
    std::wstring wide = WidenCp932(NarrowToCp932(name));
    int size = LCMapStringEx(LOCALE_NAME_USER_DEFAULT, LCMAP_SORTKEY | NORM_IGNORECASE, wide.data(),
                             static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr, 0);
    ASSERT_GT(size, 0);
    std::string whole(static_cast<std::size_t>(size), '\0');
    ASSERT_EQ(LCMapStringEx(LOCALE_NAME_USER_DEFAULT, LCMAP_SORTKEY | NORM_IGNORECASE, wide.data(),
                            static_cast<int>(wide.size()), reinterpret_cast<LPWSTR>(whole.data()), size, nullptr,
                            nullptr, 0),
              size);
    EXPECT_GT(whole.size(), 4 * wide.size() + 64) << "more than the room a key is first given";

    WindowsCollation collation;
    std::string key = "kept";
    collation.AppendSortKey(NarrowToCp932(name), key);
    EXPECT_EQ(key, "kept" + whole) << "appended whole, after what the key held";
}

}  // namespace
