// What a user does with found lines besides opening one: the shortcut menu, copying the
// paths, dragging the files out. The real main window runs in this process, so that the
// test can read the menu it shows and take what the window hands to the shell.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <ole2.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/main_window.h"
#include "platform/handles_win.h"
#include "drop_target.h"
#include "remote_window.h"
#include "running_program.h"
#include "save_dialog.h"
#include "search_to_end.h"
#include "shell/file_drag_data_win.h"
#include "shell/file_drag_win.h"
#include "shell/shell_open_win.h"
#include "temp_folder.h"
#include "winui/application.h"

namespace {

using namespace std::chrono_literals;

// The menu as it was shown: each item's text, whether it could be chosen, and which one
// was the default.
struct ShownItem {
    // Up to 255 characters of the item's string, the rest of the 256-character buffer that ItemsOf
    // hands to the menu being left for the terminating null.
    std::wstring text;
    bool enabled = false;
    bool isDefault = false;
};

// Reads the items by position, so index i of the result is the i-th item as the user sees it. If
// GetMenuItemInfoW fails for an item, its text stays empty and its state zero, so it reads as
// enabled and not the default.
std::vector<ShownItem> ItemsOf(HMENU menu) {
    std::vector<ShownItem> items;
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        std::array<wchar_t, 256> text{};
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_STRING | MIIM_STATE;
        info.dwTypeData = text.data();
        info.cch = static_cast<UINT>(text.size());
        GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
        // MFS_GRAYED and MFS_DISABLED share their bits in the Windows headers, so a greyed item
        // counts as not enabled here.
        items.push_back({text.data(), !(info.fState & MFS_DISABLED), (info.fState & MFS_DEFAULT) != 0});
    }
    return items;
}

// While a menu of this thread is up, a timer reads it and then picks item `choice` with
// the keys (or closes it with Esc for -1), as a user would.
class MenuAnswer {
public:
    // The timer has no window, so its callback gets no pointer to this object; the static current_
    // is how it finds it. Only one MenuAnswer may be alive at a time, since a second would take
    // current_ over. The thread timer is dispatched by whatever message loop runs on this thread,
    // including the menu's own modal loop.
    explicit MenuAnswer(int choice) {
        current_ = this;
        choice_ = choice;
        timer_ = SetTimer(nullptr, 0, 50, &MenuAnswer::OnTimer);
    }
    // The timer is killed before current_ is cleared, so no callback can run against an object
    // that is going away.
    ~MenuAnswer() {
        KillTimer(nullptr, timer_);
        current_ = nullptr;
    }
    MenuAnswer(const MenuAnswer&) = delete;
    MenuAnswer& operator=(const MenuAnswer&) = delete;

    const std::optional<std::vector<ShownItem>>& Shown() const { return shown_; }

private:
    // Acts only once per MenuAnswer: after shown_ is set, later ticks return at once. Until a
    // visible menu window of the system class "#32768" exists and yields its menu, each tick does
    // nothing and the next one tries again.
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD) {
        MenuAnswer* answer = current_;
        if (!answer || answer->shown_) return;
        HWND popup = FindWindowW(L"#32768", nullptr);
        if (!popup || !IsWindowVisible(popup)) return;
        auto menu = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
        if (!menu) return;
        answer->shown_ = ItemsOf(menu);
        // The key-up's lParam sets bits 30 and 31 (key was down, key is being released) and a
        // repeat count of 1.
        auto key = [popup](WPARAM vk) {
            PostMessageW(popup, WM_KEYDOWN, vk, 1);
            PostMessageW(popup, WM_KEYUP, vk, (LPARAM{3} << 30) | 1);
        };
        if (answer->choice_ < 0) {
            key(VK_ESCAPE);
            return;
        }
        // choice + 1 presses of Down. With no item highlighted yet, the first Down highlights item
        // 0, so choice 0 needs one press and choice 2 needs three before Enter picks the third
        // item.
        for (int i = 0; i <= answer->choice_; ++i) key(VK_DOWN);
        key(VK_RETURN);
    }

    // Shared by the constructor, the destructor and OnTimer; null when no MenuAnswer is alive.
    static inline MenuAnswer* current_ = nullptr;
    int choice_ = -1;
    UINT_PTR timer_ = 0;
    std::optional<std::vector<ShownItem>> shown_;
};

// Returns nullopt when the clipboard cannot be opened or holds no CF_UNICODETEXT. The text is
// copied up to its null while the memory is locked, before the clipboard is closed.
std::optional<std::wstring> ClipboardText() {
    if (!OpenClipboard(nullptr)) return std::nullopt;
    std::optional<std::wstring> text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        LockedGlobal locked(data);
        if (locked.Get()) text = static_cast<const wchar_t*>(locked.Get());
    }
    CloseClipboard();
    return text;
}

// The copy takes size() + 1 characters, so the terminating null is included. After
// SetClipboardData succeeds the memory belongs to the clipboard, which is why it is detached from
// the GlobalMemory holder only in that case.
void PutOnClipboard(const std::wstring& text) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    GlobalMemory memory(GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t)));
    {
        LockedGlobal locked(memory.Get());
        std::copy(text.c_str(), text.c_str() + text.size() + 1, static_cast<wchar_t*>(locked.Get()));
    }
    if (SetClipboardData(CF_UNICODETEXT, memory.Get())) static_cast<void>(memory.Detach());
    CloseClipboard();
}

class ResultActions : public ::testing::Test {
protected:
    // OLE is started for the clipboard and drag tests. The files get write times one year apart
    // starting in 2001, which puts the list in the same order as names_, an order that PathOf
    // relies on.
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
        INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                      ICC_BAR_CLASSES | ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&controls);
        // Oldest first: the list shows them in this order.
        int year = 2001;
        for (const std::wstring& name : names_) SetLocalWriteTime(tree_.MakeFile(name), year++, 5, 6, 7, 8, 10);
        window_.Show(SW_SHOW);
        SetForegroundWindow(window_.Handle());
        application_.ProcessMessages();
        window_.FolderBox(1).SetWideText(tree_.Path());
        ASSERT_TRUE(SearchToEnd(window_));
        ASSERT_EQ(remote::ListCount(List()), static_cast<int>(names_.size()));
    }
    void TearDown() override { OleUninitialize(); }

    // The result list's window handle; every message and query in these tests goes to it.
    HWND List() { return window_.ResultLines().Handle(); }
    // Valid only because the list shows the files in names_ order.
    std::wstring PathOf(std::size_t index) const { return tree_.Path() + names_[index]; }

    // `keys` such as MK_CONTROL or MK_SHIFT goes with both messages, so a click can add to or
    // extend the selection. ProcessMessages then lets the list handle what was posted.
    void Click(int position, WPARAM keys = 0) {
        POINT at = remote::ListLinePoint(List(), position);
        // Posted: the list follows a button held down in a loop of its own, which must find
        // the button's release among the messages waiting.
        PostMessageW(List(), WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(at.x, at.y));
        PostMessageW(List(), WM_LBUTTONUP, keys, MAKELPARAM(at.x, at.y));
        application_.ProcessMessages();
    }

    // A right-click at a client point of the list; the menu is answered by `answer`.
    void RightClick(POINT at) {
        PostMessageW(List(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(at.x, at.y));
        PostMessageW(List(), WM_RBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        application_.ProcessMessages();
    }

    // Presses a key with Ctrl held, as the list's thread sees it.
    void PressWithControl(WORD key) {
        std::array<BYTE, 256> keys{};
        GetKeyboardState(keys.data());
        keys[VK_CONTROL] = 0x80;
        SetKeyboardState(keys.data());
        SendMessageW(List(), WM_KEYDOWN, key, 1);
        SendMessageW(List(), WM_KEYUP, key, (LPARAM{3} << 30) | 1);
        keys[VK_CONTROL] = 0;
        SetKeyboardState(keys.data());
        application_.ProcessMessages();
    }

    TempFolder tree_;
    // Cover a plain name, one with no code page 932 form, one holding both a comma and the
    // separator text, and a file in a subfolder.
    const std::vector<std::wstring> names_{
        L"plan.jww",
        L"café 한국.jww",  // no code page 932 form: the line shows "?" for some of it
        L"a, b ━━ c.jww",
        L"x\\deep.jww",
    };
    winui::Application application_;
    std::vector<std::wstring> opened_;
    std::vector<std::wstring> shownInFolder_;
    // The lines opened and shown in their folders are written down, not handed to the shell.
    MainWindowPorts RecordingPorts() {
        MainWindowPorts ports;
        ports.handOver.openFile = [this](const std::wstring& path) { opened_.push_back(path); };
        ports.handOver.showInFolder = [this](const std::wstring& path) { shownInFolder_.push_back(path); };
        return ports;
    }
    // Declared last, so the application and the recording vectors already exist when its ports are
    // set, and they are destroyed only after it.
    MainWindow window_{RecordingPorts()};
};

TEST_F(ResultActions, TheMenuOfALineOffersItsItemsAndEachDoesItsJob) {
    const std::vector<std::wstring> texts{L"開く", L"ファイルの場所を開く", L"パスをコピー"};
    for (int choice = 0; choice < 3; ++choice) {
        SCOPED_TRACE(texts[static_cast<std::size_t>(choice)]);
        // Reset on every pass, so a choice other than copy must leave "before" untouched on the
        // clipboard.
        PutOnClipboard(L"before");
        opened_.clear();
        shownInFolder_.clear();
        MenuAnswer answer(choice);
        RightClick(remote::ListLinePoint(List(), 1));
        ASSERT_TRUE(answer.Shown());
        const std::vector<ShownItem>& items = *answer.Shown();
        // At least three items: a fourth, the save item, follows the three line items.
        ASSERT_GE(items.size(), texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(items[i].text, texts[i]);
            EXPECT_TRUE(items[i].enabled);
            EXPECT_EQ(items[i].isDefault, i == 0) << "開く is what a double-click does";
        }
        EXPECT_EQ(remote::ListSelected(List()), 1) << "the right-click selects the line";
        EXPECT_EQ(opened_, choice == 0 ? std::vector<std::wstring>{PathOf(1)} : std::vector<std::wstring>{});
        EXPECT_EQ(shownInFolder_, choice == 1 ? std::vector<std::wstring>{PathOf(1)} : std::vector<std::wstring>{});
        EXPECT_EQ(ClipboardText(), choice == 2 ? PathOf(1) : L"before");
    }
}

TEST_F(ResultActions, BelowTheLinesTheItemsOfALineAreGreyed) {
    // A line is selected first, so the check at the end shows that a right-click below the lines
    // clears the selection.
    Click(0);
    RECT client{};
    GetClientRect(List(), &client);
    MenuAnswer answer(-1);
    RightClick({client.right / 2, client.bottom - 2});
    ASSERT_TRUE(answer.Shown());
    ASSERT_EQ(answer.Shown()->size(), 4u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_FALSE((*answer.Shown())[i].enabled) << i;
    EXPECT_TRUE((*answer.Shown())[3].enabled) << "the list can still be saved";
    EXPECT_EQ(remote::ListSelected(List()), -1);
}

TEST_F(ResultActions, TheMenuKeyOpensTheMenuAtTheFocusedLine) {
    Click(2);
    MenuAnswer answer(0);
    SendMessageW(List(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(List()), -1);
    application_.ProcessMessages();
    ASSERT_TRUE(answer.Shown());
    EXPECT_EQ(opened_, std::vector<std::wstring>{PathOf(2)});
}

TEST_F(ResultActions, CtrlCCopiesTheSelectedPathsWholeAndCtrlASelectsAll) {
    PutOnClipboard(L"before");
    Click(0);
    Click(1, MK_CONTROL);
    Click(3, MK_CONTROL);
    PressWithControl('C');
    EXPECT_EQ(ClipboardText(), PathOf(0) + L"\r\n" + PathOf(1) + L"\r\n" + PathOf(3));

    PressWithControl('A');
    EXPECT_EQ(window_.ResultLines().SelectedPositions(), (std::vector<std::size_t>{0, 1, 2, 3}));
    PressWithControl('C');
    EXPECT_EQ(ClipboardText(), PathOf(0) + L"\r\n" + PathOf(1) + L"\r\n" + PathOf(2) + L"\r\n" + PathOf(3));
    EXPECT_EQ(remote::ListSelected(List()), 0) << "neither key typed a line's first character";
}

TEST_F(ResultActions, ACopiedPathIsTheFullPathWhereTheBoxNamedItsFolderWithSlashes) {
    // Only the box text uses forward slashes; the copied path must still match PathOf, which uses
    // backslashes, including the one inside "x\deep.jww".
    std::wstring slashed = tree_.Path();
    std::replace(slashed.begin(), slashed.end(), L'\\', L'/');
    window_.FolderBox(1).SetWideText(slashed);
    ASSERT_TRUE(SearchToEnd(window_));
    ASSERT_EQ(remote::ListCount(List()), static_cast<int>(names_.size()));
    PutOnClipboard(L"before");
    Click(3);
    PressWithControl('C');
    EXPECT_EQ(ClipboardText(), PathOf(3));
}

TEST_F(ResultActions, EnterOpensTheFocusedLineOnlyOnceWhateverIsSelected) {
    Click(0);
    Click(2, MK_SHIFT);
    EXPECT_EQ(window_.ResultLines().SelectedPositions(), (std::vector<std::size_t>{0, 1, 2}));
    SendMessageW(List(), WM_KEYDOWN, VK_RETURN, 1);
    application_.ProcessMessages();
    EXPECT_EQ(opened_, std::vector<std::wstring>{PathOf(2)});
}

TEST_F(ResultActions, DraggingTheSelectedLinesDropsTheirFiles) {
    Click(1);
    Click(3, MK_CONTROL);
    EXPECT_EQ(DragSelectedLines(List(), 3, [this] { application_.ProcessMessages(); }).files,
              (std::vector<std::wstring>{PathOf(1), PathOf(3)}));
}

// The shell's item list in a data object: the path of each item, in its long form.
std::optional<std::vector<std::wstring>> ShellListPaths(IDataObject& data) {
    // The item-list layout: offsets[0] holds the item count, offsets[1] points to the parent
    // folder's ID list, and offsets[i + 2] to item i. Each item is read here as an absolute ID
    // list.
    FORMATETC listFormat{ShellItemListFormat(), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM list{};
    if (data.GetData(&listFormat, &list) != S_OK) return std::nullopt;
    std::vector<std::wstring> paths;
    {
        LockedGlobal locked(list.hGlobal);
        const auto* bytes = static_cast<const BYTE*>(locked.Get());
        const auto* offsets = reinterpret_cast<const UINT*>(bytes);
        for (UINT i = 0; i < offsets[0]; ++i) {
            std::array<wchar_t, 32768> named{};
            const auto* item = reinterpret_cast<PCIDLIST_ABSOLUTE>(bytes + offsets[i + 2]);
            // The 32768-character buffers are large enough for paths past MAX_PATH.
            SHGetPathFromIDListEx(item, named.data(), static_cast<DWORD>(named.size()), GPFIDL_DEFAULT);
            std::array<wchar_t, 32768> longForm{};
            // The item for a long path may name its short form, so each path is turned back into
            // its long form before it is compared.
            GetLongPathNameW(named.data(), longForm.data(), static_cast<DWORD>(longForm.size()));
            paths.emplace_back(longForm.data());
        }
    }
    // Frees what GetData handed over; this runs only after the lock's scope has ended.
    ReleaseStgMedium(&list);
    return paths;
}

TEST(FileDragData, HoldsEveryPathWholeTheShellsListAndACopyByDefault) {
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    TempFolder tree;
    const std::vector<std::wstring> paths{tree.MakeFile(L"plan.jww"), tree.MakeFile(L"café 한국.jww"),
                                          tree.MakeFile(L"x\\deep.jww")};
    {
        const FileDrag drag = PrepareFileDrag(paths, SystemShellCalls(), 20s);
        const ComRef<IDataObject>& data = drag.data;
        ASSERT_TRUE(data);
        // No path was dropped from the drag data.
        EXPECT_TRUE(drag.leftOut.empty());
        EXPECT_EQ(DroppedFiles(*data.Get()), paths);
        EXPECT_EQ(ShellListPaths(*data.Get()), paths);

        FORMATETC effectFormat{PreferredDropEffectFormat(), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM effect{};
        ASSERT_EQ(data->GetData(&effectFormat, &effect), S_OK);
        {
            LockedGlobal locked(effect.hGlobal);
            EXPECT_EQ(*static_cast<const DWORD*>(locked.Get()), static_cast<DWORD>(DROPEFFECT_COPY));
        }
        ReleaseStgMedium(&effect);

        // A drop target tells the source what it did; the data keeps it for the asking.
        FORMATETC performed{static_cast<CLIPFORMAT>(RegisterClipboardFormatW(CFSTR_PERFORMEDDROPEFFECT)), nullptr,
                            DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM told{};
        // The value written into the new memory does not matter here. With fRelease TRUE the data
        // object takes the medium over, so it is not released in this test.
        told.tymed = TYMED_HGLOBAL;
        told.hGlobal = GlobalAlloc(GMEM_MOVEABLE, sizeof(DWORD));
        EXPECT_EQ(data->SetData(&performed, &told, TRUE), S_OK);
        EXPECT_EQ(data->QueryGetData(&performed), S_OK);
    }
    OleUninitialize();
}

TEST(FileDragData, APathPastMaxPathIsHandedOverWhole) {
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    TempFolder tree;
    std::wstring deep;
    // Eight folders of more than thirty characters each push the second path past MAX_PATH.
    for (int i = 0; i < 8; ++i) deep += L"folder_with_a_rather_long_name_" + std::to_wstring(i) + L"\\";
    const std::vector<std::wstring> paths{tree.MakeFile(L"plan.jww"), tree.MakeFile(deep + L"deep.jww")};
    ASSERT_GT(paths[1].size(), static_cast<std::size_t>(MAX_PATH));
    {
        const FileDrag drag = PrepareFileDrag(paths, SystemShellCalls(), 20s);
        const ComRef<IDataObject>& data = drag.data;
        ASSERT_TRUE(data);
        EXPECT_EQ(DroppedFiles(*data.Get()), paths);
        // Windows' shell names such a file by its short form. Wine's does not take short
        // names: there the item list is left out, and the file list alone carries the files.
        if (ShellPath(paths[1]) && SystemShellCalls().itemIdList(*ShellPath(paths[1])))
            EXPECT_EQ(ShellListPaths(*data.Get()), paths);
        else
            EXPECT_EQ(ShellListPaths(*data.Get()), std::nullopt);
    }
    OleUninitialize();
}

}  // namespace

namespace {

// EnumChildWindows visits grandchildren too. Returning FALSE stops it at the first window of the
// class; nullptr means none was found.
HWND FindDescendant(HWND parent, const wchar_t* className) {
    struct Search {
        const wchar_t* className;
        HWND found = nullptr;
    } search{className};
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM state) -> BOOL {
            auto* s = reinterpret_cast<Search*>(state);
            if (remote::ClassName(child) != s->className) return TRUE;
            s->found = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Explorer's window showing the folder `name`, if one is up.
HWND ExplorerWindowOf(const std::wstring& name) {
    // Matches only a window whose title equals `name` exactly. Both Explorer frame classes are
    // tried.
    HWND window = FindWindowW(L"ExplorerWClass", name.c_str());
    if (!window) window = FindWindowW(L"CabinetWClass", name.c_str());
    return window;
}

// Ends the process of a window: Explorer's folder windows are separate processes.
void EndProcessOf(HWND window) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    // Explorer is asked to close the window first and is given five seconds to end. Only then is
    // its process terminated; if the process cannot be opened, nothing more is done.
    PostMessageW(window, WM_CLOSE, 0, 0);
    KernelHandle process(OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, processId));
    if (process.Valid() && WaitForSingleObject(process.Get(), 5000) != WAIT_OBJECT_0) TerminateProcess(process.Get(), 0);
}

TEST(ShowInFolder, OpensExplorerAtTheFolderOfTheFile) {
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    TempFolder tree;
    const std::wstring folderName = L"図面 café 한국";
    tree.MakeFile(folderName + L"\\a first.jww");
    const std::wstring file = tree.MakeFile(folderName + L"\\the one.jww");
    tree.MakeFile(folderName + L"\\z last.jww");
    ASSERT_TRUE(ShowInFolder(file));
    HWND explorer = nullptr;
    ASSERT_TRUE(remote::WaitUntil([&] { return (explorer = ExplorerWindowOf(folderName)) != nullptr; }));
    // Windows' Explorer selects the file. Wine's opens the folder and selects nothing, so
    // the selection is checked only where there is one.
    Sleep(500);
    if (HWND files = FindDescendant(explorer, L"SysListView32")) {
        const int selected = remote::ListSelected(files);
        if (selected >= 0) {
            // Only the first seven characters, "the one", are compared, so it does not matter
            // whether Explorer shows the extension.
            EXPECT_EQ(remote::ListLine(files, selected).substr(0, 7), L"the one");
        }
    }
    EndProcessOf(explorer);
    OleUninitialize();
}

}  // namespace

namespace {

std::string Utf8(const std::wstring& text) {
    // Four bytes per UTF-16 unit is enough, since one unit becomes at most three bytes and a
    // surrogate pair four. The string is cut to the returned count, which is zero, and so an empty
    // result, for empty text or a failed conversion.
    std::string bytes(text.size() * 4, '\0');
    bytes.resize(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                                              bytes.data(), static_cast<int>(bytes.size()), nullptr,
                                                              nullptr)));
    return bytes;
}

// The rows of a saved list: its lines after the header, without their line ends.
std::vector<std::string> SavedRows(const std::wstring& path) {
    std::vector<std::string> rows;
    std::optional<std::string> bytes = ReadFileBytes(path);
    if (!bytes) return rows;
    // Any text after the last CRLF is dropped; a missing file gives no rows.
    for (std::size_t start = 0, end; (end = bytes->find("\r\n", start)) != std::string::npos; start = end + 2)
        rows.push_back(bytes->substr(start, end - start));
    // Drops the header row.
    if (!rows.empty()) rows.erase(rows.begin());
    return rows;
}

TEST_F(ResultActions, SaveListSavesSeveralSelectedLinesOrElseTheWholeList) {
    TempFolder out;
    struct Case {
        const char* what;
        std::vector<int> ctrlClicked;  // after a right-click on line 1
        std::size_t rows;
    };
    for (const Case& c : {Case{"one line right-clicked", {}, 4}, Case{"two lines selected", {3}, 2}}) {
        SCOPED_TRACE(c.what);
        const std::wstring target = out.Path() + (c.rows == 4 ? L"all.csv" : L"some.csv");
        Click(1);
        for (int line : c.ctrlClicked) Click(line, MK_CONTROL);
        DialogAnswerer answerer({{target}});
        // Item 3 is the fourth item, the save item. The dialog answerer gives the save dialog its
        // target file.
        MenuAnswer answer(3);
        RightClick(remote::ListLinePoint(List(), 1));
        ASSERT_TRUE(answer.Shown());
        EXPECT_EQ((*answer.Shown())[3].text, L"一覧を保存...");
        EXPECT_TRUE((*answer.Shown())[3].enabled);
        ASSERT_TRUE(answerer.Done());
        const std::vector<std::string> rows = SavedRows(target);
        ASSERT_EQ(rows.size(), c.rows);
        // Each row holds its file's full path whole.
        EXPECT_NE(rows.front().find(Utf8(PathOf(c.rows == 4 ? 0 : 1))), std::string::npos) << rows.front();
        EXPECT_NE(rows.back().find(Utf8(PathOf(3))), std::string::npos) << rows.back();
    }
}

}  // namespace
