#pragma once
// Where an exception stops on its way back to the system: every window procedure and the
// entry call their handlers through CallReportingErrors, which reports what escapes them
// in the application's error box and lets the program go on.

#include <stdexcept>
#include <type_traits>

namespace winui {

// An error whose text (code page 932) is written for the user: the report shows it as it
// stands. Any other error is reported with the general text, never with its own
// (English, internal) what().
class UserError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How the exception being handled is reported: the application shows it in its error box.
// Set by the application while it runs; without one an error is only stopped.
using ErrorReport = void (*)();
void SetErrorReport(ErrorReport report) noexcept;

// Reports the exception being handled; for use inside a catch block only.
void ReportCurrentError() noexcept;

// Calls `handler`; when an exception escapes it, reports it and gives a value-initialised
// result (0 for a window procedure).
template <typename Handler>
auto CallReportingErrors(Handler&& handler) noexcept -> std::invoke_result_t<Handler&> {
    using Result = std::invoke_result_t<Handler&>;
    try {
        return handler();
    } catch (...) {
        ReportCurrentError();
        if constexpr (!std::is_void_v<Result>) return Result{};
    }
}

}  // namespace winui
