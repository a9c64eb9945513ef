#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "git/git_run.hpp"

namespace quorvane {

// The options of the git diff that finds the added lines. Each gives git's own default for what a
// user's configuration could change, where that changes which lines come out as added or the form
// in which the reader finds them.
const std::vector<std::string>& pinned_diff_options();

// The settings of that diff that no diff option pins, at git's defaults. They include one for
// each diff driver whose `binary` setting the user's configuration holds (the drivers are named by
// the repository's attributes, the setting by anyone), which is why git is asked for its
// configuration's names.
using DiffSettingsOutcome = std::variant<GitNotStarted, GitFailed, GitSettings>;
DiffSettingsOutcome pinned_diff_settings(const std::filesystem::path& project_dir);

// The settings for the names that `git config --list --null --name-only` printed, as bytes.
GitSettings diff_settings_for(std::string_view configured_names);

}  // namespace quorvane
