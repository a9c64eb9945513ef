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

// A configuration setting for one git run, as `git -c KEY=VALUE` would give it, but carried in
// the environment, where neither a key that holds "=" nor any number of settings is cut.
struct GitSetting {
  std::string key;  // bytes, as git names it
  std::string value;
  friend bool operator==(const GitSetting&, const GitSetting&) = default;
};
using GitSettings = std::vector<GitSetting>;

// Runs `git -C <project_dir> <arguments...>` with `settings` and waits for it; output decoded as
// UTF-8 with U+FFFD replacement. git runs in the C locale and without the variables by which a
// caller (a hook, a script, another repository's git) would point it at another repository, index
// or object store, change its configuration or diff, or mix traces into its output or send that
// output elsewhere: it finds the repository that holds the project directory, as it would from a
// shell there, and what we read is its answer alone. All else is inherited. With `input`, git
// reads those bytes on its standard input; else the null device.
GitOutcome run_git(const std::filesystem::path& project_dir,
                   const std::vector<std::string>& arguments, const GitSettings& settings = {},
                   std::optional<std::string_view> input = std::nullopt);

// As run_git, but standard output comes back as the bytes git wrote, for output that counts them
// or names files in bytes of any kind.
GitOutcome run_git_keeping_output_bytes(const std::filesystem::path& project_dir,
                                        const std::vector<std::string>& arguments,
                                        const GitSettings& settings = {},
                                        std::optional<std::string_view> input = std::nullopt);

}  // namespace quorvane
