// Where the settings are read and kept, on real files: the file beside the program, and
// the copy's own one in a stand-in for the user's application-data folder when the
// program's folder refuses the write.
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/handles_win.h"
#include "platform/long_path_win.h"
#include "platform/scope_exit.h"
#include "settings/settings_location_win.h"
#include "temp_folder.h"

// Names the place in a failure's message, where gtest would show the value's bytes.
void PrintTo(SettingsSaved saved, std::ostream* out) {
    constexpr const char* kNames[] = {"beside the program", "application data", "nowhere"};
    *out << kNames[static_cast<int>(saved)];
}

namespace {

using namespace std::string_literals;

const std::string kOld = "10\r\n20\r\n300\r\n400\r\nC:\\old\\\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"s;
const std::string kOther = "-8\r\n-31\r\n1296\r\n1040\r\nD:\\other\\\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"s;
const std::string kNew = "192\r\n107\r\n696\r\n480\r\nC:\\\x90\x7D\x96\xCA\\\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"s;

// folder.txt as it names a folder: a byte-order mark, UTF-16 low octet first, CR LF.
std::string NoteNaming(const std::wstring& folder) {
    std::string bytes = "\xFF\xFE";
    for (wchar_t unit : folder + L"\r\n") bytes.append({static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)});
    return bytes;
}

std::wstring LessTrailingBackslash(const std::wstring& folder) { return folder.substr(0, folder.size() - 1); }

FILETIME WriteTimeOf(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

// The program's folder, the stand-in application-data folder and the places in them.
class SettingsLocationTest : public ::testing::Test {
protected:
    TempFolder temp;
    const std::wstring programFolder = temp.MakeFolder(L"Program Files\\Quillmere");
    const std::wstring roaming = temp.MakeFolder(L"Roaming");
    const SettingsLocations locations = SettingsLocationsIn(programFolder + L"quillmere.exe", roaming);
    const std::wstring beside = programFolder + L"quillmere.dat";
    const std::wstring ours = locations.applicationData;
    const std::wstring note = locations.folderNote;
    const std::wstring copysFolder = note.substr(0, note.size() - std::wstring(L"folder.txt").size());
    const std::wstring shared = roaming + L"Quillmere\\quillmere.dat";

    // The copy's file in application data holding `bytes`, last written in `year`, beside a
    // folder.txt that names `noteFolder` (this copy's folder unless told).
    void KeepOurs(std::string_view bytes, int year, const std::wstring* noteFolder = nullptr) const {
        CreateDirectoryW((roaming + L"Quillmere").c_str(), nullptr);
        CreateDirectoryW(copysFolder.c_str(), nullptr);
        WriteRaw(note, NoteNaming(noteFolder ? *noteFolder : LessTrailingBackslash(programFolder)));
        WriteRaw(ours, bytes);
        SetLocalWriteTime(ours, year, 5, 1, 12, 0, 0);
    }
    void RemoveOurs() const {
        DeleteFileW(ours.c_str());
        DeleteFileW(note.c_str());
        RemoveDirectoryW(copysFolder.c_str());
        RemoveDirectoryW((roaming + L"Quillmere").c_str());
    }

    // The real save for the file beside the program turned into the system's refusal, as
    // a standard user meets it in Program Files; every other write is the real one. (Wine
    // runs the tests as root, and root may write anywhere.)
    SettingsWriter RefusingBeside(DWORD error, std::vector<std::wstring>* written = nullptr) const {
        return [this, error, written](const std::wstring& path, std::string_view bytes) {
            if (written) written->push_back(path);
            if (path == beside) return SettingsWrite{error};
            return WriteSettingsFile(path, bytes);
        };
    }
};

// The copy's folder in application data is named by the hash of its program's folder, the
// full path upper-cased without its trailing backslash (the digits worked out apart, as in
// the native test of the hash); the earlier versions' file has the program's name alone.
TEST(SettingsLocations, EachCopysApplicationDataFileIsNamedAfterItsFolder) {
    struct Case {
        std::wstring program, folder, beside, programFolder, copysFolder, shared;
    };
    const std::wstring roaming = L"C:\\Users\\u\\AppData\\Roaming\\Quillmere\\";
    const Case cases[] = {
        {L"C:\\Program Files\\Quillmere\\quillmere.exe", L"C:\\Users\\u\\AppData\\Roaming",
         L"C:\\Program Files\\Quillmere\\quillmere.dat", L"C:\\Program Files\\Quillmere",
         roaming + L"6DFA1F122687C067\\", roaming + L"quillmere.dat"},
        // The same folder in other letter case, or by its extended-length form, is the same copy.
        {L"c:\\program files\\quillmere\\quillmere.exe", L"C:\\Users\\u\\AppData\\Roaming\\",
         L"c:\\program files\\quillmere\\quillmere.dat", L"c:\\program files\\quillmere",
         roaming + L"6DFA1F122687C067\\", roaming + L"quillmere.dat"},
        {L"\\\\?\\C:\\Program Files\\Quillmere\\quillmere.exe", L"C:\\Users\\u\\AppData\\Roaming",
         L"\\\\?\\C:\\Program Files\\Quillmere\\quillmere.dat", L"C:\\Program Files\\Quillmere",
         roaming + L"6DFA1F122687C067\\", roaming + L"quillmere.dat"},
        // Two copies under other names in one folder keep two files, as they do beside it.
        {L"C:\\Program Files\\Quillmere\\old.exe", L"C:\\Users\\u\\AppData\\Roaming",
         L"C:\\Program Files\\Quillmere\\old.dat", L"C:\\Program Files\\Quillmere", roaming + L"6DFA1F122687C067\\",
         roaming + L"old.dat"},
        {L"D:\\tools\\\u56F3\u9762.v2.exe", L"E:\\Roaming\\", L"D:\\tools\\\u56F3\u9762.v2.dat", L"D:\\tools",
         L"E:\\Roaming\\Quillmere\\2532C1ABAEEADBCC\\", L"E:\\Roaming\\Quillmere\\\u56F3\u9762.v2.dat"},
        {L"\\\\server\\share\\old.exe", L"C:\\R", L"\\\\server\\share\\old.dat", L"\\\\server\\share",
         L"C:\\R\\Quillmere\\652A76E967A9A9C1\\", L"C:\\R\\Quillmere\\old.dat"},
        // A drive's root keeps its backslash: "C:" alone is the drive's current folder.
        {L"C:\\quillmere.exe", L"C:\\R", L"C:\\quillmere.dat", L"C:\\", L"C:\\R\\Quillmere\\98D34E9FFBF1BC90\\",
         L"C:\\R\\Quillmere\\quillmere.dat"},
        // Letters beyond ASCII upper-cased as the system does: full-width Latin, Greek (an
        // accented one too), Cyrillic.
        {L"C:\\\uFF44\uFF45\uFF53\uFF4B\\\u03B5\u03BB\u03BB\u03AC\u03B4\u03B1\\\u0434\u043E\u043C\\quillmere.exe",
         L"C:\\R",
         L"C:\\\uFF44\uFF45\uFF53\uFF4B\\\u03B5\u03BB\u03BB\u03AC\u03B4\u03B1\\\u0434\u043E\u043C\\quillmere.dat",
         L"C:\\\uFF44\uFF45\uFF53\uFF4B\\\u03B5\u03BB\u03BB\u03AC\u03B4\u03B1\\\u0434\u043E\u043C",
         L"C:\\R\\Quillmere\\40C742760F190F41\\", L"C:\\R\\Quillmere\\quillmere.dat"},
        // No known folder: only the file beside the program.
        {L"C:\\q\\quillmere.exe", L"", L"C:\\q\\quillmere.dat", L"", L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.program));
        const SettingsLocations locations = SettingsLocationsIn(c.program, c.folder);
        const std::wstring name = c.beside.substr(c.beside.rfind(L'\\') + 1);
        EXPECT_EQ(locations.besideProgram, c.beside);
        EXPECT_EQ(locations.programFolder, c.programFolder);
        EXPECT_EQ(locations.applicationData, c.copysFolder.empty() ? L"" : c.copysFolder + name);
        EXPECT_EQ(locations.folderNote, c.copysFolder.empty() ? L"" : c.copysFolder + L"folder.txt");
        EXPECT_EQ(locations.sharedByEarlierVersions, c.shared);
    }
}

// A copy started by its short (8.3) path, or with its folder in other letter case, finds
// the settings it kept when started by its long path.
TEST_F(SettingsLocationTest, OneCopyStartedByAnyPathToItsFolderHasOnePlace) {
    const std::optional<std::wstring> shortForm = ShortPathName(programFolder);
    ASSERT_TRUE(shortForm);
    ASSERT_NE(*shortForm, programFolder) << "the volume gives no short names";
    std::wstring otherCase = programFolder;
    CharUpperBuffW(otherCase.data(), static_cast<DWORD>(otherCase.size()));
    KeepOurs(kOld, 2020);
    for (const std::wstring& folder : {*shortForm, otherCase}) {
        SCOPED_TRACE(testing::PrintToString(folder));
        const SettingsLocations started = SettingsLocationsIn(folder + L"quillmere.exe", roaming);
        EXPECT_EQ(started.applicationData, ours);
        EXPECT_EQ(ReadSettingsAtStart(started), kOld);
    }
    EXPECT_EQ(SettingsLocationsIn(*shortForm + L"quillmere.exe", roaming).programFolder, locations.programFolder);
}

TEST(SettingsLocations, TheSystemsApplicationDataFolderIsFound) {
    const SettingsLocations locations = SettingsLocationsFor(L"C:\\Program Files\\Quillmere\\quillmere.exe");
    const std::wstring tail = L"\\Quillmere\\quillmere.dat";
    const std::wstring& shared = locations.sharedByEarlierVersions;
    ASSERT_GT(shared.size(), tail.size());
    EXPECT_EQ(shared.substr(shared.size() - tail.size()), tail);
    const std::wstring folder = shared.substr(0, shared.size() - tail.size());
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(locations.applicationData, folder + L"\\Quillmere\\6DFA1F122687C067\\quillmere.dat");
}

TEST_F(SettingsLocationTest, AStartReadsTheNewerFileUnlessTheOneBesideIsMarkedReadOnly) {
    struct Case {
        const char* what;
        const char* besideHolds;  // nullptr: no file
        int besideYear;
        bool besideReadOnly;
        const char* oursHolds;
        int oursYear;
        std::optional<std::string> read;
    };
    const std::string old = kOld, other = kOther;
    const Case cases[] = {
        {"only beside", old.c_str(), 2020, false, nullptr, 0, kOld},
        {"only in application data", nullptr, 0, false, other.c_str(), 2020, kOther},
        {"both, beside newer", old.c_str(), 2024, false, other.c_str(), 2023, kOld},
        {"both, application data newer", old.c_str(), 2023, false, other.c_str(), 2024, kOther},
        {"both as new", old.c_str(), 2024, false, other.c_str(), 2024, kOld},
        {"beside marked read-only and older", old.c_str(), 2020, true, other.c_str(), 2024, kOld},
        {"neither", nullptr, 0, false, nullptr, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.besideHolds) {
            WriteRaw(beside, c.besideHolds);
            SetLocalWriteTime(beside, c.besideYear, 5, 1, 12, 0, 0);
            if (c.besideReadOnly) AddAttributes(beside, FILE_ATTRIBUTE_READONLY);
        }
        if (c.oursHolds) KeepOurs(c.oursHolds, c.oursYear);
        EXPECT_EQ(ReadSettingsAtStart(locations), c.read);
        SetFileAttributesW(beside.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(beside.c_str());
        RemoveOurs();
    }
}

// However the system answers the write beside the program, a folder that can be written
// keeps the only file: no folder of ours appears in application data.
TEST_F(SettingsLocationTest, AWritableProgramFolderNeverGetsASecondFile) {
    EXPECT_EQ(SaveSettingsAtClose(locations, kOld), SettingsSaved::kBesideProgram);  // the first run
    EXPECT_EQ(SaveSettingsAtClose(locations, kNew), SettingsSaved::kBesideProgram);
    EXPECT_EQ(ReadRaw(beside), kNew);
    EXPECT_EQ(NamesIn(programFolder), std::vector<std::wstring>{L"quillmere.dat"});
    EXPECT_TRUE(NamesIn(roaming).empty());
    EXPECT_EQ(ReadSettingsAtStart(locations), kNew);
}

// Kept settings from a time when the folder refused the write are outdated by the first
// close that may write beside the program again.
TEST_F(SettingsLocationTest, ACloseBesideTheProgramOutdatesAnOlderApplicationDataFile) {
    KeepOurs(kOther, 2024);

    EXPECT_EQ(SaveSettingsAtClose(locations, kNew), SettingsSaved::kBesideProgram);
    EXPECT_EQ(ReadRaw(ours), kOther);
    EXPECT_EQ(ReadSettingsAtStart(locations), kNew);
}

TEST_F(SettingsLocationTest, AReadOnlySettingsFileIsAFixedSetWithNoSecondFile) {
    struct Case {
        const char* what;
        SettingsWriter write;
    };
    const Case cases[] = {
        {"the real save", WriteSettingsFile},
        {"a system that calls the mark a lack of access", RefusingBeside(ERROR_ACCESS_DENIED)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteRaw(beside, kOld);
        AddAttributes(beside, FILE_ATTRIBUTE_READONLY);
        for (int run = 0; run < 2; ++run) {
            EXPECT_EQ(ReadSettingsAtStart(locations), kOld);
            EXPECT_EQ(SaveSettingsAtClose(locations, kNew, c.write), SettingsSaved::kNowhere);
        }
        EXPECT_EQ(ReadRaw(beside), kOld);
        EXPECT_EQ(NamesIn(programFolder), std::vector<std::wstring>{L"quillmere.dat"});
        EXPECT_TRUE(NamesIn(roaming).empty());
        SetFileAttributesW(beside.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(beside.c_str());
    }
}

// The system's answers that mean "not here for this user" send the settings to application
// data; others (a file held by another program, a full disk) would not be mended by a
// second place, and keep the file beside the program the only one.
TEST_F(SettingsLocationTest, OnlyARefusalOfAccessSendsTheSettingsToApplicationData) {
    struct Case {
        const char* what;
        DWORD error;
        bool fallsBack;
    };
    const Case cases[] = {
        {"no access", ERROR_ACCESS_DENIED, true},
        {"write-protected medium", ERROR_WRITE_PROTECT, true},
        {"share granting reading only", ERROR_NETWORK_ACCESS_DENIED, true},
        {"held by another program", ERROR_SHARING_VIOLATION, false},
        {"disk full", ERROR_DISK_FULL, false},
        {"marked read-only", ERROR_FILE_READ_ONLY, false},
        {"a folder of that name", ERROR_ALREADY_EXISTS, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteRaw(beside, kOld);
        SetLocalWriteTime(beside, 2020, 1, 1, 0, 0, 0);
        std::vector<std::wstring> written;
        const SettingsSaved saved = SaveSettingsAtClose(locations, kNew, RefusingBeside(c.error, &written));
        EXPECT_EQ(ReadRaw(beside), kOld);
        if (c.fallsBack) {
            EXPECT_EQ(saved, SettingsSaved::kApplicationData);
            EXPECT_EQ(written, (std::vector<std::wstring>{beside, note, ours}));
            EXPECT_EQ(ReadRaw(ours), kNew);
            EXPECT_EQ(ReadSettingsAtStart(locations), kNew);
        } else {
            EXPECT_EQ(saved, SettingsSaved::kNowhere);
            EXPECT_EQ(written, std::vector<std::wstring>{beside});
            EXPECT_TRUE(NamesIn(roaming).empty());
            EXPECT_EQ(ReadSettingsAtStart(locations), kOld);
        }
        RemoveOurs();
    }
}

// A copy in Program Files from its first run on: no file beside it, our folder and the
// copy's in application data made by the first close, with a folder.txt that names the
// program's folder, and used by every close after it.
TEST_F(SettingsLocationTest, ARefusedFolderKeepsItsSettingsInApplicationDataFromTheFirstRun) {
    const SettingsWriter refused = RefusingBeside(ERROR_ACCESS_DENIED);
    EXPECT_EQ(ReadSettingsAtStart(locations), std::nullopt);
    EXPECT_EQ(SaveSettingsAtClose(locations, kOld, refused), SettingsSaved::kApplicationData);
    EXPECT_EQ(NamesIn(roaming), std::vector<std::wstring>{L"Quillmere"});
    EXPECT_EQ(ReadSettingsAtStart(locations), kOld);

    std::vector<std::wstring> written;
    EXPECT_EQ(SaveSettingsAtClose(locations, kNew, RefusingBeside(ERROR_ACCESS_DENIED, &written)),
              SettingsSaved::kApplicationData);
    EXPECT_EQ(written, (std::vector<std::wstring>{beside, ours})) << "the note stands as it was";
    EXPECT_EQ(ReadSettingsAtStart(locations), kNew);
    const std::vector<std::wstring> copies = NamesIn(roaming + L"Quillmere\\");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(roaming + L"Quillmere\\" + copies[0] + L"\\", copysFolder);
    EXPECT_EQ(copies[0].size(), 16u);
    EXPECT_EQ(NamesIn(copysFolder), (std::vector<std::wstring>{L"folder.txt", L"quillmere.dat"}));
    EXPECT_EQ(ReadRaw(note), NoteNaming(LessTrailingBackslash(programFolder)));
    EXPECT_EQ(ReadRaw(ours), kNew) << "fourteen lines, as beside the program";
    EXPECT_TRUE(NamesIn(programFolder).empty());
}

// A copy in Program Files keeps its settings in application data; another copy of the same
// name elsewhere, with a folder of its own that it may write, never reads them, whether it
// has kept settings beside it yet or not, and its close leaves the first copy's file alone.
TEST_F(SettingsLocationTest, TwoCopiesOfTheSameNameInTwoFoldersKeepTheirOwnSettings) {
    const std::wstring elsewhere = temp.MakeFolder(L"Desktop\\Quillmere");
    const SettingsLocations second = SettingsLocationsIn(elsewhere + L"quillmere.exe", roaming);
    struct Case {
        const char* what;
        std::optional<std::string> besideSecond;
    };
    const Case cases[] = {
        {"the second copy's first start", std::nullopt},
        {"the second copy's own older file", kOther},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.besideSecond) {
            WriteRaw(elsewhere + L"quillmere.dat", *c.besideSecond);
            SetLocalWriteTime(elsewhere + L"quillmere.dat", 2020, 1, 1, 0, 0, 0);
        }
        ASSERT_EQ(SaveSettingsAtClose(locations, kOld, RefusingBeside(ERROR_ACCESS_DENIED)),
                  SettingsSaved::kApplicationData);
        EXPECT_EQ(ReadSettingsAtStart(second), c.besideSecond);
        EXPECT_EQ(SaveSettingsAtClose(second, kNew), SettingsSaved::kBesideProgram);
        EXPECT_EQ(ReadSettingsAtStart(locations), kOld);
        EXPECT_EQ(ReadSettingsAtStart(second), kNew);
        DeleteFileW((elsewhere + L"quillmere.dat").c_str());
    }
}

// The file in application data is read only where its folder.txt names this copy's folder,
// as the system compares paths; a copy whose folder's hash met another's, or a note that
// cannot be read, leaves the file unread.
TEST_F(SettingsLocationTest, AFileInApplicationDataIsReadOnlyWhereItsNoteNamesThisCopysFolder) {
    std::wstring otherCase = LessTrailingBackslash(programFolder);
    CharLowerBuffW(otherCase.data(), static_cast<DWORD>(otherCase.size()));
    const std::wstring withBackslash = programFolder;
    const std::wstring another = temp.Path() + L"Desktop\\Quillmere";
    const std::wstring parent = temp.Path() + L"Program Files";
    struct Case {
        const char* what;
        const std::wstring* noteFolder;  // nullptr: no note
        std::string noteBytes;           // when not empty, in place of the note naming noteFolder
        std::optional<std::string> read;
    };
    const Case cases[] = {
        {"this copy's folder", &otherCase, "", kOther},
        {"with a trailing backslash", &withBackslash, "", kOther},
        {"another copy's folder", &another, "", std::nullopt},
        {"the folder above this copy's", &parent, "", std::nullopt},
        {"no note", nullptr, "", std::nullopt},
        {"a note in UTF-8", &otherCase, std::string(otherCase.begin(), otherCase.end()) + "\r\n", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeepOurs(kOther, 2024, c.noteFolder);
        if (!c.noteFolder) DeleteFileW(note.c_str());
        if (!c.noteBytes.empty()) WriteRaw(note, c.noteBytes);
        EXPECT_EQ(ReadSettingsAtStart(locations), c.read);
        // Beside the program, the file there is read whatever its age.
        WriteRaw(beside, kOld);
        SetLocalWriteTime(beside, 2020, 1, 1, 0, 0, 0);
        EXPECT_EQ(ReadSettingsAtStart(locations), c.read ? *c.read : kOld);
        DeleteFileW(beside.c_str());
        RemoveOurs();
    }
}

// A close that goes to application data makes the note name this copy, whatever another
// copy's note said there, and the next start reads what it kept.
TEST_F(SettingsLocationTest, ARefusedCloseMakesTheNoteNameThisCopy) {
    const std::wstring another = L"D:\\Quillmere";
    KeepOurs(kOther, 2020, &another);
    EXPECT_EQ(SaveSettingsAtClose(locations, kNew, RefusingBeside(ERROR_ACCESS_DENIED)),
              SettingsSaved::kApplicationData);
    EXPECT_EQ(ReadRaw(note), NoteNaming(LessTrailingBackslash(programFolder)));
    EXPECT_EQ(ReadSettingsAtStart(locations), kNew);
}

// Earlier versions kept every copy's settings in <application data>\Quillmere\<name>.dat. A
// copy with no settings of its own, beside it or in application data, takes them from
// there once; what it has of its own is read in their place.
TEST_F(SettingsLocationTest, ACopyWithNoSettingsOfItsOwnReadsTheFileEarlierVersionsShared) {
    const std::wstring another = L"D:\\Quillmere";
    struct Case {
        const char* what;
        bool besideFile;
        bool ourFile;
        const std::wstring* ourNote;  // nullptr: this copy's folder
        std::string read;
    };
    const Case cases[] = {
        {"nothing of its own", false, false, nullptr, kOther},
        {"its own older file in application data", false, true, nullptr, kNew},
        {"its own older file beside it", true, false, nullptr, kOld},
        {"a file in application data noted as another copy's", false, true, &another, kOther},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.ourFile) KeepOurs(kNew, 2020, c.ourNote);
        if (c.besideFile) {
            WriteRaw(beside, kOld);
            SetLocalWriteTime(beside, 2020, 1, 1, 0, 0, 0);
        }
        CreateDirectoryW((roaming + L"Quillmere").c_str(), nullptr);
        WriteRaw(shared, kOther);
        SetLocalWriteTime(shared, 2024, 1, 1, 0, 0, 0);
        EXPECT_EQ(ReadSettingsAtStart(locations), c.read);
        DeleteFileW(beside.c_str());
        DeleteFileW(shared.c_str());
        RemoveOurs();
    }
}

// The shared file is never written nor removed: a close keeps this copy's settings in its
// own places, and the next start reads them there.
TEST_F(SettingsLocationTest, TheFileEarlierVersionsSharedStaysAsItWas) {
    struct Case {
        const char* what;
        SettingsWriter write;
        SettingsSaved saved;
    };
    const Case cases[] = {
        {"a folder that may be written", WriteSettingsFile, SettingsSaved::kBesideProgram},
        {"a folder that refuses the write", RefusingBeside(ERROR_ACCESS_DENIED), SettingsSaved::kApplicationData},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CreateDirectoryW((roaming + L"Quillmere").c_str(), nullptr);
        WriteRaw(shared, kOther);
        SetLocalWriteTime(shared, 2024, 1, 1, 0, 0, 0);
        const FILETIME before = WriteTimeOf(shared);
        ASSERT_EQ(ReadSettingsAtStart(locations), kOther);
        EXPECT_EQ(SaveSettingsAtClose(locations, kNew, c.write), c.saved);
        EXPECT_EQ(ReadSettingsAtStart(locations), kNew);
        EXPECT_EQ(ReadRaw(shared), kOther);
        const FILETIME after = WriteTimeOf(shared);
        EXPECT_EQ(CompareFileTime(&before, &after), 0);
        DeleteFileW(beside.c_str());
        DeleteFileW(shared.c_str());
        RemoveOurs();
    }
}

TEST_F(SettingsLocationTest, NoApplicationDataFolderKnownMeansNothingIsKept) {
    const SettingsLocations besideOnly = SettingsLocationsIn(programFolder + L"quillmere.exe", L"");
    EXPECT_EQ(SaveSettingsAtClose(besideOnly, kNew, RefusingBeside(ERROR_ACCESS_DENIED)), SettingsSaved::kNowhere);
    EXPECT_TRUE(NamesIn(programFolder).empty());
    EXPECT_TRUE(NamesIn(roaming).empty());
}

// The real refusal: a program folder that this user may not write, made so on the Linux
// side. Root may write there all the same, and Wine runs the tests as root here: then the
// folder refuses nothing and there is nothing to show.
TEST_F(SettingsLocationTest, AFolderThatRefusesThisUserSendsTheSettingsToApplicationData) {
    ASSERT_TRUE(temp.RunLinuxScript("chmod 555 'Program Files/Quillmere'")) << "not under Wine";
    ScopeExit writable([&] { temp.RunLinuxScript("chmod 755 'Program Files/Quillmere'"); });
    {
        const std::wstring probe = programFolder + L"probe";
        KernelHandle file(CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
        if (file.Valid()) GTEST_SKIP() << "this user may write in a folder of mode 555 (root)";
        ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    }
    EXPECT_EQ(SaveSettingsAtClose(locations, kNew), SettingsSaved::kApplicationData);
    EXPECT_TRUE(NamesIn(programFolder).empty());
    EXPECT_EQ(ReadRaw(ours), kNew);
    EXPECT_EQ(ReadSettingsAtStart(locations), kNew);
}

}  // namespace
