#pragma once
// A list that grows a block at a time: what it holds never moves, and its memory comes a
// block at a time. A vector that doubles moves everything to a new buffer twice its size
// at once, which on a virtual machine costs tens of milliseconds in page faults at a
// hundred thousand result files, while the window waits.

#include <cstddef>
#include <memory>
#include <vector>

template <class T, std::size_t kBlockSize = 4096>
class BlockList {
public:
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    T& operator[](std::size_t index) { return blocks_[index / kBlockSize][index % kBlockSize]; }
    const T& operator[](std::size_t index) const { return blocks_[index / kBlockSize][index % kBlockSize]; }

    void push_back(T value) {
        if (size_ == blocks_.size() * kBlockSize) blocks_.push_back(std::make_unique<T[]>(kBlockSize));
        (*this)[size_++] = std::move(value);
    }

    void clear() {
        blocks_.clear();
        size_ = 0;
    }

private:
    std::vector<std::unique_ptr<T[]>> blocks_;
    std::size_t size_ = 0;
};
