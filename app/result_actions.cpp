#include "app/result_actions.h"

#include "app/form_texts.h"
#include "app/list_saving.h"
#include "app/shell_hand_over.h"
#include "shell/file_drag_win.h"
#include "results/result_path_win.h"
#include "winui/clipboard.h"
#include "winui/drag_source.h"
#include "winui/popup_menu.h"

ResultActions::ResultActions(const winui::Form& owner, const ResultList& results, const ResultListAdapter& shown,
                             winui::VirtualList& lines, OrderHolds& holds, std::function<bool()> searching,
                             ResultHandOver handOver)
    : owner_(owner), results_(results), shown_(shown), lines_(lines), holds_(holds), searching_(std::move(searching)),
      handOver_(std::move(handOver)) {}

std::optional<std::wstring> ResultActions::PathAt(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= shown_.Count()) return std::nullopt;
    return PathOfResult(results_.At(shown_.PositionOfRow(static_cast<std::size_t>(row))));
}

std::optional<std::wstring> ResultActions::FullPathAt(std::size_t row) const {
    if (row >= shown_.Count()) return std::nullopt;
    return FullPathOfResult(results_.At(shown_.PositionOfRow(row)));
}

std::vector<std::wstring> ResultActions::SelectedPaths() const {
    std::vector<std::wstring> paths;
    for (std::size_t position : lines_.SelectedPositions())
        if (std::optional<std::wstring> path = FullPathAt(position)) paths.push_back(std::move(*path));
    return paths;
}

void ResultActions::Open(int position) {
    std::optional<std::wstring> path = PathAt(position);
    if (!path) return;
    if (handOver_.openFile) handOver_.openFile(*path);
    else OpenInBackground(*path);
}

// The shell is asked on a thread of its own, which tells the window's thread when the
// shell cannot be handed the file's own name; the box is shown there.
void ResultActions::OpenInBackground(const std::wstring& path) {
    OpenWithShell(owner_.Handle(), path, handOver_.shell, [tasks = windowTasks_.MakeSender(), this, path] {
        tasks.Post([this, path] { ShowCannotOpen(owner_.Handle(), path); });
    });
}

void ResultActions::ShowInFolderInBackground(const std::wstring& path) {
    ::ShowInFolder(path, handOver_.shell, [tasks = windowTasks_.MakeSender(), this, path] {
        tasks.Post([this, path] { ShowCannotShowInFolder(owner_.Handle(), path); });
    });
}

void ResultActions::ShowInFolder(int position) {
    if (position < 0) return;
    std::optional<std::wstring> path = FullPathAt(static_cast<std::size_t>(position));
    if (!path) return;
    if (handOver_.showInFolder) handOver_.showInFolder(*path);
    else ShowInFolderInBackground(*path);
}

void ResultActions::CopySelectedPaths() {
    const std::vector<std::wstring> paths = SelectedPaths();
    if (paths.empty()) return;
    std::wstring text;
    for (const std::wstring& path : paths) {
        if (!text.empty()) text += L"\r\n";
        text += path;
    }
    if (!winui::CopyTextToClipboard(owner_.Handle(), text)) MessageBeep(MB_ICONWARNING);
}

void ResultActions::DragSelectedFiles() {
    OrderHolds::Hold hold(holds_);
    std::vector<std::wstring> paths = SelectedPaths();
    if (paths.empty()) return;
    const FileDrag drag = PrepareFileDrag(std::move(paths), handOver_.shell, kDragNamingWait);
    // A copy unless the user holds Shift (a move) or Alt (a shortcut), as from Explorer.
    if (drag.data) winui::DragOut(*drag.data.Get(), DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
    // Told once the button is up: a box during the drag would end it.
    if (!drag.leftOut.empty()) ShowLeftOutOfDrag(owner_.Handle(), drag.leftOut);
}

void ResultActions::ShowMenu(int position, POINT screenPoint) {
    OrderHolds::Hold hold(holds_);
    enum Command { kOpen = 1, kShowInFolder, kCopyPaths, kSaveList };
    const bool onLine = PathAt(position).has_value();
    const std::size_t selected = lines_.SelectedCount();
    // The list is whole only once its search has ended and sorted it.
    const bool canSave = shown_.Count() > 0 && !searching_();
    const std::vector<winui::MenuItem> items{
        {kOpen, std::string(kOpenMenuText), onLine, true},
        {kShowInFolder, std::string(kShowInFolderMenuText), onLine},
        {kCopyPaths, std::string(kCopyPathsMenuText), selected > 0},
        {kSaveList, std::string(kSaveListMenuText), canSave},
    };
    switch (winui::RunPopupMenu(owner_.Handle(), screenPoint, items)) {
    case kOpen: Open(position); break;
    case kShowInFolder: ShowInFolder(position); break;
    case kCopyPaths: CopySelectedPaths(); break;
    case kSaveList:
        // Several lines selected are what the user wants saved; the one line a right-click
        // selects is not a choice, so then the whole list goes.
        SaveListAs(selected >= 2 ? lines_.SelectedPositions() : std::vector<std::size_t>{});
        break;
    default: break;
    }
}

void ResultActions::SaveListAs(const std::vector<std::size_t>& rows) {
    OrderHolds::Hold hold(holds_);
    // The list's positions of the rows; with a filter, "every line" is every line shown.
    std::vector<std::size_t> positions;
    if (rows.empty() && shown_.Filtered()) {
        positions.resize(shown_.Count());
        for (std::size_t row = 0; row < positions.size(); ++row) positions[row] = shown_.PositionOfRow(row);
        if (positions.empty()) return;
    } else {
        for (std::size_t row : rows)
            if (row < shown_.Count()) positions.push_back(shown_.PositionOfRow(row));
    }
    SaveListWithDialog(owner_.Handle(), results_, positions);
}
