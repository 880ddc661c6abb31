// The Browse buttons of the real program with the system's open-file dialog, which this
// test finds by its title and answers as a user would.
#include <gtest/gtest.h>

#include <optional>

#include "browse_dialog.h"
#include "running_program.h"

namespace {

TEST(Browse, OpenWithThePlaceholderGivesTheStartingFolder) {
    TempFolder tree;
    std::wstring drawings = tree.MakeFolder(L"図面");
    std::wstring work = tree.MakeFolder(L"Work\\jww");
    std::wstring table = tree.MakeFolder(L"図面\\表");  // 表 ends in the byte 5C in code page 932
    RunningProgram program;

    struct Case {
        const char* what;
        std::wstring boxText;
        std::wstring expected;
    };
    // Box 1 is reused for every case. In the third case, work ends in a backslash, so dropping its
    // last character leaves the path ending in Work\jww. The dialog then starts at its parent,
    // Work\.
    const Case cases[] = {
        {"empty box: the program's folder", L"", program.Folder()},
        {"a folder with its backslash", drawings, drawings},
        {"typed without the backslash: its parent", work.substr(0, work.size() - 1), tree.Path() + L"Work\\"},
        {"a folder ending in 表", table, table},
        {"the root of a drive", L"C:\\", L"C:\\"},
    };
    // SCOPED_TRACE labels each failure with its case. Each Browse starts from the text just set in
    // box 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        program.SetBoxText(1, c.boxText);
        EXPECT_EQ(Browse(program, 1, Answer::kOpen), c.expected);
    }
}

TEST(Browse, NoPathInTheBoxLeavesTheStartToTheDialog) {
    RunningProgram program;
    // abc is no path, so the dialog picks its own start. Opening it must still give a folder
    // ending in a backslash, not the box's text.
    program.SetBoxText(4, L"abc");
    std::wstring chosen = Browse(program, 4, Answer::kOpen);
    ASSERT_FALSE(chosen.empty());
    EXPECT_EQ(chosen.back(), L'\\');
    EXPECT_NE(chosen, L"abc");
}

TEST(Browse, ATypedOrChosenFileGivesItsFolder) {
    TempFolder tree;
    std::wstring work = tree.MakeFolder(L"Work");
    std::wstring drawing = tree.MakeFile(L"Work\\sub\\a.jww");
    RunningProgram program;
    program.SetBoxText(5, work);
    // A name that does not exist still gives the box's folder. An existing file in Work\sub gives
    // that folder with its trailing backslash.
    EXPECT_EQ(Browse(program, 5, Answer::kOpen, L"new.jww"), work) << "a name that does not exist";
    EXPECT_EQ(Browse(program, 5, Answer::kOpen, drawing), work + L"sub\\") << "an existing drawing file";
}

TEST(Browse, CancelLeavesTheBox) {
    TempFolder tree;
    RunningProgram program;
    // The box keeps a drive path that need not exist, because Cancel writes nothing back.
    program.SetBoxText(2, L"D:\\typed by hand");
    EXPECT_EQ(Browse(program, 2, Answer::kCancel), L"D:\\typed by hand");
}

TEST(Browse, Button10FillsBox10) {
    TempFolder tree;
    std::wstring folder = tree.MakeFolder(L"ten");
    RunningProgram program;
    // The last button is used to check that the numbering reaches 10 and leaves box 1 empty.
    program.SetBoxText(10, folder);
    EXPECT_EQ(Browse(program, 10, Answer::kOpen), folder);
    EXPECT_EQ(program.BoxText(1), L"") << "box 1 is not box 10";
}

}  // namespace

namespace {

// Names with no code page 932 form reach the dialog and come back as the system names them.
TEST(Browse, FoldersOutsideTheCodePageKeepTheirNames) {
    TempFolder tree;
    const std::wstring foreign = tree.MakeFolder(L"\uB3C4\uBA74 \u00E9");  // 도면 é
    RunningProgram::Options options;
    options.folderName = L"\uD55C\uAE00";  // 한글
    // The program itself runs from a folder named outside the code page, so even the empty-box
    // case starts from such a path.
    RunningProgram program(options);

    struct Case {
        const char* what;
        std::wstring boxText;
        std::wstring expected;
    };
    const Case cases[] = {
        {"empty box: the program's folder", L"", program.Folder()},
        {"a folder named outside the code page", foreign, foreign},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        program.SetBoxText(1, c.boxText);
        EXPECT_EQ(Browse(program, 1, Answer::kOpen), c.expected);
    }
}

}  // namespace
