#pragma once
// The search done the literal way, to show what the design's choices buy: a message pass
// and a fresh Esc reading at every entry, and before each line goes in, an exact find over
// the whole list box; the lines then sorted by a sorted list box, one insertion at a time.

#include <cstddef>
#include <string>

struct LiteralSearchResult {
    double seconds = 0;
    std::size_t lines = 0;
};

LiteralSearchResult LiteralSearch(const std::wstring& folder);
