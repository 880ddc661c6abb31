// Where the settings are read and kept, on real files: the file beside the program, and
// the one in a stand-in for the user's application-data folder when the program's folder
// refuses the write.
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/handles_win.h"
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

// The program's folder, the stand-in application-data folder and the two places in them.
class SettingsLocationTest : public ::testing::Test {
protected:
    TempFolder temp;
    const std::wstring programFolder = temp.MakeFolder(L"Program Files\\Quillmere");
    const std::wstring roaming = temp.MakeFolder(L"Roaming");
    const SettingsLocations locations = SettingsLocationsIn(programFolder + L"quillmere.exe", roaming);
    const std::wstring beside = programFolder + L"quillmere.dat";
    const std::wstring ours = roaming + L"Quillmere\\quillmere.dat";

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

TEST(SettingsLocations, TheApplicationDataFileIsNamedAfterTheProgram) {
    struct Case {
        std::wstring program, folder, beside, applicationData;
    };
    const Case cases[] = {
        {L"C:\\Program Files\\Quillmere\\quillmere.exe", L"C:\\Users\\u\\AppData\\Roaming",
         L"C:\\Program Files\\Quillmere\\quillmere.dat", L"C:\\Users\\u\\AppData\\Roaming\\Quillmere\\quillmere.dat"},
        {L"D:\\tools\\\u56F3\u9762.v2.exe", L"E:\\Roaming\\", L"D:\\tools\\\u56F3\u9762.v2.dat",
         L"E:\\Roaming\\Quillmere\\\u56F3\u9762.v2.dat"},
        // Two copies under other names keep two sets, as they do beside the program.
        {L"\\\\server\\share\\old.exe", L"C:\\R", L"\\\\server\\share\\old.dat", L"C:\\R\\Quillmere\\old.dat"},
        // No known folder: only the file beside the program.
        {L"C:\\q\\quillmere.exe", L"", L"C:\\q\\quillmere.dat", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.beside.begin(), c.beside.end()));
        const SettingsLocations locations = SettingsLocationsIn(c.program, c.folder);
        EXPECT_EQ(locations.besideProgram, c.beside);
        EXPECT_EQ(locations.applicationData, c.applicationData);
    }
}

TEST(SettingsLocations, TheSystemsApplicationDataFolderIsFound) {
    const SettingsLocations locations = SettingsLocationsFor(L"C:\\Program Files\\Quillmere\\quillmere.exe");
    const std::wstring tail = L"\\Quillmere\\quillmere.dat";
    ASSERT_GT(locations.applicationData.size(), tail.size());
    EXPECT_EQ(locations.applicationData.substr(locations.applicationData.size() - tail.size()), tail);
    const std::wstring folder = locations.applicationData.substr(0, locations.applicationData.size() - tail.size());
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY));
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
        if (c.oursHolds) {
            CreateDirectoryW((roaming + L"Quillmere").c_str(), nullptr);
            WriteRaw(ours, c.oursHolds);
            SetLocalWriteTime(ours, c.oursYear, 5, 1, 12, 0, 0);
        }
        EXPECT_EQ(ReadSettingsAtStart(locations), c.read);
        SetFileAttributesW(beside.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(beside.c_str());
        DeleteFileW(ours.c_str());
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
    CreateDirectoryW((roaming + L"Quillmere").c_str(), nullptr);
    WriteRaw(ours, kOther);
    SetLocalWriteTime(ours, 2024, 1, 1, 0, 0, 0);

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
            EXPECT_EQ(written, (std::vector<std::wstring>{beside, ours}));
            EXPECT_EQ(ReadRaw(ours), kNew);
            EXPECT_EQ(ReadSettingsAtStart(locations), kNew);
        } else {
            EXPECT_EQ(saved, SettingsSaved::kNowhere);
            EXPECT_EQ(written, std::vector<std::wstring>{beside});
            EXPECT_TRUE(NamesIn(roaming).empty());
            EXPECT_EQ(ReadSettingsAtStart(locations), kOld);
        }
        DeleteFileW(ours.c_str());
        RemoveDirectoryW((roaming + L"Quillmere").c_str());
    }
}

// A copy in Program Files from its first run on: no file beside it, our folder in
// application data made by the first close and used by every close after it.
TEST_F(SettingsLocationTest, ARefusedFolderKeepsItsSettingsInApplicationDataFromTheFirstRun) {
    const SettingsWriter refused = RefusingBeside(ERROR_ACCESS_DENIED);
    EXPECT_EQ(ReadSettingsAtStart(locations), std::nullopt);
    EXPECT_EQ(SaveSettingsAtClose(locations, kOld, refused), SettingsSaved::kApplicationData);
    EXPECT_EQ(NamesIn(roaming), std::vector<std::wstring>{L"Quillmere"});
    EXPECT_EQ(ReadSettingsAtStart(locations), kOld);

    EXPECT_EQ(SaveSettingsAtClose(locations, kNew, refused), SettingsSaved::kApplicationData);
    EXPECT_EQ(ReadSettingsAtStart(locations), kNew);
    EXPECT_EQ(NamesIn(roaming + L"Quillmere\\"), std::vector<std::wstring>{L"quillmere.dat"});
    EXPECT_TRUE(NamesIn(programFolder).empty());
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
