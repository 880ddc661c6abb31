#pragma once
// The result list saved as a CSV file (its form is in result_csv.h) in place of a file the
// user chose. It is written beside that file under a name of its own and moved over it only
// once all of it is on the disk: a save that fails leaves neither half a file nor the
// temporary one, and a file that stood at the place stays as it was.

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

#include "results/result_list.h"

// Saves the lines at `positions` (positions in the list; all lines when empty) in list
// order, after a header row, to `path`. A position past the list's end is passed over. A
// path that a folder box gave relative to the current folder is saved as the full path the
// system makes of it. A read-only file or a folder at `path` is not replaced. Returns ERROR_SUCCESS, or the
// system's error code of the step that failed.
DWORD SaveResultsAsCsv(const std::wstring& path, const ResultList& list, std::vector<std::size_t> positions);
