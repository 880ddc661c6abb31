#include "winui/virtual_list.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <array>

#include "platform/cp932_convert_win.h"
#include "platform/device_context_win.h"
#include "text/cp932.h"
#include "winui/error_boundary.h"

namespace winui {

namespace {

// Bit 30 of a key message: the key was already down, so this is a repeat.
constexpr LPARAM kKeyWasDown = LPARAM{1} << 30;

// The id by which the parent's WM_MEASUREITEM names the list; its only child with one.
constexpr int kListId = 1;

// Double-byte characters measured for the one width they share: in a proportional font the
// widest of them, so that the end of a line is within reach rather than cut off.
constexpr wchar_t kDoubleByteSamples[] = L"\u56f3\u9762\u3042\u30a2\uff37\u2015";  // 図面あアＷ―

// Holds a list view's redrawing while it takes several changes: given a new count and a new
// column width it then sets its scroll bars once, when redrawing resumes, where each change
// would redraw them (a themed scroll bar costs Wine tens of milliseconds a redraw).
class RedrawPause {
public:
    RedrawPause(HWND window, bool pause) : window_(pause ? window : nullptr) {
        if (window_) SendMessageW(window_, WM_SETREDRAW, FALSE, 0);
    }
    ~RedrawPause() {
        if (window_) SendMessageW(window_, WM_SETREDRAW, TRUE, 0);
    }
    RedrawPause(const RedrawPause&) = delete;
    RedrawPause& operator=(const RedrawPause&) = delete;

private:
    HWND window_;
};

}  // namespace

void VirtualList::Create(HWND parent, const Rect& rect) {
    // Created without a size: the list view asks its parent for the line height when it is
    // sized, by which time this object answers for it, and has its font.
    CreateHandle({WC_LISTVIEWW,
                  WS_TABSTOP | WS_VSCROLL | LVS_REPORT | LVS_OWNERDATA | LVS_OWNERDRAWFIXED | LVS_NOCOLUMNHEADER |
                      LVS_SHOWSELALWAYS,
                  WS_EX_CLIENTEDGE, parent, {rect.left, rect.top, 0, 0}, ""});
    SetWindowLongPtrW(Handle(), GWLP_ID, kListId);
    if (font_) Control::SetFont(font_);
    SendMessageW(Handle(), LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH;
    column.cx = rect.width;
    SendMessageW(Handle(), LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    MeasureCharacters();
    // Keys reach this procedure first: Enter, which the main window would take for a
    // default button it does not have, and the column's width, which follows the client's.
    controlProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&VirtualList::ControlProc)));
    SetBounds(rect);
}

VirtualList::~VirtualList() {
    // The window outlives this part of the object by a moment: its last messages go
    // straight to the control.
    if (Handle() && controlProc_)
        SetWindowLongPtrW(Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(controlProc_));
}

void VirtualList::SetFont(HFONT font) {
    font_ = font;
    if (!Handle()) return;
    Control::SetFont(font);
    MeasureRowsAgain();
    MeasureCharacters();
    longestLine_ = 0;
    MeasureLines(0, shownCount_);
    FitColumnToLines();
}

void VirtualList::MeasureCharacters() {
    WindowDc dc(Handle());
    if (!dc.Valid()) return;
    SelectedObject font(dc.Dc(), font_ ? font_ : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
    auto widthOf = [&](const std::wstring& text) {
        SIZE size{};
        GetTextExtentPoint32W(dc.Dc(), text.c_str(), static_cast<int>(text.size()), &size);
        return static_cast<int>(size.cx);
    };
    // Each single byte as the row draws it: control characters, bytes with no character
    // of their own and the half-width katakana included.
    std::array<int, 256> singleByte{};
    for (int byte = 0; byte < 256; ++byte) {
        if (cp932::IsLeadByte(static_cast<unsigned char>(byte))) continue;
        const char character = static_cast<char>(byte);
        singleByte[static_cast<std::size_t>(byte)] = widthOf(WidenCp932(std::string_view(&character, 1)));
    }
    int doubleByte = 0;
    for (const wchar_t* sample = kDoubleByteSamples; *sample; ++sample)
        doubleByte = std::max(doubleByte, widthOf(std::wstring(1, *sample)));
    lineWidths_ = cp932::LineWidth(singleByte, doubleByte);
}

void VirtualList::MeasureLine(std::size_t position) {
    if (!model_ || position >= model_->Count()) return;
    const int width = lineWidths_.Of(model_->LineText(position));
    longestLine_ = std::max(longestLine_, width);
    widestSinceRefilter_ = std::max(widestSinceRefilter_, width);
}

void VirtualList::MeasureLines(std::size_t from, std::size_t to) {
    for (std::size_t position = from; position < to; ++position) MeasureLine(position);
}

void VirtualList::SetWidestOfRefilteredLines(int pixels) { SetLongestLineWidth(std::max(pixels, widestSinceRefilter_)); }

void VirtualList::SetLongestLineWidth(int pixels) {
    longestLine_ = std::max(0, pixels);
    FitColumnToLines();
}

// A list view with fixed owner-drawn rows asks for their height when it is made and when
// it is told that its size changed, never when its font changes. Telling it so, with the
// size it has, makes it ask again; a real resize would also move the lines on screen.
void VirtualList::MeasureRowsAgain() {
    RECT bounds{};
    GetWindowRect(Handle(), &bounds);
    WINDOWPOS position{};
    position.hwnd = Handle();
    position.cx = bounds.right - bounds.left;
    position.cy = bounds.bottom - bounds.top;
    position.flags = SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOOWNERZORDER | SWP_NOZORDER;
    SendMessageW(Handle(), WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
}

LRESULT CALLBACK VirtualList::ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    auto* list = static_cast<VirtualList*>(reinterpret_cast<Control*>(GetWindowLongPtrW(window, GWLP_USERDATA)));
    switch (message) {
    case WM_GETDLGCODE: {
        LRESULT code = CallWindowProcW(list->controlProc_, window, message, wParam, lParam);
        const auto* key = reinterpret_cast<const MSG*>(lParam);
        if (key && key->message == WM_KEYDOWN && key->wParam == VK_RETURN) code |= DLGC_WANTMESSAGE;
        return code;
    }
    case WM_KEYDOWN:
        if (CallReportingErrors([&] { return list->HandleKey(wParam, lParam); })) return 0;
        break;
    case WM_CHAR:
        // No search for a line that begins with Enter or a control character (Ctrl+C, Ctrl+A).
        if (wParam < L' ') return 0;
        break;
    case WM_RBUTTONDOWN:  // the list view may follow the button to its release in here
    case WM_RBUTTONUP: {
        list->rightClickAt_ = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        LRESULT result = CallWindowProcW(list->controlProc_, window, message, wParam, lParam);
        list->rightClickAt_.reset();
        return result;
    }
    case WM_LBUTTONDOWN:
        list->reordersAtClick_ = list->reorders_;
        break;
    case WM_LBUTTONDBLCLK:
        return list->HandleDoubleClick(wParam, lParam);
    case WM_CONTEXTMENU:
        CallReportingErrors([&] { list->ShowLineMenu(lParam); });
        return 0;
    case WM_SIZE: {
        LRESULT result = CallWindowProcW(list->controlProc_, window, message, wParam, lParam);
        list->FitColumnToLines();
        list->linesInView_ = list->lineHeight_ > 0 ? HIWORD(lParam) / list->lineHeight_ + 1 : 0;
        return result;
    }
    }
    return CallWindowProcW(list->controlProc_, window, message, wParam, lParam);
}

LRESULT VirtualList::HandleDoubleClick(WPARAM wParam, LPARAM lParam) {
    // The list view tells of the double-click (NM_DBLCLK) while it handles this message.
    clicksStraddleReorder_ = reordersAtClick_ != reorders_;
    LRESULT result = CallWindowProcW(controlProc_, Handle(), WM_LBUTTONDBLCLK, wParam, lParam);
    clicksStraddleReorder_ = false;
    return result;
}

bool VirtualList::HandleKey(WPARAM key, LPARAM flags) {
    const bool control = GetKeyState(VK_CONTROL) < 0;
    switch (key) {
    case VK_RETURN: {
        // Only a fresh press opens: a held key repeats, and each repeat would start the
        // drawing's program once more. One file, the focused line's, as a double-click
        // opens the one under the pointer: never a program per selected line.
        if ((flags & kKeyWasDown) != 0) return true;
        int position = Focused();
        if (position < 0) position = Selected();
        if (position >= 0 && OnOpenLine) OnOpenLine(position);
        return true;
    }
    case VK_LEFT:
    case VK_RIGHT:
        // Sideways, as Explorer's detail view scrolls its lines: Wine's list view leaves
        // these keys to its icon views, so the scroll is asked for here on both.
        CallWindowProcW(controlProc_, Handle(), WM_HSCROLL, key == VK_LEFT ? SB_LINELEFT : SB_LINERIGHT, 0);
        return true;
    case 'A':
        if (!control) return false;
        SelectAll();
        return true;
    case 'C':
        if (!control) return false;
        if (OnCopyLines) OnCopyLines();
        return true;
    default:
        return false;
    }
}

void VirtualList::ShowLineMenu(LPARAM screenPoint) {
    if (!OnLineMenu) return;
    POINT point{GET_X_LPARAM(screenPoint), GET_Y_LPARAM(screenPoint)};
    int position = -1;
    if (screenPoint == -1) {
        // From the keyboard: at the focused line, or at the list's corner without one.
        position = Focused();
        RECT line{};
        line.left = LVIR_BOUNDS;
        if (position >= 0 && SendMessageW(Handle(), LVM_GETITEMRECT, static_cast<WPARAM>(position),
                                          reinterpret_cast<LPARAM>(&line))) {
            point = {line.left + lineHeight_, line.bottom};
        } else {
            point = {lineHeight_, lineHeight_};
        }
        ClientToScreen(Handle(), &point);
    } else {
        // A right-click has already selected the line under the pointer, unless it was
        // part of the selection; below the lines it cleared the selection. Some list views
        // send the menu message with the pointer's place at the time instead of the
        // click's.
        LVHITTESTINFO hit{};
        if (rightClickAt_) {
            hit.pt = *rightClickAt_;
            point = hit.pt;
            ClientToScreen(Handle(), &point);
        } else {
            hit.pt = point;
            ScreenToClient(Handle(), &hit.pt);
        }
        position = static_cast<int>(SendMessageW(Handle(), LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    }
    OnLineMenu(position >= 0 && position < Count() ? position : -1, point);
}

// The one column reaches the end of the longest line, the text's inset and half a
// character's room after it, and spans the client area at least, as a list box's lines do.
// Only a change is sent: each redraws the scroll bar.
void VirtualList::FitColumnToLines() {
    RECT client{};
    GetClientRect(Handle(), &client);
    const int lines = longestLine_ > 0 ? longestLine_ + 1 + lineWidths_.DoubleByteWidth() / 2 : 0;
    const int width = std::max<int>(client.right, lines);
    if (SendMessageW(Handle(), LVM_GETCOLUMNWIDTH, 0, 0) != width) SendMessageW(Handle(), LVM_SETCOLUMNWIDTH, 0, width);
}

int VirtualList::NextLine(int after, UINT state) const {
    return static_cast<int>(SendMessageW(Handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(after), state));
}

int VirtualList::Selected() const { return NextLine(-1, LVNI_SELECTED); }

std::vector<std::size_t> VirtualList::SelectedPositions() const {
    std::vector<std::size_t> positions;
    const std::size_t selected = SelectedCount();
    positions.reserve(selected);
    // Ctrl+A over a quarter of a million lines: no message a line.
    if (selected == shownCount_) {
        for (std::size_t position = 0; position < selected; ++position) positions.push_back(position);
        return positions;
    }
    for (int position = Selected(); position >= 0; position = NextLine(position, LVNI_SELECTED))
        positions.push_back(static_cast<std::size_t>(position));
    return positions;
}

std::size_t VirtualList::SelectedCount() const {
    return static_cast<std::size_t>(SendMessageW(Handle(), LVM_GETSELECTEDCOUNT, 0, 0));
}

int VirtualList::Focused() const { return NextLine(-1, LVNI_FOCUSED); }

void VirtualList::SelectAll() {
    // Item -1 stands for every line: one message however many there are.
    SetLineState(-1, LVIS_SELECTED, LVIS_SELECTED);
}

bool VirtualList::SetCount(std::size_t count) {
    // Lines below the visible ones change only the scroll bar: the control repaints what
    // it shows only where a shown line changed.
    if (!SendMessageW(Handle(), LVM_SETITEMCOUNT, static_cast<WPARAM>(count), LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL))
        return false;
    // The list's width follows its lines with their count, so as often: during a search
    // a few times a second.
    if (count < shownCount_) {
        longestLine_ = 0;
        MeasureLines(0, count);
    } else {
        MeasureLines(shownCount_, count);
    }
    shownCount_ = count;
    FitColumnToLines();
    return true;
}

void VirtualList::SetCountOrThrow(std::size_t count) {
    if (!SetCount(count)) throw UserError(cannotShowText_);
}

bool VirtualList::ShowPendingLines(bool now) {
    constexpr std::chrono::milliseconds kShowEvery{250};
    if (!model_ || model_->Count() == shownCount_) return true;
    const auto time = std::chrono::steady_clock::now();
    if (!now && time - lastShown_ < kShowEvery) return true;
    lastShown_ = time;
    return SetCount(model_->Count());
}

void VirtualList::ShowPendingLinesOrThrow(bool now) {
    if (!ShowPendingLines(now)) throw UserError(cannotShowText_);
}

void VirtualList::LinesCleared() {
    SendMessageW(Handle(), LVM_DELETEALLITEMS, 0, 0);
    SetCountOrThrow(0);
}

void VirtualList::LineAppended() {
    // A line that lands in view shows at once; the many below wait for ShowPendingLines,
    // and positions already shown keep their lines meanwhile.
    if (model_ && shownCount_ < linesInView_) SetCountOrThrow(model_->Count());
}

void VirtualList::SetLineState(int position, UINT state, UINT mask) {
    LVITEMW item{};
    item.stateMask = mask;
    item.state = state;
    SendMessageW(Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(&item));
}

void VirtualList::LinesReordered(std::span<const std::uint32_t> newPositionOf) {
    // Lines the control had yet to show are measured where the new order put them, before
    // the new count would measure the lines now at their old positions instead.
    for (std::size_t position = shownCount_; position < newPositionOf.size(); ++position)
        MeasureLine(newPositionOf[position]);
    // Every line the new order may move a selected one to must be one the control has.
    if (model_) SetCountOrThrow(model_->Count());
    auto moved = [&](int position) {
        return position >= 0 && static_cast<std::size_t>(position) < newPositionOf.size()
                   ? static_cast<int>(newPositionOf[static_cast<std::size_t>(position)])
                   : -1;
    };
    const int focused = moved(Focused());
    const int anchor = moved(static_cast<int>(SendMessageW(Handle(), LVM_GETSELECTIONMARK, 0, 0)));
    // All lines selected (Ctrl+A) stay so; otherwise one message a selected line.
    if (const std::size_t selected = SelectedCount(); selected > 0 && selected < shownCount_) {
        const std::vector<std::size_t> positions = SelectedPositions();
        SetLineState(-1, 0, LVIS_SELECTED);
        for (std::size_t position : positions)
            if (const int now = moved(static_cast<int>(position)); now >= 0) SetLineState(now, LVIS_SELECTED, LVIS_SELECTED);
    }
    if (focused >= 0) SetLineState(focused, LVIS_FOCUSED, LVIS_FOCUSED);
    if (anchor >= 0) SendMessageW(Handle(), LVM_SETSELECTIONMARK, 0, anchor);
    ++reorders_;
    // The first visible line stays where it is: the user sees the new order from there.
    InvalidateRect(Handle(), nullptr, FALSE);
}

void VirtualList::LinesRefiltered(std::span<const std::uint32_t> newPositionOf, int longestLineWidth) {
    auto moved = [&](int position) {
        if (position < 0 || static_cast<std::size_t>(position) >= newPositionOf.size()) return -1;
        const std::uint32_t now = newPositionOf[static_cast<std::size_t>(position)];
        return now == kLineGone ? -1 : static_cast<int>(now);
    };
    const int focusedBefore = Focused();
    const int focused = moved(focusedBefore);
    const int anchor = moved(static_cast<int>(SendMessageW(Handle(), LVM_GETSELECTIONMARK, 0, 0)));
    std::vector<std::size_t> selected;
    const std::size_t selectedCount = SelectedCount();
    const bool allSelected = selectedCount > 0 && selectedCount == shownCount_;
    if (selectedCount > 0 && !allSelected) selected = SelectedPositions();
    // Only the lines that hold a state lose it: Wine's list view takes item -1 a line at a
    // time, a third of a second over a quarter of a million lines at every key typed.
    if (allSelected) SetLineState(-1, 0, LVIS_SELECTED);
    for (std::size_t position : selected) SetLineState(static_cast<int>(position), 0, LVIS_SELECTED);
    if (focusedBefore >= 0) SetLineState(focusedBefore, 0, LVIS_FOCUSED);
    // The lines are measured by whoever chose them, away from this thread.
    const std::size_t count = model_ ? model_->Count() : 0;
    const RedrawPause pause(Handle(), count != shownCount_ && longestLineWidth >= 0);
    // The same count keeps the scroll bar as it is: no message, which would redraw it.
    if (count != shownCount_ &&
        !SendMessageW(Handle(), LVM_SETITEMCOUNT, static_cast<WPARAM>(count), LVSICF_NOSCROLL))
        throw UserError(cannotShowText_);
    shownCount_ = count;
    if (allSelected) {
        // Every line the user had selected that still shows stays selected: in one message
        // when no line comes in that was hidden.
        const auto kept = static_cast<std::size_t>(
            std::count_if(newPositionOf.begin(), newPositionOf.end(), [](std::uint32_t now) { return now != kLineGone; }));
        if (kept == count) {
            SetLineState(-1, LVIS_SELECTED, LVIS_SELECTED);
        } else {
            for (std::uint32_t now : newPositionOf)
                if (now != kLineGone) SetLineState(static_cast<int>(now), LVIS_SELECTED, LVIS_SELECTED);
        }
    }
    for (std::size_t position : selected)
        if (const int now = moved(static_cast<int>(position)); now >= 0) SetLineState(now, LVIS_SELECTED, LVIS_SELECTED);
    if (focused >= 0) SetLineState(focused, LVIS_FOCUSED, LVIS_FOCUSED);
    SendMessageW(Handle(), LVM_SETSELECTIONMARK, 0, anchor);
    ++reorders_;
    widestSinceRefilter_ = 0;
    if (longestLineWidth >= 0) SetLongestLineWidth(longestLineWidth);
    InvalidateRect(Handle(), nullptr, FALSE);
}

void VirtualList::SupplyText(LVITEMW& item) {
    if (!(item.mask & LVIF_TEXT) || !item.pszText || item.cchTextMax <= 0) return;
    if (!model_ || item.iItem < 0 || static_cast<std::size_t>(item.iItem) >= model_->Count()) {
        item.pszText[0] = L'\0';
        return;
    }
    WidenCp932(model_->LineText(static_cast<std::size_t>(item.iItem)), wideLine_);
    std::size_t length = std::min(wideLine_.size(), static_cast<std::size_t>(item.cchTextMax - 1));
    wideLine_.copy(item.pszText, length);
    item.pszText[length] = L'\0';
}

// Typing a line's first characters selects the next line that begins with them.
int VirtualList::FindLineStartingWith(const NMLVFINDITEMW& find) const {
    if (!model_ || !(find.lvfi.flags & (LVFI_STRING | LVFI_PARTIAL)) || !find.lvfi.psz) return -1;
    const std::string wanted = NarrowToCp932(find.lvfi.psz);
    const std::size_t count = model_->Count();
    if (count == 0 || wanted.empty()) return -1;
    const std::size_t start = find.iStart > 0 ? std::min(static_cast<std::size_t>(find.iStart), count) : 0;
    const bool partial = (find.lvfi.flags & LVFI_PARTIAL) != 0;
    auto matches = [&](std::size_t position) {
        std::string_view line = model_->LineText(position);
        return cp932::EqualIgnoringCase(partial ? line.substr(0, wanted.size()) : line, wanted);
    };
    for (std::size_t position = start; position < count; ++position)
        if (matches(position)) return static_cast<int>(position);
    if (find.lvfi.flags & LVFI_WRAP)
        for (std::size_t position = 0; position < start; ++position)
            if (matches(position)) return static_cast<int>(position);
    return -1;
}

LRESULT VirtualList::OnNotify(NMHDR& header) {
    switch (header.code) {
    case LVN_GETDISPINFOW:
        SupplyText(reinterpret_cast<NMLVDISPINFOW&>(header).item);
        return 0;
    case LVN_ODFINDITEMW:
        return FindLineStartingWith(reinterpret_cast<const NMLVFINDITEMW&>(header));
    case LVN_BEGINDRAG:
        if (OnDragLines) OnDragLines();
        return 0;
    case NM_DBLCLK: {
        if (clicksStraddleReorder_) return 0;
        int position = reinterpret_cast<const NMITEMACTIVATE&>(header).iItem;
        if (position >= 0 && position < Count() && OnOpenLine) OnOpenLine(position);
        return 0;
    }
    default:
        return 0;
    }
}

bool VirtualList::OnMeasureItem(MEASUREITEMSTRUCT& item) {
    // The height of the font's characters, which is what a list box gives its lines.
    TEXTMETRICW metrics{};
    if (WindowDc dc(Handle()); dc.Valid()) {
        SelectedObject font(dc.Dc(), font_ ? font_ : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
        GetTextMetricsW(dc.Dc(), &metrics);
    }
    lineHeight_ = std::max<int>(1, metrics.tmHeight);
    item.itemHeight = static_cast<UINT>(lineHeight_);
    return true;
}

bool VirtualList::OnDrawItem(const DRAWITEMSTRUCT& item) {
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    // A row spans the client area from its left edge, as a list box's line does, and its
    // text begins one pixel in from the column's start, wherever the list is scrolled to:
    // the list view's own item box may begin a few pixels in.
    RECT row = item.rcItem;
    row.left = 0;
    const int textLeft = 1 - GetScrollPos(Handle(), SB_HORZ);
    SelectedObject font(item.hDC, font_);
    SetBkColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    SetTextColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    if (model_ && item.itemID < model_->Count())
        WidenCp932(model_->LineText(item.itemID), wideLine_);
    else
        wideLine_.clear();
    ExtTextOutW(item.hDC, textLeft, row.top, ETO_OPAQUE | ETO_CLIPPED, &row, wideLine_.c_str(),
                static_cast<UINT>(wideLine_.size()), nullptr);
    if (item.itemState & ODS_FOCUS) DrawFocusRect(item.hDC, &row);
    return true;
}

}  // namespace winui
