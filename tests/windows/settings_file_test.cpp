// The settings file on real files and folders: reading, replacing in one step, and what a
// failed save must leave behind.
#include <gtest/gtest.h>

#include <windows.h>
#include <winioctl.h>  // after windows.h, whose types it uses

#include <algorithm>
#include <chrono>
#include <thread>
#include <optional>
#include <string>
#include <vector>

#include "platform/handles_win.h"
#include "platform/long_path.h"
#include "platform/long_path_win.h"
#include "platform/scope_exit.h"
#include "settings/settings_file_win.h"
#include "settings/settings_format.h"
#include "temp_folder.h"

namespace {

using namespace std::string_literals;

// The designed window with C:\図面\ in box 1 and D:\Work\jww\ in box 3.
const std::string kWorkedExample =
    "192\r\n107\r\n696\r\n480\r\n"
    "C:\\\x90\x7D\x96\xCA\\\r\n"
    "\r\n"
    "D:\\Work\\jww\\\r\n"
    "\r\n\r\n\r\n\r\n\r\n\r\n\r\n"s;

// A settings file that an earlier run left, longer than the worked example.
const std::string kOldSettings =
    "-8\r\n-31\r\n1296\r\n1040\r\n" + std::string(300, 'a') + "\r\nE:\\\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"s;

std::string NamesText(const std::wstring& folder) {
    std::string text;
    for (const std::wstring& name : NamesIn(folder)) {
        if (!text.empty()) text += ' ';
        text.append(name.begin(), name.end());
    }
    return text;
}

bool IsReadOnly(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

class SettingsFileTest : public ::testing::Test {
protected:
    TempFolder temp;
    const std::wstring file = temp.Path() + L"Quillmere.dat";
};

TEST_F(SettingsFileTest, WorkedExampleIsWrittenAndReadBackByteForByte) {
    // 図面 and 한 (outside code page 932): the path goes to the system in UTF-16 whole.
    const std::wstring folder = temp.MakeFolder(L"\u56F3\u9762\uD55C");
    const std::wstring path = folder + L"Quillmere.dat";

    ASSERT_TRUE(WriteSettingsFile(path, FormatSettings(ParseSettings(kWorkedExample))));
    EXPECT_EQ(ReadRaw(path).size(), 60u);
    EXPECT_EQ(ReadRaw(path), kWorkedExample);
    EXPECT_EQ(ReadSettingsFile(path), kWorkedExample);
    EXPECT_EQ(NamesIn(folder), std::vector<std::wstring>{L"Quillmere.dat"});
}

// The longest path that the program's own path can give: the temporary name beside it
// passes MAX_PATH, which Windows refuses unless the path is in its extended-length form.
// Wine has no such limit, so there this shows only that the extended form works.
TEST_F(SettingsFileTest, APathJustUnderTheClassicLimitIsSavedAndRead) {
    const std::wstring name = L"Quillmere.dat";
    std::wstring relative;
    while (temp.Path().size() + relative.size() + name.size() < MAX_PATH - 1) {
        const std::size_t room = MAX_PATH - 1 - temp.Path().size() - relative.size() - name.size();
        relative += std::wstring(std::min<std::size_t>(room - 1, 100), L'd') + L"\\";
    }
    const std::wstring folder = temp.MakeFolder(relative.substr(0, relative.size() - 1));
    const std::wstring path = folder + name;
    ASSERT_EQ(path.size(), MAX_PATH - 1u);

    WriteRaw(path, kOldSettings);
    ASSERT_TRUE(WriteSettingsFile(path, kWorkedExample));
    EXPECT_EQ(ReadSettingsFile(path), kWorkedExample);
    EXPECT_EQ(NamesIn(folder), std::vector<std::wstring>{name});
}

// The extended-length form is taken literally: a long path that is relative, or that
// climbs out of a folder with "..", reaches the file only once it has been made absolute.
TEST_F(SettingsFileTest, ALongPathIsMadeAbsoluteBeforeItTakesTheExtendedForm) {
    const std::wstring name = L"Quillmere.dat";
    const std::wstring folder = temp.MakeFolder(std::wstring(150, L'd') + L"\\" + std::wstring(100, L'e'));
    const std::wstring absolute = folder + name;
    wchar_t previous[MAX_PATH] = {};
    ASSERT_NE(GetCurrentDirectoryW(MAX_PATH, previous), 0u);
    ASSERT_TRUE(SetCurrentDirectoryW(temp.Path().c_str()));
    ScopeExit restore([&] { SetCurrentDirectoryW(previous); });

    const std::wstring relative = absolute.substr(temp.Path().size());
    const std::wstring climbing = temp.Path() + L"missing\\..\\" + relative;
    for (const std::wstring& path : {relative, climbing}) {
        SCOPED_TRACE(std::string(path.begin(), path.begin() + 40));
        ASSERT_GE(path.size(), kLongPathFrom);
        ASSERT_TRUE(WriteSettingsFile(path, kWorkedExample));
        EXPECT_EQ(ReadRaw(FileSystemPath(absolute)), kWorkedExample);
        EXPECT_EQ(ReadSettingsFile(path), kWorkedExample);
        ASSERT_TRUE(DeleteFileW(FileSystemPath(absolute).c_str()));
    }
}

TEST_F(SettingsFileTest, MissingFileReadsAsNothing) {
    EXPECT_EQ(ReadSettingsFile(file), std::nullopt);
    EXPECT_EQ(ReadSettingsFile(temp.Path() + L"no such folder\\Quillmere.dat"), std::nullopt);
}

TEST_F(SettingsFileTest, AnExistingFileIsReplacedWhole) {
    WriteRaw(file, kOldSettings);
    ASSERT_TRUE(WriteSettingsFile(file, kWorkedExample));
    EXPECT_EQ(ReadRaw(file), kWorkedExample);  // nothing of the longer old file's tail
    EXPECT_EQ(NamesIn(temp.Path()), std::vector<std::wstring>{L"Quillmere.dat"});
}

// Wine (run as root) lets MoveFileExW and CreateFileW replace a read-only file that Windows
// would refuse; the attribute must be honoured by our own test of it.
TEST_F(SettingsFileTest, AReadOnlyFileIsReadButNeverChanged) {
    WriteRaw(file, kOldSettings);
    AddAttributes(file, FILE_ATTRIBUTE_READONLY);

    EXPECT_EQ(ReadSettingsFile(file), kOldSettings);
    // Told apart from a lack of access, which the system would report for this file too.
    EXPECT_EQ(WriteSettingsFile(file, kWorkedExample).error, static_cast<DWORD>(ERROR_FILE_READ_ONLY));
    EXPECT_EQ(ReadRaw(file), kOldSettings);
    EXPECT_TRUE(IsReadOnly(file));
    EXPECT_EQ(NamesIn(temp.Path()), std::vector<std::wstring>{L"Quillmere.dat"});
}

TEST_F(SettingsFileTest, AFolderAtTheSettingsPathIsLeftAlone) {
    temp.MakeFile(L"Quillmere.dat\\inside.jww");

    EXPECT_EQ(ReadSettingsFile(file), std::nullopt);
    EXPECT_FALSE(WriteSettingsFile(file, kWorkedExample));
    const DWORD attributes = GetFileAttributesW(file.c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(NamesIn(file + L"\\"), std::vector<std::wstring>{L"inside.jww"});
    EXPECT_EQ(NamesIn(temp.Path()), std::vector<std::wstring>{L"Quillmere.dat"});
}

// Another program reading the old file without delete sharing makes the final move fail
// (Windows and Wine alike), after the new file has been written in full under its
// temporary name: the case that must clean up after itself.
TEST_F(SettingsFileTest, AFailedReplaceKeepsTheOldFileAndLeavesNoTemporaryFile) {
    WriteRaw(file, kOldSettings);
    {
        KernelHandle reader(CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(reader.Valid());
        EXPECT_FALSE(WriteSettingsFile(file, kWorkedExample));
    }
    EXPECT_EQ(ReadRaw(file), kOldSettings);
    EXPECT_EQ(NamesIn(temp.Path()), std::vector<std::wstring>{L"Quillmere.dat"});

    // Nothing stuck: once the other program lets go, the next save goes through.
    EXPECT_TRUE(WriteSettingsFile(file, kWorkedExample));
    EXPECT_EQ(ReadRaw(file), kWorkedExample);
}

// A run ended between writing its new file and moving it over the old one leaves the new
// file behind. Whatever earlier runs left, a save goes through, and leftovers do not pile
// up: the temporary name is always the same one, and the save takes it over.
TEST_F(SettingsFileTest, ATemporaryFileLeftByAnEarlierRunStopsNoSave) {
    const std::wstring pidName = L"Quillmere.dat.new" + std::to_wstring(GetCurrentProcessId());
    struct Case {
        const char* what;
        std::wstring leftover;
        std::vector<std::wstring> namesAfter;
    };
    const Case cases[] = {
        {"the temporary name of a save", L"Quillmere.dat.new", {L"Quillmere.dat"}},
        {"a name with this process's id, as earlier builds made it", pidName, {L"Quillmere.dat", pidName}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteRaw(file, kOldSettings);
        WriteRaw(temp.Path() + c.leftover, kOldSettings + kOldSettings);  // longer than what is saved
        EXPECT_TRUE(WriteSettingsFile(file, kWorkedExample));
        EXPECT_EQ(ReadRaw(file), kWorkedExample);
        EXPECT_EQ(NamesIn(temp.Path()), c.namesAfter);
        DeleteFileW((temp.Path() + c.leftover).c_str());
    }
}

// Another copy of the program saving at the same moment holds the temporary file open: the
// save waits a little for it, and gives up, keeping the old file and leaving the other's
// file alone, only when it is held on.
TEST_F(SettingsFileTest, ATemporaryFileHeldOpenByAnotherSaveIsWaitedFor) {
    const std::wstring temporary = file + L".new";
    struct Case {
        const char* what;
        std::chrono::milliseconds heldFor;
        bool saved;
    };
    const Case cases[] = {
        {"let go after a moment", std::chrono::milliseconds(200), true},
        {"held throughout", std::chrono::milliseconds(3000), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteRaw(file, kOldSettings);
        KernelHandle other(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(other.Valid());
        std::thread letGo([&] {
            std::this_thread::sleep_for(c.heldFor);
            other.Close();
        });
        const bool saved = static_cast<bool>(WriteSettingsFile(file, kWorkedExample));
        const bool otherStillOpen = !c.saved && other.Valid();
        const std::string names = NamesText(temp.Path());
        letGo.join();
        EXPECT_EQ(saved, c.saved);
        EXPECT_EQ(ReadRaw(file), c.saved ? kWorkedExample : kOldSettings);
        if (!c.saved) {
            EXPECT_TRUE(otherStillOpen);
            EXPECT_EQ(names, "Quillmere.dat Quillmere.dat.new") << "the other save's file is not ours to delete";
        }
        DeleteFileW(temporary.c_str());
        EXPECT_EQ(NamesIn(temp.Path()), std::vector<std::wstring>{L"Quillmere.dat"});
    }
}

TEST_F(SettingsFileTest, ASaveIntoAMissingFolderCreatesNothing) {
    const std::wstring missing = temp.Path() + L"gone\\";
    EXPECT_EQ(WriteSettingsFile(missing + L"Quillmere.dat", kWorkedExample).error,
              static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(GetFileAttributesW(missing.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(NamesIn(temp.Path()).empty());
}

// A window closed before it was ever shown has no settings path: nothing may appear in
// the current folder.
TEST_F(SettingsFileTest, AnEmptyPathTouchesNothing) {
    wchar_t previous[MAX_PATH];
    ASSERT_NE(GetCurrentDirectoryW(MAX_PATH, previous), 0u);
    ASSERT_TRUE(SetCurrentDirectoryW(temp.Path().c_str()));
    const bool written = static_cast<bool>(WriteSettingsFile(L"", kWorkedExample));
    const std::optional<std::string> read = ReadSettingsFile(L"");
    SetCurrentDirectoryW(previous);

    EXPECT_FALSE(written);
    EXPECT_EQ(read, std::nullopt);
    EXPECT_TRUE(NamesIn(temp.Path()).empty());
}

// The file is opened sharing read only: alongside other readers, but not while another
// program holds it open for writing.
TEST_F(SettingsFileTest, ReadsAFileThatOthersHoldOpenForReading) {
    struct Case {
        const char* label;
        DWORD access;
        DWORD share;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"a reader that shares reading", GENERIC_READ, FILE_SHARE_READ, kWorkedExample},
        {"a reader that shares everything", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
         kWorkedExample},
        {"a writer that shares everything", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
         std::nullopt},
        {"a reader that shares nothing", GENERIC_READ, 0, std::nullopt},
    };
    WriteRaw(file, kWorkedExample);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        KernelHandle other(CreateFileW(file.c_str(), c.access, c.share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                     nullptr));
        ASSERT_TRUE(other.Valid());
        EXPECT_EQ(ReadSettingsFile(file), c.expected);
    }
}

// Fourteen lines, one of them far longer than any buffer a reader might use.
std::string FourteenLongLines() {
    return "1\r\n2\r\n3\r\n4\r\nC:\\" + std::string(200000, 'a') + "\\\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nE:\\\r\n";
}

TEST_F(SettingsFileTest, ReadingStopsAfterTheFourteenthLine) {
    const std::string lines = FourteenLongLines();
    struct Case {
        const char* label;
        std::string bytes;
        std::string expected;
    };
    const Case cases[] = {
        {"more lines after the fourteenth", lines + "F:\\\r\n99\r\n", lines},
        {"the fourteenth line unended", lines.substr(0, lines.size() - 2), lines.substr(0, lines.size() - 2)},
        {"fewer lines, the last unended", "10\r\n20\r\n300\r\n400", "10\r\n20\r\n300\r\n400"},
        {"line ends of CR alone", "1\r2\r3\r4\r", "1\r2\r3\r4\r"},
        {"empty file", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        WriteRaw(file, c.bytes);
        EXPECT_EQ(ReadSettingsFile(file), c.expected);
    }
}

// Beyond the fourteen lines the file runs on for a gigabyte, which a reader must not take in.
TEST_F(SettingsFileTest, AHugeFileIsReadOnlyUpToItsFourteenthLine) {
    const std::string lines = FourteenLongLines();
    WriteRaw(file, lines);
    {
        KernelHandle handle(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                      nullptr));
        ASSERT_TRUE(handle.Valid());
        DWORD returned = 0;  // sparse where the volume can, so the zeros take no disk space
        DeviceIoControl(handle.Get(), FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
        LARGE_INTEGER size;
        size.QuadPart = 1LL << 30;
        ASSERT_TRUE(SetFilePointerEx(handle.Get(), size, nullptr, FILE_BEGIN));
        ASSERT_TRUE(SetEndOfFile(handle.Get()));
    }
    const std::optional<std::string> read = ReadSettingsFile(file);
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->size(), lines.size());  // before a comparison that would print a gigabyte
    EXPECT_EQ(*read, lines);
}

}  // namespace
