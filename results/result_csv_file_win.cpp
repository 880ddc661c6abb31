#include "results/result_csv_file_win.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <optional>

#include "platform/cp932_convert_win.h"
#include "platform/long_path_win.h"
#include "platform/temporary_file_win.h"
#include "results/result_csv.h"
#include "results/result_line.h"
#include "results/result_path_win.h"

namespace {

// The rows go to the disk in pieces of about this size, so that a list of a million lines
// is never held a second time as one text.
constexpr std::size_t kPieceSize = 1 << 20;

std::vector<std::size_t> PositionsInListOrder(std::vector<std::size_t> positions, std::size_t count) {
    if (positions.empty()) {
        positions.resize(count);
        std::iota(positions.begin(), positions.end(), std::size_t{0});
        return positions;
    }
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    positions.erase(std::lower_bound(positions.begin(), positions.end(), count), positions.end());
    return positions;
}

void AppendHeader(std::string& out) {
    std::array<std::wstring, kCsvColumnCount> texts;
    std::array<std::u16string_view, kCsvColumnCount> fields;
    for (std::size_t column = 0; column < kCsvColumnCount; ++column) {
        texts[column] = WidenCp932(kCsvHeaderTexts[column]);
        fields[column] = AsU16(texts[column]);
    }
    AppendCsvRow(out, fields);
}

// `stamp` is room used again from row to row.
void AppendResult(std::string& out, const ListedFile& file, std::wstring& stamp) {
    const std::wstring path = FullPathOfResult(file).value_or(std::wstring());
    WidenCp932(StampOfLine(file.line), stamp);
    AppendCsvDrawing(out, {AsU16(stamp), AsU16(path)});
}

bool WriteRows(TemporaryFile& file, const ResultList& list, const std::vector<std::size_t>& positions) {
    std::string piece(kUtf8ByteOrderMark);
    AppendHeader(piece);
    std::wstring stamp;
    for (std::size_t position : positions) {
        AppendResult(piece, list.At(position), stamp);
        if (piece.size() < kPieceSize) continue;
        if (!file.Write(piece)) return false;
        piece.clear();
    }
    return file.Write(piece) && file.Flush();
}

// Creates `file` beside `path` and gives ERROR_SUCCESS, or the system's error code. A file
// that already has the temporary name may be the user's own: the next name is taken.
DWORD CreateBeside(std::optional<TemporaryFile>& file, const std::wstring& path) {
    constexpr int kNames = 100;
    for (int number = 1;; ++number) {
        file.emplace(FileSystemPath(path + L".~" + std::to_wstring(number) + L".tmp"), TemporaryFile::Existing::kKeep);
        if (file->Created()) return ERROR_SUCCESS;
        const DWORD error = file->Error();
        if ((error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) || number == kNames) return error;
    }
}

}  // namespace

DWORD SaveResultsAsCsv(const std::wstring& path, const ResultList& list, std::vector<std::size_t> positions) {
    const std::wstring target = FileSystemPath(path);
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
        return ERROR_ACCESS_DENIED;
    std::optional<TemporaryFile> file;
    if (const DWORD error = CreateBeside(file, path); error != ERROR_SUCCESS) return error;
    if (!WriteRows(*file, list, PositionsInListOrder(std::move(positions), list.Count())) || !file->MoveOver(target))
        return file->Error();
    return ERROR_SUCCESS;
}
