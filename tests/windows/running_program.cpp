#include "running_program.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "app/main_window_class.h"

namespace {

constexpr wchar_t kProgramPath[] = L"" QUILLMERE_PROGRAM_PATH;

}  // namespace

const std::wstring kFinishedStatus = L"検索終了\u3000ファイルをダブルクリックすると関連付けで開きます";
const std::wstring kPromptStatus = L"検索するフォルダを指定して[検索開始]をクリックして下さい。";

void WriteFileBytes(const std::wstring& path, std::string_view bytes) {
    KernelHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) throw std::runtime_error("cannot create a test file");
    DWORD written = 0;
    if (!bytes.empty()) WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

std::optional<std::string> ReadFileBytes(const std::wstring& path) {
    KernelHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) return std::nullopt;
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file.Get(), buffer, sizeof(buffer), &read, nullptr) && read > 0) bytes.append(buffer, read);
    return bytes;
}

RunningProgram::RunningProgram(const Options& options) {
    programFolder_ = options.folderName.empty() ? folder_.Path() : folder_.MakeFolder(options.folderName);
    std::wstring program = programFolder_ + L"quillmere.exe";
    if (!CopyFileW(kProgramPath, program.c_str(), FALSE)) throw std::runtime_error("cannot copy quillmere.exe");
    if (options.settingsBytes) WriteFileBytes(SettingsPath(), *options.settingsBytes);

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    if (options.showCommand >= 0) {
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = static_cast<WORD>(options.showCommand);
    }
    PROCESS_INFORMATION started{};
    std::wstring commandLine = L"\"" + program + L"\"";
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        programFolder_.c_str(), &startup, &started))
        throw std::runtime_error("cannot start quillmere.exe");
    process_ = KernelHandle(started.hProcess);
    KernelHandle thread(started.hThread);
    processId_ = started.dwProcessId;
    try {
        FindWindowAndControls(options);
    } catch (...) {
        TerminateProcess(process_.Get(), 1);
        WaitForSingleObject(process_.Get(), 10000);
        throw;
    }
}

void RunningProgram::FindWindowAndControls(const Options& options) {

    auto found = [this] {
        // Minimised at start, the window is not visible; look for it whatever its state.
        HWND window = nullptr;
        EnumWindows(
            [](HWND candidate, LPARAM parameter) -> BOOL {
                auto* self = reinterpret_cast<RunningProgram*>(parameter);
                DWORD owner = 0;
                GetWindowThreadProcessId(candidate, &owner);
                if (owner != self->processId_ || remote::ClassName(candidate) != kMainWindowClass) return TRUE;
                self->window_ = candidate;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(this));
        window = window_;
        return window != nullptr;
    };
    if (!remote::WaitUntil(found, std::chrono::seconds(30))) throw std::runtime_error("no main window appeared");
    // The window exists a moment before its controls do.
    if (!remote::WaitUntil([this] {
            controls_ = remote::FindMainWindowControls(window_);
            return controls_.buttons[10] != nullptr;
        }, std::chrono::seconds(30)))
        throw std::runtime_error("the main window has no controls");
    if (options.waitForVisibleWindow &&
        !remote::WaitUntil([this] { return IsWindowVisible(window_) && !StatusText().empty(); },
                           std::chrono::seconds(30)))
        throw std::runtime_error("the main window did not come up");
}

RunningProgram::~RunningProgram() {
    if (!process_.Valid() || Exited()) return;
    if (!CloseAndWait()) TerminateProcess(process_.Get(), 1);
    WaitForSingleObject(process_.Get(), 10000);
}

DWORD RunningProgram::ThreadId() const { return GetWindowThreadProcessId(window_, nullptr); }

std::optional<std::string> RunningProgram::SettingsBytes() const { return ReadFileBytes(SettingsPath()); }

void RunningProgram::SetBoxText(int number, const std::wstring& text) const {
    remote::SetWindowTextRemote(controls_.edits.at(number - 1), text);
}

std::vector<std::wstring> RunningProgram::Lines() const { return remote::ListLines(controls_.list); }

HWND RunningProgram::FocusedWindow() const {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    if (!GetGUIThreadInfo(ThreadId(), &info)) return nullptr;
    return info.hwndFocus;
}

bool RunningProgram::Search() const {
    // The search runs on a thread of its own: the finishing text of the search before must
    // not pass for this one's.
    remote::SetStatusBarText(controls_.statusBar, L"");
    PostMessageW(controls_.buttons[10], BM_CLICK, 0, 0);
    return WaitForFinishingText();
}

bool RunningProgram::WaitForFinishingText() const {
    return remote::WaitUntil([this] { return StatusText() == kFinishedStatus; }, std::chrono::seconds(30));
}

bool RunningProgram::CloseAndWait() {
    PostMessageW(window_, WM_CLOSE, 0, 0);
    return WaitForSingleObject(process_.Get(), 15000) == WAIT_OBJECT_0;
}

bool RunningProgram::Exited() const { return WaitForSingleObject(process_.Get(), 0) == WAIT_OBJECT_0; }
