#pragma once
// What a list box shows: its lines in order, as code page 932 bytes, and for each line the
// number of the file it stands for, which stays with the file wherever the order moves it.

#include <cstddef>
#include <string_view>

namespace winui {

class ListModel {
public:
    virtual ~ListModel() = default;
    virtual std::size_t Count() const = 0;
    virtual std::string_view LineText(std::size_t position) const = 0;
    virtual std::size_t FileNumber(std::size_t position) const = 0;
};

}  // namespace winui
