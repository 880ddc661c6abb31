#pragma once
// What the result list costs a line as it grows: lines added to the real list box through
// the result list, as a search adds them, timed in equal slices from the first line to
// the last; the longest single hand-over of new lines to the control (under Wine, the
// one where the scroll bar appears); and the end of a search, the sort.

#include <cstddef>
#include <vector>

struct ListCost {
    std::vector<double> microsecondsPerLine;  // one figure per slice, first lines first
    double longestHandOverMilliseconds = 0;
    std::size_t longestHandOverLines = 0;     // the lines the control had after it
    double sortSeconds = 0;
};

// `lines` lines in `slices` slices; some lines share a time stamp.
ListCost MeasureListCost(std::size_t lines, std::size_t slices);
