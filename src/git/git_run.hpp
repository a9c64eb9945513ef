#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quorvane {

struct GitNotStarted {
  std::string message;  // the OS error text
};
struct GitFailed {
  std::string stderr_text;  // decoded, untrimmed
};
struct GitSucceeded {
  std::string stdout_text;  // decoded
};
using GitOutcome = std::variant<GitNotStarted, GitFailed, GitSucceeded>;

// Runs `git -C <project_dir> <arguments...>` and waits for it; output decoded as UTF-8 with U+FFFD
// replacement. git runs in the C locale and without the variables by which a caller (a hook, a
// script, another repository's git) would point it at another repository, index or object store,
// or change its configuration or diff: it finds the repository that holds the project directory,
// as it would from a shell there. All else is inherited. With `input`, git reads those bytes on
// its standard input; else the null device.
GitOutcome run_git(const std::filesystem::path& project_dir,
                   const std::vector<std::string>& arguments,
                   std::optional<std::string_view> input = std::nullopt);

// As run_git, but standard output comes back as the bytes git wrote, for output that counts them.
GitOutcome run_git_keeping_output_bytes(const std::filesystem::path& project_dir,
                                        const std::vector<std::string>& arguments,
                                        std::optional<std::string_view> input = std::nullopt);

}  // namespace quorvane
