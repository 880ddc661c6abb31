#pragma once
// What the result list costs a line as it grows: lines added to the result list, as the
// search's thread adds them, timed in equal slices from the first line to the last; the
// hand-overs of new lines to the real list control, as the window's thread makes them when
// the search wakes it, the longest of them (under Wine, the one where the scroll bar
// appears); and the end of a search: the sorted order made (the search's thread) and put
// in place (the window's). Both threads' work is done on one thread here, each timed apart.

#include <cstddef>
#include <vector>

struct ListCost {
    std::vector<double> microsecondsPerLine;  // one figure per slice, first lines first, adds alone
    std::size_t handOvers = 0;
    double handOverSeconds = 0;               // all of them
    double longestHandOverMilliseconds = 0;
    std::size_t longestHandOverLines = 0;     // the lines the control had after it
    double sortSeconds = 0;                   // the sorted order made
    double takeOrderSeconds = 0;              // and put in place, the control told
};

// `lines` lines in `slices` slices; some lines share a time stamp, or with `oneStamp` all do,
// as the drawings of a tree copied without their times.
ListCost MeasureListCost(std::size_t lines, std::size_t slices, bool oneStamp = false);
