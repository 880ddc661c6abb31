// Folder boxes as lines of the settings file, on real folders: a folder whose name code
// page 932 cannot hold is kept by its short form and shown by its long one again.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>

#include "platform/cp932_convert_win.h"
#include "probes/held_folder_lookups.h"
#include "settings/folder_line_win.h"
#include "settings/folder_lines_win.h"
#include "temp_folder.h"

namespace {

std::wstring LongFormOf(const std::string& line) {
    wchar_t longForm[1024] = {};
    DWORD length = GetLongPathNameW(WidenCp932(line).c_str(), longForm, 1024);
    return length > 0 && length < 1024 ? std::wstring(longForm, length) : std::wstring();
}

bool HoldsOnlyCp932(const std::string& line) {
    bool exact = true;
    NarrowToCp932(WidenCp932(line), &exact);
    return exact && line.find('?') == std::string::npos;
}

TEST(FolderLine, AFolderOutsideTheCodePageIsWrittenByItsShortFormAndReadByItsLongForm) {
    TempFolder temp;
    const std::wstring foreign = temp.MakeFolder(L"Caf\u00E9 \uD55C\uAE00");  // Café 한글
    const std::string line = FolderLineFor(foreign, "");
    EXPECT_TRUE(HoldsOnlyCp932(line)) << line;
    EXPECT_EQ(LongFormOf(line), foreign) << "the line names the same folder";
    EXPECT_EQ(BoxTextForLine(line), foreign);
}

TEST(FolderLine, TextsThatTheCodePageHoldsStayAsTheyAre) {
    TempFolder temp;
    const std::wstring plain = temp.MakeFolder(L"a folder name longer than eight");
    const std::string shortLine = FolderLineFor(plain, "", SystemShortForm);
    ASSERT_EQ(shortLine, NarrowToCp932(plain));
    // A short form typed by the user names a folder that code page 932 holds: it stays as typed.
    std::optional<std::string> typedShort = SystemShortForm(plain);
    ASSERT_TRUE(typedShort);
    EXPECT_EQ(BoxTextForLine(*typedShort), WidenCp932(*typedShort));
    for (const wchar_t* text : {L"C:\\\u56F3\u9762\\", L"  not a folder  ", L"D:\\Work~1\\", L""}) {
        SCOPED_TRACE(NarrowToCp932(text));
        EXPECT_EQ(FolderLineFor(text, "stale"), NarrowToCp932(text));
        EXPECT_EQ(BoxTextForLine(NarrowToCp932(text)), text);
    }
}

// Where the volume keeps no short names: the line the file held is written back when it
// names the same folder; otherwise the text with "?" is all that can be written.
TEST(FolderLine, WithoutAShortFormTheLineReadAtStartIsKeptWhenItNamesTheSameFolder) {
    TempFolder temp;
    const std::wstring foreign = temp.MakeFolder(L"\uB3C4\uBA74");  // 도면
    const std::wstring other = temp.MakeFolder(L"\uB2E4\uB978");    // 다른
    const std::string foreignShort = SystemShortForm(foreign).value_or("");
    const std::string otherShort = SystemShortForm(other).value_or("");
    ASSERT_FALSE(foreignShort.empty());
    const auto noShortNames = [](const std::wstring&) { return std::optional<std::string>(); };
    const std::string questionMarks = NarrowToCp932(foreign);

    EXPECT_EQ(FolderLineFor(foreign, foreignShort, noShortNames), foreignShort);
    EXPECT_EQ(FolderLineFor(foreign, otherShort, noShortNames), questionMarks);
    EXPECT_EQ(FolderLineFor(foreign, "", noShortNames), questionMarks);
    EXPECT_EQ(FolderLineFor(temp.Path() + L"\uC5C6\uC74C\\", "", SystemShortForm), NarrowToCp932(temp.Path()) + "??\\")
        << "a folder that does not exist has no short form either";
}

// At a close, folders on a server that does not answer must not hold the file back: their
// lookups are left running, and their lines are made from what is at hand.
TEST(FolderLinesAtClose, LookupsNotAnsweredInTimeGiveTheLineTheFileHeldOrTheQuestionMarks) {
    using namespace std::chrono_literals;
    TempFolder temp;
    const std::wstring answering = temp.MakeFolder(L"\uB3C4\uBA74");  // 도면, on a disk that answers
    const std::string answeringShort = SystemShortForm(answering).value_or("");
    ASSERT_FALSE(answeringShort.empty());
    auto server = std::make_shared<HeldFolderLookups>(20s);
    // The lookups may outlive the call: each keeps what it needs by value.
    const std::wstring stalled = L"\\\\stalled\\share\\";
    const FolderLookups held = server->Lookups();
    const FolderLookups lookups{
        [held, stalled](const std::wstring& path) {
            return path.starts_with(stalled) ? held.shortFormOf(path) : SystemShortForm(path);
        },
        [held, stalled](const std::wstring& path) {
            return path.starts_with(stalled) ? held.longFormOf(path) : SystemLongForm(path);
        }};

    std::array<std::wstring, kFolderBoxCount> boxes;
    std::array<std::string, kFolderBoxCount> loaded;
    std::array<std::string, kFolderBoxCount> expected;
    struct Case {
        std::wstring box;
        std::string loaded, expected;
    };
    const Case cases[] = {
        {stalled + L"Caf\u00E9\\", "\\\\stalled\\share\\CAFE~1\\", "\\\\stalled\\share\\CAFE~1\\"},
        {stalled + L"\uB3C4\uBA74\\", "C:\\Other\\", "\\\\stalled\\share\\??\\"},
        {stalled + L"\uB3C4\uBA74\\", "", "\\\\stalled\\share\\??\\"},
        {stalled + L"a\\b\\\uB3C4\\", "\\\\stalled\\share\\DOMEN~1\\", "\\\\stalled\\share\\a\\b\\?\\"},
        {answering, "", answeringShort},
        {L"C:\\\u56F3\u9762\\", "", "C:\\\x90\x7d\x96\xca\\"},
    };
    for (std::size_t box = 0; box < std::size(cases); ++box) {
        boxes[box] = cases[box].box;
        loaded[box] = cases[box].loaded;
        expected[box] = cases[box].expected;
    }
    const std::array<std::string, kFolderBoxCount> lines = FolderLinesFor(boxes, loaded, kFolderLookupWait, lookups);
    EXPECT_GT(server->Held(), 0) << "the lines were made while lookups were still held";
    for (std::size_t box = 0; box < kFolderBoxCount; ++box) {
        SCOPED_TRACE(box + 1);
        EXPECT_EQ(lines[box], expected[box]);
    }
    server->Release();
}

}  // namespace
