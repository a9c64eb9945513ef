#include "git/project_prefix.hpp"

#include <string_view>
#include <utility>

namespace quorvane {

ProjectPrefixOutcome project_prefix(const std::filesystem::path& project_dir) {
  auto shown = run_git_keeping_output_bytes(project_dir, {"rev-parse", "--show-prefix"});
  if (auto* not_started = std::get_if<GitNotStarted>(&shown)) return std::move(*not_started);
  if (auto* failed = std::get_if<GitFailed>(&shown)) return std::move(*failed);
  std::string& printed = std::get<GitSucceeded>(shown).stdout_text;
  // Only git's line break goes, not white space: a folder's name may begin or end with a space.
  // A carriage return before the line feed is part of the break, never of the prefix, which ends
  // with "/".
  if (printed.ends_with('\n')) printed.pop_back();
  if (printed.ends_with('\r')) printed.pop_back();
  return ProjectPrefix{std::move(printed)};
}

}  // namespace quorvane
