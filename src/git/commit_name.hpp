#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

#include "git/git_run.hpp"

namespace quorvane {

// The full object name of the one commit that a revision text names.
struct CommitName {
  std::string hash;
};
using CommitOutcome = std::variant<GitNotStarted, GitFailed, CommitName>;

// Resolves `revision` once, to the commit it names, for every later git call of a narrowing to
// use in its place: given the text again, git would resolve it again, and read a range ("A..B",
// "A...B"), an exclusion ("^A"), a tree or a path as some other comparison, or as none, and say
// nothing. A failure carries git's message, which names the revision as written.
CommitOutcome resolve_commit(const std::filesystem::path& project_dir, std::string_view revision);

}  // namespace quorvane
