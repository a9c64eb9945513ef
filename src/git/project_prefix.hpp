#pragma once

#include <filesystem>
#include <string>
#include <variant>

#include "git/git_run.hpp"

namespace quorvane {

// The project folder's path from the top of its repository, as `git rev-parse --show-prefix`
// prints it, without its line break: each folder's name followed by "/", empty at the top. Bytes
// as git wrote them.
struct ProjectPrefix {
  std::string bytes;
};
using ProjectPrefixOutcome = std::variant<GitNotStarted, GitFailed, ProjectPrefix>;

ProjectPrefixOutcome project_prefix(const std::filesystem::path& project_dir);

}  // namespace quorvane
