#include "git/git_run.hpp"

#include <string>
#include <type_traits>

#include <fmt/format.h>

#include "platform/paths.hpp"
#include "platform/process.hpp"
#include "support/text.hpp"

namespace quorvane {
namespace {

// git translates its messages, and texts we quote are best read in one language. C pins the
// language whatever the user's locale. LANGUAGE goes too: gettext ranks it above LC_ALL, and not
// every gettext build ignores it under C.
//
// The rest is what git itself clears when it works in another repository (the list of
// `git rev-parse --local-env-vars`): git exports GIT_DIR to a hook in a linked worktree and
// GIT_INDEX_FILE to every pre-commit hook, and either would make git compare another repository
// or index than the one that holds the project, and say nothing. The configuration variables
// among them would carry `git -c` settings of whoever started us; their numbered entries go too,
// so that only our own settings are read. Besides those: the variables that change what git diff
// prints (context lines, an external program), and a tree to read attributes from in place of the
// work tree's.
//
// Nothing but git's answer may reach what we read: every trace (GIT_TRACE, GIT_TRACE_SETUP,
// GIT_TRACE_PACK_ACCESS and the rest) can be pointed at standard output, and git for Windows
// takes GIT_REDIRECT_STDOUT and its kin to send its streams elsewhere or mix them. trace2 also
// has targets in the user's configuration, which its variables set to "0" override.
platform::EnvironmentChange git_environment(const GitSettings& settings) {
  platform::EnvironmentChange change{
      {{"LC_ALL", "C"}, {"GIT_TRACE2", "0"}, {"GIT_TRACE2_EVENT", "0"}, {"GIT_TRACE2_PERF", "0"}},
      {"LANGUAGE",
       // git rev-parse --local-env-vars
       "GIT_ALTERNATE_OBJECT_DIRECTORIES", "GIT_CONFIG", "GIT_CONFIG_PARAMETERS",
       "GIT_CONFIG_COUNT", "GIT_OBJECT_DIRECTORY", "GIT_DIR", "GIT_WORK_TREE",
       "GIT_IMPLICIT_WORK_TREE", "GIT_GRAFT_FILE", "GIT_INDEX_FILE", "GIT_NO_REPLACE_OBJECTS",
       "GIT_REPLACE_REF_BASE", "GIT_PREFIX", "GIT_INTERNAL_SUPER_PREFIX", "GIT_SHALLOW_FILE",
       "GIT_COMMON_DIR",
       // what git diff and name lookup read besides
       "GIT_DIFF_OPTS", "GIT_EXTERNAL_DIFF", "GIT_ATTR_SOURCE"},
      {"GIT_CONFIG_KEY_", "GIT_CONFIG_VALUE_", "GIT_TRACE", "GIT_REDIRECT_"}};
  if (!settings.empty()) {
    change.set.emplace_back("GIT_CONFIG_COUNT", std::to_string(settings.size()));
    for (std::size_t i = 0; i < settings.size(); ++i) {
      change.set.emplace_back(fmt::format("GIT_CONFIG_KEY_{}", i), settings[i].key);
      change.set.emplace_back(fmt::format("GIT_CONFIG_VALUE_{}", i), settings[i].value);
    }
  }
  return change;
}

GitOutcome run(const std::filesystem::path& project_dir, const std::vector<std::string>& arguments,
               const GitSettings& settings, std::optional<std::string_view> input,
               bool decode_output) {
  std::vector<std::string> full_arguments{"-C", platform::path_bytes(project_dir)};
  full_arguments.insert(full_arguments.end(), arguments.begin(), arguments.end());
  return std::visit(
      [decode_output](auto&& outcome) -> GitOutcome {
        using Kind = std::decay_t<decltype(outcome)>;
        if constexpr (std::is_same_v<Kind, platform::ProcessNotStarted>) {
          return GitNotStarted{std::move(outcome.message)};
        } else if constexpr (std::is_same_v<Kind, platform::ProcessFailed>) {
          return GitFailed{decode_utf8_lossy(outcome.stderr_bytes)};
        } else {
          if (!decode_output) return GitSucceeded{std::move(outcome.stdout_bytes)};
          return GitSucceeded{decode_utf8_lossy(outcome.stdout_bytes)};
        }
      },
      platform::run_program("git", full_arguments, git_environment(settings), input));
}

}  // namespace

GitOutcome run_git(const std::filesystem::path& project_dir,
                   const std::vector<std::string>& arguments, const GitSettings& settings,
                   std::optional<std::string_view> input) {
  return run(project_dir, arguments, settings, input, true);
}

GitOutcome run_git_keeping_output_bytes(const std::filesystem::path& project_dir,
                                        const std::vector<std::string>& arguments,
                                        const GitSettings& settings,
                                        std::optional<std::string_view> input) {
  return run(project_dir, arguments, settings, input, false);
}

}  // namespace quorvane
