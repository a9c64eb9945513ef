#include "git/changed_lines.hpp"

#include <optional>
#include <string_view>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "git/commit_name.hpp"
#include "git/diff_settings.hpp"
#include "git/git_run.hpp"
#include "git/project_prefix.hpp"
#include "support/text.hpp"

namespace quorvane {
namespace {

// The diff step's message for a git run that did not succeed, or nothing when it did. The
// resolution of the revision and the reading of the settings belong to the step, so they fail in
// the same forms.
template <class Outcome>
std::optional<Failure> diff_step_failure(const Outcome& outcome) {
  if (const auto* not_started = std::get_if<GitNotStarted>(&outcome)) {
    return Failure{fmt::format("git diff: {}", not_started->message)};
  }
  if (const auto* failed = std::get_if<GitFailed>(&outcome)) {
    return Failure{fmt::format("git diff failed: {}", failed->stderr_text)};
  }
  return std::nullopt;
}

}  // namespace

ChangedLines strip_show_prefix(ChangedLines lines, std::string_view prefix) {
  if (prefix.empty()) return lines;
  ChangedLines stripped;
  for (auto& [path, numbers] : lines) {
    if (path.starts_with(prefix)) stripped.emplace(path.substr(prefix.size()), std::move(numbers));
  }
  return stripped;
}

Result<ChangedLines> changed_lines_since(const std::filesystem::path& project_dir,
                                         std::string_view revision) {
  const auto commit = resolve_commit(project_dir, revision);
  if (auto failure = diff_step_failure(commit)) return std::move(*failure);
  auto settings = pinned_diff_settings(project_dir);
  if (auto failure = diff_step_failure(settings)) return std::move(*failure);

  std::vector<std::string> arguments = {"diff"};
  const auto& options = pinned_diff_options();
  arguments.insert(arguments.end(), options.begin(), options.end());
  // The commit comes after --end-of-options, so that it is never read as an option, and before
  // "--", so that it is never read as a path.
  arguments.insert(arguments.end(), {"--end-of-options", std::get<CommitName>(commit).hash, "--"});
  // The settings go in the environment: on the command line, a driver's name could hold the "="
  // at which `-c` splits, and enough of them would pass Windows' limit of a command line, past
  // which the commit and "--" would be cut off.
  auto diff = run_git(project_dir, arguments, std::get<GitSettings>(settings));
  if (auto failure = diff_step_failure(diff)) return std::move(*failure);
  ChangedLines lines = read_added_lines(std::get<GitSucceeded>(diff).stdout_text);

  const auto prefix = project_prefix(project_dir);
  if (auto* not_started = std::get_if<GitNotStarted>(&prefix)) {
    return Failure{fmt::format("git rev-parse --show-prefix: {}", not_started->message)};
  }
  if (auto* failed = std::get_if<GitFailed>(&prefix)) {
    return Failure{fmt::format("git rev-parse --show-prefix failed: {}", failed->stderr_text)};
  }
  // Decoded as the diff's paths are, so that the two compare.
  return strip_show_prefix(std::move(lines),
                           decode_utf8_lossy(std::get<ProjectPrefix>(prefix).bytes));
}

}  // namespace quorvane
