#pragma once
// A Browse button of the real program and the system's open-file dialog that it opens,
// found by its title and answered as a user would.

#include <optional>
#include <string>

#include "running_program.h"

enum class Answer { kOpen, kCancel };

// Clicks Browse button `number`, optionally types `name` into the dialog's name field,
// then presses Open or Cancel; returns the box's text once the dialog has gone.
std::wstring Browse(const RunningProgram& program, int number, Answer answer,
                    const std::optional<std::wstring>& name = std::nullopt);
