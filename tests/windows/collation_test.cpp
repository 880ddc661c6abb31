// The sort keys of the user's collation against its comparison of two lines: lines of one
// time stamp are sorted by their keys, and must end in the order the comparison gives.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/cp932_convert_win.h"
#include "results/collation_win.h"
#include "results/result_line.h"
#include "results/result_list.h"
#include "results/result_order.h"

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

TEST(WindowsCollationTest, LinesOfOneStampSortAsTheComparisonOrdersThemPairByPair) {
    // The list orders most of these by the first level of their stamp and name's keys and
    // the rest, one name in several folders or names alike in that level, by whole keys.
    // Names that begin others, long names alike beyond the weights the sort keeps, and
    // names that only the later levels tell apart (case, width, kana, hyphens).
    const std::wstring longStart(30, L'図');
    const wchar_t* names[] = {
        L"plan.jww", L"Plan.jww", L"plan.jww.jww", L"plan-.jww", L"pl-an.jww", L"ｐｌａｎ.jww", L"ﾌﾟﾗﾝ.jww",
        L"プラン.jww", L"ぷらん.jww", L"ぷらーん.jww", L"ー.jww", L"?.jww", L"a.jww", L"A.JWW", L"a b.jww",
        L"(1).jww", L"図面.jww", L"ﾍﾟｰｼﾞ.jww", L"ページ.jww", L"co'op.jww", L"coop.jww",
    };
    const wchar_t* folders[] = {L"C:\\図面\\", L"c:\\ZUMEN\\", L"D:\\a-b\\"};
    const LocalStamp stamp{2010, 1, 1, 0, 0, 0};
    std::vector<std::pair<std::string, std::string>> files;
    for (const wchar_t* folder : folders) {
        for (const wchar_t* name : names) files.emplace_back(NarrowToCp932(name), NarrowToCp932(folder));
        files.emplace_back(NarrowToCp932(longStart + L"2.jww"), NarrowToCp932(folder));
        files.emplace_back(NarrowToCp932(longStart + L"1.jww"), NarrowToCp932(folder));
    }
    // Added in an order of their own, not the order above.
    for (std::size_t i = 0; i < files.size(); ++i) std::swap(files[i], files[(i * 7 + 3) % files.size()]);

    WindowsCollation collation;
    ResultList list{collation};
    std::vector<std::string> added;
    for (const auto& [name, folder] : files) {
        FoundFile file;
        file.line = BuildResultLine(stamp, {}, name, folder);
        file.pathStart = file.line.size() - folder.size() - name.size();
        added.push_back(file.line);
        list.Add(std::move(file));
    }
    list.Sort();

    std::vector<std::string> expected = added;
    std::stable_sort(expected.begin(), expected.end(), [&](const std::string& a, const std::string& b) {
        return CompareResultLines(a, b, collation) < 0;
    });
    ASSERT_EQ(list.Count(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(WidenCp932(list.At(i).line), WidenCp932(expected[i])) << "position " << i;
}

TEST(WindowsCollationTest, PrimaryWeightsOfALeadingPartBeginThoseOfTheLine) {
    WindowsCollation collation;
    for (const wchar_t* name : {L"plan.jww", L"ぷらーん.jww", L"ﾍﾟｰｼﾞ.jww", L"co-op.jww", L"図面.jww"}) {
        std::string line = BuildResultLine(LocalStamp{2010, 1, 1, 0, 0, 0}, {}, NarrowToCp932(name), "C:\\");
        std::string lead, whole;
        collation.AppendPrimaryWeights(LeadingPartOfLine(line, line.size() - 2 - NarrowToCp932(name).size()), lead);
        collation.AppendPrimaryWeights(line, whole);
        EXPECT_GT(lead.size(), 2 * kStampAndDashLength - 4) << "two bytes a character at least";
        EXPECT_TRUE(whole.starts_with(lead)) << ::testing::PrintToString(std::wstring(name));
        EXPECT_GT(whole.size(), lead.size());
    }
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
