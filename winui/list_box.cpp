#include "winui/list_box.h"

#include <algorithm>
#include <stdexcept>

#include "base/cp932_convert_win.h"
#include "winui/error_boundary.h"

namespace winui {

void ListBox::Create(HWND parent, const Rect& rect, int itemHeight) {
    CreateHandle({L"LISTBOX", WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT,
                  WS_EX_CLIENTEDGE, parent, rect, ""});
    SendMessageW(Handle(), LB_SETITEMHEIGHT, 0, itemHeight);
    // Every message of the control passes through this procedure, a line's insertion
    // included, so it keeps its state in the object, not in window properties: under Wine
    // reading a property (as SetWindowSubclass does for every message) asks the Wine
    // server, which multiplied the cost of a line several times.
    controlProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ListBox::KeyProc)));
}

ListBox::~ListBox() {
    // The window outlives this part of the object by a moment: its last messages go
    // straight to the control.
    if (Handle() && controlProc_)
        SetWindowLongPtrW(Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(controlProc_));
}

// Bit 30 of a key message: the key was already down, so this is a repeat.
constexpr LPARAM kKeyWasDown = LPARAM{1} << 30;

// Enter on a line: the main window handles its keys as a dialog does, which would take
// Enter for a default button that it does not have unless the list asks for the key.
LRESULT CALLBACK ListBox::KeyProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    auto* list = static_cast<ListBox*>(reinterpret_cast<Control*>(GetWindowLongPtrW(window, GWLP_USERDATA)));
    switch (message) {
    case WM_GETDLGCODE: {
        LRESULT code = CallWindowProcW(list->controlProc_, window, message, wParam, lParam);
        const auto* key = reinterpret_cast<const MSG*>(lParam);
        if (key && key->message == WM_KEYDOWN && key->wParam == VK_RETURN) code |= DLGC_WANTMESSAGE;
        return code;
    }
    case WM_KEYDOWN:
        if (wParam != VK_RETURN) break;
        // Only a fresh press opens: a held key repeats, and each repeat would start the
        // drawing's program once more.
        if ((lParam & kKeyWasDown) != 0) return 0;
        CallReportingErrors([list] {
            if (list->OnEnterKey) list->OnEnterKey();
        });
        return 0;
    case WM_CHAR:
        if (wParam == L'\r') return 0;  // no search for a line that begins with it
        break;
    }
    return CallWindowProcW(list->controlProc_, window, message, wParam, lParam);
}

int ListBox::Count() const { return static_cast<int>(SendMessageW(Handle(), LB_GETCOUNT, 0, 0)); }

int ListBox::Selected() const {
    LRESULT selected = SendMessageW(Handle(), LB_GETCURSEL, 0, 0);
    return selected == LB_ERR ? -1 : static_cast<int>(selected);
}

std::wstring ListBox::LineText(int position) const {
    LRESULT length = SendMessageW(Handle(), LB_GETTEXTLEN, position, 0);
    if (length == LB_ERR) return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    LRESULT copied = SendMessageW(Handle(), LB_GETTEXT, position, reinterpret_cast<LPARAM>(text.data()));
    text.resize(copied == LB_ERR ? 0 : static_cast<std::size_t>(copied));
    return text;
}

std::optional<std::size_t> ListBox::FileNumber(int position) const {
    if (position < 0 || static_cast<std::size_t>(position) >= numbers_.size()) return std::nullopt;
    return numbers_[static_cast<std::size_t>(position)];
}

void ListBox::OnCommand(WORD notification) {
    if (notification == LBN_DBLCLK && OnDblClick) OnDblClick();
}

void ListBox::HoldRedraw() {
    if (redrawHeld_) return;
    SendMessageW(Handle(), WM_SETREDRAW, FALSE, 0);
    redrawHeld_ = true;
}

void ListBox::ShowPendingLines(bool now) {
    // Turning painting back on redraws the scroll bar at once, some milliseconds under
    // Wine: four times a second keeps that within a few hundredths of a search.
    constexpr std::chrono::milliseconds kShowEvery{250};
    if (!redrawHeld_) return;
    auto time = std::chrono::steady_clock::now();
    if (!now && time - lastShown_ < kShowEvery) return;
    lastShown_ = time;
    redrawHeld_ = false;
    SendMessageW(Handle(), WM_SETREDRAW, TRUE, 0);
    // Lines appended below the visible ones change only the scroll bar, which turning
    // painting back on redraws: repainting every visible line at each message pass of a
    // search would cost more than the search itself.
    auto top = static_cast<std::size_t>(SendMessageW(Handle(), LB_GETTOPINDEX, 0, 0));
    RECT client{};
    GetClientRect(Handle(), &client);
    auto itemHeight = std::max<LRESULT>(1, SendMessageW(Handle(), LB_GETITEMHEIGHT, 0, 0));
    std::size_t visibleEnd = top + static_cast<std::size_t>(client.bottom / itemHeight) + 1;
    if (firstChanged_ < visibleEnd) InvalidateRect(Handle(), nullptr, TRUE);
    firstChanged_ = SIZE_MAX;
}

void ListBox::ReserveForOneMore() {
    constexpr std::size_t kFirstRoom = 4096;
    constexpr std::size_t kBytesPerLine = 128 * sizeof(wchar_t);
    if (numbers_.size() < room_) return;
    std::size_t more = std::max(kFirstRoom, numbers_.size());
    SendMessageW(Handle(), LB_INITSTORAGE, static_cast<WPARAM>(more), static_cast<LPARAM>(more * kBytesPerLine));
    room_ = numbers_.size() + more;
}

void ListBox::InsertLine(std::size_t position) {
    ReserveForOneMore();
    WidenCp932(model_->LineText(position), wideLine_);
    LRESULT result = SendMessageW(Handle(), LB_INSERTSTRING, static_cast<WPARAM>(position),
                                  reinterpret_cast<LPARAM>(wideLine_.c_str()));
    if (result == LB_ERR || result == LB_ERRSPACE) throw UserError(cannotInsertText_);
    numbers_.insert(numbers_.begin() + static_cast<std::ptrdiff_t>(position),
                    static_cast<std::uint32_t>(model_->FileNumber(position)));
}

void ListBox::RemoveAllLines() {
    // LB_RESETCONTENT frees every line in one go, a tenth of a second for a quarter of a
    // million lines: from the end, a few thousand at a time, until few enough are left
    // for it, the window stays responsive.
    constexpr std::size_t kLinesBetweenTurns = 4096;
    constexpr std::size_t kLinesResetAtOnce = 24576;
    while (numbers_.size() > kLinesResetAtOnce) {
        if (numbers_.size() % kLinesBetweenTurns == 0 && OnLongWork) {
            OnLongWork();
            HoldRedraw();
        }
        SendMessageW(Handle(), LB_DELETESTRING, static_cast<WPARAM>(numbers_.size() - 1), 0);
        numbers_.pop_back();
    }
    SendMessageW(Handle(), LB_RESETCONTENT, 0, 0);
    numbers_.clear();
    room_ = 0;
}

void ListBox::LinesCleared() {
    HoldRedraw();
    RemoveAllLines();
    firstChanged_ = 0;
}

void ListBox::LineInserted(std::size_t position) {
    HoldRedraw();
    InsertLine(position);
    firstChanged_ = std::min(firstChanged_, position);
}

void ListBox::BetweenSortSteps() {
    if (OnLongWork) OnLongWork();
}

void ListBox::LinesReordered() {
    // Selection and scroll position stay at their numbers, not with their lines.
    LRESULT selected = SendMessageW(Handle(), LB_GETCURSEL, 0, 0);
    LRESULT top = SendMessageW(Handle(), LB_GETTOPINDEX, 0, 0);
    HoldRedraw();
    RemoveAllLines();
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < model_->Count(); ++i) bytes += (model_->LineText(i).size() + 1) * sizeof(wchar_t);
    SendMessageW(Handle(), LB_INITSTORAGE, model_->Count(), static_cast<LPARAM>(bytes));
    room_ = model_->Count();
    for (std::size_t i = 0; i < model_->Count(); ++i) {
        // The lines in so far are those of the model's first positions, and every line
        // names its own file, so a click during the refill opens the line clicked.
        if (i % 256 == 0 && OnLongWork) {
            OnLongWork();
            HoldRedraw();
        }
        InsertLine(i);
    }
    if (selected != LB_ERR) SendMessageW(Handle(), LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    if (top != LB_ERR) SendMessageW(Handle(), LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
    firstChanged_ = 0;
    ShowPendingLines();
}

}  // namespace winui
