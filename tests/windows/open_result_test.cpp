// Opening a result: a double-click on a line of the real program hands the file's path to
// the shell, which starts the application associated with drawing files. Here that
// application is a small recorder that writes down the path it was given.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <type_traits>

#include "platform/cp932_convert_win.h"
#include "platform/long_path_win.h"
#include "results/result_path_win.h"
#include "shell/shell_open_win.h"
#include "browse_dialog.h"
#include "probes/key_input.h"
#include "running_program.h"

namespace {

using namespace std::chrono_literals;

constexpr wchar_t kRecorderPath[] = L"" QUILLMERE_OPEN_RECORDER_PATH;
constexpr wchar_t kProgId[] = L"Quillmere.TestDrawing";

void SetDefaultValue(HKEY root, const std::wstring& key, const std::wstring& value) {
    HKEY created = nullptr;
    ASSERT_EQ(RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &created, nullptr), ERROR_SUCCESS);
    std::unique_ptr<std::remove_pointer_t<HKEY>, decltype(&RegCloseKey)> opened(created, &RegCloseKey);
    RegSetValueExW(opened.get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

// Makes the recorder the application that opens drawing files, for as long as it lives.
class DrawingAssociation {
public:
    DrawingAssociation() {
        std::wstring recorder = kRecorderPath;
        for (wchar_t& c : recorder)
            if (c == L'/') c = L'\\';
        SetDefaultValue(HKEY_CLASSES_ROOT, L".jww", kProgId);
        SetDefaultValue(HKEY_CLASSES_ROOT, std::wstring(kProgId) + L"\\shell\\open\\command",
                        L"\"" + recorder + L"\" \"%1\"");
    }
    ~DrawingAssociation() {
        for (const wchar_t* key : {L".jww", kProgId}) {
            RegDeleteTreeW(HKEY_CLASSES_ROOT, key);
            RegDeleteKeyW(HKEY_CLASSES_ROOT, key);
        }
    }
    DrawingAssociation(const DrawingAssociation&) = delete;
    DrawingAssociation& operator=(const DrawingAssociation&) = delete;
};

class OpenResultTest : public ::testing::Test {
protected:
    void SetUp() override { SetEnvironmentVariableW(L"QUILLMERE_OPEN_RECORD", record_.c_str()); }
    void TearDown() override { SetEnvironmentVariableW(L"QUILLMERE_OPEN_RECORD", nullptr); }

    // The paths the recorder was started with, in order.
    std::vector<std::wstring> Opened() const {
        std::optional<std::string> bytes = ReadFileBytes(record_);
        std::vector<std::wstring> paths;
        if (!bytes) return paths;
        std::wstring text(reinterpret_cast<const wchar_t*>(bytes->data()), bytes->size() / sizeof(wchar_t));
        for (std::size_t start = 0, end; (end = text.find(L'\n', start)) != std::wstring::npos; start = end + 1)
            paths.push_back(text.substr(start, end - start));
        return paths;
    }
    bool WaitForOpened(std::size_t count) const {
        return remote::WaitUntil([&] { return Opened().size() >= count; }, 20s);
    }

    static void DoubleClickLine(HWND list, int position) {
        POINT at = remote::ListLinePoint(list, position);
        LPARAM point = MAKELPARAM(at.x, at.y);
        PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, point);
        PostMessageW(list, WM_LBUTTONUP, 0, point);
        PostMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, point);
        PostMessageW(list, WM_LBUTTONUP, 0, point);
    }

    DrawingAssociation association_;
    TempFolder work_;
    std::wstring record_ = work_.Path() + L"opened.txt";
};

TEST_F(OpenResultTest, DoubleClickOpensTheFileOfTheLine) {
    TempFolder tree;
    // Oldest first, so the list shows them in this order.
    const std::wstring files[] = {
        L"plan.jww",
        L"my plan with blanks.jww",
        L"café 한국.jww",                // no code page 932 form: the line cannot name it
        L"a ━━ b.jww",                   // the separator text inside the name
        L"x ━━ y\\inner.jww",            // and inside the folder's name
        L"a_drawing_name_longer_than_thirty_nine_bytes.jww",
    };
    int year = 2001;
    for (const std::wstring& file : files) SetLocalWriteTime(tree.MakeFile(file), year++, 5, 6, 7, 8, 10);
    RunningProgram program;
    program.SetBoxText(1, tree.Path());
    ASSERT_TRUE(program.Search());
    ASSERT_EQ(program.Lines().size(), std::size(files));

    for (std::size_t i = 0; i < std::size(files); ++i) {
        SCOPED_TRACE(files[i]);
        DoubleClickLine(program.Controls().list, static_cast<int>(i));
        ASSERT_TRUE(WaitForOpened(i + 1));
        EXPECT_EQ(Opened().back(), tree.Path() + files[i]);
    }
}

TEST_F(OpenResultTest, NothingOpensOnAnEmptyListOrBelowTheLines) {
    TempFolder tree;
    tree.MakeFile(L"only.jww");
    RunningProgram program;
    HWND list = program.Controls().list;
    PostMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(12, 6));  // empty list

    program.SetBoxText(1, tree.Path());
    ASSERT_TRUE(program.Search());
    RECT line = remote::ListLineRect(list, 0);
    const LPARAM below = MAKELPARAM(12, line.bottom + 3 * (line.bottom - line.top));
    PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, below);
    PostMessageW(list, WM_LBUTTONUP, 0, below);
    PostMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, below);  // under the one line
    PostMessageW(list, WM_LBUTTONUP, 0, below);

    // The list handles its messages in order: once this one is recorded, the two above had
    // their turn before it.
    DoubleClickLine(list, 0);
    ASSERT_TRUE(WaitForOpened(1));
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(Opened(), std::vector<std::wstring>{tree.Path() + L"only.jww"});
}

// Two drawings whose names differ only outside code page 932, in a folder typed in such
// characters: their lines read alike, yet each opens its own file.
TEST_F(OpenResultTest, LinesThatReadAlikeOpenTheirOwnFiles) {
    TempFolder tree;
    const std::wstring folder = tree.MakeFolder(L"\uB3C4\uBA74");  // 도면
    const std::wstring first = tree.MakeFile(L"\uB3C4\uBA74\\\uAC00.jww");   // 가.jww
    const std::wstring second = tree.MakeFile(L"\uB3C4\uBA74\\\uB098.jww");  // 나.jww
    for (const std::wstring& file : {first, second}) SetLocalWriteTime(file, 2004, 3, 9, 7, 5, 2);
    RunningProgram program;
    program.SetBoxText(1, folder);
    ASSERT_TRUE(program.Search());
    const std::vector<std::wstring> lines = program.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], lines[1]);
    EXPECT_TRUE(lines[0].ends_with(L" ━━ " + tree.Path() + L"??\\?.jww")) << "shown with \"?\" for what has no form";

    DoubleClickLine(program.Controls().list, 0);
    ASSERT_TRUE(WaitForOpened(1));
    DoubleClickLine(program.Controls().list, 1);
    ASSERT_TRUE(WaitForOpened(2));
    std::vector<std::wstring> opened = Opened();
    std::sort(opened.begin(), opened.end());
    EXPECT_EQ(opened, (std::vector<std::wstring>{first, second}));
}

// Enter on the selected line opens it as a double-click does; with no line selected it
// opens nothing.
TEST_F(OpenResultTest, EnterOpensTheSelectedLine) {
    TempFolder tree;
    SetLocalWriteTime(tree.MakeFile(L"first.jww"), 2001, 1, 1, 0, 0, 0);
    const std::wstring second = tree.MakeFile(L"second.jww");
    SetLocalWriteTime(second, 2002, 1, 1, 0, 0, 0);
    RunningProgram program;
    program.SetBoxText(1, tree.Path());
    ASSERT_TRUE(program.Search());
    ASSERT_EQ(program.Lines().size(), 2u);

    HWND list = program.Controls().list;
    // A click on a line gives the list the keyboard focus. Sent, not posted: a button
    // still held down lets the list select the line under the pointer again later.
    POINT first = remote::ListLinePoint(list, 0);
    LPARAM point = MAKELPARAM(first.x, first.y);
    SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, point);
    SendMessageW(list, WM_LBUTTONUP, 0, point);
    ASSERT_TRUE(remote::WaitUntil([&] { return program.FocusedWindow() == list; }, 5s));
    SetForegroundWindow(program.Window());
    ASSERT_TRUE(remote::WaitUntil([&] { return GetForegroundWindow() == program.Window(); }, 5s));

    remote::SelectListLine(list, -1);
    // The next line is chosen by a key too: a selection sent now would overtake the key
    // presses still queued.
    PressKey(VK_RETURN);
    // With no selection, Down may first select the line at the caret.
    auto selected = [&] { return remote::ListSelected(list); };
    for (int press = 0; press < 2 && selected() != 1; ++press) {
        const int before = selected();
        PressKey(VK_DOWN);
        ASSERT_TRUE(remote::WaitUntil([&] { return selected() != before; }, 5s));
    }
    ASSERT_EQ(selected(), 1);
    PressKey(VK_RETURN);
    ASSERT_TRUE(WaitForOpened(1));
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(Opened(), std::vector<std::wstring>{second});
    EXPECT_EQ(remote::ListSelected(list), 1);
    EXPECT_EQ(program.Lines().size(), 2u);
    EXPECT_EQ(program.FocusedWindow(), list);
}

// A held Enter key repeats; only the press opens the drawing, not each repeat.
TEST_F(OpenResultTest, HeldEnterOpensOncePerPress) {
    TempFolder tree;
    const std::wstring drawing = tree.MakeFile(L"held.jww");
    RunningProgram program;
    program.SetBoxText(1, tree.Path());
    ASSERT_TRUE(program.Search());
    HWND list = program.Controls().list;
    remote::SelectListLine(list, 0);

    const LPARAM press = 1;                  // repeat count 1, the key was up
    const LPARAM repeat = press | (1 << 30);  // the key was already down
    const LPARAM release = press | (1 << 30) | (LPARAM{1} << 31);
    for (int pressed = 0; pressed < 2; ++pressed) {
        PostMessageW(list, WM_KEYDOWN, VK_RETURN, press);
        for (int again = 0; again < 4; ++again) PostMessageW(list, WM_KEYDOWN, VK_RETURN, repeat);
        PostMessageW(list, WM_KEYUP, VK_RETURN, release);
    }
    ASSERT_TRUE(WaitForOpened(2));
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(Opened(), (std::vector<std::wstring>{drawing, drawing}));
}

// A relative box is walked against the program's current folder. A Browse, even one that
// ends in another folder, leaves that folder alone; and each line opens the file that was
// found, whatever happened to the current folder since.
TEST_F(OpenResultTest, ARelativeBoxOpensTheFileFoundAfterABrowseElsewhere) {
    TempFolder elsewhere;
    elsewhere.MakeFile(L"図面\\a.jww");  // the same relative name in another folder
    RunningProgram program;
    const std::wstring found = program.Folder() + L"図面\\a.jww";
    ASSERT_TRUE(CreateDirectoryW((program.Folder() + L"図面").c_str(), nullptr));
    WriteFileBytes(found, "drawing");
    program.SetBoxText(1, L"図面\\");
    ASSERT_TRUE(program.Search());
    const std::vector<std::wstring> lines = program.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].ends_with(L" ━━ 図面\\a.jww")) << "the line shows the box's own text";

    EXPECT_EQ(Browse(program, 2, Answer::kOpen, elsewhere.Path() + L"new.jww"), elsewhere.Path());
    DoubleClickLine(program.Controls().list, 0);
    ASSERT_TRUE(WaitForOpened(1));
    EXPECT_EQ(Opened().back(), found);

    program.SetBoxText(2, L"");  // the Browse's own folder holds a 図面 too
    ASSERT_TRUE(program.Search());
    EXPECT_EQ(program.Lines(), lines) << "the next search walks the same folder";
}

TEST(ResultPath, TakesTheKeptPathOrThePathPartOfTheLine) {
    const std::string separator = "\x20\x84\xAA\x84\xAA\x20";
    const std::string head = "2004/03/09 07:05:02 - ";
    struct Case {
        const char* what;
        std::string line;
        std::size_t pathStart;
        std::u16string widePath;
        std::wstring expected;
    };
    std::string nameWithSeparator = "a" + separator + "b.jww";
    std::string line = head + nameWithSeparator + std::string(28, ' ') + separator + "C:\\d\\" + nameWithSeparator;
    const Case cases[] = {
        {"plain line", head + "a.jww" + std::string(33, ' ') + separator + "C:\\d\\a.jww", 66, u"", L"C:\\d\\a.jww"},
        {"separator inside the name", line, line.size() - 5 - nameWithSeparator.size(), u"",
         L"C:\\d\\a ━━ b.jww"},
        {"kept real path", head + "caf?.jww" + std::string(30, ' ') + separator + "C:\\d\\caf?.jww", 66, u"C:\\d\\caf\u00e9.jww",
         L"C:\\d\\caf\u00e9.jww"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PathOfResult(ListedFile{c.line, c.pathStart, c.widePath}), c.expected);
    }
}

}  // namespace

namespace {

TEST(ShellPath, AFileBeyondMaxPathIsHandedOverInItsShortForm) {
    TempFolder temp;
    std::wstring deep;
    for (int level = 0; level < 8; ++level) deep += std::wstring(40, static_cast<wchar_t>(L'a' + level)) + L"\\";
    std::wstring file = temp.MakeFile(deep + L"long drawing name.jww");
    ASSERT_GE(file.size(), static_cast<std::size_t>(MAX_PATH));

    const std::optional<std::wstring> found = ShellPath(file);
    ASSERT_TRUE(found);
    const std::wstring& shellPath = *found;
    EXPECT_LT(shellPath.size(), static_cast<std::size_t>(MAX_PATH));
    EXPECT_FALSE(shellPath.starts_with(L"\\\\?\\"));
    // The short form names the same file.
    wchar_t longForm[1024] = {};
    ASSERT_GT(GetLongPathNameW(shellPath.c_str(), longForm, 1024), 0u);
    EXPECT_EQ(CompareStringOrdinal(longForm, -1, file.c_str(), -1, TRUE), CSTR_EQUAL);

    std::wstring shortEnough = temp.MakeFile(L"plan.jww");
    EXPECT_EQ(ShellPath(shortEnough), shortEnough);
}

// A folder whose name ends in a dot: the shell would open "foo\\a.jww" for "foo.\\a.jww".
TEST(ShellPath, ANameEndingInADotIsHandedOverInItsShortForm) {
    TempFolder temp;
    WriteFileBytes(temp.MakeFile(L"foo\\a.jww"), "without the dot");
    const std::wstring file = temp.MakeFile(L"foo.\\a.jww");
    WriteFileBytes(FileSystemPath(file), "with the dot");
    const std::optional<std::wstring> found = ShellPath(file);
    ASSERT_TRUE(found);
    const std::wstring& shellPath = *found;
    EXPECT_EQ(shellPath.find(L".\\"), std::wstring::npos) << "no name of the path ends in a dot";
    EXPECT_EQ(ReadFileBytes(shellPath), "with the dot") << "the path names the same file";
}

}  // namespace
