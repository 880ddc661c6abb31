#include "winui/error_boundary.h"

namespace winui {

namespace {

ErrorReport currentReport = nullptr;

}  // namespace

void SetErrorReport(ErrorReport report) noexcept { currentReport = report; }

void ReportCurrentError() noexcept {
    try {
        if (currentReport) currentReport();
    } catch (...) {
        // Not even the report could be made (no memory for its text): the program goes on.
    }
}

}  // namespace winui
