// A filter text with a character that code page 932 has no form for (é), which that form
// holds as "?": it is looked for whole in the lines whose files keep their real path, the
// line read with its "?"s given back from that path.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "results/line_filter.h"
#include "results/result_line.h"
#include "text/whole_fold.h"

namespace {

using whole_fold::kPartOfTheLast;
using whole_fold::kRare;
using whole_fold::Restored;

TEST(WholeFoldTest, RestoreRareGivesBackTheCharactersShownAsQuestionMarks) {
    struct Case {
        const char* what;
        std::string shown;
        std::u16string real;
        bool pairs;
        std::vector<Restored> restored;  // `at` counted from 10
    };
    const Case cases[] = {
        {"é at the end", "caf?", u"caf\u00E9", true, {{13, kRare + 0xC9}}},  // as É: blind to case
        {"É folds as é does", "?", u"\u00C9", true, {{10, kRare + 0xC9}}},
        {"after a double-byte character", "\x90\x7D?", u"\u56F3\u00EF", true, {{12, kRare + 0xCF}}},  // 図ï
        {"two in a row", "??", u"\u00E9\u00FC", true, {{10, kRare + 0xC9}, {11, kRare + 0xDC}}},
        {"a letter no case pairs", "?", u"\uD55C", true, {{10, kRare + 0xD55C}}},  // 한
        {"a real question mark", "a?", u"a?", true, {}},
        {"nothing lost", "plan", u"plan", true, {}},
        {"a pair as one mark", "?\x93\x63", u"\U00020BB7\u7530", true, {{10, kRare + 0x20BB7}}},  // 𠮷田
        {"a pair as two marks", "??\x93\x63", u"\U00020BB7\u7530", true, {{10, kRare + 0x20BB7}, {11, kPartOfTheLast}}},
        {"a lone surrogate", "?", u"\xD800", true, {{10, kRare + 0xD800}}},
        {"an empty name", "", u"", true, {}},
        {"an ASCII letter that differs", "cafe", u"caf\u00E9", false, {}},
        {"one character more", "ab", u"abc", false, {}},
        {"a double-byte character for ASCII", "\x90\x7D", u"a", false, {}},
        {"ASCII for a double-byte character", "a", u"\u56F3", false, {}},
        {"a mark for ASCII, which converts to itself", "?", u"a", false, {}},
        {"a double-byte character for a pair", "\x90\x7D", u"\U00020BB7", false, {}},
        {"a pair as two marks, the second missing", "?a", u"\U00020BB7", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Restored> restored = {{0, kRare + 1}};  // kept whatever the answer
        EXPECT_EQ(whole_fold::RestoreRare(c.shown, c.real, 10, restored), c.pairs);
        std::vector<Restored> expected = {{0, kRare + 1}};
        expected.insert(expected.end(), c.restored.begin(), c.restored.end());
        EXPECT_EQ(restored, expected);
    }
}

// A file as the search lists it: its line (a stamp of 2001-01-01 00:00:00, or unknown),
// where its path begins, and its real path where the line cannot name it.
struct File {
    std::string line;
    std::size_t pathStart = 0;
    std::u16string widePath;
};

File Listed(std::string name, std::string folder, std::u16string widePath, bool stampKnown = true) {
    std::optional<LocalStamp> stamp;
    if (stampKnown) stamp = LocalStamp{2001, 1, 1, 0, 0, 0};
    File file;
    file.line = BuildResultLine(stamp, {}, name, folder);
    file.pathStart = file.line.size() - folder.size() - name.size();
    file.widePath = std::move(widePath);
    return file;
}

struct Files {
    std::vector<File> files;
    mutable std::atomic<std::size_t> lineReads{0};
    mutable std::atomic<std::size_t> fileReads{0};

    LineFilter::LineAt LineAt() const {
        return [this](std::size_t position) {
            ++lineReads;
            return std::string_view(files.at(position).line);
        };
    }
    LineFilter::FileAt FileAt() const {
        return [this](std::size_t position) {
            ++fileReads;
            const File& file = files.at(position);
            return ListedFile{file.line, file.pathStart, file.widePath};
        };
    }
};

std::vector<std::uint32_t> Shown(const LineFilter& filter) {
    std::vector<std::uint32_t> shown;
    for (std::size_t i = 0; i < filter.ShownCount(); ++i)
        shown.push_back(static_cast<std::uint32_t>(filter.ShownLine(i)));
    return shown;
}

const std::atomic<bool> kNeverStop{false};

// 図面 is 90 7D 96 CA, 田 93 63 in code page 932.
Files SomeFiles() {
    return {{
        Listed("caf?.jww", "C:\\\x90\x7D\x96\xCA\\", u"C:\\\u56F3\u9762\\caf\u00E9.jww"),  // 0
        Listed("na?ve.jww", "C:\\\x90\x7D\x96\xCA\\", u"C:\\\u56F3\u9762\\na\u00EFve.jww"),
        Listed("plan.jww", "C:\\\x90\x7D\x96\xCA\\", u""),
        Listed("plan.jww", "C:\\?\\", u"C:\\\u00E9\\plan.jww"),               // 3: é in a folder's name
        Listed("x.jww", "..\\?\\", u"C:\\work\\\u00E9\\x.jww"),               // a relative box's text
        Listed("?\x93\x63.jww", "C:\\d\\", u"C:\\d\\\U00020BB7\u7530.jww"),   // 5: 𠮷田, one mark
        Listed("??\x93\x63.jww", "C:\\d\\", u"C:\\d\\\U00020BB7\u7530.jww"),  // two marks
        Listed("??.jww", "C:\\d\\", u"C:\\d\\\u00E9\u00FC.jww"),              // éü
        Listed("caf?.jww", "C:\\d\\", u"C:\\d\\caf\u00E9.jww", false),        // 8: no stamp
        Listed("CAF?.jww", "C:\\d\\", u"C:\\d\\CAF\u00C9.jww"),
        Listed("y.jww", "C:/?/", u"C:\\\u00E9\\y.jww"),       // 10: a box with "/"
        Listed("z.jww", "C:\\.\\?\\", u"C:\\\u00E9\\z.jww"),  // a box with "."
    }};
}

// Each text is given as the window hands it: in code page 932, "?" for what it lost, and as
// typed when it lost a character.
struct Typed {
    std::string text;
    std::u16string typed;
};

TEST(WholeFilterTest, ATextWithACharacterOutsideCodePage932FindsTheLinesThatHoldItWhole) {
    const Files files = SomeFiles();
    struct Case {
        const char* what;
        Typed text;
        std::vector<std::uint32_t> found;
    };
    const Case cases[] = {
        {"é", {"?", u"\u00E9"}, {0, 3, 4, 7, 8, 9, 10, 11}},
        {"É, blind to case", {"?", u"\u00C9"}, {0, 3, 4, 7, 8, 9, 10, 11}},
        {"ï", {"?", u"\u00EF"}, {1}},
        {"ü", {"?", u"\u00FC"}, {7}},
        {"ö, in no line", {"?", u"\u00F6"}, {}},
        {"café", {"caf?", u"caf\u00E9"}, {0, 8, 9}},
        {"ＣＡＦé, blind to width", {"\x82\x62\x82\x60\x82\x65?", u"\uFF23\uFF21\uFF26\u00E9"}, {0, 8, 9}},
        {"aé: in its order, whole", {"a?", u"a\u00E9"}, {}},
        {"é.jww and a blank: the name's column", {"?.jww ", u"\u00E9.jww "}, {0, 8, 9}},
        {"0 - café: the time before the name", {"0 - caf?", u"0 - caf\u00E9"}, {0, 9}},
        {"? - café: an unknown stamp's digit", {"? - caf?", u"? - caf\u00E9"}, {8}},
        {"?ü: a ? finds é", {"??", u"?\u00FC"}, {7}},
        {"éü", {"??", u"\u00E9\u00FC"}, {7}},
        {"図面\\café", {"\x90\x7D\x96\xCA\\caf?", u"\u56F3\u9762\\caf\u00E9"}, {0}},
        {"é\\plan: a folder's name", {"?\\plan", u"\u00E9\\plan"}, {3}},
        {"é\\x: the box's relative text", {"?\\x", u"\u00E9\\x"}, {4}},
        {"é/y: the line shows the box's /", {"?/y", u"\u00E9/y"}, {10}},
        {"é\\y", {"?\\y", u"\u00E9\\y"}, {}},
        {"é\\z, after the box's .", {"?\\z", u"\u00E9\\z"}, {11}},
        {"𠮷田 as one mark", {"?\x93\x63", u"\U00020BB7\u7530"}, {5, 6}},
        {"𠮷田 as two marks", {"??\x93\x63", u"\U00020BB7\u7530"}, {5, 6}},
        {"?: what shows as ?", {"?", u""}, {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"f?", {"f?", u""}, {0, 8, 9}},
        {"plan", {"plan", u""}, {2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LineFilter filter;
        filter.SetText(c.text.text, c.text.typed);
        ASSERT_TRUE(filter.Update(files.files.size(), files.LineAt(), files.FileAt(), kNeverStop));
        EXPECT_EQ(Shown(filter), c.found);
    }
}

// A text read whole finds a line only where its code page 932 form does: typed on from one
// of either kind, it checks only the lines the wider one found. A text of code page 932
// alone after one read whole may find lines of files that keep no real path: it checks all.
TEST(WholeFilterTest, ATextReadWholeNarrowsTheTextItWasTypedOnFrom) {
    const Files files = SomeFiles();
    const std::size_t count = files.files.size();
    struct Step {
        Typed text;
        bool narrows;
    };
    const Step steps[] = {
        {{"?", u""}, false},
        {{"?", u"\u00E9"}, true},         // é after ?
        {{"caf?", u"caf\u00E9"}, true},   // café after é
        {{"caf", u""}, false},            // caf after café
        {{"caf?", u""}, true},            // caf? after caf
        {{"caf?", u"caf\u00E9"}, true},   // café after caf?
        {{"?", u"\u00E9"}, false},        // é after café
        {{"?", u"\u00FC"}, false},        // ü after é
        {{"??", u"?\u00FC"}, true},       // ?ü after ü
        {{"??", u"\u00E9\u00FC"}, true},  // éü after ?ü: its ? finds é
        {{"??", u"?\u00FC"}, false},      // ?ü after éü
    };
    LineFilter filter;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.text.text + " with " + std::to_string(step.text.typed.size()) + " units typed");
        const std::size_t wider = filter.ShownCount();
        files.lineReads = files.fileReads = 0;
        filter.SetText(step.text.text, step.text.typed);
        ASSERT_TRUE(filter.Update(count, files.LineAt(), files.FileAt(), kNeverStop));
        EXPECT_EQ(files.lineReads + files.fileReads, step.narrows ? wider : count);
        LineFilter afresh;
        afresh.SetText(step.text.text, step.text.typed);
        ASSERT_TRUE(afresh.Update(count, files.LineAt(), files.FileAt(), kNeverStop));
        EXPECT_EQ(Shown(filter), Shown(afresh));
    }
}

// Many files, a third of them named with é and a fifth in a folder named with ü: a crew
// finds what one thread does, and a stop ends a run read whole as it ends any other.
TEST(WholeFilterTest, ACrewReadsLinesWholeAsOneThreadDoesAndStops) {
    Files files;
    constexpr std::size_t kCount = 36000;
    std::size_t withE = 0;
    for (std::size_t i = 0; i < kCount; ++i) {
        const std::string number = std::to_string(i);
        const std::u16string wideNumber(number.begin(), number.end());
        const bool e = i % 3 == 0, u = i % 5 == 0;
        withE += e;
        const std::string name = (e ? "?" : "e") + number + ".jww";
        std::u16string real;  // kept where a name on the path has no code page 932 form
        if (e || u)
            real = (u ? u"C:\\\u00FC\\" : u"C:\\u\\") + std::u16string(e ? u"\u00E9" : u"e") + wideNumber + u".jww";
        files.files.push_back(Listed(name, u ? "C:\\?\\" : "C:\\u\\", real));
    }
    WorkCrew crew(3);
    LineFilter filter;
    const Typed texts[] = {{"?", u"\u00E9"}, {"?1", u"\u00E91"}, {"?\\?", u"\u00FC\\\u00E9"}, {"?", u"\u00FC"}};
    for (const Typed& text : texts) {
        SCOPED_TRACE(text.text);
        filter.SetText(text.text, text.typed);
        ASSERT_TRUE(filter.Update(kCount, files.LineAt(), files.FileAt(), kNeverStop, &crew));
        LineFilter alone;
        alone.SetText(text.text, text.typed);
        ASSERT_TRUE(alone.Update(kCount, files.LineAt(), files.FileAt(), kNeverStop));
        EXPECT_EQ(Shown(filter), Shown(alone));
    }
    EXPECT_EQ(filter.ShownCount(), kCount / 5);  // ü: the folder, shown in the line's path

    filter.SetText("?", u"\u00E9");
    std::atomic<bool> stop{false};
    std::atomic<std::size_t> reads{0};
    const LineFilter::FileAt stopping = [&](std::size_t position) {
        if (++reads == 12000) stop = true;
        const File& file = files.files[position];
        return ListedFile{file.line, file.pathStart, file.widePath};
    };
    EXPECT_FALSE(filter.Update(kCount, files.LineAt(), stopping, stop, &crew));
    EXPECT_LE(reads.load(), 12000 + crew.Shares() * WorkCrew::kIndicesBetweenPolls);  // each share polls
    ASSERT_TRUE(filter.Update(kCount, files.LineAt(), files.FileAt(), kNeverStop, &crew));
    EXPECT_EQ(filter.ShownCount(), withE);
}

}  // namespace
