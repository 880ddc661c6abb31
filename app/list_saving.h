#pragma once
// 一覧を保存...: the system's save dialog, then the result list as a CSV file there.

#include <windows.h>

#include <cstddef>
#include <vector>

#include "results/result_list.h"

// Asks where to save, modal to `owner`, and saves the lines at `positions` (positions in
// the list; every line when empty) there in list order. Nothing happens when the user
// cancels. A save that fails throws winui::UserError, whose text names the file and says why.
void SaveListWithDialog(HWND owner, const ResultList& results, const std::vector<std::size_t>& positions);
