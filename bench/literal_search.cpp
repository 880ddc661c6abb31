#include "bench/literal_search.h"

#include <windows.h>

#include <chrono>
#include <utility>

#include "platform/cp932_convert_win.h"
#include "text/folder_boxes.h"
#include "platform/handles_win.h"
#include "results/collation_win.h"
#include "search/search_platform_win.h"
#include "search/search_run.h"

namespace {

// A visible list box that repaints on every line and finds each line before adding it.
class LiteralListBox : public ResultListView {
public:
    explicit LiteralListBox(const ResultList& results) : results_(results) {
        frame_ = WindowHandle(CreateWindowExW(0, L"STATIC", L"literal search", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                              100, 100, 700, 400, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
        list_ = MakeList(0);
    }

    // The line at `position` of the result list goes in, unless the list box has it.
    void AddLine(std::size_t position) {
        std::wstring line = WidenCp932(results_.At(position).line);
        if (SendMessageW(list_, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(line.c_str())) ==
            LB_ERR)
            SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    }

    void LinesCleared() override { SendMessageW(list_, LB_RESETCONTENT, 0, 0); }
    void LinesReordered(std::span<const std::uint32_t>) override {
        // A list box cannot be made sorted after it is created: its lines go into a sorted one.
        HWND sorted = MakeList(LBS_SORT);
        auto count = SendMessageW(list_, LB_GETCOUNT, 0, 0);
        std::wstring line;
        for (LRESULT index = 0; index < count; ++index) {
            line.resize(static_cast<std::size_t>(SendMessageW(list_, LB_GETTEXTLEN, index, 0)) + 1);
            line.resize(static_cast<std::size_t>(
                SendMessageW(list_, LB_GETTEXT, index, reinterpret_cast<LPARAM>(line.data()))));
            SendMessageW(sorted, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
        }
        DestroyWindow(list_);
        list_ = sorted;
    }
    std::size_t Count() const { return static_cast<std::size_t>(SendMessageW(list_, LB_GETCOUNT, 0, 0)); }

private:
    HWND MakeList(DWORD style) {
        return CreateWindowExW(0, L"LISTBOX", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | style, 0, 0, 680,
                               360, frame_.Get(), nullptr, GetModuleHandleW(nullptr), nullptr);
    }

    const ResultList& results_;
    WindowHandle frame_;
    HWND list_ = nullptr;  // a child of frame_, which destroys it
};

// The search and the window on one thread: before every entry the window has its turn
// and Esc is read, and every line goes into the list box as it is found.
class LiteralWindow final : public SearchWindow {
public:
    LiteralWindow(LiteralListBox& list, std::u16string folder) : list_(list) { boxes_[0] = std::move(folder); }

    bool StopRequested() override {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) escPressed_ = true;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        return std::exchange(escPressed_, false);
    }
    void ShowStatus(std::string_view, StatusPaint) override {}
    void LinesAdded(std::size_t count) override { list_.AddLine(count - 1); }
    const FolderBoxTexts& Boxes() const { return boxes_; }

private:
    LiteralListBox& list_;
    FolderBoxTexts boxes_;
    bool escPressed_ = false;
};

}  // namespace

LiteralSearchResult LiteralSearch(const std::wstring& folder) {
    WindowsSearchThreadSystem system;
    WindowsCollation collation;
    ResultList results(collation);
    LiteralListBox list(results);
    results.SetView(&list);
    LiteralWindow window(list, std::u16string(AsU16(folder)));
    SearchRun run(window, system, std::make_shared<WindowsReaderFileSystem>(), results);

    auto start = std::chrono::steady_clock::now();
    run.Run(window.Boxes());
    LiteralSearchResult result;
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.lines = list.Count();
    return result;
}
