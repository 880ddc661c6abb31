// 一覧を保存 through the real main window in this process: a search over a small real tree,
// then the main window's SaveListAs with the system's save dialog, which a second thread answers
// as a user would. The file's bytes are compared whole.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/main_window.h"
#include "platform/cp932_convert_win.h"
#include "platform/long_path_win.h"
#include "remote_window.h"
#include "save_dialog.h"
#include "running_program.h"
#include "search_to_end.h"
#include "temp_folder.h"
#include "winui/application.h"
#include "winui/error_boundary.h"

namespace {

using namespace std::chrono_literals;

// The system's own UTF-8 of a text, to compare the program's with.
std::string Utf8(std::wstring_view text) {
    // WideCharToMultiByte is called twice. The first call has no buffer and returns the byte
    // count, and the second fills a string of exactly that size. The length is passed explicitly,
    // so no terminating null is counted or written.
    const int length = static_cast<int>(text.size());
    const int needed = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(needed), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, bytes.data(), needed, nullptr, nullptr);
    return bytes;
}

// The expected first line opens with the three bytes of the UTF-8 byte order mark. Then come the
// five column names, each quoted, ending in CRLF as every row does.
const std::string kHeader = "\xEF\xBB\xBF\"日付\",\"時刻\",\"名前\",\"フォルダ\",\"パス\"\r\n";

// One file the fixture makes and expects in the list. Its folder is relative to the tree's root.
struct Drawing {
    std::wstring folder;  // relative, ending in "\" or empty
    std::wstring name;
    std::wstring stamp;     // as the line shows it
    // Only the last drawing sets this. Its name begins with '-', and its expected field carries an
    // apostrophe before the name, inside the quotes.
    std::string nameField;  // the name as its field holds it, when not only quoted
};

// One field, quoted.
std::string Quoted(std::wstring_view text) {
    // Quotes are put around the text without doubling any quote inside it. None of the names here
    // contains one, and the comma in 見積,改訂'2'.jww stays inside its quotes.
    std::string field(1, '"');
    field.append(Utf8(text)).append(1, '"');
    return field;
}

// One row, from the folder's and the name's own UTF-16 through the system's UTF-8.
std::string RowOf(const std::wstring& root, const Drawing& d) {
    // The root ends in "\", so this is the drawing's full folder with its separator. The folder
    // field drops that last character. For a drawing at the root, the folder field is the root
    // without its separator.
    const std::wstring folder = root + d.folder;
    // The stamp's layout is fixed. For "2021/04/05 06:07:08", the first ten characters give the
    // date field "2021/04/05", and index 11 onward, past the blank, gives the time field
    // "06:07:08".
    std::string row = Quoted(d.stamp.substr(0, 10));
    row.append(1, ',').append(Quoted(d.stamp.substr(11)));
    row.append(1, ',').append(d.nameField.empty() ? Quoted(d.name) : d.nameField);
    row.append(1, ',').append(Quoted(folder.substr(0, folder.size() - 1)));
    row.append(1, ',').append(Quoted(folder + d.name)).append("\r\n");
    return row;
}

class SaveListTest : public ::testing::Test {
protected:
    void SetUp() override {
        INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                      ICC_BAR_CLASSES | ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&controls);
        // Four folders of 60 characters under 長い push the first drawing's full path past 259
        // characters. So the save must handle a path beyond the classic limit.
        const std::wstring longFolder = L"長い\\" + std::wstring(60, L'a') + L"\\" + std::wstring(60, L'b') + L"\\" +
                                        std::wstring(60, L'c') + L"\\" + std::wstring(60, L'd') + L"\\";
        // Oldest first, as the list shows them.
        drawings_ = {
            {longFolder, L"深い.jww", L"2020/01/02 03:04:06", ""},
            {L"図面\\", L"平面図.jww", L"2021/04/05 06:07:08", ""},
            {L"", L"Café 한글.jww", L"2022/05/06 07:08:10", ""},
            {L"", L"見積,改訂'2'.jww", L"2023/06/07 08:09:12", ""},
            {L"-旧\\", L"-A101.jww", L"2024/07/08 09:10:14", "\"'-A101.jww\""},
        };
        // Each file's write time is set from its stamp, read at offsets 0, 5, 8, 11, 14 and 17 as
        // local time. FileSystemPath lets the long path reach the system. Every stamp has an even
        // second, because the list takes a time down to an even second.
        for (const Drawing& d : drawings_) {
            const std::wstring path = tree_.MakeFile(d.folder + d.name);
            const std::wstring& s = d.stamp;
            SetLocalWriteTime(FileSystemPath(path), std::stoi(s.substr(0, 4)), std::stoi(s.substr(5, 2)),
                              std::stoi(s.substr(8, 2)), std::stoi(s.substr(11, 2)), std::stoi(s.substr(14, 2)),
                              std::stoi(s.substr(17, 2)));
        }
        // Checks that the first drawing really lies beyond the classic limit, whatever the length
        // of the temporary root.
        ASSERT_GT((tree_.Path() + longFolder + L"深い.jww").size(), 259u);
        window_.FolderBox(1).SetWideText(tree_.Path());
        ASSERT_TRUE(SearchToEnd(window_));
        // All five drawings must be listed before any save is tried.
        ASSERT_EQ(window_.ResultLines().Count(), static_cast<int>(drawings_.size()));
    }

    // Positions index drawings_, which holds the list's order, oldest first.
    std::string Rows(const std::vector<std::size_t>& positions) const {
        std::string rows;
        for (std::size_t position : positions) rows += RowOf(tree_.Path(), drawings_[position]);
        return rows;
    }

    // Runs 一覧を保存 with the dialog answered so; true when the dialog went as told.
    bool SaveListAs(const std::vector<std::size_t>& positions, const Answer& answer) {
        // The answerer must exist before the call, because SaveListAs returns only once the dialog
        // has closed.
        DialogAnswerer answerer(answer);
        window_.Actions().SaveListAs(positions);
        return answerer.Done();
    }

    // Members are built in declaration order and destroyed in reverse. So the application and both
    // folders outlive the window.
    winui::Application application_;
    TempFolder tree_;
    TempFolder out_;
    MainWindow window_;
    std::vector<Drawing> drawings_;
};

TEST_F(SaveListTest, TheWholeListWithNamesOutsideTheCodePageLongPathsCommasAndAFormulaSign) {
    const std::wstring target = out_.Path() + L"図面一覧.csv";
    // The save dialog must not leave the process's current directory changed. The directory is
    // read before and after the save.
    wchar_t before[MAX_PATH] = {}, after[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, before);
    // An empty selection saves the whole list.
    ASSERT_TRUE(SaveListAs({}, {{out_.Path(), L"図面一覧.csv"}}));
    EXPECT_EQ(ReadFileBytes(target), kHeader + Rows({0, 1, 2, 3, 4}));
    GetCurrentDirectoryW(MAX_PATH, after);
    EXPECT_EQ(std::wstring(after), std::wstring(before)) << "the folder the dialog went to is not the program's";
    EXPECT_EQ(remote::ListLines(window_.ResultLines().Handle()).size(), drawings_.size()) << "the list stays";
}

TEST_F(SaveListTest, ASelectionGivesOnlyItsLinesInListOrder) {
    const std::wstring target = out_.Path() + L"selected.csv";
    // The selection is given as {4, 1}, but the rows come out as 1 then 4, which is the list's
    // order.
    ASSERT_TRUE(SaveListAs({4, 1}, {{target}}));
    EXPECT_EQ(ReadFileBytes(target), kHeader + Rows({1, 4}));
}

TEST_F(SaveListTest, ANameTypedWithoutExtensionGetsCsv) {
    ASSERT_TRUE(SaveListAs({2}, {{out_.Path() + L"台帳"}}));
    EXPECT_EQ(ReadFileBytes(out_.Path() + L"台帳.csv"), kHeader + Rows({2}));
}

TEST_F(SaveListTest, CancelWritesNothing) {
    // The answer's false cancels the dialog, so no file may appear.
    ASSERT_TRUE(SaveListAs({}, {{out_.Path() + L"cancelled.csv"}, false}));
    EXPECT_EQ(ReadFileBytes(out_.Path() + L"cancelled.csv"), std::nullopt);
}

TEST_F(SaveListTest, AnExistingFileIsReplacedWholeOnceTheUserAgrees) {
    const std::wstring target = out_.Path() + L"register.csv";
    // The old content is far longer than the new. A file overwritten without being cut short would
    // keep a tail of 'x' bytes.
    WriteFileBytes(target, std::string(100000, 'x'));
    ASSERT_TRUE(SaveListAs({0}, {{target}, true, true}));
    EXPECT_EQ(ReadFileBytes(target), kHeader + Rows({0}));
}

TEST_F(SaveListTest, AFileHeldOpenByAnotherProgramIsReportedInJapaneseAndKept) {
    const std::wstring target = out_.Path() + L"register.csv";
    WriteFileBytes(target, "open in Excel");
    // Another handle holds the file open with only read sharing, so the save cannot open it for
    // writing.
    KernelHandle held(CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(held.Valid());
    DialogAnswerer answerer({{target}, true, true});
    try {
        window_.Actions().SaveListAs({});
        ADD_FAILURE() << "the save did not fail";
    } catch (const winui::UserError& error) {
        const std::wstring text = WidenCp932(error.what());
        const std::wstring start = L"一覧を保存できませんでした。\r\n" + target + L"\r\n\r\n";
        EXPECT_EQ(text.substr(0, start.size()), start);
        // std::min keeps substr in range when the message is shorter than its expected start. The
        // reason is then empty, and the check fails instead of throwing.
        const std::wstring reason = text.substr(std::min(start.size(), text.size()));
        EXPECT_TRUE(reason ==
                        L"ファイルがほかのプログラム(Excel など)で開かれています。閉じてからもう一度保存して下さい。" ||
                    reason ==
                        L"書き込みが許されていません。読み取り専用でないか、ほかのプログラム(Excel "
                        L"など)で開かれていないか確かめて下さい。")
            << testing::PrintToString(error.what());
    }
    // The dialog is answered as told, and the held file keeps its bytes.
    EXPECT_TRUE(answerer.Done());
    held.Close();
    EXPECT_EQ(ReadFileBytes(target), "open in Excel");
}

}  // namespace
