#pragma once
// The platform's limit: every folder of a tree listed once with FindFirstFileExW (basic
// information, large fetches), drawings counted, nothing else.

#include <cstddef>
#include <string>

struct WalkCount {
    std::size_t entries = 0;   // files and folders, "." and ".." not counted
    std::size_t drawings = 0;  // files whose name ends in ".jww", neither hidden nor system
};

WalkCount BareWalk(const std::wstring& root);
