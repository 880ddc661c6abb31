// The search's adapters over the real system: code page 932 conversions, time stamps,
// regional separators and the locale's order of lines.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/form_texts.h"
#include "platform/cp932_convert_win.h"
#include "results/collation_win.h"
#include "results/result_line.h"
#include "search/search_platform_win.h"
#include "search/search_run.h"
#include "search/search_texts.h"
#include "temp_folder.h"

namespace {

// Each fixed text must narrow exactly to its bytes and widen back to the same UTF-16.
TEST(Cp932Convert, TheProgramsFixedTextsAreTheirJapaneseInCodePage932) {
    struct Case {
        const wchar_t* japanese;
        std::string_view bytes;
    };
    const Case cases[] = {
        {L"\u30D5\u30A9\u30EB\u30C0\u300C", kSearchingTextBefore},                       // フォルダ「
        {L"\u300D\u3092\u691C\u7D22\u4E2D(ESC:\u4E2D\u65AD)", kSearchingTextAfter},       // 」を検索中(ESC:中断)
        {L"\u691C\u7D22\u7D42\u4E86\u3000\u30D5\u30A1\u30A4\u30EB\u3092\u30C0\u30D6\u30EB\u30AF\u30EA"
         L"\u30C3\u30AF\u3059\u308B\u3068\u95A2\u9023\u4ED8\u3051\u3067\u958B\u304D\u307E\u3059",
         kFinishedText},
        {L"\u884C\u3092\u633F\u5165\u3067\u304D\u307E\u305B\u3093", kCannotInsertLineText},  // 行を挿入できません
        {L" \u2501\u2501 ", kResultSeparator},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
        bool exact = false;
        // The flag reports whether every character had its own place in the code page.
        EXPECT_EQ(NarrowToCp932(c.japanese, &exact), c.bytes);
        EXPECT_TRUE(exact);
        EXPECT_EQ(WidenCp932(c.bytes), c.japanese);
    }
}

TEST(Cp932Convert, CharactersOutsideTheCodePageBecomeOneSubstituteByteEach) {
    bool exact = true;
    EXPECT_EQ(NarrowToCp932(L"\uD55C\uAE00.jww", &exact), "??.jww");  // Korean
    EXPECT_FALSE(exact);
    EXPECT_EQ(NarrowToCp932(L"caf\u00E9", &exact), "caf?");  // no look-alike "e"
    EXPECT_FALSE(exact);

    std::wstring wide;
    // 表's second byte equals the backslash byte, so it must be read as part of the character and
    // not as a separator.
    EXPECT_TRUE(TryWidenCp932("C:\\\x95\x5C\\", wide));  // C:\表\ .
    EXPECT_EQ(wide, L"C:\\\u8868\\");
    // A lead byte at the end of the text, with nothing after it, makes the conversion fail.
    EXPECT_FALSE(TryWidenCp932("C:\\\x81", wide));  // a lead byte with no trail byte
}

TEST(WindowsSearchThreadSystem, TimeStampsAreLocalAndTakenDownToAnEvenSecond) {
    WindowsSearchThreadSystem system;
    // `second & ~1` clears the low bit: 3 gives 2, 4 stays 4, and 59 gives 58. The expected fields
    // come from the system's own conversion, so the test holds in any time zone.
    for (int second : {3, 4, 59}) {
        SCOPED_TRACE(second);
        SYSTEMTIME utc{2004, 3, 0, 9, 7, 5, static_cast<WORD>(second), 0};
        FILETIME fileTime{}, local{};
        ASSERT_TRUE(SystemTimeToFileTime(&utc, &fileTime));
        ASSERT_TRUE(FileTimeToLocalFileTime(&fileTime, &local));
        SYSTEMTIME expected{};
        ASSERT_TRUE(FileTimeToSystemTime(&local, &expected));

        // The two halves of the FILETIME are joined into the one 64-bit count that ToLocalStamp
        // takes.
        auto value = (static_cast<std::uint64_t>(fileTime.dwHighDateTime) << 32) | fileTime.dwLowDateTime;
        LocalStamp stamp = system.ToLocalStamp(value).value();
        EXPECT_EQ(stamp.year, expected.wYear);
        EXPECT_EQ(stamp.day, expected.wDay);
        EXPECT_EQ(stamp.hour, expected.wHour);
        EXPECT_EQ(stamp.minute, expected.wMinute);
        EXPECT_EQ(stamp.second, second & ~1);
    }
}

// Outside the years 1980 to 2107 of FAT's two-second form, a time still shows its date.
TEST(WindowsSearchThreadSystem, TimesOutsideFatsYearsStillShowTheirDate) {
    WindowsSearchThreadSystem system;
    // 1975 lies before FAT's range, and 2500 and 9998 lie after it. Noon UTC on the 15th stays in
    // June in every time zone.
    for (WORD year : {1975, 2500, 9998}) {
        SCOPED_TRACE(year);
        SYSTEMTIME utc{year, 6, 0, 15, 12, 0, 7, 0};
        FILETIME fileTime{};
        ASSERT_TRUE(SystemTimeToFileTime(&utc, &fileTime));
        auto value = (static_cast<std::uint64_t>(fileTime.dwHighDateTime) << 32) | fileTime.dwLowDateTime;
        LocalStamp stamp = system.ToLocalStamp(value).value();
        EXPECT_EQ(stamp.year, year);
        EXPECT_EQ(stamp.month, 6);
        EXPECT_EQ(stamp.second % 2, 0);
    }
}

// Times the system cannot turn into a local date, or whose year has five digits, give no
// stamp: they must not show as 1601 or 1980, nor push the columns out of line.
TEST(WindowsSearchThreadSystem, TimesWithoutAFourDigitDateGiveNoStamp) {
    WindowsSearchThreadSystem system;
    // Midnight UTC at the start of 10001 is still in 10000 at its earliest local time, so the year
    // is never four digits.
    SYSTEMTIME farFuture{10001, 1, 0, 1, 0, 0, 0, 0};  // past 9999 in every time zone
    FILETIME fileTime{};
    ASSERT_TRUE(SystemTimeToFileTime(&farFuture, &fileTime)) << "FILETIME reaches the year 30827";
    const std::uint64_t year10001 = (static_cast<std::uint64_t>(fileTime.dwHighDateTime) << 32) | fileTime.dwLowDateTime;
    // The other two values have the top bit set, which FileTimeToSystemTime does not accept.
    for (std::uint64_t value : {year10001, std::uint64_t{0x8000000000000000}, ~std::uint64_t{0}}) {
        SCOPED_TRACE(value);
        EXPECT_FALSE(system.ToLocalStamp(value).has_value());
    }
}

// Changes a regional setting of the user for the test's life.
class RegionalSetting {
public:
    // The user's real setting is changed. The old value is saved first and put back by the
    // destructor, but only if the change succeeded.
    RegionalSetting(LCTYPE type, const wchar_t* value) : type_(type) {
        GetLocaleInfoW(LOCALE_USER_DEFAULT, type_, saved_, static_cast<int>(std::size(saved_)));
        changed_ = SetLocaleInfoW(LOCALE_USER_DEFAULT, type_, value) != 0;
    }
    ~RegionalSetting() {
        if (changed_) SetLocaleInfoW(LOCALE_USER_DEFAULT, type_, saved_);
    }
    bool Changed() const { return changed_; }

private:
    LCTYPE type_;
    wchar_t saved_[16] = {};
    bool changed_ = false;
};

TEST(WindowsSearchThreadSystem, SeparatorsFollowTheRegionalSettingsWhenSingleCharacters) {
    WindowsSearchThreadSystem system;
    {
        RegionalSetting date(LOCALE_SDATE, L"-");
        RegionalSetting time(LOCALE_STIME, L".");
        ASSERT_TRUE(date.Changed() && time.Changed());
        // The separators are read again only when RefreshSeparators is called.
        system.RefreshSeparators();
        EXPECT_EQ(system.Separators().date, '-');
        EXPECT_EQ(system.Separators().time, '.');
    }
    {
        // A separator of two characters, or one that takes two bytes in code page 932, gives way
        // to '/' and ':'.
        RegionalSetting date(LOCALE_SDATE, L"--");
        RegionalSetting time(LOCALE_STIME, L"\u6642");  // 時: two bytes in code page 932
        ASSERT_TRUE(date.Changed() && time.Changed());
        system.RefreshSeparators();
        EXPECT_EQ(system.Separators().date, '/');
        EXPECT_EQ(system.Separators().time, ':');
    }
}

TEST(WindowsCollation, OrdersLinesRegardlessOfCaseByTheUsersLocale) {
    WindowsCollation collation;
    EXPECT_LT(collation.Compare("a.jww", "B.jww"), 0);
    EXPECT_EQ(collation.Compare("A.JWW", "a.jww"), 0);
    EXPECT_GT(collation.Compare("b", "A"), 0);

    const DateTimeSeparators separators;
    LocalStamp later{2004, 3, 9, 7, 5, 2};
    LocalStamp earlier{2003, 12, 1, 18, 30, 0};
    // Each line begins with its stamp, so whole lines order by time first. a.jww of 2003 comes
    // first, and at equal times A.jww precedes b.jww whatever its case.
    std::string b = BuildResultLine(later, separators, "b.jww", "C:\\X\\");
    std::string a2003 = BuildResultLine(earlier, separators, "a.jww", "C:\\X\\");
    std::string upperA = BuildResultLine(later, separators, "A.jww", "C:\\Y\\");
    ResultList list(collation);
    for (const std::string& line : {b, a2003, upperA}) list.Add({line, 0, {}});
    list.Sort();
    ASSERT_EQ(list.Count(), 3u);
    EXPECT_EQ(list.At(0).line, a2003);
    EXPECT_EQ(list.At(1).line, upperA);
    EXPECT_EQ(list.At(2).line, b);
}

TEST(WindowsReaderFileSystem, ScansTheEntriesOfAFolder) {
    TempFolder temp;
    temp.MakeFile(L"a.jww");
    temp.MakeFolder(L"sub");
    WindowsReaderFileSystem files;
    std::vector<std::u16string> names;
    {
        // An all-entries scan also yields "." and "..". The names are sorted because the order is
        // the system's own.
        auto scan = files.Scan(std::u16string(AsU16(temp.Path())), ScanPattern::kAllEntries);
        DirectoryEntry entry;
        while (scan->Next(entry)) names.push_back(entry.name);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::u16string>{u".", u"..", u"a.jww", u"sub"}));

    // A missing folder gives a scan that yields nothing, not a failure.
    auto missing = files.Scan(std::u16string(AsU16(temp.Path())) + u"missing\\", ScanPattern::kAllEntries);
    DirectoryEntry entry;
    EXPECT_FALSE(missing->Next(entry));
    EXPECT_TRUE(files.IsFolder(std::u16string(AsU16(temp.Path()))));
    EXPECT_FALSE(files.IsFolder(std::u16string(AsU16(temp.Path())) + u"a.jww"));
}

}  // namespace

namespace {

// What decides whether a search reads folders ahead: a share, or a drive letter that the
// system reports as remote; never a local folder, however its path is written.
TEST(WindowsReaderFileSystem, TellsFoldersOnAShareFromLocalOnes) {
    WindowsReaderFileSystem files;
    TempFolder temp;
    struct Case {
        std::wstring folder;
        bool onNetwork;
    };
    // The 300 x's make a local path past the classic limit. Both extended forms are told apart by
    // what follows "\\?\".
    const Case cases[] = {
        {temp.Path(), false},
        {temp.Path() + std::wstring(300, L'x') + L"\\", false},
        {L"C:\\", false},
        {L"\\\\server\\share\\drawings\\", true},
        {L"\\\\server\\share", true},
        {L"\\\\?\\UNC\\server\\share\\", true},
        {L"\\\\?\\C:\\", false},
    };
    for (const Case& test : cases)
        EXPECT_EQ(files.OnNetworkDrive(std::u16string(AsU16(test.folder))), test.onNetwork) << test.folder.size();
}

// Why the walk checks the name itself: the system's "*.jww" also matches a longer
// extension through the file's 8.3 short name.
TEST(WindowsReaderFileSystem, TheDrawingPatternAlsoMatchesLongerExtensions) {
    TempFolder temp;
    temp.MakeFile(L"longer.jwwx");
    WindowsReaderFileSystem files;
    // The system's drawing pattern returns longer.jwwx, and HasDrawingExtension refuses it. So the
    // walk's own check is what leaves it out.
    auto scan = files.Scan(std::u16string(AsU16(temp.Path())), ScanPattern::kDrawingFiles);
    DirectoryEntry entry;
    ASSERT_TRUE(scan->Next(entry));
    EXPECT_EQ(entry.name, u"longer.jwwx");
    EXPECT_FALSE(HasDrawingExtension(entry.name));
}

}  // namespace
