#pragma once
// What a list on screen shows: its lines in order, as code page 932 bytes.

#include <cstddef>
#include <string_view>

namespace winui {

class ListModel {
public:
    virtual ~ListModel() = default;
    virtual std::size_t Count() const = 0;
    virtual std::string_view LineText(std::size_t position) const = 0;
};

}  // namespace winui
