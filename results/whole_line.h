#pragma once
// A result line read whole for a filter whose text holds a character with no code page 932
// form (whole_fold.h): each "?" of its text that stands for such a character of its file's
// name or path is given back from the real path the file keeps. The line stays the line
// the list shows (date, name, path), so a text matches across its columns as it does in
// code page 932: "0 - café" finds the time before the name café.jww.
//
// The line's path pairs with the real path character for character; where a folder box
// named its folder otherwise than the full path does (a relative path, "/", ".."), they
// pair from their ends name by name, up to the first name that differs, and what lies
// before it is read as it shows. The name's column takes back what the path's last name does.

#include <cstddef>
#include <vector>

#include "results/result_list.h"
#include "text/whole_fold.h"

// The room that reading a line whole uses again from one line to the next.
struct WholeLine {
    std::vector<whole_fold::Restored> restored;  // the characters its "?"s stand for
    std::vector<whole_fold::WholeChar> folded;
    std::vector<std::size_t> shownEnds, realEnds;  // where the names of its path end

    std::size_t KeptBytes() const {
        return folded.capacity() * sizeof(whole_fold::WholeChar) + restored.capacity() * sizeof(whole_fold::Restored) +
               (shownEnds.capacity() + realEnds.capacity()) * sizeof(std::size_t);
    }
};

// Gives back into `line.restored`, in the order of their places in `file.line`, the
// characters with no code page 932 form that its "?"s stand for. False when there are
// none: a file that keeps no real path, or whose line shows every character of it.
bool RestoreLine(const ListedFile& file, WholeLine& line);
