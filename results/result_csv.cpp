#include "results/result_csv.h"

#include "text/utf16.h"
#include "results/result_line.h"

namespace {

constexpr std::size_t kDateLength = 10;  // "yyyy/mm/dd"
constexpr std::size_t kTimeStart = kDateLength + 1;

// The characters by which a spreadsheet takes a cell as a formula.
bool BeginsLikeAFormula(std::u16string_view text) {
    return !text.empty() && (text[0] == u'=' || text[0] == u'+' || text[0] == u'-' || text[0] == u'@');
}

void AppendField(std::string& out, std::u16string_view text) {
    out += '"';
    if (BeginsLikeAFormula(text)) out += '\'';
    for (std::size_t quote; (quote = text.find(u'"')) != std::u16string_view::npos; text.remove_prefix(quote + 1)) {
        utf16::AppendUtf8(out, text.substr(0, quote + 1));
        out += '"';
    }
    utf16::AppendUtf8(out, text);
    out += '"';
}

}  // namespace

void AppendCsvRow(std::string& out, const std::array<std::u16string_view, kCsvColumnCount>& fields) {
    for (std::size_t column = 0; column < fields.size(); ++column) {
        if (column > 0) out += ',';
        AppendField(out, fields[column]);
    }
    out += "\r\n";
}

void AppendCsvDrawing(std::string& out, const CsvDrawing& drawing) {
    const bool stampBuilt = drawing.stamp.size() == kStampLength && drawing.stamp[kDateLength] == u' ';
    const std::u16string_view date = stampBuilt ? drawing.stamp.substr(0, kDateLength) : std::u16string_view();
    const std::u16string_view time = stampBuilt ? drawing.stamp.substr(kTimeStart) : std::u16string_view();
    const std::u16string folderPart = utf16::FolderPart(drawing.path);
    const std::u16string folder = utf16::LessTrailingBackslash(folderPart);
    const std::u16string_view name = drawing.path.substr(folderPart.size());
    AppendCsvRow(out, {date, time, name, folder, drawing.path});
}
