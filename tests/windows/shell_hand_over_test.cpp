// What the main window hands to the shell for a line whose folder's name ends in "." or a
// blank: the shell would tidy that ending away and reach another file. Wine makes up a short
// name for every file, so stand-ins for the shell's calls play a volume that keeps none, and
// a server that holds each call: the window's thread must never wait for one.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <ole2.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "app/main_window.h"
#include "platform/long_path_win.h"
#include "drop_target.h"
#include "remote_window.h"
#include "running_program.h"
#include "save_dialog.h"
#include "search_to_end.h"
#include "shell/file_drag_win.h"
#include "temp_folder.h"
#include "winui/application.h"

namespace {

using namespace std::chrono_literals;

// Stand-ins for the shell's calls that write down what reached them. A volume without short
// names gives back each path's long form when asked for its short one, as the system does.
// Each call may be held, as by a server that stops answering, until Release. Shared with
// the threads that call them, which may outlive the test.
class ShellStandIn {
public:
    enum class Hold { kNothing, kShortForm, kShell };

    ShellStandIn(bool volumeKeepsShortNames, Hold hold) : state_(std::make_shared<State>()) {
        state_->shortNames = volumeKeepsShortNames;
        state_->hold = hold;
    }
    ~ShellStandIn() { Release(); }
    ShellStandIn(const ShellStandIn&) = delete;
    ShellStandIn& operator=(const ShellStandIn&) = delete;

    ShellCalls Calls() const {
        const ShellCalls system = SystemShellCalls();
        return {
            [state = state_, system](const std::wstring& path) {
                state->Enter(Hold::kShortForm);
                return state->shortNames ? system.shortForm(path) : std::optional<std::wstring>(path);
            },
            [state = state_](HWND, const std::wstring& shellPath) { state->Record(state->opened, shellPath); },
            [state = state_](const std::wstring& shellPath) { state->Record(state->shown, shellPath); },
            [state = state_, system](const std::wstring& shellPath) {
                state->Enter(Hold::kShell);
                state->Record(state->named, shellPath);
                return system.itemIdList(shellPath);
            },
        };
    }
    std::vector<std::wstring> Opened() const { return state_->Read(state_->opened); }
    std::vector<std::wstring> Shown() const { return state_->Read(state_->shown); }
    std::vector<std::wstring> Named() const { return state_->Read(state_->named); }
    // Whether a call is being held now.
    bool Holding() const {
        std::lock_guard lock(state_->mutex);
        return state_->holding > 0;
    }
    void Release() {
        {
            std::lock_guard lock(state_->mutex);
            state_->released = true;
        }
        state_->changed.notify_all();
    }

private:
    struct State {
        bool shortNames = true;
        Hold hold = Hold::kNothing;
        mutable std::mutex mutex;
        std::condition_variable changed;
        bool released = false;
        int holding = 0;
        std::vector<std::wstring> opened, shown, named;

        void Enter(Hold call) {
            std::unique_lock lock(mutex);
            if (call != hold) return;
            ++holding;
            changed.wait_for(lock, 10s, [this] { return released; });
            --holding;
        }
        void Record(std::vector<std::wstring>& calls, const std::wstring& path) {
            if (hold == Hold::kShell) Enter(Hold::kShell);
            std::lock_guard lock(mutex);
            calls.push_back(path);
        }
        std::vector<std::wstring> Read(const std::vector<std::wstring>& calls) const {
            std::lock_guard lock(mutex);
            return calls;
        }
    };
    std::shared_ptr<State> state_;
};

// Answers every message box of this process titled "Quillmere" from a second thread, as a
// user would, and keeps the text of each.
class MessageBoxAnswerer {
public:
    MessageBoxAnswerer() : thread_([this] { Run(); }) {}
    ~MessageBoxAnswerer() {
        stop_ = true;
        thread_.join();
    }
    MessageBoxAnswerer(const MessageBoxAnswerer&) = delete;
    MessageBoxAnswerer& operator=(const MessageBoxAnswerer&) = delete;

    std::vector<std::wstring> Texts() const {
        std::lock_guard lock(mutex_);
        return texts_;
    }

private:
    void Run() {
        while (!stop_) {
            HWND box = FindDialog([](HWND window) { return remote::WindowText(window) == L"Quillmere"; });
            if (box) {
                constexpr int kMessageText = 0xFFFF;  // the static control of a message box
                std::wstring text = remote::WindowText(GetDlgItem(box, kMessageText));
                PostMessageW(box, WM_COMMAND, IDOK, 0);
                remote::WaitUntil([box] { return !IsWindow(box); }, 5s);
                std::lock_guard lock(mutex_);
                texts_.push_back(std::move(text));
            }
            Sleep(20);
        }
    }

    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<std::wstring> texts_;
    std::thread thread_;
};

class ShellHandOver : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
        INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                      ICC_BAR_CLASSES | ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&controls);
        // The file whose folder's name the shell would tidy, and the one it would reach then.
        tree_.MakeFile(kPlain);
        WriteFileBytes(tree_.MakeFile(L"Proj\\a.jww"), "the other file");
        WriteFileBytes(FileSystemPath(tree_.MakeFile(kDotted)), "the line's own file");
        int year = 2001;
        for (const wchar_t* name : {kPlain, kDotted, L"Proj\\a.jww"})
            SetLocalWriteTime(FileSystemPath(Path(name)), year++, 5, 6, 7, 8, 10);
    }
    void TearDown() override {
        window_.reset();
        OleUninitialize();
    }

    // A window whose lines go to `shell`, with the tree searched.
    void OpenWindow(ShellCalls shell) {
        window_.reset();
        MainWindowPorts ports;
        ports.handOver.shell = std::move(shell);
        window_.emplace(std::move(ports));
        window_->Show(SW_SHOW);
        application_.ProcessMessages();
        window_->FolderBox(1).SetWideText(tree_.Path());
        ASSERT_TRUE(SearchToEnd(*window_));
        ASSERT_EQ(remote::ListCount(List()), 3);
    }
    ResultActions& Actions() { return window_->Actions(); }

    HWND List() { return window_->ResultLines().Handle(); }
    std::wstring Path(const wchar_t* name) const { return tree_.Path() + name; }
    // Passes the window's messages until `condition` holds, or for `time` at most.
    bool PassUntil(const std::function<bool()>& condition, std::chrono::milliseconds time = 20s) {
        return remote::WaitUntil([&] {
            application_.ProcessMessages();
            return condition();
        }, time);
    }
    void PassFor(std::chrono::milliseconds time) {
        PassUntil([] { return false; }, time);
    }

    static constexpr const wchar_t* kPlain = L"plan.jww";
    static constexpr const wchar_t* kDotted = L"Proj.\\a.jww";
    static constexpr int kPlainLine = 0, kDottedLine = 1;

    TempFolder tree_{};
    winui::Application application_;
    std::optional<MainWindow> window_;
};

// The shell is never handed the long form, which it would tidy to "Proj\a.jww": where no
// short form can stand for it, one box names the file and nothing is opened or shown.
TEST_F(ShellHandOver, AFolderEndingInADotOnAVolumeWithoutShortNamesIsNeitherOpenedNorShown) {
    struct Case {
        const char* what;
        std::function<void(ResultActions&)> act;
        const wchar_t* saying;
    };
    const Case cases[] = {
        {"open", [](ResultActions& actions) { actions.Open(kDottedLine); }, L"次のファイルを開けません。"},
        {"show in folder", [](ResultActions& actions) { actions.ShowInFolder(kDottedLine); },
         L"次のファイルの場所を開けません。"},
    };
    ShellStandIn shell(false, ShellStandIn::Hold::kNothing);
    ASSERT_NO_FATAL_FAILURE(OpenWindow(shell.Calls()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MessageBoxAnswerer answerer;
        c.act(Actions());
        ASSERT_TRUE(PassUntil([&] { return !answerer.Texts().empty(); }));
        PassFor(500ms);
        const std::vector<std::wstring> texts = answerer.Texts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_TRUE(texts[0].starts_with(c.saying)) << texts[0];
        EXPECT_NE(texts[0].find(Path(kDotted)), std::wstring::npos) << "the box names the file";
        EXPECT_EQ(shell.Opened(), std::vector<std::wstring>{});
        EXPECT_EQ(shell.Shown(), std::vector<std::wstring>{});
    }
}

// Where the volume keeps short names (Wine makes one for every file), the shell gets the
// form that reaches the line's own file, and nothing is said.
TEST_F(ShellHandOver, AFolderEndingInADotGoesInAShortFormThatReachesItsOwnFile) {
    ShellStandIn shell(true, ShellStandIn::Hold::kNothing);
    ASSERT_NO_FATAL_FAILURE(OpenWindow(shell.Calls()));
    MessageBoxAnswerer answerer;
    Actions().Open(kDottedLine);
    Actions().ShowInFolder(kDottedLine);
    ASSERT_TRUE(PassUntil([&] { return shell.Opened().size() == 1 && shell.Shown().size() == 1; }));
    for (const std::wstring& handed : {shell.Opened()[0], shell.Shown()[0]}) {
        EXPECT_EQ(handed.find(L".\\"), std::wstring::npos) << handed;
        EXPECT_EQ(ReadFileBytes(handed), "the line's own file") << handed;
    }
    PassFor(300ms);
    EXPECT_EQ(answerer.Texts(), std::vector<std::wstring>{});
}

// A drag leaves such a file out and says so once the button is up; the others go. With
// every file left out there is no drag at all.
TEST_F(ShellHandOver, ADragLeavesOutWhatTheShellWouldTidyAndNamesIt) {
    ShellStandIn shell(false, ShellStandIn::Hold::kNothing);
    ASSERT_NO_FATAL_FAILURE(OpenWindow(shell.Calls()));
    struct Case {
        const char* what;
        std::vector<int> lines;
        std::vector<std::wstring> dropped;
    };
    const Case cases[] = {
        {"with another file", {kPlainLine, kDottedLine}, {Path(kPlain)}},
        {"alone", {kDottedLine}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        remote::SelectListLine(List(), -1);
        for (int line : c.lines) remote::SelectListLine(List(), line);
        ASSERT_EQ(window_->ResultLines().SelectedCount(), c.lines.size());
        MessageBoxAnswerer answerer;
        const Dropped dropped = DragSelectedLines(List(), c.lines.back(), [this] { application_.ProcessMessages(); });
        EXPECT_EQ(dropped.files, c.dropped);
        ASSERT_TRUE(PassUntil([&] { return !answerer.Texts().empty(); }));
        PassFor(300ms);
        const std::vector<std::wstring> texts = answerer.Texts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_TRUE(texts[0].starts_with(L"次のファイルはドラッグに含めませんでした。")) << texts[0];
        EXPECT_NE(texts[0].find(Path(kDotted)), std::wstring::npos);
        EXPECT_EQ(texts[0].find(Path(kPlain)), std::wstring::npos);
        const std::vector<std::wstring> named = shell.Named();
        EXPECT_EQ(std::count(named.begin(), named.end(), Path(L"Proj\\a.jww")), 0) << "the other file is never named";
    }
}

// A server that holds each call the shell makes for the window: the window's thread is back
// from the open, the show and the drag while the call is still held, and the drag carries
// every file's path without the shell's item list.
TEST_F(ShellHandOver, TheWindowsThreadIsBackWhileAServerHoldsTheCall) {
    struct Case {
        const char* what;
        ShellStandIn::Hold hold;
        std::function<void(ResultActions&)> act;
    };
    const Case cases[] = {
        {"the short form of an open", ShellStandIn::Hold::kShortForm,
         [](ResultActions& actions) { actions.Open(kDottedLine); }},
        {"the shell's open", ShellStandIn::Hold::kShell, [](ResultActions& actions) { actions.Open(kPlainLine); }},
        {"the short form of a show", ShellStandIn::Hold::kShortForm,
         [](ResultActions& actions) { actions.ShowInFolder(kDottedLine); }},
        {"the shell's show", ShellStandIn::Hold::kShell,
         [](ResultActions& actions) { actions.ShowInFolder(kPlainLine); }},
    };
    // A window for each stand-in: the window is given its shell when it is made.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShellStandIn shell(true, c.hold);
        ASSERT_NO_FATAL_FAILURE(OpenWindow(shell.Calls()));
        c.act(Actions());
        EXPECT_TRUE(remote::WaitUntil([&] { return shell.Holding(); }, 10s)) << "the call is held elsewhere";
        shell.Release();
        ASSERT_TRUE(PassUntil([&] { return shell.Opened().size() + shell.Shown().size() == 1; }));
    }

    ShellStandIn shell(true, ShellStandIn::Hold::kShell);
    ASSERT_NO_FATAL_FAILURE(OpenWindow(shell.Calls()));
    for (int line : {kPlainLine, kDottedLine}) remote::SelectListLine(List(), line);
    const Dropped dropped = DragSelectedLines(List(), kDottedLine, [this] { application_.ProcessMessages(); });
    EXPECT_TRUE(shell.Holding()) << "the shell still names the first file";
    ASSERT_EQ(dropped.files.size(), 2u);
    EXPECT_EQ(dropped.files[0], Path(kPlain));
    EXPECT_EQ(ReadFileBytes(dropped.files[1]), "the line's own file");
    EXPECT_FALSE(dropped.withShellItemList);
}

// Without a hold the item list is made in time and names each file the drop names.
TEST(FileDrag, TheShellsItemListNamesTheFilesTheFileListHolds) {
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    TempFolder tree;
    const std::wstring dotted = tree.MakeFile(L"Proj.\\a.jww");
    WriteFileBytes(FileSystemPath(dotted), "own");
    const std::vector<std::wstring> paths{tree.MakeFile(L"plan.jww"), dotted};
    {
        ShellStandIn shell(true, ShellStandIn::Hold::kNothing);
        const FileDrag drag = PrepareFileDrag(paths, shell.Calls(), 20s);
        ASSERT_TRUE(drag.data);
        EXPECT_TRUE(drag.leftOut.empty());
        const std::vector<std::wstring> files = DroppedFiles(*drag.data.Get());
        EXPECT_EQ(shell.Named(), files);
        ASSERT_EQ(files.size(), 2u);
        EXPECT_EQ(files[0], paths[0]);
        EXPECT_EQ(ReadFileBytes(files[1]), "own");
        // Windows' shell names a file by its short form. Wine's does not take short names:
        // there the item list is left out, and the file list alone carries the files.
        EXPECT_EQ(drag.withShellItemList, SystemShellCalls().itemIdList(files[1]) != nullptr);
    }
    OleUninitialize();
}

// The apartment of the thread that makes a call to the shell, written down by stand-ins in
// the place of the shell's open, show and naming. Shared with that thread, which may
// outlive the test.
class ApartmentSeen {
public:
    ShellCalls Calls() const {
        const ShellCalls system = SystemShellCalls();
        return {
            system.shortForm,
            [state = state_](HWND, const std::wstring&) { state->Record(); },
            [state = state_](const std::wstring&) { state->Record(); },
            [state = state_, system](const std::wstring& shellPath) {
                state->Record();
                return system.itemIdList(shellPath);
            },
        };
    }
    // The apartment of the first call, once one is made within `time`; -1 for a thread
    // outside COM.
    std::optional<int> Wait(std::chrono::milliseconds time) const {
        std::unique_lock lock(state_->mutex);
        state_->changed.wait_for(lock, time, [this] { return state_->apartment.has_value(); });
        return state_->apartment;
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::optional<int> apartment;

        void Record() {
            APTTYPE type{};
            APTTYPEQUALIFIER qualifier{};
            const int seen = SUCCEEDED(CoGetApartmentType(&type, &qualifier)) ? static_cast<int>(type) : -1;
            {
                std::lock_guard lock(mutex);
                if (!apartment) apartment = seen;
            }
            changed.notify_all();
        }
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// A verb may be carried out by a shell extension that needs a single-threaded apartment:
// an association through a DelegateExecute handler, the Explorer window that shows a file
// in its folder. Wine can make no such association, so each call's apartment is read where
// it is made. The window's thread has the process's main apartment, as in the program.
TEST(ShellThreads, EachCallToTheShellIsMadeInASingleThreadedApartment) {
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    {
        TempFolder tree;
        const std::wstring file = tree.MakeFile(L"plan.jww");
        struct Case {
            const char* what;
            std::function<void(const ShellCalls&)> handOver;
        };
        const Case cases[] = {
            {"open", [&](const ShellCalls& calls) { EXPECT_TRUE(OpenWithShell(nullptr, file, calls, {})); }},
            {"show in folder", [&](const ShellCalls& calls) { EXPECT_TRUE(ShowInFolder(file, calls)); }},
            {"the drag's naming", [&](const ShellCalls& calls) { PrepareFileDrag({file}, calls, 20s); }},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            ApartmentSeen seen;
            c.handOver(seen.Calls());
            const std::optional<int> apartment = seen.Wait(20s);
            ASSERT_TRUE(apartment.has_value()) << "the call was made";
            EXPECT_EQ(*apartment, static_cast<int>(APTTYPE_STA))
                << "single-threaded 0, multithreaded 1, the main one 3, outside COM -1";
        }
    }
    OleUninitialize();
}

}  // namespace
