// What environment git gets is shown by the stand-in child program posing as `git` and printing
// its own. It is found through PATH, so the check runs in a child of this test program whose PATH
// holds only the stand-in, whose locale variables are set the way a user abroad would have them,
// and which has the variables that a hook gets from git.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "git/git_run.hpp"
#include "helpers/environment.hpp"
#include "helpers/temp_project.hpp"
#include "platform/paths.hpp"
#include "platform/system.hpp"
#include "stand_in/stand_in.hpp"

namespace quorvane {
namespace {

std::vector<std::string> sorted(std::vector<std::string> entries) {
  std::sort(entries.begin(), entries.end());
  return entries;
}

// What git is started without: the locale variables that would translate its messages, and those
// that would point it at another repository, index or object store, or change its settings and
// its diff.
const std::vector<std::string> kRemoved = {"LC_ALL",
                                           "LANGUAGE",
                                           "GIT_DIR",
                                           "GIT_WORK_TREE",
                                           "GIT_INDEX_FILE",
                                           "GIT_COMMON_DIR",
                                           "GIT_OBJECT_DIRECTORY",
                                           "GIT_ALTERNATE_OBJECT_DIRECTORIES",
                                           "GIT_CONFIG_PARAMETERS",
                                           "GIT_CONFIG_COUNT",
                                           "GIT_DIFF_OPTS",
                                           "GIT_EXTERNAL_DIFF",
                                           "GIT_PREFIX",
                                           "GIT_ATTR_SOURCE"};
// Every variable whose name begins so: the caller's numbered configuration entries, the traces
// that git would write into its output, and git for Windows' redirections of its streams.
const std::vector<std::string> kRemovedPrefixes = {"GIT_CONFIG_KEY_", "GIT_CONFIG_VALUE_",
                                                   "GIT_TRACE", "GIT_REDIRECT_"};
// What git is started with: trace2 off whatever targets the configuration names, and the settings
// of the run, whose keys may hold "=".
const GitSettings kSettings = {{"diff.a=b.binary", "auto"}, {"core.bigFileThreshold", "512m"}};
const std::vector<std::string> kSet = {"LC_ALL=C",
                                       "GIT_TRACE2=0",
                                       "GIT_TRACE2_EVENT=0",
                                       "GIT_TRACE2_PERF=0",
                                       "GIT_CONFIG_COUNT=2",
                                       "GIT_CONFIG_KEY_0=diff.a=b.binary",
                                       "GIT_CONFIG_VALUE_0=auto",
                                       "GIT_CONFIG_KEY_1=core.bigFileThreshold",
                                       "GIT_CONFIG_VALUE_1=512m"};

// Names compare as the system compares them: on Windows a variable is one whatever its case.
bool same_name(std::string a, std::string b) {
  if (platform::kIsWindows) {
    for (std::string* text : {&a, &b}) {
      std::transform(text->begin(), text->end(), text->begin(),
                     [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    }
  }
  return a == b;
}

// Disabled: meaningful only inside the child started below.
TEST(GitEnvironmentChild, DISABLED_CLocaleWithoutOtherRepositoriesAndAllElseInherited) {
  testing::TempProject project;
  const auto outcome = run_git(project.path(), {"diff"}, kSettings);
  const auto* succeeded = std::get_if<GitSucceeded>(&outcome);
  ASSERT_NE(succeeded, nullptr) << "outcome index " << outcome.index();

  std::vector<std::string> expected;
  for (const std::string& entry : testing::own_environment()) {
    const std::string name = entry.substr(0, entry.find('=', 1));
    const bool removed =
        std::any_of(kRemoved.begin(), kRemoved.end(),
                    [&](const std::string& removed) { return same_name(name, removed); }) ||
        std::any_of(kRemovedPrefixes.begin(), kRemovedPrefixes.end(),
                    [&](const std::string& prefix) {
                      return same_name(name.substr(0, prefix.size()), prefix);
                    }) ||
        std::any_of(kSet.begin(), kSet.end(), [&](const std::string& set) {
          return same_name(name, set.substr(0, set.find('=')));
        });
    if (!removed) expected.push_back(entry);
  }
  expected.insert(expected.end(), kSet.begin(), kSet.end());
  EXPECT_EQ(sorted(testing::stand_in::records(succeeded->stdout_text)), sorted(expected));
}

TEST(GitEnvironment, GitRunsInTheCLocaleWithoutOtherRepositoriesAndTheRestUnchanged) {
  testing::TempProject fake_bin;
  const auto fake_git = fake_bin.path() / (platform::kIsWindows ? "git.exe" : "git");
  std::filesystem::copy_file(platform::path_from_utf8(QUORVANE_STAND_IN), fake_git);
  const auto self = testing::running_program();
  const auto result = testing::run_process(
      platform::path_bytes(self),
      {platform::path_bytes(self), "--gtest_also_run_disabled_tests",
       "--gtest_filter=GitEnvironmentChild.*"},
      testing::RunOptions{{},
                          {{"PATH", platform::path_bytes(fake_bin.path())},
                           {testing::stand_in::kActionsVariable, "--env-all"},
                           {"LANG", "de_DE.UTF-8"},
                           {"LC_ALL", "de_DE.UTF-8"},
                           {"LC_MESSAGES", "de_DE.UTF-8"},
                           {"LANGUAGE", "de:fr"},
                           // As git gives them to a hook in a linked worktree, and a caller's
                           // `git -c` settings.
                           {"GIT_DIR", "/elsewhere/.git/worktrees/wt"},
                           {"GIT_INDEX_FILE", "/elsewhere/.git/worktrees/wt/index.lock"},
                           {"GIT_CONFIG_PARAMETERS", "'diff.renames'='false'"},
                           {"GIT_CONFIG_COUNT", "1"},
                           {"GIT_CONFIG_KEY_0", "diff.renames"},
                           {"GIT_CONFIG_VALUE_0", "false"},
                           {"GIT_CONFIG_KEY_7", "diff.algorithm"},
                           // Traces that would be written into git's output, on any system.
                           {"GIT_TRACE", "1"},
                           {"GIT_TRACE_PACK_ACCESS", "/dev/stdout"},
                           {"GIT_TRACE2_EVENT", "/dev/stdout"},
                           {"GIT_TRACE2_CONFIG_PARAMS", "diff.*"},
                           // git for Windows' redirections, whatever the case of their names on
                           // Windows (elsewhere the lower-case one is another and passed on).
                           {"GIT_REDIRECT_STDERR", "2>&1"},
                           {"git_redirect_stdout", "nul"},
                           // Not a prefix of what goes.
                           {"GIT_TRAC", "kept"},
                           // Windows has one variable whatever the case of its name; elsewhere
                           // this one is another than GIT_WORK_TREE, and passed on.
                           {"Git_Work_Tree", "/elsewhere"},
                           {"GIT_DIFF_OPTS", "--unified=3"},
                           {"GIT_ATTR_SOURCE", "HEAD"},
                           // What a shell started in the project would pass to git too.
                           {"GIT_CEILING_DIRECTORIES", "/elsewhere"},
                           {"QUORVANE_TEST_KEPT", "kept"}}});
  EXPECT_EQ(result.status, 0) << result.out << result.err;
  EXPECT_NE(result.out.find("[  PASSED  ] 1 test."), std::string::npos) << result.out;
}

}  // namespace
}  // namespace quorvane
