#pragma once
// The platform's limit: every folder of a tree listed once with FindFirstFileExW (basic
// information, large fetches), drawings counted, nothing else.

#include <chrono>
#include <cstddef>
#include <string>

struct WalkCount {
    std::size_t entries = 0;   // files and folders, "." and ".." not counted
    std::size_t drawings = 0;  // files whose name ends in ".jww", neither hidden nor system
};

// How long single directory calls (FindFirstFileExW, FindNextFileW) kept the walking
// thread: the wait that no program walking on its window's thread can avoid.
struct DirectoryCallTimes {
    std::chrono::microseconds longest{0};
    std::size_t overTwentyMilliseconds = 0;
};

// With `callTimes`, each directory call is timed: a little slower, so not for the walk
// that the search is compared with.
WalkCount BareWalk(const std::wstring& root, DirectoryCallTimes* callTimes = nullptr);
