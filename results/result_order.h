#pragma once
// The order of the result list: oldest first by the lines' stamps, lines of one stamp by
// the user's collation. Lines whose date and time stand in the same fixed layout are
// ordered by those digits first, which is what any locale's comparison gives; only lines
// of the same stamp need the locale.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "results/line_collation.h"

// Compares two result lines as the sorted list orders them.
int CompareResultLines(std::string_view a, std::string_view b, const LineCollation& collation);

// The lines to be ordered, each known by a number of its own (its place in the order the
// lines were added) that the order is made of.
struct LinesToOrder {
    std::size_t count = 0;
    std::function<std::uint32_t(std::size_t position)> numberAt;  // of the line now at a position
    std::function<std::string_view(std::uint32_t number)> lineOf;
    std::function<std::size_t(std::uint32_t number)> pathStartOf;  // where its full path begins, or npos
    // A line's leading weights after its stamp's, when they were made before the sort; none:
    // the sort makes them.
    std::function<std::optional<std::string_view>(std::uint32_t number)> madeLeadOf = {};
};

// The lines' numbers in the sorted order, equal lines as they stand now. `step` is called
// now and then; an exception it throws ends the sort.
std::vector<std::uint32_t> SortedOrder(const LinesToOrder& lines, const LineCollation& collation,
                                       const std::function<void()>& step);
