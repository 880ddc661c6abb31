#include "settings/settings_file_win.h"

#include <windows.h>

#include <new>

#include "platform/handles_win.h"
#include "platform/long_path_win.h"
#include "platform/temporary_file_win.h"

namespace {

constexpr int kLineCount = 14;
constexpr DWORD kChunkSize = 64 * 1024;

bool IsFileAt(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The file's bytes up to and including its fourteenth LF, or all of them when it has fewer;
// whatever follows is never read, however large the file. A read that fails part-way gives
// nothing: half a file would zero the bounds and empty the boxes it does not reach, which
// is worse than keeping the window as designed.
std::optional<std::string> ReadFirstLines(HANDLE file) {
    std::string bytes;
    std::string chunk(kChunkSize, '\0');
    int lineEnds = 0;
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, chunk.data(), kChunkSize, &got, nullptr)) return std::nullopt;
        if (got == 0) return bytes;
        const std::string_view piece(chunk.data(), got);
        for (std::size_t at = piece.find('\n'); at != std::string_view::npos; at = piece.find('\n', at + 1)) {
            if (++lineEnds == kLineCount) return bytes.append(piece.substr(0, at + 1));
        }
        bytes.append(piece);
    }
}

// A folder is no settings file, and a read-only file is kept as the user made it. Both are
// refused before the system is asked, which would call either of them a lack of access.
DWORD WhyNotReplace(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return ERROR_SUCCESS;  // nothing there, or the move will say why not
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return ERROR_ALREADY_EXISTS;
    if (attributes & FILE_ATTRIBUTE_READONLY) return ERROR_FILE_READ_ONLY;
    return ERROR_SUCCESS;
}

// Beside the settings file, so that the move stays on one volume. Always the same name: a
// file that an earlier run left under it is taken over and moved away by the next save,
// so such files never pile up.
std::wstring TemporaryPathFor(const std::wstring& path) { return path + L".new"; }

}  // namespace

// The program's own path may come close to MAX_PATH, and the temporary name beside it runs a
// few characters further: both go to the system through FileSystemPath, whose
// extended-length form has no such limit.
std::optional<std::string> ReadSettingsFile(const std::wstring& path) {
    if (path.empty()) return std::nullopt;
    try {
        const std::wstring source = FileSystemPath(path);
        if (!IsFileAt(source)) return std::nullopt;
        KernelHandle file(CreateFileW(source.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
        if (!file.Valid()) return std::nullopt;
        return ReadFirstLines(file.Get());
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

SettingsWrite WriteSettingsFile(const std::wstring& path, std::string_view bytes) {
    // An empty path means the window was never shown: there is nothing to save, and the
    // temporary name would land in the current folder.
    if (path.empty()) return {ERROR_INVALID_NAME};
    try {
        const std::wstring target = FileSystemPath(path);
        if (const DWORD refused = WhyNotReplace(target)) return {refused};
        TemporaryFile replacement(FileSystemPath(TemporaryPathFor(path)));
        if (replacement.Created() && replacement.WriteAndFlush(bytes) && replacement.MoveOver(target)) return {};
        return {replacement.Error()};
    } catch (const std::bad_alloc&) {
        return {ERROR_NOT_ENOUGH_MEMORY};
    } catch (...) {
        return {ERROR_GEN_FAILURE};
    }
}
