#include "app/main_window.h"

#include <algorithm>
#include <utility>

#include "app/form_texts.h"
#include "app/main_window_class.h"
#include "app/resource.h"
#include "platform/cp932_convert_win.h"
#include "screen/dpi_scale.h"
#include "platform/scope_exit.h"
#include "text/utf16.h"
#include "search/search_texts.h"
#include "winui/dpi.h"
#include "winui/font.h"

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
// The filter, right of Start: its label, the box and how many lines show of how many.
constexpr winui::Rect kFilterLabelRect{188, 134, 82, 21};
constexpr winui::Rect kFilterBoxRect{272, 134, 200, 21};
constexpr winui::Rect kFilterCountRect{480, 134, 160, 21};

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

MainWindow::MainWindow(MainWindowPorts ports)
    : settings_(std::move(ports.folderLookups), std::move(ports.settingsPlaces)),
      actions_(*this, results_, shownResults_, resultLines_, orderHolds_, [this] { return search_.Running(); },
               std::move(ports.handOver)),
      filter_(results_, {[this](std::vector<std::uint32_t> added, std::size_t, bool appended, int widest) {
                             ShowFilterMatches(std::move(added), appended, widest);
                         },
                         [this](int widest) { resultLines_.SetWidestOfRefilteredLines(widest); }}),
      search_(results_, searchSystem_, std::move(ports.files),
              {[this] { ShowSearchProgress(); }, [this](ResultList::Order order) { FinishSearch(std::move(order)); },
               [this](std::exception_ptr error) { SearchFailed(error); }}) {
    Create({kMainWindowClass, std::string(kFormCaption), kDesignedBounds, IDI_QUILLMERE});
    fonts_ = FontsForDpi();
    CreateControls();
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
    resultLines_.OnOpenLine = [this](int position) { actions_.Open(position); };
    resultLines_.OnLineMenu = [this](int position, POINT at) { actions_.ShowMenu(position, at); };
    resultLines_.OnCopyLines = [this] { actions_.CopySelectedPaths(); };
    resultLines_.OnDragLines = [this] { actions_.DragSelectedFiles(); };

    for (int box = 1; box <= kFolderBoxCount; ++box) {
        winui::Button& button = browseButtons_[static_cast<std::size_t>(box - 1)];
        FolderBox(box).Create(topPanel_.Handle(), Scaled(BoxRect(box)));
        button.Create(topPanel_.Handle(), Scaled(BrowseButtonRect(box)), kBrowseCaption);
        button.OnClick = [this, box] { BrowseForFolder(box); };
    }
    startButton_.Create(topPanel_.Handle(), Scaled(kStartButtonRect), kStartCaption);
    startButton_.OnClick = [this] { StartSearch(); };
    filterLabel_.Create(topPanel_.Handle(), Scaled(kFilterLabelRect), kFilterLabelCaption, winui::Label::Ampersand::kMarksLetter);
    filterBox_.Create(topPanel_.Handle(), Scaled(kFilterBoxRect));
    filterBox_.OnChange = [this] { FilterChanged(); };
    filterCount_.Create(topPanel_.Handle(), Scaled(kFilterCountRect), "", winui::Label::Ampersand::kIsText);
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
    filterLabel_.SetFont(fonts.window.Get());
    filterBox_.SetFont(fonts.window.Get());
    filterCount_.SetFont(fonts.window.Get());
    if (fonts.status.Valid()) statusLine_.SetFont(fonts.status.Get());
}

void MainWindow::LayOutPanel() {
    for (int box = 1; box <= kFolderBoxCount; ++box) {
        FolderBox(box).SetBounds(Scaled(BoxRect(box)));
        browseButtons_[static_cast<std::size_t>(box - 1)].SetBounds(Scaled(BrowseButtonRect(box)));
    }
    startButton_.SetBounds(Scaled(kStartButtonRect));
    filterLabel_.SetBounds(Scaled(kFilterLabelRect));
    filterBox_.SetBounds(Scaled(kFilterBoxRect));
    filterCount_.SetBounds(Scaled(kFilterCountRect));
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
    settings_.Load(std::wstring(AsWide(program)), *this, folderBoxes_);
    statusLine_.SetSimpleText(kPromptText);
    statusLine_.RepaintAtOnce();
}

void MainWindow::OnClose() {
    // The program ends without waiting for the search's end or its sort.
    search_.End();
    settings_.Save(*this, folderBoxes_);
}

void MainWindow::OnEndSession() {
    // Signing out ends the program without a close: the settings are kept as a close keeps
    // them, and a running search ends.
    search_.End();
    settings_.Save(*this, folderBoxes_);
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
    filter_.ListClearing();
    results_.Clear();
    ShowFilterCount();
    search_.SetLinesShownAtOnce(resultLines_.LinesInView());
    search_.Start(std::move(boxes));
}

void MainWindow::FilterChanged() {
    // A character the text has no code page 932 form for is looked for as typed, not as
    // the "?" it becomes, which finds every line that shows one.
    const std::wstring typed = filterBox_.WideText();
    bool exact = true;
    FilterText text{NarrowToCp932(typed, &exact), {}};
    if (!exact) text.typed = AsU16(typed);
    if (text.Empty()) shownResults_.ShowEveryLine();
    filter_.SetText(std::move(text), results_.Count(), resultLines_.LineWidths());
    ShowFilterCount();
}

void MainWindow::ShowFilterMatches(std::vector<std::uint32_t> added, bool appended, int widest) {
    shownResults_.ShowMatched(added, appended, widest);
    // After a search the list hears of no more lines: those below the view show now.
    if (!search_.Running()) resultLines_.ShowPendingLinesOrThrow();
    ShowFilterCount();
}

void MainWindow::ShowFilterCount() {
    const std::size_t whole = static_cast<std::size_t>(results_.Count());
    const std::size_t shown = shownResults_.Filtered() ? shownResults_.Count() : whole;
    filterCount_.SetText(ShownOfWhole(shown, whole));
}

void MainWindow::ShowSearchStatus() {
    if (std::optional<std::string> text = search_.TakeStatus()) statusLine_.SetSimpleText(*text);
}

void MainWindow::ShowSearchProgress() {
    ShowSearchStatus();
    statusLine_.PaintPendingArea();
    try {
        filter_.LinesAdded(results_.Count());
        if (!shownResults_.Filtered()) resultLines_.LineAppended();  // those that land in view at once
        resultLines_.ShowPendingLinesOrThrow(false);
    } catch (...) {
        // A list with no room for more lines ends the search where it is, unsorted; the
        // status line names the folder it stopped in.
        search_.End();
        ShowSearchStatus();
        statusLine_.ShowPendingTextNow();
        throw;
    }
    if (static_cast<std::size_t>(resultLines_.Count()) < shownResults_.Count()) search_.NoteLinesLeftForLater();
    ShowFilterCount();
}

void MainWindow::FinishSearch(ResultList::Order order) {
    // Lines added since the last wake-up reach the filter only here.
    filter_.LinesAdded(results_.Count());
    if (orderHolds_.KeepWhileHeld(order)) return;
    search_.Ended();
    ShowSearchStatus();
    results_.TakeOrder(std::move(order));
    // Every line shows, however the handover ends; the finishing text only when they do.
    ScopeExit showPending([this] { statusLine_.ShowPendingTextNow(); });
    resultLines_.ShowPendingLinesOrThrow();
    statusLine_.SetSimpleText(kFinishedText);
    statusLine_.RepaintAtOnce();
    ShowFilterCount();
}

void MainWindow::SearchFailed(std::exception_ptr error) {
    search_.Ended();
    filter_.LinesAdded(results_.Count());
    ShowSearchStatus();
    resultLines_.ShowPendingLines();
    statusLine_.ShowPendingTextNow();
    std::rethrow_exception(error);
}

void MainWindow::OnEscapePressed() {
    // Esc in the filter box empties it first; otherwise it stops a search, whichever
    // control has the focus.
    if (GetFocus() == filterBox_.Handle() && GetWindowTextLengthW(filterBox_.Handle()) > 0) {
        filterBox_.SetText("");
        return;
    }
    if (search_.Running()) search_.Stop();
}
