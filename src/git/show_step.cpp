/*
 * Builds each show-step failure message by prefixing git's text with the revision path.
 */
#include "git/show_step.hpp"

#include <fmt/format.h>

namespace quorvane {

std::string git_show_error(std::string_view revision_path, std::string_view git_stderr) {
  return fmt::format("git show {}: {}", revision_path, git_stderr);
}

}  // namespace quorvane
