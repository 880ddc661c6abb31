/*
 * Tests ShellPathFor and ShellTakesAsItIs. ShellPathFor turns a path into a form the shell takes
 * as it is, or gives none; it asks a lookup, called like GetShortPathNameW, for short names.
 * ShellTakesAsItIs decides whether a path needs that. Names ending in a dot or a blank, and paths
 * at or past kShellPathLimit, are refused as they stand. StandInVolume answers the lookups from a
 * map and records every path asked, so each case also pins how many lookups ShellPathFor makes.
 */
#include "shell/shell_path.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// A volume as GetShortPathNameW sees it: each name that has a short one gets it, every
// other keeps its long name; "gone" names a file that is not there.
struct StandInVolume {
    // Maps whole single names, compared case-sensitively, to their short names.
    std::map<std::u16string, std::u16string> shortNames;
    std::vector<std::u16string> asked;

    // Splits the path at each backslash and swaps every piece found in shortNames, so "D:\Proj.\x"
    // gives "D:\PROJ~1\x". The empty pieces at the start of a share path pass through as they are.
    std::optional<std::u16string> operator()(const std::u16string& path) {
        asked.push_back(path);
        if (path.find(u"gone") != std::u16string::npos) return std::nullopt;
        std::u16string result;
        std::size_t start = 0;
        for (;;) {
            const std::size_t end = path.find(u'\\', start);
            const std::u16string name = path.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
            auto found = shortNames.find(name);
            result += found == shortNames.end() ? name : found->second;
            if (end == std::u16string::npos) return result;
            result += u'\\';
            start = end + 1;
        }
    }
};

// Truncates each UTF-16 unit to one char, only to make failure messages readable for ASCII paths.
std::string Narrow(std::u16string_view text) { return {text.begin(), text.end()}; }

TEST(ShellPathFor, GivesAFormTheShellTakesAsItIsOrNone) {
    const std::u16string deep = u"D:\\" + std::u16string(130, u'a') + u"\\" + std::u16string(130, u'b');
    const std::map<std::u16string, std::u16string> shortNames{
        {u"Proj.", u"PROJ~1"}, {u"Sub ", u"SUB~1"}, {u"my drawing.jww", u"MYDRAW~1.JWW"},
        {std::u16string(130, u'a'), u"AAAAAA~1"}, {std::u16string(130, u'b'), u"BBBBBB~1"}};
    struct Case {
        const char* what;
        std::u16string path;
        bool volumeKeepsShortNames;
        std::optional<std::u16string> expected;
        std::size_t lookups;
    };
    // Lookup counts: none when the path is taken as it is, one when shortening the folder part is
    // enough, and two before giving up. In the two-folder case one lookup suffices because the
    // volume shortens every name in the path it is asked about. The gone file needs no lookup of
    // its own.
    const Case cases[] = {
        {"plain path, no lookup", u"D:\\Proj\\a.jww", true, u"D:\\Proj\\a.jww", 0},
        {"share path", u"\\\\server\\share\\a.jww", false, u"\\\\server\\share\\a.jww", 0},
        {"folder ending in a dot: only it is shortened", u"D:\\Proj.\\x\\my drawing.jww", true,
         u"D:\\PROJ~1\\x\\my drawing.jww", 1},
        {"folder ending in a blank", u"D:\\Sub \\a.jww", true, u"D:\\SUB~1\\a.jww", 1},
        {"the last of two such folders", u"D:\\Proj.\\Sub \\a.jww", true, u"D:\\PROJ~1\\SUB~1\\a.jww", 1},
        {"no short names: none", u"D:\\Proj.\\a.jww", false, std::nullopt, 2},
        {"a gone file in such a folder", u"D:\\Proj.\\gone.jww", true, u"D:\\PROJ~1\\gone.jww", 1},
        {"too long: the folder's short form", deep + u"\\my drawing.jww", true,
         u"D:\\AAAAAA~1\\BBBBBB~1\\my drawing.jww", 1},
        {"too long, no short names: none", deep + u"\\my drawing.jww", false, std::nullopt, 2},
        {"too long even so: every name short", deep + u"\\" + std::u16string(250, u'c') + u"\\my drawing.jww",
         true, std::nullopt, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StandInVolume volume;
        // Without short names the volume hands each path back unchanged, so the result still fails
        // ShellTakesAsItIs and the expected value is none.
        if (c.volumeKeepsShortNames) volume.shortNames = shortNames;
        const std::optional<std::u16string> shellPath =
            ShellPathFor(c.path, [&volume](const std::u16string& path) { return volume(path); });
        EXPECT_EQ(shellPath, c.expected) << (shellPath ? Narrow(*shellPath) : "none");
        EXPECT_EQ(volume.asked.size(), c.lookups);
        for (const std::u16string& path : volume.asked) EXPECT_NE(path.back(), u':') << "a drive alone names its current folder";
    }
}

TEST(ShellPathFor, TakesTheShortFormBackOutOfTheExtendedForm) {
    const auto extended = [](const std::u16string& path) -> std::optional<std::u16string> {
        // The answer comes in extended-length form; the expected result shows the prefix dropped
        // and the rest joined to the file name.
        if (path == u"D:\\Proj.") return u"\\\\?\\D:\\PROJ~1";
        return std::nullopt;
    };
    EXPECT_EQ(ShellPathFor(u"D:\\Proj.\\a.jww", extended), u"D:\\PROJ~1\\a.jww");
}

TEST(ShellTakesAsItIs, RefusesTidiedNamesAndPathsAtTheLimit) {
    EXPECT_TRUE(ShellTakesAsItIs(u"C:\\a\\b.jww"));
    EXPECT_TRUE(ShellTakesAsItIs(u"C:\\a\\..\\b.jww"));
    EXPECT_FALSE(ShellTakesAsItIs(u"C:\\a.\\b.jww"));
    EXPECT_FALSE(ShellTakesAsItIs(u"C:\\a \\b.jww"));
    // After "C:\", kShellPathLimit - 4 x's make kShellPathLimit - 1 units, which is accepted; one
    // more x reaches the limit and is refused.
    EXPECT_TRUE(ShellTakesAsItIs(u"C:\\" + std::u16string(kShellPathLimit - 4, u'x')));
    EXPECT_FALSE(ShellTakesAsItIs(u"C:\\" + std::u16string(kShellPathLimit - 3, u'x')));
}

}  // namespace
