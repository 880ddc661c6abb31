// Folder boxes as lines of the settings file, on real folders: a folder whose name code
// page 932 cannot hold is kept by its short form and shown by its long one again.
#include <gtest/gtest.h>

#include <windows.h>

#include "base/cp932_convert_win.h"
#include "settings/folder_line_win.h"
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

}  // namespace
