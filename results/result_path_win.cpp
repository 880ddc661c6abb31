#include "results/result_path_win.h"

#include "platform/cp932_convert_win.h"
#include "platform/long_path.h"
#include "platform/long_path_win.h"

std::optional<std::wstring> PathOfResult(const ListedFile& file) {
    if (!file.widePath.empty()) return std::wstring(AsWide(file.widePath));
    if (file.pathStart >= file.line.size()) return std::nullopt;
    return WidenCp932(file.line.substr(file.pathStart));
}

std::optional<std::wstring> FullPathOfResult(const ListedFile& file) {
    std::optional<std::wstring> path = PathOfResult(file);
    if (!path || IsPlainFullPath(AsU16(*path))) return path;
    std::optional<std::wstring> full = FullPathName(*path);
    return full ? full : path;
}
