// Stands in for the application associated with drawing files in the tests: appends the
// path it was started with, as one UTF-16 line, to the file that QUILLMERE_OPEN_RECORD names.

#include <windows.h>

#include <shellapi.h>

#include <memory>
#include <string>

#include "platform/handles_win.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    wchar_t record[MAX_PATH] = {};
    if (!GetEnvironmentVariableW(L"QUILLMERE_OPEN_RECORD", record, MAX_PATH)) return 1;
    int count = 0;
    std::unique_ptr<LPWSTR, decltype(&LocalFree)> arguments(CommandLineToArgvW(GetCommandLineW(), &count), &LocalFree);
    if (!arguments) return 1;
    std::wstring line = (count > 1 ? std::wstring(arguments.get()[1]) : std::wstring()) + L"\n";
    KernelHandle file(CreateFileW(record, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) return 1;
    DWORD written = 0;
    WriteFile(file.Get(), line.data(), static_cast<DWORD>(line.size() * sizeof(wchar_t)), &written, nullptr);
    return 0;
}
