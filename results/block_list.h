#pragma once
// A list that grows a block at a time: what it holds never moves, and its memory comes a
// block at a time. A vector that doubles moves everything to a new buffer twice its size
// at once, which on a virtual machine costs tens of milliseconds in page faults at a
// hundred thousand result files, while the window waits.
//
// One thread may push_back while others read elements it published before (through a
// count of its own, stored with release and loaded with acquire): the blocks never move,
// and a directory of blocks that grows is copied, the old one kept until clear, so that a
// reader still holding it reads the same blocks.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

template <class T, std::size_t kBlockSize = 4096>
class BlockList {
public:
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    T& operator[](std::size_t index) { return Block(index / kBlockSize)[index % kBlockSize]; }
    const T& operator[](std::size_t index) const { return Block(index / kBlockSize)[index % kBlockSize]; }

    void push_back(T value) {
        if (size_ == blocks_.size() * kBlockSize) AddBlock();
        (*this)[size_] = std::move(value);
        ++size_;
    }

    // Not while another thread reads.
    void clear() {
        directory_.store(nullptr, std::memory_order_relaxed);
        directories_.clear();
        blocks_.clear();
        directoryRoom_ = 0;
        size_ = 0;
    }

private:
    T* Block(std::size_t number) const { return directory_.load(std::memory_order_acquire)[number]; }

    void AddBlock() {
        if (blocks_.size() == directoryRoom_) {
            const std::size_t room = std::max<std::size_t>(16, directoryRoom_ * 2);
            auto grown = std::make_unique<T*[]>(room);
            std::copy(blocks_.size() == 0 ? nullptr : directories_.back().get(),
                      blocks_.size() == 0 ? nullptr : directories_.back().get() + blocks_.size(), grown.get());
            directory_.store(grown.get(), std::memory_order_release);
            directories_.push_back(std::move(grown));
            directoryRoom_ = room;
        }
        blocks_.push_back(std::make_unique<T[]>(kBlockSize));
        directories_.back()[blocks_.size() - 1] = blocks_.back().get();
    }

    std::vector<std::unique_ptr<T[]>> blocks_;
    std::vector<std::unique_ptr<T*[]>> directories_;  // the latest last; the older ones only for readers
    std::atomic<T**> directory_{nullptr};
    std::size_t directoryRoom_ = 0;
    std::size_t size_ = 0;
};
