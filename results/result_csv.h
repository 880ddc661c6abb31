#pragma once
// The result list as comma-separated values for a drawing register kept in a spreadsheet:
// one row a drawing, with its date, time, name, folder and full path. The file is UTF-8
// with a byte-order mark, without which Japanese Excel reads it as code page 932 and garbles
// every name that is not ASCII; rows end in CR LF.
//
// Every field stands in double quotes, its own double quotes doubled, so that a comma or a
// line break in a name stays part of the name wherever the file is read. A field that begins
// with "=", "+", "-" or "@" would still be read as a formula (a file may well be called
// "-A101.jww"), so an apostrophe, the mark by which a spreadsheet knows a cell as text, goes
// before it. Only the name column can begin so (the full path and its folder begin with a
// drive letter or "\\"), and the full path beside it stays exact.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

// "\xEF\xBB\xBF": U+FEFF in UTF-8.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

inline constexpr std::size_t kCsvColumnCount = 5;

// The first row, in code page 932: 日付,時刻,名前,フォルダ,パス (date, time, name, folder, path).
inline constexpr std::array<std::string_view, kCsvColumnCount> kCsvHeaderTexts = {
    "\x93\xfa\x95\x74", "\x8e\x9e\x8d\x8f", "\x96\xbc\x91\x4f", "\x83\x74\x83\x48\x83\x8b\x83\x5f", "\x83\x70\x83\x58"};

// One drawing as its row is made from it, in UTF-16: the stamp as its line shows it
// ("yyyy/mm/dd hh:mm:ss" with the regional separators, or with "?" for every digit) and
// the file's real path.
struct CsvDrawing {
    std::u16string_view stamp;
    std::u16string_view path;
};

// Appends one row of the fields, in UTF-8, ending in CR LF.
void AppendCsvRow(std::string& out, const std::array<std::u16string_view, kCsvColumnCount>& fields);

// Appends the drawing's row: the stamp's date and time, then the name, the folder (without
// its last backslash, but a root such as C:\ whole) and the full path, all from the path.
// A stamp not of the built form gives an empty date and time.
void AppendCsvDrawing(std::string& out, const CsvDrawing& drawing);
