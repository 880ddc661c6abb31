#pragma once
// The result list on screen: a LISTBOX holding the lines of a ResultList as strings, in
// the model's order (the model sorts, so the control has no LBS_SORT). While lines go in
// the list does not repaint; it does at the next message pass, so a search shows its
// lines as it goes without paying a repaint for every one.

#include <chrono>
#include <cstdint>
#include <functional>

#include "search/result_list.h"
#include "winui/control.h"

namespace winui {

class ListBox final : public Control, public ResultListView {
public:
    using Control::Control;
    void Create(HWND parent, const Rect& rect, int itemHeight);
    void SetModel(const ResultList* model) { model_ = model; }

    int Count() const;
    // The selected position, or -1 when no line is selected.
    int Selected() const;
    // The line at a position as the control holds it.
    std::wstring LineText(int position) const;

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

    void LinesCleared() override;
    void LineInserted(std::size_t position) override;
    void LinesReordered() override;

private:
    static LRESULT CALLBACK KeyProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                    DWORD_PTR self) noexcept;
    void HoldRedraw();
    void RemoveAllLines();
    void InsertLine(std::size_t position, const std::string& line);

    const ResultList* model_ = nullptr;
    bool redrawHeld_ = false;
    // The first position that changed while painting was held; lines above it look the same.
    std::size_t firstChanged_ = SIZE_MAX;
    std::chrono::steady_clock::time_point lastShown_{};
};

}  // namespace winui
