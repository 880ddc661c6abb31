#include "app/Unit1.h"

#include <algorithm>

#include "app/form_texts.h"
#include "app/resource.h"
#include "base/cp932_convert_win.h"
#include "base/scope_exit.h"
#include "func/Func_.h"
#include "func/cp932.h"
#include "func/utf16.h"
#include "results/result_path_win.h"
#include "results/shell_open_win.h"
#include "settings/folder_line_win.h"
#include "settings/settings_file_win.h"
#include "settings/settings_format.h"
#include "winui/application.h"
#include "winui/font.h"

TForm1* Form1 = nullptr;

namespace {

constexpr winui::Bounds kDesignedBounds{192, 107, 696, 480};
constexpr int kPanelHeight = 161;
constexpr int kStatusHeight = 19;
constexpr int kListItemHeight = 13;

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

// The path with the extension after its last full stop replaced by ".dat", or ".dat" appended.
std::wstring WithDatExtension(const std::wstring& path) {
    std::size_t last = path.find_last_of(L".\\:");
    std::wstring stem = last != std::wstring::npos && path[last] == L'.' ? path.substr(0, last) : path;
    return stem + L".dat";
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

TForm1::TForm1() {
    Create({L"TForm1", std::string(kFormCaption), kDesignedBounds, IDI_QUILLMERE});
    formFont_ = winui::MakeFont(kFormFontFace, -13, SHIFTJIS_CHARSET);
    browseFont_ = winui::MakeFont(kFormFontFace, -12, SHIFTJIS_CHARSET);
    startFont_ = winui::MakeFont(kFormFontFace, -16, SHIFTJIS_CHARSET);
    CreateComponents();
    WireEvents();
    OpenFile = [this](const std::wstring& path) { OpenWithShell(Handle(), path); };
}

TForm1::~TForm1() { Destroy(); }

void TForm1::CreateComponents() {
    RECT client{};
    GetClientRect(Handle(), &client);
    StatusBar1.Create(Handle(), {0, client.bottom - kStatusHeight, client.right, kStatusHeight});
    Panel1.Create(Handle(), {0, 0, client.right, kPanelHeight});
    ListBox1.Create(Handle(), {0, kPanelHeight, client.right, client.bottom - kPanelHeight - kStatusHeight},
                    kListItemHeight);
    ListBox1.SetFont(formFont_.Get());

    for (int number = 1; number <= kFolderBoxCount; ++number) {
        winui::Button& button = *browseButtons_[static_cast<std::size_t>(number - 1)];
        Box(number).Create(Panel1.Handle(), BoxRect(number));
        Box(number).SetFont(formFont_.Get());
        button.Create(Panel1.Handle(), BrowseButtonRect(number), kBrowseCaption);
        button.SetFont(browseFont_.Get());
    }
    Button11.Create(Panel1.Handle(), kStartButtonRect, kStartCaption);
    Button11.SetFont(startFont_.Get());
    OpenDialog1 = BrowseDialogDesign();
}

void TForm1::WireEvents() {
    for (winui::Button* button : browseButtons_) button->OnClick = [this](winui::Button& sender) { Button1Click(sender); };
    Button11.OnClick = [this](winui::Button&) { Button11Click(); };
    ListBox1.OnDblClick = [this] { ListBox1DblClick(); };
    // Enter opens the selected line as a double-click does, as in any list of files.
    ListBox1.OnEnterKey = [this] { ListBox1DblClick(); };
    ListBox1.OnLongWork = [this] { platform_.PassMessages(); };
    // A close during a search ends the program once the search returns; one that waits
    // for a folder returns at once then.
    platform_.SetEndRequested([] {
        winui::Application* application = winui::Application::Current();
        return application && application->Terminated();
    });
}

void TForm1::OnResize(int clientWidth, int clientHeight) {
    // The panel and the status line keep their heights; the list takes what is left.
    Panel1.SetBounds({0, 0, clientWidth, kPanelHeight});
    StatusBar1.SetBounds({0, clientHeight - kStatusHeight, clientWidth, kStatusHeight});
    ListBox1.SetBounds({0, kPanelHeight, clientWidth, std::max(0, clientHeight - kPanelHeight - kStatusHeight)});
}

void TForm1::FormShow() {
    std::wstring programWide = ModulePath();
    std::string program = NarrowToCp932(programWide);
    AppDir = AsWide(utf16::FolderPart(AsU16(programWide)));
    SettingsFile = cp932::ChangeExtensionToDat(program);
    SettingsFileWide = WithDatExtension(programWide);
    LoadSettings(SettingsFileWide);
    StatusBar1.SetSimpleText(kPromptText);
    StatusBar1.RepaintAtOnce();
}

void TForm1::FormClose() { SaveSettings(SettingsFileWide); }

void TForm1::OnEndSession() {
    // Signing out ends the program without a close: the settings are kept as a close keeps
    // them, and a running search stops at its next folder.
    SaveSettings(SettingsFileWide);
    Aborted = true;
}

void TForm1::LoadSettings(const std::wstring& path) {
    try {
        std::optional<std::string> bytes = ReadSettingsFile(path);
        if (!bytes) return;
        StoredSettings settings = ParseSettings(*bytes);
        SetLeft(settings.left);
        SetTop(settings.top);
        SetWidth(settings.width);
        SetHeight(settings.height);
        loadedFolderLines_ = settings.folders;
        for (int number = 1; number <= kFolderBoxCount; ++number)
            Box(number).SetWideText(BoxTextForLine(settings.folders[static_cast<std::size_t>(number - 1)]));
    } catch (...) {
        // A settings file that cannot be read leaves what was set so far; nothing is said.
    }
}

void TForm1::SaveSettings(const std::wstring& path) {
    // Empty when the window was never shown: the file beside the program stays as it is.
    if (path.empty()) return;
    try {
        winui::Bounds bounds = GetBounds();
        StoredSettings settings{bounds.left, bounds.top, bounds.width, bounds.height, {}};
        for (int number = 1; number <= kFolderBoxCount; ++number) {
            const auto box = static_cast<std::size_t>(number - 1);
            settings.folders[box] = FolderLineFor(Box(number).WideText(), loadedFolderLines_[box]);
        }
        WriteSettingsFile(path, FormatSettings(settings));
    } catch (...) {
        // The window closes whatever happens to the file.
    }
}

void TForm1::Button1Click(winui::Button& sender) {
    // The number is the name's characters from the seventh on: Button10 gives 10.
    int number = TextToInt(std::string_view(sender.Name()).substr(6, 2));
    if (number < 1 || number > kFolderBoxCount) return;
    // The box's text and the dialog's answer stay as the system names folders: a folder
    // whose name has no code page 932 form is still found and kept.
    std::wstring text = Box(number).WideText();
    if (text.empty()) text = AppDir;
    std::wstring initialFolder(AsWide(utf16::LessTrailingBackslash(utf16::FolderPart(AsU16(text)))));
    OpenDialog1.fileName = kBrowsePlaceholder;
    std::optional<std::wstring> chosen = winui::RunOpenFileDialog(Handle(), OpenDialog1, initialFolder);
    if (!chosen) return;
    // A name accepted with the placeholder is the folder followed by it: the folder part cuts it off.
    Box(number).SetWideText(AsWide(utf16::FolderPart(AsU16(*chosen))));
}

void TForm1::Button11Click() {
    // Lines that went in with painting held show once the handler ends, however it ends;
    // so does the last searching text, which names the folder where an error stopped it.
    ScopeExit showPending([this] {
        ListBox1.ShowPendingLines();
        StatusBar1.ShowPendingTextNow();
    });
    search_.Run();
}

void TForm1::ListBox1DblClick() {
    if (ListBox1.Count() == 0) return;
    int selected = ListBox1.Selected();
    if (selected < 0) return;
    // The file is the one the line itself names: while the control takes the sorted
    // lines, or lets the old ones go, a position in the model may show another line.
    std::optional<std::size_t> number = ListBox1.FileNumber(selected);
    std::optional<ListedFile> file = number ? results_.FileNumbered(*number) : std::nullopt;
    std::optional<std::wstring> path =
        file ? PathOfResult(*file) : PathOfLine(NarrowToCp932(ListBox1.LineText(selected)));
    if (path) OpenFile(*path);
}

std::u16string TForm1::BoxText(int number) { return std::u16string(AsU16(Box(number).WideText())); }

void TForm1::ShowStatus(std::string_view text, StatusPaint paint) {
    StatusBar1.SetSimpleText(text);
    if (paint == StatusPaint::kRepaintAtOnce)
        StatusBar1.RepaintAtOnce();
    else
        StatusBar1.PaintPendingArea();
}

void TForm1::PassMessages() {
    ListBox1.ShowPendingLines(false);
    StatusBar1.ShowPendingText();
    if (winui::Application* application = winui::Application::Current()) application->ProcessMessages();
}
