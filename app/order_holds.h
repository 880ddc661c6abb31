#pragma once
// A menu, a dialog or a drag that acts on row positions holds the list's order: the sorted
// order of a search that ends meanwhile waits until the last hold goes, so that a row the
// user chose still names the file it named when it was chosen.

#include <functional>
#include <optional>

#include "results/result_list.h"

class OrderHolds {
public:
    // `putInPlace` takes an order that waited, once the last hold went.
    explicit OrderHolds(std::function<void(ResultList::Order)> putInPlace) : putInPlace_(std::move(putInPlace)) {}
    OrderHolds(const OrderHolds&) = delete;
    OrderHolds& operator=(const OrderHolds&) = delete;

    // While a hold is up, takes `order` to wait for it and returns true.
    bool KeepWhileHeld(ResultList::Order& order);

    class Hold {
    public:
        explicit Hold(OrderHolds& holds) : holds_(holds) { ++holds_.count_; }
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        OrderHolds& holds_;
    };

private:
    std::function<void(ResultList::Order)> putInPlace_;
    int count_ = 0;
    std::optional<ResultList::Order> held_;  // a search's end, waiting for the holds to go
};
