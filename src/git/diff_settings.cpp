#include "git/diff_settings.hpp"

#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "platform/separated_list.hpp"
#include "support/text.hpp"

namespace quorvane {
namespace {

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  return ascii_lower(a) == ascii_lower(b);
}

// The driver of a "diff.<driver>.binary" name (section and variable in any case, as git takes
// them), or nothing.
std::optional<std::string_view> binary_setting_driver(std::string_view name) {
  constexpr std::string_view kSection = "diff.";
  constexpr std::string_view kVariable = ".binary";
  if (name.size() <= kSection.size() + kVariable.size() ||
      !equal_ignoring_ascii_case(name.substr(0, kSection.size()), kSection) ||
      !equal_ignoring_ascii_case(name.substr(name.size() - kVariable.size()), kVariable)) {
    return std::nullopt;
  }
  return name.substr(kSection.size(), name.size() - kSection.size() - kVariable.size());
}

}  // namespace

const std::vector<std::string>& pinned_diff_options() {
  static const std::vector<std::string> kOptions = {
      // The form the reader knows: no context lines, none between hunks either, "a/" and "b/"
      // prefixes, paths from the repository's top, no colour.
      "--unified=0", "--inter-hunk-context=0", "--src-prefix=a/", "--dst-prefix=b/",
      "--no-relative", "--no-color",
      // The files' own text, not a converter's or an external program's.
      "--no-ext-diff", "--no-textconv",
      // Which lines are added: git's default rename detection (renames, no copies, up to its
      // default number of files), its default algorithm and indent heuristic, and a submodule
      // as the one line of its commit rather than the lines of its own files.
      "--find-renames", "-l1000", "--diff-algorithm=myers", "--indent-heuristic",
      "--submodule=short"};
  return kOptions;
}

GitSettings diff_settings_for(std::string_view configured_names) {
  // A larger file diffs as binary, with no lines.
  GitSettings settings = {{"core.bigFileThreshold", "512m"}};
  // "auto" is the default of a driver's binary flag: binary when the content looks so. A driver's
  // name is any bytes but a line break, "=" and bytes that are not UTF-8 included, and is compared
  // as bytes, as git compares it.
  std::set<std::string_view> drivers;
  for (const std::string_view name : platform::separated_parts(configured_names, '\0')) {
    if (const auto driver = binary_setting_driver(name)) drivers.insert(*driver);
  }
  for (const std::string_view driver : drivers) {
    settings.push_back({"diff." + std::string(driver) + ".binary", "auto"});
  }
  return settings;
}

DiffSettingsOutcome pinned_diff_settings(const std::filesystem::path& project_dir) {
  auto listed =
      run_git_keeping_output_bytes(project_dir, {"config", "--list", "--null", "--name-only"});
  if (auto* not_started = std::get_if<GitNotStarted>(&listed)) return std::move(*not_started);
  if (auto* failed = std::get_if<GitFailed>(&listed)) return std::move(*failed);
  return diff_settings_for(std::get<GitSucceeded>(listed).stdout_text);
}

}  // namespace quorvane
