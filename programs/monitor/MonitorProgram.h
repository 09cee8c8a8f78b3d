#pragma once

#include "clientshell/ProgramDescription.h"

#include <memory>

struct MonitorState;

// The monitor program: its description for the shell template with the explain tool
// linked in as the "SQL Optimizer" window (view EXPLAIN), which the active users
// window's last statements are handed to.
namespace MonitorProgram {

ProgramDescription describe(const std::shared_ptr<MonitorState> &state);

} // namespace MonitorProgram
