#include "app/main_window.h"

#include <algorithm>

#include "app/form_texts.h"
#include "app/list_saving.h"
#include "app/main_window_class.h"
#include "app/resource.h"
#include "base/cp932_convert_win.h"
#include "base/scope_exit.h"
#include "func/utf16.h"
#include "results/result_path_win.h"
#include "results/shell_open_win.h"
#include "settings/folder_line_win.h"
#include "settings/settings_file_win.h"
#include "settings/settings_format.h"
#include "winui/application.h"
#include "winui/font.h"

namespace {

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

winui::OpenFileDialogSettings BrowseDialogDesign() {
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
    windowFont_ = winui::MakeFont(kFormFontFace, -13, SHIFTJIS_CHARSET);
    browseFont_ = winui::MakeFont(kFormFontFace, -12, SHIFTJIS_CHARSET);
    startFont_ = winui::MakeFont(kFormFontFace, -16, SHIFTJIS_CHARSET);
    CreateControls();
    OpenFile = [this](const std::wstring& path) { OpenWithShell(Handle(), path); };
}

MainWindow::~MainWindow() { Destroy(); }

void MainWindow::CreateControls() {
    RECT client{};
    GetClientRect(Handle(), &client);
    statusLine_.Create(Handle(), {0, client.bottom - kStatusHeight, client.right, kStatusHeight});
    topPanel_.Create(Handle(), {0, 0, client.right, kPanelHeight});
    resultLines_.SetFont(windowFont_.Get());
    resultLines_.Create(Handle(), {0, kPanelHeight, client.right, client.bottom - kPanelHeight - kStatusHeight});
    // Enter on the selected line opens it as a double-click does, as in any list of files.
    resultLines_.OnOpenLine = [this](int position) { OpenResult(position); };

    for (int box = 1; box <= kFolderBoxCount; ++box) {
        winui::Button& button = browseButtons_[static_cast<std::size_t>(box - 1)];
        FolderBox(box).Create(topPanel_.Handle(), BoxRect(box));
        FolderBox(box).SetFont(windowFont_.Get());
        button.Create(topPanel_.Handle(), BrowseButtonRect(box), kBrowseCaption);
        button.SetFont(browseFont_.Get());
        button.OnClick = [this, box] { BrowseForFolder(box); };
    }
    startButton_.Create(topPanel_.Handle(), kStartButtonRect, kStartCaption);
    startButton_.SetFont(startFont_.Get());
    startButton_.OnClick = [this] { StartSearch(); };
    browseDialog_ = BrowseDialogDesign();
    // A close during a search ends the program once the search returns; one that waits
    // for a folder returns at once then.
    platform_.SetEndRequested([] {
        winui::Application* application = winui::Application::Current();
        return application && application->Terminated();
    });
}

void MainWindow::OnResize(int clientWidth, int clientHeight) {
    // The panel and the status line keep their heights; the list takes what is left.
    topPanel_.SetBounds({0, 0, clientWidth, kPanelHeight});
    statusLine_.SetBounds({0, clientHeight - kStatusHeight, clientWidth, kStatusHeight});
    resultLines_.SetBounds({0, kPanelHeight, clientWidth, std::max(0, clientHeight - kPanelHeight - kStatusHeight)});
}

void MainWindow::OnShow() {
    const std::u16string program(AsU16(ModulePath()));
    programFolder_ = AsWide(utf16::FolderPart(program));
    settingsPath_ = AsWide(utf16::ChangeExtensionToDat(program));
    LoadSettings(settingsPath_);
    statusLine_.SetSimpleText(kPromptText);
    statusLine_.RepaintAtOnce();
}

void MainWindow::OnEndSession() {
    // Signing out ends the program without a close: the settings are kept as a close keeps
    // them, and a running search stops at its next folder.
    SaveSettings(settingsPath_);
    search_.Abort();
}

void MainWindow::LoadSettings(const std::wstring& path) {
    try {
        std::optional<std::string> bytes = ReadSettingsFile(path);
        if (!bytes) return;
        StoredSettings settings = ParseSettings(*bytes);
        SetLeft(settings.left);
        SetTop(settings.top);
        SetWidth(settings.width);
        SetHeight(settings.height);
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
        winui::Bounds bounds = GetBounds();
        StoredSettings settings{bounds.left, bounds.top, bounds.width, bounds.height, {}};
        for (int box = 1; box <= kFolderBoxCount; ++box) {
            const auto index = static_cast<std::size_t>(box - 1);
            settings.folders[index] = FolderLineFor(FolderBox(box).WideText(), loadedFolderLines_[index]);
        }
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
    // Lines found show once the handler ends, however it ends; so does the last searching
    // text, which names the folder where an error stopped it.
    ScopeExit showPending([this] {
        resultLines_.ShowPendingLines();  // false only with an error already on its way
        statusLine_.ShowPendingTextNow();
    });
    search_.Run();
    resultLines_.ShowPendingLinesOrThrow();
}

void MainWindow::OpenResult(int position) {
    if (position < 0 || static_cast<std::size_t>(position) >= results_.Count()) return;
    if (std::optional<std::wstring> path = PathOfResult(results_.At(static_cast<std::size_t>(position))))
        OpenFile(*path);
}

void MainWindow::SaveListAs(const std::vector<std::size_t>& positions) {
    SaveListWithDialog(Handle(), results_, positions);
}

std::u16string MainWindow::BoxText(int number) { return std::u16string(AsU16(FolderBox(number).WideText())); }

void MainWindow::ShowStatus(std::string_view text, StatusPaint paint) {
    statusLine_.SetSimpleText(text);
    if (paint == StatusPaint::kRepaintAtOnce)
        statusLine_.RepaintAtOnce();
    else
        statusLine_.PaintPendingArea();
}

void MainWindow::PassMessages() {
    resultLines_.ShowPendingLinesOrThrow(false);
    statusLine_.ShowPendingText();
    if (winui::Application* application = winui::Application::Current()) application->ProcessMessages();
}
