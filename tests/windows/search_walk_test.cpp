// Whole searches over real temporary folders, through the real directory search.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "platform/cp932_convert_win.h"
#include "platform/long_path_win.h"
#include "results/collation_win.h"
#include "search/search_platform_win.h"
#include "search/search_run.h"
#include "search/search_texts.h"
#include "temp_folder.h"

namespace {

class TestWindow : public SearchWindow {
public:
    std::array<std::wstring, kFolderBoxCount> boxes;
    std::vector<std::string> statusTexts;
    std::function<void()> onPoll;  // at each of the walk's polls

    FolderBoxTexts BoxTexts() const {
        FolderBoxTexts texts;
        for (std::size_t box = 0; box < boxes.size(); ++box) texts[box] = std::u16string(AsU16(boxes[box]));
        return texts;
    }
    bool StopRequested() override {
        if (onPoll) onPoll();
        return false;
    }
    void ShowStatus(std::string_view text, StatusPaint) override { statusTexts.emplace_back(text); }
};

class SearchWalkTest : public ::testing::Test {
protected:
    void Run() { run.Run(window.BoxTexts()); }

    // The full paths of the listed files, relative to the temporary folder, in list order.
    std::vector<std::wstring> ListedFiles() const {
        std::vector<std::wstring> files;
        for (std::size_t i = 0; i < results.Count(); ++i) {
            const ListedFile file = results.At(i);
            std::wstring path = file.widePath.empty() ? WidenCp932(std::string_view(file.line).substr(file.pathStart))
                                                      : std::wstring(AsWide(file.widePath));
            files.push_back(path.substr(0, temp.Path().size()) == temp.Path() ? path.substr(temp.Path().size()) : path);
        }
        return files;
    }
    // The folders named in the searching texts, relative to the temporary folder.
    std::vector<std::string> ListedFolders() const {
        std::string base = NarrowToCp932(temp.Path());
        std::vector<std::string> folders;
        for (const std::string& text : window.statusTexts) {
            if (!text.starts_with(kSearchingTextBefore)) continue;
            std::string folder = text.substr(kSearchingTextBefore.size(),
                                             text.size() - kSearchingTextBefore.size() - kSearchingTextAfter.size());
            folders.push_back(folder.substr(base.size()));
        }
        return folders;
    }
    std::wstring Box(std::wstring_view relative) const { return temp.Path() + std::wstring(relative); }
    // Removes the folder of `file` (its only file) at the walk's `turn`-th poll.
    void RemoveDuringTheWalk(std::wstring file, int turn, bool& removed) {
        window.onPoll = [this, file, turn, &removed, turns = 0]() mutable {
            if (removed || ++turns < turn) return;
            DeleteFileW((temp.Path() + file).c_str());
            removed = RemoveDirectoryW((temp.Path() + file.substr(0, file.rfind(L'\\'))).c_str()) != 0;
        };
    }

    TempFolder temp;
    TestWindow window;
    WindowsSearchThreadSystem system;
    WindowsCollation collation;
    ResultList results{collation};
    SearchRun run{window, system, std::make_shared<WindowsReaderFileSystem>(), results};
};

TEST_F(SearchWalkTest, ListsOnlyDrawingFilesThatAreNeitherHiddenNorSystem) {
    temp.MakeFile(L"plain.jww");
    temp.MakeFile(L"UPPER.JWW");
    AddAttributes(temp.MakeFile(L"read-only.jww"), FILE_ATTRIBUTE_READONLY);
    AddAttributes(temp.MakeFile(L"hidden.jww"), FILE_ATTRIBUTE_HIDDEN);
    AddAttributes(temp.MakeFile(L"system.jww"), FILE_ATTRIBUTE_SYSTEM);
    temp.MakeFile(L"longer.jwwx");  // matches "*.jww" through its 8.3 name
    temp.MakeFile(L"notes.txt");
    temp.MakeFolder(L"folder.jww");
    temp.MakeFile(L"hidden-folder\\inside.jww");
    AddAttributes(temp.Path() + L"hidden-folder", FILE_ATTRIBUTE_HIDDEN);
    temp.MakeFile(L"read-only-folder\\inside.jww");
    AddAttributes(temp.Path() + L"read-only-folder", FILE_ATTRIBUTE_READONLY);
    window.boxes[0] = Box(L"");
    Run();

    std::vector<std::wstring> files = ListedFiles();
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::wstring>{L"UPPER.JWW", L"plain.jww", L"read-only-folder\\inside.jww",
                                                L"read-only.jww"}));
    EXPECT_EQ(window.statusTexts.back(), kFinishedText);
}

TEST_F(SearchWalkTest, AFileWrittenAtAnOddSecondShowsTheEvenSecondBelow) {
    std::wstring file = temp.MakeFile(L"odd.jww");
    SetLocalWriteTime(file, 2004, 3, 9, 7, 5, 3);
    window.boxes[0] = Box(L"");
    Run();
    ASSERT_EQ(results.Count(), 1u);
    std::string_view line = results.At(0).line;
    const DateTimeSeparators separators = system.Separators();
    std::string stamp = "2004/03/09 07:05:02 - ";
    std::replace(stamp.begin(), stamp.begin() + 10, '/', separators.date);
    std::replace(stamp.begin() + 11, stamp.begin() + 19, ':', separators.time);
    EXPECT_EQ(line.substr(0, stamp.size()), stamp);
    EXPECT_EQ(line.substr(60, kResultSeparator.size()), kResultSeparator);
}

TEST_F(SearchWalkTest, VisitsEachFolderBeforeItsSubfoldersAndEachSubtreeWhole) {
    for (const wchar_t* folder : {L"A\\A1", L"A\\A2", L"B\\B1", L"C"}) temp.MakeFolder(folder);
    window.boxes[0] = Box(L"");
    Run();

    std::vector<std::string> folders = ListedFolders();
    ASSERT_EQ(folders.size(), 7u);
    EXPECT_EQ(folders[0], "");
    // Pre-order: every folder comes after its parent, and a subtree's folders follow one
    // another; the order of siblings is the directory search's own.
    for (std::size_t i = 1; i < folders.size(); ++i) {
        std::string parent = folders[i].substr(0, folders[i].rfind('\\', folders[i].size() - 2) + 1);
        if (folders[i].find('\\') == folders[i].size() - 1) parent.clear();
        auto parentAt = std::find(folders.begin(), folders.end(), parent) - folders.begin();
        EXPECT_LT(parentAt, static_cast<long>(i)) << folders[i];
        for (auto between = parentAt + 1; between < static_cast<long>(i); ++between)
            EXPECT_TRUE(folders[between].starts_with(parent)) << folders[i] << " after " << folders[between];
    }
}

TEST_F(SearchWalkTest, OneFolderInTwoBoxesAndInTwoLetterCasesIsListedOnce) {
    temp.MakeFile(L"Draw\\a.jww");
    temp.MakeFile(L"Draw\\b.jww");
    window.boxes[0] = Box(L"Draw\\");
    window.boxes[1] = Box(L"Draw\\");
    std::wstring lower = Box(L"draw\\");
    window.boxes[2] = lower;
    Run();
    EXPECT_EQ(ListedFiles(), (std::vector<std::wstring>{L"Draw\\a.jww", L"Draw\\b.jww"}));
}

TEST_F(SearchWalkTest, AFolderRemovedDuringTheWalkIsPassedOver) {
    temp.MakeFile(L"keep\\k.jww");
    temp.MakeFile(L"gone\\g.jww");
    temp.MakeFile(L"top.jww");
    bool removed = false;
    RemoveDuringTheWalk(L"gone\\g.jww", 1, removed);
    window.boxes[0] = Box(L"");
    Run();
    EXPECT_TRUE(removed);
    std::vector<std::wstring> files = ListedFiles();
    std::sort(files.begin(), files.end());
    // The reader may have read the folder before it went: then its drawing is listed, as
    // it stood when read; either way the walk goes on without an error.
    std::erase(files, L"gone\\g.jww");
    EXPECT_EQ(files, (std::vector<std::wstring>{L"keep\\k.jww", L"top.jww"}));
    EXPECT_EQ(window.statusTexts.back(), kFinishedText);
}

TEST_F(SearchWalkTest, TenEmptyBoxesEndWithAnEmptySortedList) {
    results.Add({"old line", 0, {}});
    Run();
    EXPECT_EQ(results.Count(), 0u);
    EXPECT_TRUE(results.Sorted());
    EXPECT_EQ(window.statusTexts, std::vector<std::string>{std::string(kFinishedText)});
}

TEST_F(SearchWalkTest, NamesOutsideTheCodePageAreWalkedAndKeptWithTheirRealPath) {
    std::wstring korean = L"\uD55C\uAE00";
    std::wstring file = temp.MakeFile(korean + L"\\" + korean + L".jww");
    window.boxes[0] = Box(L"");
    Run();
    ASSERT_EQ(results.Count(), 1u);
    const ListedFile found = results.At(0);
    EXPECT_EQ(std::wstring(AsWide(found.widePath)), file);
    EXPECT_EQ(found.line.substr(found.pathStart), NarrowToCp932(Box(L"??\\??.jww")));
    EXPECT_NE(GetFileAttributesW(std::wstring(AsWide(found.widePath)).c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(SearchWalkTest, AFolderTypedWithoutItsSeparatorIsSearchedItself) {
    temp.MakeFile(L"Data\\a.jww");
    temp.MakeFile(L"Data\\Sub\\b.jww");
    temp.MakeFile(L"DataOld.jww");
    window.boxes[0] = Box(L"Data");
    Run();
    EXPECT_EQ(ListedFiles(), (std::vector<std::wstring>{L"Data\\a.jww", L"Data\\Sub\\b.jww"}));
    EXPECT_EQ(window.boxes[0], Box(L"Data"));
}

TEST_F(SearchWalkTest, AJapaneseFolderNameEndingInTheBackslashByteIsWalked) {
    temp.MakeFile(L"\u8868\\\u30BD\\\u80FD.jww");  // 表\ソ\能.jww: each ends in the byte 5C
    window.boxes[0] = Box(L"\u8868\\");
    Run();
    EXPECT_EQ(ListedFiles(), std::vector<std::wstring>{L"\u8868\\\u30BD\\\u80FD.jww"});
    ASSERT_EQ(results.Count(), 1u);
    EXPECT_TRUE(results.At(0).widePath.empty());
}

}  // namespace

namespace {

TEST_F(SearchWalkTest, LinksBackToFoldersOnThePathAreNotEnteredSoTheWalkEnds) {
    temp.MakeFile(L"t.jww");
    temp.MakeFile(L"a\\a.jww");
    temp.MakeFile(L"a\\b\\b.jww");
    temp.MakeFile(L"elsewhere\\e.jww");
    if (!MakeDirectoryLink(temp.Path() + L"a\\up", L"..") ||
        !MakeDirectoryLink(temp.Path() + L"a\\b\\back", L"..\\..\\a") ||
        !MakeDirectoryLink(temp.Path() + L"a\\b\\linked", L"..\\..\\elsewhere"))
        GTEST_SKIP() << "this system lets the test make no directory links";
    window.boxes[0] = Box(L"");
    Run();
    std::vector<std::wstring> files = ListedFiles();
    std::sort(files.begin(), files.end());
    // Each drawing once per path up to the loop; the linked-in folder is walked like any other.
    EXPECT_EQ(files, (std::vector<std::wstring>{L"a\\a.jww", L"a\\b\\b.jww", L"a\\b\\linked\\e.jww", L"elsewhere\\e.jww",
                                                L"t.jww"}));
    EXPECT_EQ(window.statusTexts.back(), kFinishedText);
}

}  // namespace

namespace {

// Other tools (and the "\\?\" form) make folders whose names end in "." or a blank; the
// system's ordinary path handling would drop that ending and lead to another folder, or
// to none. Each is walked by its own name, and its drawings listed once.
TEST_F(SearchWalkTest, FoldersWhoseNamesEndInADotOrABlankAreWalkedByTheirOwnNames) {
    temp.MakeFile(L"foo.\\dot.jww");
    temp.MakeFile(L"foo\\plain.jww");
    temp.MakeFile(L"bar \\blank.jww");
    temp.MakeFile(L"foo.\\deeper..\\two dots.jww");
    window.boxes[0] = Box(L"");
    Run();
    std::vector<std::wstring> files = ListedFiles();
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::wstring>{L"bar \\blank.jww", L"foo.\\deeper..\\two dots.jww",
                                                L"foo.\\dot.jww", L"foo\\plain.jww"}));
}

// A plain full path goes to the system as it is, in the extended form where a name would
// otherwise lose its final dot or blank.
TEST(FileSystemPath, NamesEndingInADotOrABlankTakeTheExtendedForm) {
    EXPECT_EQ(FileSystemPath(L"C:\\Work\\foo.\\"), L"\\\\?\\C:\\Work\\foo.\\");
    EXPECT_EQ(FileSystemPath(L"\\\\server\\share\\bar \\"), L"\\\\?\\UNC\\server\\share\\bar \\");
    EXPECT_EQ(FileSystemPath(L"C:\\Work\\v1.2\\"), L"C:\\Work\\v1.2\\");
}

TEST(FileSystemPath, LongPathsTakeTheExtendedFormAndShortOnesStayAsTheyAre) {
    std::wstring shortPath = L"C:\\Work\\jww\\";
    EXPECT_EQ(FileSystemPath(shortPath), shortPath);

    std::wstring longPath = L"C:\\Work\\" + std::wstring(300, L'x') + L"\\";
    EXPECT_EQ(FileSystemPath(longPath), L"\\\\?\\" + longPath);

    std::wstring withDots = L"C:\\Work\\.\\" + std::wstring(300, L'y') + L"\\..\\jww\\";
    EXPECT_EQ(FileSystemPath(withDots), L"\\\\?\\C:\\Work\\jww\\");
}

TEST_F(SearchWalkTest, FoldersAndFilesBeyondTheClassicPathLimitAreListed) {
    std::wstring deep;
    for (int level = 0; level < 12; ++level) deep += std::wstring(30, static_cast<wchar_t>(L'a' + level)) + L"\\";
    std::wstring file = temp.MakeFile(deep + L"deep.jww");
    ASSERT_GT(file.size(), 300u);
    window.boxes[0] = Box(L"");
    Run();
    ASSERT_EQ(results.Count(), 1u);
    const ListedFile found = results.At(0);
    EXPECT_EQ(WidenCp932(std::string_view(found.line).substr(found.pathStart)), file);  // the ordinary form is shown
    EXPECT_EQ(window.statusTexts.back(), kFinishedText);
}

}  // namespace

namespace {

TEST_F(SearchWalkTest, AChainTwoThousandFoldersDeepIsWalkedToItsEnd) {
    // Wine reaches a file only while its Linux path stays within 4,095 bytes: the chain's
    // 4,000 characters fit only in a folder with a short Linux path, such as one in /tmp.
    const bool wineWithTmp = GetFileAttributesW(L"Z:\\tmp") != INVALID_FILE_ATTRIBUTES;
    TempFolder shortPathTemp = wineWithTmp ? TempFolder(L"Z:\\tmp\\") : TempFolder();
    constexpr int kDepth = 2000;
    std::wstring chain;
    for (int level = 0; level < kDepth; ++level) chain += L"d\\";
    if (!shortPathTemp.RunLinuxScript("for level in $(seq 2000); do mkdir d; cd d; done; printf x > deep.jww"))
        shortPathTemp.MakeFile(chain + L"deep.jww");
    std::wstring deepFile = shortPathTemp.Path() + chain + L"deep.jww";
    ASSERT_NE(GetFileAttributesW(FileSystemPath(deepFile).c_str()), INVALID_FILE_ATTRIBUTES);
    window.boxes[0] = shortPathTemp.Path();
    Run();
    ASSERT_EQ(results.Count(), 1u);
    EXPECT_EQ(WidenCp932(results.At(0).line.substr(results.At(0).pathStart)), deepFile);
    EXPECT_EQ(run.WorkList().Count(), static_cast<std::size_t>(kDepth + 1));
}

TEST_F(SearchWalkTest, AFolderOfAHundredThousandEntriesIsListedWhole) {
    constexpr int kEntries = 100000;
    std::wstring folder = temp.MakeFolder(L"big");
    // Every fourth a drawing: f0.jww f1.txt f2.txt f3.txt f4.jww ...
    if (!temp.RunLinuxScript("cd big; seq 0 4 99999 | sed 's/$/.jww/; s/^/f/' | xargs touch;"
                             " seq 0 99999 | awk '$1 % 4' | sed 's/$/.txt/; s/^/f/' | xargs touch")) {
        for (int i = 0; i < kEntries; ++i)
            temp.MakeFile(L"big\\f" + std::to_wstring(i) + (i % 4 == 0 ? L".jww" : L".txt"));
    }
    int polls = 0;
    window.onPoll = [&] { ++polls; };
    window.boxes[0] = Box(L"big\\");
    // The polls counted are the walk's own, not those it has while the folder is still read.
    run.SetWaitSlice(std::chrono::seconds(600));
    Run();
    EXPECT_EQ(results.Count(), static_cast<std::size_t>(kEntries / 4));
    // A stop is looked for before the box, before every entry after the first while the
    // folder (with "." and "..") is scanned, and before every drawing while they are listed.
    EXPECT_EQ(polls, 1 + kEntries + 1 + kEntries / 4);
}

}  // namespace

namespace {

// Two drawings whose names differ only in characters outside code page 932 make the
// same line; both are listed, each with its own real path.
TEST_F(SearchWalkTest, TwoDrawingsThatShowAsTheSameLineAreBothListed) {
    const std::wstring first = temp.MakeFile(L"\uAC00.jww");   // 가.jww
    const std::wstring second = temp.MakeFile(L"\uB098.jww");  // 나.jww
    for (const std::wstring& file : {first, second}) SetLocalWriteTime(file, 2004, 3, 9, 7, 5, 2);
    window.boxes[0] = Box(L"");
    window.boxes[1] = Box(L"");  // the same files reached again stay one line each
    Run();
    ASSERT_EQ(results.Count(), 2u);
    EXPECT_EQ(results.At(0).line, results.At(1).line);
    std::vector<std::wstring> files = ListedFiles();
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::wstring>{L"\uAC00.jww", L"\uB098.jww"}));
}

}  // namespace

namespace {

// A box text with characters outside code page 932 (typed, or chosen with Browse) is
// walked as the box holds it; the lines show "?" for those characters and keep the real paths.
TEST_F(SearchWalkTest, ABoxNamingAFolderOutsideTheCodePageIsWalkedAsTheBoxHoldsIt) {
    const std::wstring folder = temp.MakeFolder(L"\uB3C4\uBA74 \u00E9");  // 도면 é
    const std::wstring file = temp.MakeFile(L"\uB3C4\uBA74 \u00E9\\sub\\a.jww");
    window.boxes[0] = folder.substr(0, folder.size() - 1);  // typed without its separator
    Run();
    ASSERT_EQ(results.Count(), 1u);
    EXPECT_EQ(std::wstring(AsWide(results.At(0).widePath)), file);
    EXPECT_EQ(results.At(0).line.substr(results.At(0).pathStart), NarrowToCp932(Box(L"?? ?\\sub\\a.jww")));
    EXPECT_EQ(ListedFolders(), (std::vector<std::string>{"?? ?\\", "?? ?\\sub\\"}));
}

}  // namespace

namespace {

// The read-ahead under the real directory search: threads reading folders of every kind
// the walk meets change nothing the user sees.
TEST_F(SearchWalkTest, ReadingAheadListsWhatTheWalkOfOneFolderAtATimeLists) {
    std::wstring longName;
    for (int level = 0; level < 10; ++level) longName += std::wstring(30, static_cast<wchar_t>(L'a' + level)) + L"\\";
    for (const std::wstring& file : {std::wstring(L"top.jww"), std::wstring(L"\uD55C\\\uAE00.jww"),
                                     std::wstring(L"\u8868\\\u30BD\\\u80FD.JWW"), longName + L"deep.jww",
                                     std::wstring(L"hidden\\h.jww")})
        temp.MakeFile(file);
    AddAttributes(temp.Path() + L"hidden", FILE_ATTRIBUTE_HIDDEN);
    std::wstring chain;
    for (int level = 0; level < 40; ++level) {
        chain += L"c" + std::to_wstring(level) + L"\\";
        for (int sibling = 0; sibling < 3; ++sibling)
            temp.MakeFile(chain + L"s" + std::to_wstring(sibling) + L"\\" + std::to_wstring(level) + L".jww");
    }
    MakeDirectoryLink(temp.Path() + L"c0\\c1\\up", L"..");  // where links can be made
    window.boxes[0] = Box(L"");
    window.boxes[1] = Box(L"c0\\c1");

    run.SetReadAhead({0});
    Run();
    const std::vector<std::wstring> files = ListedFiles();
    const std::vector<std::string> statusTexts = window.statusTexts;
    ASSERT_GE(files.size(), 4u + 120u);  // and box 2 walks its linked parent once more

    for (int inFlight : {1, 8}) {
        SCOPED_TRACE(inFlight);
        window.statusTexts.clear();
        run.SetReadAhead({inFlight});
        Run();
        EXPECT_EQ(ListedFiles(), files);
        EXPECT_EQ(window.statusTexts, statusTexts);
        EXPECT_EQ(run.ReadAhead().inFlight, inFlight);
        EXPECT_GT(run.ReadAhead().foldersReadAhead, 0u);
    }
    // And the search's own thread making every call, as the benchmark compares.
    window.statusTexts.clear();
    run.SetReadAhead({ReadAheadChoice::kOnTheSearchThread});
    Run();
    EXPECT_EQ(ListedFiles(), files);
    EXPECT_EQ(window.statusTexts, statusTexts);
    EXPECT_EQ(run.ReadAhead().foldersReadAhead, 0u);
}

// A folder can go between its reading ahead and the walk's arrival there: its drawings
// are then listed as they were read, as if it had gone just after the walk passed.
TEST_F(SearchWalkTest, AFolderRemovedDuringAWalkThatReadsAheadEndsTheSearchAsUsual) {
    for (int i = 0; i < 30; ++i) temp.MakeFile(L"f" + std::to_wstring(i) + L"\\a.jww");
    bool removed = false;
    RemoveDuringTheWalk(L"f20\\a.jww", 20, removed);  // once the threads have begun
    window.boxes[0] = Box(L"");
    run.SetReadAhead({8});
    Run();
    EXPECT_TRUE(removed);
    std::vector<std::wstring> files = ListedFiles();
    EXPECT_GE(files.size(), 29u);
    EXPECT_EQ(std::count(files.begin(), files.end(), L"f3\\a.jww"), 1);
    EXPECT_EQ(window.statusTexts.back(), kFinishedText);
}

}  // namespace
