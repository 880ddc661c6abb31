#pragma once
// What the result list's tests and the order's share: a collation that folds ASCII letters,
// lines as the list holds them, and the order that comparing whole lines gives.

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "results/line_collation.h"
#include "results/result_list.h"
#include "results/result_order.h"

// Compares bytes with ASCII letters folded to lower case.
class FoldingCollation : public LineCollation {
public:
    int Compare(std::string_view a, std::string_view b) const override {
        const std::size_t common = std::min(a.size(), b.size());
        for (std::size_t i = 0; i < common; ++i) {
            int x = std::tolower(static_cast<unsigned char>(a[i]));
            int y = std::tolower(static_cast<unsigned char>(b[i]));
            if (x != y) return x < y ? -1 : 1;
        }
        return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
    }
    void AppendSortKey(std::string_view line, std::string& key) const override {
        for (char c : line) key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
};

inline FoundFile File(std::string line) {
    FoundFile file;
    file.line = std::move(line);
    return file;
}

inline std::vector<std::string> Lines(const ResultList& list) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < list.Count(); ++i) lines.emplace_back(list.At(i).line);
    return lines;
}

using LineTexts = std::vector<std::string>;

// Case forms of `word`: letter i is upper case when bit i of `pattern` is set.
inline std::string CaseForm(std::string word, unsigned pattern) {
    for (std::size_t i = 0; i < word.size(); ++i)
        if (pattern & (1u << i)) word[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[i])));
    return word;
}

// The order of comparing whole lines pair by pair, equal lines in the order added.
inline LineTexts PairwiseOrder(LineTexts lines, const LineCollation& collation) {
    std::stable_sort(lines.begin(), lines.end(), [&](const std::string& a, const std::string& b) {
        return CompareResultLines(a, b, collation) < 0;
    });
    return lines;
}
