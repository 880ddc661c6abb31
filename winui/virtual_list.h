#pragma once
// A list on screen that keeps no lines of its own: a list view in report view with one
// column and no header (LVS_OWNERDATA), which holds only a count and asks its model for a
// line whenever it paints one or someone asks for it. Other programs read the lines with
// the list view's standard messages (LVM_GETITEMCOUNT, LVM_GETITEMTEXTW), as automation
// tools and screen readers do. The rows are drawn here as a list box draws its lines: as
// high as the font's characters, the text one pixel in, the system's colours.
//
// The list scrolls sideways to the end of its widest line, as a list box with its
// horizontal extent set does: the one column is as wide as that line, never narrower than
// the client area.
//
// A search adds many lines a second: those that land in view show at once, the rest when
// the control learns the new count at the next ShowPendingLines, so that most lines cost
// the model's work and nothing here.

#include <windows.h>

#include <commctrl.h>

#include <chrono>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/line_width.h"
#include "winui/control.h"
#include "winui/list_model.h"

namespace winui {

class VirtualList final : public Control {
public:
    using Control::Control;
    ~VirtualList() override;
    // Set the font first: the rows take their height from it when the control is made,
    // and again whenever the font changes.
    void SetFont(HFONT font);
    // The height of a row, as the control measured it last.
    int LineHeight() const { return lineHeight_; }
    void Create(HWND parent, const Rect& rect);
    void SetModel(const ListModel* model) { model_ = model; }
    // The error shown when the control has no room for the lines, in code page 932.
    void SetCannotShowText(std::string_view text) { cannotShowText_ = text; }

    // The lines the control shows (it may be behind the model until ShowPendingLines).
    int Count() const { return static_cast<int>(shownCount_); }
    // As many lines as the list has room for.
    std::size_t LinesInView() const { return linesInView_; }
    // The first selected position, or -1 when no line is selected.
    int Selected() const;
    // Every selected position, in list order: one message a selected line (none when all
    // are), so only when they are used.
    std::vector<std::size_t> SelectedPositions() const;
    std::size_t SelectedCount() const;
    // The line with the focus rectangle, or -1 for none.
    int Focused() const;
    void SelectAll();

    // Gives the control the model's count, so that lines added since show; false when the
    // control has no room for them (an error on its way needs no second one). Unless
    // `now`, only a few times a second: the new count redraws the scroll bar at once, a
    // millisecond under Wine, which at every message pass of a search would cost it more
    // than its lines.
    bool ShowPendingLines(bool now = true);
    // The same, with the error shown when the control has no room for the lines.
    void ShowPendingLinesOrThrow(bool now = true);

    // A double-click on a line, or Enter on the focused one: its position.
    std::function<void(int position)> OnOpenLine;
    // A right-click, the menu key or Shift+F10: the line it is for (-1 below the lines)
    // and where the menu goes, in screen coordinates.
    std::function<void(int position, POINT screenPoint)> OnLineMenu;
    // Ctrl+C.
    std::function<void()> OnCopyLines;
    // The user starts to drag the selected lines with the left button.
    std::function<void()> OnDragLines;

    // How wide each line draws in the list's font, for a model that finds the widest of
    // many lines elsewhere (a copy may go to another thread; a new font makes a new one).
    const cp932::LineWidth& LineWidths() const { return lineWidths_; }
    // The widest line the control shows, in pixels (as LineWidths gives it), when the
    // model has found it: after it put another set of lines in the same count. Lines
    // shown later widen the list further; fewer lines or a clear measure it again.
    void SetLongestLineWidth(int pixels);
    // The width of the widest line a refilter brought, measured elsewhere: lines that came
    // after it were measured here as they showed, and count as well.
    void SetWidestOfRefilteredLines(int pixels);
    int LongestLineWidth() const { return longestLine_; }

    // The model's changes, told by the model.
    void LinesCleared();
    void LineAppended();
    // The line at old position p now stands at `newPositionOf[p]`: the selection, the
    // focus and the anchor of a Shift+click go with their lines.
    void LinesReordered(std::span<const std::uint32_t> newPositionOf);
    // Another set of lines shows (a filter's): the line at old position p now stands at
    // `newPositionOf[p]`, or is gone (kLineGone) and leaves the selection; the model holds
    // the new count, and `longestLineWidth` is the width of its widest line when known (-1:
    // the width stays until it is known).
    static constexpr std::uint32_t kLineGone = UINT32_MAX;
    void LinesRefiltered(std::span<const std::uint32_t> newPositionOf, int longestLineWidth);

    LRESULT OnNotify(NMHDR& header) override;
    bool OnMeasureItem(MEASUREITEMSTRUCT& item) override;
    bool OnDrawItem(const DRAWITEMSTRUCT& item) override;

private:
    static LRESULT CALLBACK ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    bool SetCount(std::size_t count);
    void SetCountOrThrow(std::size_t count);
    // The column as wide as the longest line, or as the client area when that is wider.
    void FitColumnToLines();
    void MeasureRowsAgain();
    void MeasureCharacters();
    void MeasureLines(std::size_t from, std::size_t to);
    void MeasureLine(std::size_t position);
    int FindLineStartingWith(const NMLVFINDITEMW& find) const;
    // The first line after `after` (-1: from the top) in `state` (LVNI_), or -1.
    int NextLine(int after, UINT state) const;
    bool HandleKey(WPARAM key, LPARAM flags);
    void SetLineState(int position, UINT state, UINT mask);
    LRESULT HandleDoubleClick(WPARAM wParam, LPARAM lParam);
    void ShowLineMenu(LPARAM screenPoint);
    void SupplyText(LVITEMW& item);

    WNDPROC controlProc_ = nullptr;  // the list view class's own procedure
    const ListModel* model_ = nullptr;
    HFONT font_ = nullptr;
    int lineHeight_ = 0;  // as the rows were measured
    std::size_t shownCount_ = 0;    // the count the control holds
    std::size_t linesInView_ = 0;   // as many as the client area has room for
    cp932::LineWidth lineWidths_;   // of the font the lines are drawn in
    // The widest of the lines the control holds, and perhaps of some the model has for it
    // next (any line of the model, once shown, may widen the list).
    int longestLine_ = 0;
    int widestSinceRefilter_ = 0;  // of the lines measured since the last LinesRefiltered
    // Where the right button went down or up, while the list view handles that: the menu that
    // follows belongs to that point, whatever point its message carries.
    std::optional<POINT> rightClickAt_;
    std::chrono::steady_clock::time_point lastShown_{};
    // A double-click whose first click came before the lines were reordered would land on
    // whatever line the new order put under the pointer: it opens nothing.
    unsigned reorders_ = 0;
    unsigned reordersAtClick_ = 0;
    bool clicksStraddleReorder_ = false;
    std::string cannotShowText_;
    std::wstring wideLine_;  // a line being drawn or handed out, its room kept
};

}  // namespace winui
