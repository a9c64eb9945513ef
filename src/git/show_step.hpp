#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "git/git_run.hpp"
#include "support/result.hpp"

namespace quorvane {

// The message of every failure while lint reads the manifest at a revision, whichever git call
// failed: "git show {revision_path}: {git's text}", with `revision_path` naming the revision as
// the user wrote it.
std::string git_show_error(std::string_view revision_path, std::string_view git_stderr);

// The show step's failure for a git run that did not succeed, or nothing when it did. Every git
// call of the step (the revision's resolution included) fails in the same forms.
template <class Outcome>
std::optional<Failure> show_step_failure(std::string_view revision_path, const Outcome& outcome) {
  if (const auto* not_started = std::get_if<GitNotStarted>(&outcome)) {
    return Failure{git_show_error(revision_path, not_started->message)};
  }
  if (const auto* failed = std::get_if<GitFailed>(&outcome)) {
    return Failure{git_show_error(revision_path, failed->stderr_text)};
  }
  return std::nullopt;
}

}  // namespace quorvane
