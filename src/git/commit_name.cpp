#include "git/commit_name.hpp"

#include <utility>

#include <fmt/format.h>

#include "git/object_name.hpp"

namespace quorvane {

CommitOutcome resolve_commit(const std::filesystem::path& project_dir, std::string_view revision) {
  // merge-base takes each argument as one object name (no range, no exclusion), peels a tag to
  // its commit, refuses a tree or a blob, and prints the commit's full name; unlike a "^{commit}"
  // suffix, it leaves ":/text" searches whole. A short hash that is a commit's and also a tree's
  // is the commit's, whatever core.disambiguate says elsewhere. After --end-of-options a text
  // beginning with "-" is a revision, never an option.
  auto outcome = run_git(project_dir,
                         {"merge-base", "--independent", "--end-of-options", std::string(revision)},
                         {{"core.disambiguate", "committish"}});
  if (auto* not_started = std::get_if<GitNotStarted>(&outcome)) return std::move(*not_started);
  if (auto* failed = std::get_if<GitFailed>(&outcome)) return std::move(*failed);
  std::string_view printed = std::get<GitSucceeded>(outcome).stdout_text;
  if (printed.ends_with('\n')) printed.remove_suffix(1);
  if (!is_full_object_name(printed)) {
    return GitFailed{
        fmt::format("git merge-base printed no commit name for {}: '{}'\n", revision, printed)};
  }
  return CommitName{std::string(printed)};
}

}  // namespace quorvane
