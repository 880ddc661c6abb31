// How long the list takes to learn the width of a quarter of a million lines from its table
// of character widths, against a text extent per line from GDI, and how far the table's
// width lies from GDI's in the program's font and in the system's proportional one.
//   line_width_bench [--lines N]
// Prints one figure a line, "name: value".
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/cp932_convert_win.h"
#include "winui/font.h"
#include "winui/virtual_list.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point since) {
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// Lines as a search of a Japanese file server makes them: date and time, a name of kanji,
// kana (some half-width) and letters, and a path of a few folders.
std::vector<std::string> MakeLines(std::size_t count) {
    const char* words[] = {"\x95\xbd\x96\xca\x90\x7d", "\x97\xa7\x96\xca", "\xb6\xde\xd7\xbd", "plan", "B1F",
                           "\x91\xe6\x82\x51\x8a\x4a", "Section-A", "\x8b\x8f\x8e\xba", "wall_detail", "\x82\xa0"};
    std::vector<std::string> lines;
    lines.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::string line = "2019/04/0" + std::to_string(1 + i % 9) + " 12:34   ";
        std::size_t seed = i * 2654435761u;
        std::string name;
        for (int part = 0; part < 2 + static_cast<int>(seed % 4); ++part) name += words[(seed >> (part * 3)) % 10];
        line += name + ".jww  \\\\server\\share\\";
        for (int folder = 0; folder < 2 + static_cast<int>(seed % 7); ++folder)
            line += std::string(words[(seed >> (folder * 5 + 1)) % 10]) + "_" + std::to_string(folder) + "\\";
        lines.push_back(line + name + ".jww");
    }
    return lines;
}

void MeasureFont(const char* fontName, HFONT font, const std::vector<std::string>& lines) {
    HWND owner = CreateWindowExW(0, L"STATIC", L"line widths", WS_OVERLAPPEDWINDOW, 0, 0, 700, 480, nullptr, nullptr,
                                 nullptr, nullptr);
    winui::VirtualList list;
    list.SetFont(font);
    list.Create(owner, {0, 0, 688, 273});
    const cp932::LineWidth& widths = list.LineWidths();

    Clock::time_point start = Clock::now();
    int widest = 0;
    for (const std::string& line : lines) widest = std::max(widest, widths.Of(line));
    const double tableMs = Milliseconds(start);

    HDC dc = GetDC(list.Handle());
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    std::wstring wide;
    int widestByGdi = 0, maxOver = 0, maxUnder = 0;
    long long sumError = 0;
    start = Clock::now();
    for (const std::string& line : lines) {
        WidenCp932(line, wide);
        SIZE size{};
        GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
        const int error = widths.Of(line) - size.cx;
        widestByGdi = std::max<int>(widestByGdi, size.cx);
        maxOver = std::max(maxOver, error);
        maxUnder = std::max(maxUnder, -error);
        sumError += error;
    }
    const double gdiMs = Milliseconds(start);
    SelectObject(dc, old);
    ReleaseDC(list.Handle(), dc);
    DestroyWindow(owner);

    std::printf("%s table ms: %.2f\n", fontName, tableMs);
    std::printf("%s gdi extent ms: %.2f\n", fontName, gdiMs);
    std::printf("%s widest px (table, gdi): %d %d\n", fontName, widest, widestByGdi);
    std::printf("%s error px (most over, most under, mean): %d %d %.2f\n", fontName, maxOver, maxUnder,
                static_cast<double>(sumError) / static_cast<double>(lines.size()));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    std::size_t count = 245000;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::wstring(argv[i]) == L"--lines") count = std::wcstoul(argv[++i], nullptr, 10);
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    const std::vector<std::string> lines = MakeLines(count);
    std::size_t bytes = 0;
    for (const std::string& line : lines) bytes += line.size();
    std::printf("lines: %zu\nmean bytes: %.1f\n", lines.size(), static_cast<double>(bytes) / static_cast<double>(lines.size()));
    // The program's font (ＭＳ ゴシック, fixed pitch) and the system's proportional one.
    FontHandle gothic = winui::MakeFont("\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e", -13, SHIFTJIS_CHARSET);
    MeasureFont("fixed-pitch", gothic.Get(), lines);
    MeasureFont("proportional", nullptr, lines);
    return 0;
}
