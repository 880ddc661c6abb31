#pragma once
// A list on screen: a LISTBOX holding the lines of a ListModel as strings, in the model's
// order (the model sorts, so the control has no LBS_SORT). While lines go in
// the list does not repaint; it does at the next message pass, so a search shows its
// lines as it goes without paying a repaint for every one. Beside the control the list
// keeps, line for line, the model's number of the file each line shows: the file of a
// line is known from the line itself, also while the control still shows an order that
// the model has already left. (Only this class puts lines in or takes them out, so the
// two stay in step; item data in the control would cost one more message a line.)

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "winui/control.h"
#include "winui/list_model.h"

namespace winui {

class ListBox final : public Control {
public:
    using Control::Control;
    ~ListBox() override;
    void Create(HWND parent, const Rect& rect, int itemHeight);
    void SetModel(const ListModel* model) { model_ = model; }
    // The error shown when the control has no room for another line, in code page 932.
    void SetCannotInsertText(std::string_view text) { cannotInsertText_ = text; }

    int Count() const;
    // The selected position, or -1 when no line is selected.
    int Selected() const;
    // The line at a position as the control holds it.
    std::wstring LineText(int position) const;
    // The model's number of the file that the line at a position shows, or none.
    std::optional<std::size_t> FileNumber(int position) const;

    // Turns painting back on and has the lines that went in since painted. Unless `now`,
    // only once in a while: turning painting on costs a few milliseconds each time, so a
    // search shows its new lines a few times a second rather than at every message pass.
    void ShowPendingLines(bool now = true);

    std::function<void()> OnDblClick;
    // Enter pressed while the list has the keyboard focus.
    std::function<void()> OnEnterKey;
    // Called now and then while the control takes all lines anew, so that the window can
    // stay responsive meanwhile.
    std::function<void()> OnLongWork;
    void OnCommand(WORD notification) override;

    // The model's changes, told by the model.
    void LinesCleared();
    void LineInserted(std::size_t position);
    void LinesReordered();
    // Called now and then during a long sort, while the lines still stand in their old order.
    void BetweenSortSteps();

private:
    static LRESULT CALLBACK KeyProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    void HoldRedraw();
    void RemoveAllLines();
    void InsertLine(std::size_t position);
    void ReserveForOneMore();

    WNDPROC controlProc_ = nullptr;  // the LISTBOX class's own procedure
    const ListModel* model_ = nullptr;
    std::string cannotInsertText_;
    bool redrawHeld_ = false;
    // The first position that changed while painting was held; lines above it look the same.
    std::size_t firstChanged_ = SIZE_MAX;
    std::chrono::steady_clock::time_point lastShown_{};
    // The model's file number of each line the control holds, in the control's order.
    std::vector<std::uint32_t> numbers_;
    // Lines the control has room for: asking for room ahead, doubling it each time, keeps
    // the cost of a line from growing with the length of the list.
    std::size_t room_ = 0;
    std::wstring wideLine_;  // the line being put in, its room kept from line to line
};

}  // namespace winui
