#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace quorvane::platform {

struct ProcessNotStarted {
  std::string message;  // "<description> (os error N)"
};
struct ProcessFailed {
  int status;                // exit status, or 128 + signal number; Windows: the exit code
  std::string stderr_bytes;  // raw bytes
};
struct ProcessSucceeded {
  std::string stdout_bytes;  // raw bytes
};
using ProcessOutcome = std::variant<ProcessNotStarted, ProcessFailed, ProcessSucceeded>;

// How the child's environment differs from the caller's: each variable of `set` gets its value,
// each of `remove` is absent, and so is each whose name begins with one of `remove_prefixes`
// (unless `set` gives it); every other variable is passed on as it is. Names compare the way the
// platform compares them (exactly on POSIX, without regard to case on Windows).
struct EnvironmentChange {
  std::vector<std::pair<std::string, std::string>> set;  // name, value
  std::vector<std::string> remove;
  std::vector<std::string> remove_prefixes = {};
};

// Starts `program` found on PATH (no shell) with `arguments` and the caller's environment changed
// by `environment`, and collects stdout and stderr whole (drained together so neither can stall
// the child); waits for its end. Without `input` the child's stdin is the null device. With it,
// stdin is a pipe that receives exactly those bytes and is then closed, so the child sees the end
// of its input (at once when `input` is empty); the bytes are written while both streams are
// drained, so no size of input or output can stall either side. A child that ends or closes its
// stdin before reading all of it stops the writing, and the outcome is the child's own; the
// caller is never ended by a broken-pipe signal (POSIX), whatever its disposition of that signal.
// A `program` that holds a path is started as given. A name is looked up in the absolute folders
// of PATH only, never in the current folder nor one relative to it, and started by the file
// found; when none is found the outcome is the system's error of a missing file. On POSIX the
// name is looked up as it is (in the system's default search path where PATH is not set), and,
// as execvp has it, a file of that name that cannot be started is passed over and gives
// "permission denied" when no other is found; on Windows with the extensions .COM and .EXE as
// PATHEXT orders them, and each argument reaches the child as one argument of its C runtime.
ProcessOutcome run_program(const std::string& program, const std::vector<std::string>& arguments,
                           const EnvironmentChange& environment = {},
                           std::optional<std::string_view> input = std::nullopt);

}  // namespace quorvane::platform
