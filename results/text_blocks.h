#pragma once
// Texts kept end to end in large blocks. A quarter of a million result lines kept as a
// string each would cost, beside their bytes, a string and a heap block apiece (some 60
// bytes a line, 14 MiB for the largest lists); here they cost their bytes. What it holds
// never moves.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

class TextBlocks {
public:
    // A copy of `text` that stays where it is until the blocks are cleared.
    std::string_view Keep(std::string_view text) {
        if (text.empty()) return {};
        if (text.size() > room_) {
            // The rest of a block too small for the text stays unused: at most a line's worth.
            const std::size_t size = std::max(kBlockBytes, text.size());
            blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
            next_ = blocks_.back().get();
            room_ = size;
        }
        char* kept = next_;
        std::memcpy(kept, text.data(), text.size());
        next_ += text.size();
        room_ -= text.size();
        return {kept, text.size()};
    }

    void clear() {
        blocks_.clear();
        next_ = nullptr;
        room_ = 0;
    }

private:
    static constexpr std::size_t kBlockBytes = 256 * 1024;

    std::vector<std::unique_ptr<char[]>> blocks_;
    char* next_ = nullptr;  // where the latest block's free room begins
    std::size_t room_ = 0;
};
