#include "app/order_holds.h"

#include "winui/error_boundary.h"

bool OrderHolds::KeepWhileHeld(ResultList::Order& order) {
    if (count_ == 0) return false;
    held_ = std::move(order);
    return true;
}

// The hold goes at the end of a menu's, a dialog's or a drag's handler, which has nobody
// above it to hand an error to.
OrderHolds::Hold::~Hold() {
    if (--holds_.count_ > 0 || !holds_.held_) return;
    ResultList::Order order = std::move(*holds_.held_);
    holds_.held_.reset();
    winui::CallReportingErrors([&] { holds_.putInPlace_(std::move(order)); });
}
