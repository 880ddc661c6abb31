// Saving the result list as a CSV file on a real disk: which lines a selection gives, and
// that a save that cannot be made leaves no file behind and the file it was to replace as
// it was.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/scope_exit.h"
#include "results/collation_win.h"
#include "results/result_csv_file_win.h"
#include "results/result_line.h"
#include "results/result_list.h"
#include "running_program.h"
#include "temp_folder.h"

namespace {

const std::string kHeader = "\xEF\xBB\xBF\"日付\",\"時刻\",\"名前\",\"フォルダ\",\"パス\"\r\n";

// A sorted list of a.jww, b.jww and c.jww in C:\x\, stamped a year apart.
class SavedListTest : public ::testing::Test {
protected:
    SavedListTest() {
        int year = 2001;
        for (const char* name : {"c.jww", "a.jww", "b.jww"}) {
            std::string line = BuildResultLine(LocalStamp{year--, 2, 3, 4, 5, 6}, {'/', ':'}, name, "C:\\x\\");
            const std::size_t pathStart = line.size() - std::strlen("C:\\x\\") - std::strlen(name);
            results_.Add({std::move(line), pathStart, {}});
        }
        results_.Sort();
    }
    static std::string Row(const char* date, const char* name) {
        return std::string("\"") + date + "\",\"04:05:06\",\"" + name + "\",\"C:\\x\",\"C:\\x\\" + name + "\"\r\n";
    }

    WindowsCollation collation_;
    ResultList results_{collation_};
    TempFolder folder_;
};

TEST_F(SavedListTest, ASelectionGivesItsLinesOnceEachInListOrder) {
    struct Case {
        const char* what;
        std::vector<std::size_t> positions;
        std::string rows;
    };
    const Case cases[] = {
        {"every line", {}, Row("1999/02/03", "b.jww") + Row("2000/02/03", "a.jww") + Row("2001/02/03", "c.jww")},
        {"given out of order, one twice, one past the end",
         {2, 0, 2, 7},
         Row("1999/02/03", "b.jww") + Row("2001/02/03", "c.jww")},
        {"only past the end: the header alone", {3}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring path = folder_.Path() + L"list.csv";
        ASSERT_EQ(SaveResultsAsCsv(path, results_, c.positions), static_cast<DWORD>(ERROR_SUCCESS));
        EXPECT_EQ(ReadFileBytes(path), kHeader + c.rows);
        EXPECT_EQ(NamesIn(folder_.Path()), std::vector<std::wstring>{L"list.csv"});
    }
}

TEST_F(SavedListTest, AFolderThatIsNotThereFailsAndMakesNothing) {
    const std::wstring missing = folder_.Path() + L"missing\\";
    EXPECT_EQ(SaveResultsAsCsv(missing + L"list.csv", results_, {}), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(GetFileAttributesW(missing.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(NamesIn(folder_.Path()).empty());
}

TEST_F(SavedListTest, AReadOnlyFileOrAFolderInTheWayIsLeftAsItWas) {
    const std::wstring readOnly = folder_.Path() + L"register.csv";
    WriteFileBytes(readOnly, "the register as it was");
    AddAttributes(readOnly, FILE_ATTRIBUTE_READONLY);
    const std::wstring folder = folder_.MakeFolder(L"named.csv");
    folder_.MakeFile(L"named.csv\\inside.jww");

    EXPECT_EQ(SaveResultsAsCsv(readOnly, results_, {}), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(ReadFileBytes(readOnly), "the register as it was");
    EXPECT_EQ(SaveResultsAsCsv(folder.substr(0, folder.size() - 1), results_, {}),
              static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(NamesIn(folder), std::vector<std::wstring>{L"inside.jww"});
    EXPECT_EQ(NamesIn(folder_.Path()), (std::vector<std::wstring>{L"named.csv", L"register.csv"}));
}

TEST_F(SavedListTest, AFileHeldOpenIsLeftAsItWasWithNoTemporaryFileBeside) {
    const std::wstring path = folder_.Path() + L"register.csv";
    WriteFileBytes(path, "open in Excel");
    // Excel opens a file it shows so that no other program may write or delete it.
    KernelHandle held(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(held.Valid());
    const DWORD error = SaveResultsAsCsv(path, results_, {});
    EXPECT_TRUE(error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED) << error;
    held.Close();
    EXPECT_EQ(ReadFileBytes(path), "open in Excel");
    EXPECT_EQ(NamesIn(folder_.Path()), std::vector<std::wstring>{L"register.csv"});
}

TEST_F(SavedListTest, AFileWithTheTemporaryNameIsTheUsersAndStays) {
    const std::wstring path = folder_.Path() + L"list.csv";
    WriteFileBytes(path + L".~1.tmp", "the user's own");
    ASSERT_EQ(SaveResultsAsCsv(path, results_, {0}), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(ReadFileBytes(path), kHeader + Row("1999/02/03", "b.jww"));
    EXPECT_EQ(ReadFileBytes(path + L".~1.tmp"), "the user's own");
    EXPECT_EQ(NamesIn(folder_.Path()), (std::vector<std::wstring>{L"list.csv", L"list.csv.~1.tmp"}));
}

TEST(SavedListPaths, APathThatABoxGaveRelativeOrWithSlashesIsSavedFull) {
    TempFolder folder;
    WindowsCollation collation;
    ResultList results(collation);
    for (const char* boxFolder : {"-old\\", "C:/x/"}) {
        std::string line = BuildResultLine(LocalStamp{2001, 2, 3, 4, 5, 6}, {'/', ':'}, "a.jww", boxFolder);
        const std::size_t pathStart = line.size() - std::strlen(boxFolder) - std::strlen("a.jww");
        results.Add({std::move(line), pathStart, {}});
    }
    wchar_t before[MAX_PATH] = {};
    ASSERT_NE(GetCurrentDirectoryW(MAX_PATH, before), 0u);
    ASSERT_TRUE(SetCurrentDirectoryW(folder.Path().c_str()));
    ScopeExit restore([&] { SetCurrentDirectoryW(before); });

    const std::wstring path = folder.Path() + L"list.csv";
    ASSERT_EQ(SaveResultsAsCsv(path, results, {}), static_cast<DWORD>(ERROR_SUCCESS));
    std::string root(folder.Path().begin(), folder.Path().end());  // ASCII
    std::string rows = "\"2001/02/03\",\"04:05:06\",\"a.jww\",\"" + root + "-old\",\"" + root + "-old\\a.jww\"\r\n";
    rows += "\"2001/02/03\",\"04:05:06\",\"a.jww\",\"C:\\x\",\"C:\\x\\a.jww\"\r\n";
    EXPECT_EQ(ReadFileBytes(path), kHeader + rows);
}

}  // namespace
