#include "app/main_window.h"

#include <algorithm>

#include "app/form_texts.h"
#include "app/list_saving.h"
#include "app/main_window_class.h"
#include "app/resource.h"
#include "base/cp932_convert_win.h"
#include "base/dpi_scale.h"
#include "base/scope_exit.h"
#include "func/utf16.h"
#include "app/shell_hand_over.h"
#include "results/result_path_win.h"
#include "search/search_texts.h"
#include "settings/folder_line_win.h"
#include "settings/folder_lines_win.h"
#include "settings/settings_file_win.h"
#include "settings/settings_format.h"
#include "shell/file_drag_win.h"
#include "shell/shell_open_win.h"
#include "winui/application.h"
#include "winui/clipboard.h"
#include "winui/dpi.h"
#include "winui/drag_source.h"
#include "winui/error_boundary.h"
#include "winui/font.h"
#include "winui/monitors.h"
#include "winui/popup_menu.h"

namespace {

// Every length here is in pixels at 96 dpi; the window scales them to its screen.
constexpr winui::Bounds kDesignedBounds{192, 107, 696, 480};
constexpr int kPanelHeight = 161;
constexpr int kStatusHeight = 19;

// Box k stands in row (k - 1) / 2, in the left column for odd k; its Browse button
// overlaps it by one pixel on the right.
winui::Rect BoxRect(int number) {
    int row = (number - 1) / 2;
    int left = number % 2 == 1 ? 8 : 312;
    return {left, 8 + 24 * row, 257, 21};
}

winui::Rect BrowseButtonRect(int number) {
    winui::Rect box = BoxRect(number);
    return {box.left + box.width - 1, box.top, 41, 22};
}

constexpr winui::Rect kStartButtonRect{8, 128, 169, 33};

constexpr int kWindowFontHeight = -13;
constexpr int kBrowseFontHeight = -12;
constexpr int kStartFontHeight = -16;

std::wstring ModulePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

winui::FileDialogSettings BrowseDialogDesign() {
    std::string pattern = "*";
    pattern.append(kDrawingExtension.begin(), kDrawingExtension.end());  // ASCII
    std::string filter;
    filter.append(pattern).append(1, '\0').append(pattern).append(1, '\0');
    return {std::string(kBrowseDialogTitle), filter, std::string(kBrowsePlaceholder),
            OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_ENABLESIZING | OFN_EXPLORER};
}

}  // namespace

MainWindow::MainWindow() {
    Create({kMainWindowClass, std::string(kFormCaption), kDesignedBounds, IDI_QUILLMERE});
    fonts_ = FontsForDpi();
    CreateControls();
    OpenFile = [this](const std::wstring& path) { OpenInBackground(path); };
    ShowFileInFolder = [this](const std::wstring& path) { ShowInFolderInBackground(path); };
}

MainWindow::~MainWindow() { Destroy(); }

void MainWindow::CreateControls() {
    RECT client{};
    GetClientRect(Handle(), &client);
    const int panelHeight = Scaled(kPanelHeight);
    const int statusHeight = Scaled(kStatusHeight);
    statusLine_.Create(Handle(), {0, client.bottom - statusHeight, client.right, statusHeight});
    topPanel_.Create(Handle(), {0, 0, client.right, panelHeight});
    resultLines_.SetFont(fonts_.window.Get());
    resultLines_.Create(Handle(), {0, panelHeight, client.right, client.bottom - panelHeight - statusHeight});
    // Enter on the focused line opens it as a double-click does, as in any list of files.
    resultLines_.OnOpenLine = [this](int position) { OpenResult(position); };
    resultLines_.OnLineMenu = [this](int position, POINT at) { ShowResultMenu(position, at); };
    resultLines_.OnCopyLines = [this] { CopySelectedPaths(); };
    resultLines_.OnDragLines = [this] { DragSelectedFiles(); };

    for (int box = 1; box <= kFolderBoxCount; ++box) {
        winui::Button& button = browseButtons_[static_cast<std::size_t>(box - 1)];
        FolderBox(box).Create(topPanel_.Handle(), Scaled(BoxRect(box)));
        button.Create(topPanel_.Handle(), Scaled(BrowseButtonRect(box)), kBrowseCaption);
        button.OnClick = [this, box] { BrowseForFolder(box); };
    }
    startButton_.Create(topPanel_.Handle(), Scaled(kStartButtonRect), kStartCaption);
    startButton_.OnClick = [this] { StartSearch(); };
    ApplyControlFonts(fonts_);
    browseDialog_ = BrowseDialogDesign();
}

MainWindow::Fonts MainWindow::FontsForDpi() const {
    Fonts fonts;
    fonts.window = winui::MakeFont(kFormFontFace, Scaled(kWindowFontHeight), SHIFTJIS_CHARSET);
    fonts.browse = winui::MakeFont(kFormFontFace, Scaled(kBrowseFontHeight), SHIFTJIS_CHARSET);
    fonts.start = winui::MakeFont(kFormFontFace, Scaled(kStartFontHeight), SHIFTJIS_CHARSET);
    // A status bar makes its own font, at the scale the program started at: the window's
    // screen may have another.
    const LOGFONTW status = winui::StatusFontAt(Dpi());
    fonts.status = FontHandle(CreateFontIndirectW(&status));
    return fonts;
}

void MainWindow::OnDpiChanged() {
    // The old fonts go once no control uses them.
    Fonts fonts = FontsForDpi();
    ApplyControlFonts(fonts);
    resultLines_.SetFont(fonts.window.Get());
    fonts_ = std::move(fonts);
    LayOutPanel();
}

// Every control's font but the list's, which measures its rows when it is given one.
void MainWindow::ApplyControlFonts(const Fonts& fonts) {
    for (int box = 1; box <= kFolderBoxCount; ++box) {
        FolderBox(box).SetFont(fonts.window.Get());
        browseButtons_[static_cast<std::size_t>(box - 1)].SetFont(fonts.browse.Get());
    }
    startButton_.SetFont(fonts.start.Get());
    if (fonts.status.Valid()) statusLine_.SetFont(fonts.status.Get());
}

void MainWindow::LayOutPanel() {
    for (int box = 1; box <= kFolderBoxCount; ++box) {
        FolderBox(box).SetBounds(Scaled(BoxRect(box)));
        browseButtons_[static_cast<std::size_t>(box - 1)].SetBounds(Scaled(BrowseButtonRect(box)));
    }
    startButton_.SetBounds(Scaled(kStartButtonRect));
}

void MainWindow::OnResize(int clientWidth, int clientHeight) {
    // The panel and the status line keep their heights; the list takes what is left.
    const int panelHeight = Scaled(kPanelHeight);
    const int statusHeight = Scaled(kStatusHeight);
    topPanel_.SetBounds({0, 0, clientWidth, panelHeight});
    statusLine_.SetBounds({0, clientHeight - statusHeight, clientWidth, statusHeight});
    resultLines_.SetBounds({0, panelHeight, clientWidth, std::max(0, clientHeight - panelHeight - statusHeight)});
    search_.SetLinesShownAtOnce(resultLines_.LinesInView());
}

int MainWindow::Scaled(int designed) const { return ScaledToDpi(designed, Dpi()); }

// Scaled by its edges, so that controls that meet or overlap by a pixel as designed still do.
winui::Rect MainWindow::Scaled(const winui::Rect& designed) const {
    const int left = Scaled(designed.left);
    const int top = Scaled(designed.top);
    return {left, top, Scaled(designed.left + designed.width) - left, Scaled(designed.top + designed.height) - top};
}

void MainWindow::OnShow() {
    const std::u16string program(AsU16(ModulePath()));
    programFolder_ = AsWide(utf16::FolderPart(program));
    settingsPath_ = AsWide(utf16::ChangeExtensionToDat(program));
    LoadSettings(settingsPath_);
    statusLine_.SetSimpleText(kPromptText);
    statusLine_.RepaintAtOnce();
}

void MainWindow::OnClose() {
    // The program ends without waiting for the search's end or its sort.
    search_.End();
    SaveSettings(settingsPath_);
}

void MainWindow::OnEndSession() {
    // Signing out ends the program without a close: the settings are kept as a close keeps
    // them, and a running search ends.
    search_.End();
    SaveSettings(settingsPath_);
}

void MainWindow::LoadSettings(const std::wstring& path) {
    try {
        std::optional<std::string> bytes = ReadSettingsFile(path);
        if (!bytes) return;
        StoredSettings settings = ParseSettings(*bytes);
        SetBoundsOnTheirMonitor(winui::BoundsOnScreens({settings.left, settings.top, settings.width, settings.height}));
        loadedFolderLines_ = settings.folders;
        for (int box = 1; box <= kFolderBoxCount; ++box)
            FolderBox(box).SetWideText(BoxTextForLine(settings.folders[static_cast<std::size_t>(box - 1)]));
    } catch (...) {
        // A settings file that cannot be read leaves what was set so far; nothing is said.
    }
}

void MainWindow::SaveSettings(const std::wstring& path) {
    // Empty when the window was never shown: the file beside the program stays as it is.
    if (path.empty()) return;
    try {
        const winui::Bounds bounds = winui::DesignedBounds(GetBounds(), Dpi());
        StoredSettings settings{bounds.left, bounds.top, bounds.width, bounds.height, {}};
        std::array<std::wstring, kFolderBoxCount> boxTexts;
        for (int box = 1; box <= kFolderBoxCount; ++box)
            boxTexts[static_cast<std::size_t>(box - 1)] = FolderBox(box).WideText();
        settings.folders = FolderLinesFor(boxTexts, loadedFolderLines_, kFolderLookupWait, folderLookups_);
        WriteSettingsFile(path, FormatSettings(settings));
    } catch (...) {
        // The window closes whatever happens to the file.
    }
}

void MainWindow::BrowseForFolder(int box) {
    if (box < 1 || box > kFolderBoxCount) return;
    // The box's text and the dialog's answer stay as the system names folders: a folder
    // whose name has no code page 932 form is still found and kept.
    std::wstring text = FolderBox(box).WideText();
    if (text.empty()) text = programFolder_;
    std::wstring initialFolder(AsWide(utf16::LessTrailingBackslash(utf16::FolderPart(AsU16(text)))));
    browseDialog_.fileName = kBrowsePlaceholder;
    std::optional<std::wstring> chosen = winui::RunOpenFileDialog(Handle(), browseDialog_, initialFolder);
    if (!chosen) return;
    // A name accepted with the placeholder is the folder followed by it: the folder part cuts it off.
    FolderBox(box).SetWideText(AsWide(utf16::FolderPart(AsU16(*chosen))));
}

void MainWindow::StartSearch() {
    if (search_.Running()) return;
    FolderBoxTexts boxes;
    for (int box = 1; box <= kFolderBoxCount; ++box)
        boxes[static_cast<std::size_t>(box - 1)] = std::u16string(AsU16(FolderBox(box).WideText()));
    results_.Clear();
    search_.SetLinesShownAtOnce(resultLines_.LinesInView());
    search_.Start(std::move(boxes));
}

void MainWindow::ShowSearchStatus() {
    if (std::optional<std::string> text = search_.TakeStatus()) statusLine_.SetSimpleText(*text);
}

void MainWindow::ShowSearchProgress() {
    ShowSearchStatus();
    statusLine_.PaintPendingArea();
    try {
        resultLines_.LineAppended();  // those that land in view at once
        resultLines_.ShowPendingLinesOrThrow(false);
    } catch (...) {
        // A list with no room for more lines ends the search where it is, unsorted; the
        // status line names the folder it stopped in.
        search_.End();
        ShowSearchStatus();
        statusLine_.ShowPendingTextNow();
        throw;
    }
    if (static_cast<std::size_t>(resultLines_.Count()) < results_.Count()) search_.NoteLinesLeftForLater();
}

void MainWindow::FinishSearch(ResultList::Order order) {
    if (orderHolds_ > 0) {
        heldOrder_ = std::move(order);
        return;
    }
    search_.Ended();
    ShowSearchStatus();
    results_.TakeOrder(std::move(order));
    // Every line shows, however the handover ends; the finishing text only when they do.
    ScopeExit showPending([this] { statusLine_.ShowPendingTextNow(); });
    resultLines_.ShowPendingLinesOrThrow();
    statusLine_.SetSimpleText(kFinishedText);
    statusLine_.RepaintAtOnce();
}

void MainWindow::SearchFailed(std::exception_ptr error) {
    search_.Ended();
    ShowSearchStatus();
    resultLines_.ShowPendingLines();
    statusLine_.ShowPendingTextNow();
    std::rethrow_exception(error);
}

MainWindow::OrderHold::~OrderHold() {
    if (--window_.orderHolds_ > 0 || !window_.heldOrder_) return;
    ResultList::Order order = std::move(*window_.heldOrder_);
    window_.heldOrder_.reset();
    winui::CallReportingErrors([&] { window_.FinishSearch(std::move(order)); });
}

void MainWindow::OnEscapePressed() {
    // Esc stops a search, whichever control has the focus.
    if (search_.Running()) search_.Stop();
}

std::optional<std::wstring> MainWindow::PathAt(int position) const {
    if (position < 0 || static_cast<std::size_t>(position) >= results_.Count()) return std::nullopt;
    return PathOfResult(results_.At(static_cast<std::size_t>(position)));
}

std::optional<std::wstring> MainWindow::FullPathAt(std::size_t position) const {
    if (position >= results_.Count()) return std::nullopt;
    return FullPathOfResult(results_.At(position));
}

std::vector<std::wstring> MainWindow::SelectedPaths() const {
    std::vector<std::wstring> paths;
    for (std::size_t position : resultLines_.SelectedPositions())
        if (std::optional<std::wstring> path = FullPathAt(position)) paths.push_back(std::move(*path));
    return paths;
}

void MainWindow::OpenResult(int position) {
    if (std::optional<std::wstring> path = PathAt(position)) OpenFile(*path);
}

// The shell is asked on a thread of its own, which tells the window's thread when the
// shell cannot be handed the file's own name; the box is shown there.
void MainWindow::OpenInBackground(const std::wstring& path) {
    OpenWithShell(Handle(), path, shell_, [tasks = windowTasks_.MakeSender(), this, path] {
        tasks.Post([this, path] { ShowCannotOpen(Handle(), path); });
    });
}

void MainWindow::ShowInFolderInBackground(const std::wstring& path) {
    ShowInFolder(path, shell_, [tasks = windowTasks_.MakeSender(), this, path] {
        tasks.Post([this, path] { ShowCannotShowInFolder(Handle(), path); });
    });
}

void MainWindow::ShowResultInFolder(int position) {
    if (position < 0) return;
    if (std::optional<std::wstring> path = FullPathAt(static_cast<std::size_t>(position))) ShowFileInFolder(*path);
}

void MainWindow::CopySelectedPaths() {
    const std::vector<std::wstring> paths = SelectedPaths();
    if (paths.empty()) return;
    std::wstring text;
    for (const std::wstring& path : paths) {
        if (!text.empty()) text += L"\r\n";
        text += path;
    }
    if (!winui::CopyTextToClipboard(Handle(), text)) MessageBeep(MB_ICONWARNING);
}

void MainWindow::DragSelectedFiles() {
    OrderHold hold(*this);
    std::vector<std::wstring> paths = SelectedPaths();
    if (paths.empty()) return;
    const FileDrag drag = PrepareFileDrag(std::move(paths), shell_, kDragNamingWait);
    // A copy unless the user holds Shift (a move) or Alt (a shortcut), as from Explorer.
    if (drag.data) winui::DragOut(*drag.data.Get(), DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
    // Told once the button is up: a box during the drag would end it.
    if (!drag.leftOut.empty()) ShowLeftOutOfDrag(Handle(), drag.leftOut);
}

void MainWindow::ShowResultMenu(int position, POINT screenPoint) {
    OrderHold hold(*this);
    enum Command { kOpen = 1, kShowInFolder, kCopyPaths, kSaveList };
    const bool onLine = PathAt(position).has_value();
    const std::size_t selected = resultLines_.SelectedCount();
    // The list is whole only once its search has ended and sorted it.
    const bool canSave = results_.Count() > 0 && !search_.Running();
    const std::vector<winui::MenuItem> items{
        {kOpen, std::string(kOpenMenuText), onLine, true},
        {kShowInFolder, std::string(kShowInFolderMenuText), onLine},
        {kCopyPaths, std::string(kCopyPathsMenuText), selected > 0},
        {kSaveList, std::string(kSaveListMenuText), canSave},
    };
    switch (winui::RunPopupMenu(Handle(), screenPoint, items)) {
    case kOpen: OpenResult(position); break;
    case kShowInFolder: ShowResultInFolder(position); break;
    case kCopyPaths: CopySelectedPaths(); break;
    case kSaveList:
        // Several lines selected are what the user wants saved; the one line a right-click
        // selects is not a choice, so then the whole list goes.
        SaveListAs(selected >= 2 ? resultLines_.SelectedPositions() : std::vector<std::size_t>{});
        break;
    default: break;
    }
}

void MainWindow::SaveListAs(const std::vector<std::size_t>& positions) {
    OrderHold hold(*this);
    SaveListWithDialog(Handle(), results_, positions);
}
