// End-to-end runs of lint and review --changed-since where the environment names another
// repository, work tree or index than the one that holds the project: git does so for the hooks
// it runs, and a user's shell or CI job may have such variables set. git must answer from the
// repository that holds the project directory, as it does from a shell there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "e2e/queued_items.hpp"
#include "helpers/git_repo.hpp"
#include "platform/paths.hpp"

namespace quorvane {
namespace {

using testing::GitRepo;
using Variables = std::map<std::string, std::optional<std::string>>;

// What the runs queue since "base": the tag added to docs/a.md and the requirement REQ-2.
constexpr const char* kPlaced =
    "### REQ-1 \u2014 Users sign in with email\n- impl  docs/a.md:2\n\n";
constexpr const char* kQueued =
    "### REQ-2\n- Title: Sessions expire after idle time\n- Required stages: doc, impl, unit\n\n";
constexpr const char* kBaseManifest =
    "[[requirements]]\nid = \"REQ-1\"\ntitle = \"Users sign in with email\"\n";
constexpr const char* kManifest =
    "[[requirements]]\nid = \"REQ-1\"\ntitle = \"Users sign in with email\"\n"
    "[[requirements]]\nid = \"REQ-2\"\ntitle = \"Sessions expire after idle time\"\n";

// The changes since the base, made in the work tree at `top` (the repository's or a linked
// one), with the project in its folder proj.
void change_project(const std::filesystem::path& top) {
  std::ofstream(top / "proj" / "quorvane.toml", std::ios::binary) << kManifest;
  std::ofstream(top / "proj" / "docs" / "a.md", std::ios::binary) << "intro\n[impl->REQ-1]\n";
}

// A commit in a linked worktree, whose pre-commit hook runs the program in the project's folder:
// git gives the hook GIT_DIR (of the linked worktree) and GIT_INDEX_FILE (of the commit's index).
TEST(ChangedSinceInAHook, PreCommitHookOfALinkedWorktreeComparesTheProjectsRepository) {
  if (const auto reason = testing::why_real_git_is_unavailable()) GTEST_SKIP() << *reason;
  GitRepo repo;
  repo.write("proj/quorvane.toml", kBaseManifest);
  repo.write("proj/docs/a.md", "intro\n");
  repo.commit_all("base");
  repo.git({"tag", "base"});
  const testing::TempProject elsewhere;
  const auto worktree = elsewhere.path() / "wt";
  repo.git({"worktree", "add", "-q", "-b", "feature", platform::path_bytes(worktree)});
  change_project(worktree);
  repo.git({"-C", platform::path_bytes(worktree), "add", "-A"});

  const testing::TempProject reports;
  const auto report = [&](const std::string& name) {
    return "'" + platform::path_bytes(reports.path() / name) + "'";
  };
  const std::string program = "'" + testing::quorvane_binary() + "'";
  repo.write(".git/hooks/pre-commit",
             "#!/bin/sh\nenv > " + report("environment") + "\ncd proj || exit 1\n" + program +
                 " review --changed-since base --json > " + report("review") + " 2> " +
                 report("review.err") + "\n" + program + " lint --changed-since base --json > " +
                 report("lint") + " 2> " + report("lint.err") + "\nexit 0\n");
  std::filesystem::permissions(repo.path() / ".git/hooks/pre-commit",
                               std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add);
  repo.git({"-C", platform::path_bytes(worktree), "commit", "-q", "-m", "feature"});

  // The hook ran with what the fault needs; else this test would show nothing.
  const std::string environment = reports.read("environment");
  EXPECT_NE(environment.find("\nGIT_DIR="), std::string::npos) << environment;
  EXPECT_NE(environment.find("\nGIT_INDEX_FILE="), std::string::npos) << environment;
  EXPECT_EQ(testing::items_in_json_report(reports.read("review"), testing::placements_in), kPlaced)
      << reports.read("review.err");
  EXPECT_EQ(testing::items_in_json_report(reports.read("lint"), testing::requirements_in), kQueued)
      << reports.read("lint.err");
}

// Variables that point at another repository, set in a shell or a CI job, or left by a script.
class ChangedSinceUnderGitVariables : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (const auto reason = testing::why_real_git_is_unavailable()) GTEST_SKIP() << *reason;
    repo_.write("proj/quorvane.toml", kBaseManifest);
    repo_.write("proj/docs/a.md", "intro\n");
    repo_.commit_all("base");
    repo_.git({"tag", "base"});
    change_project(repo_.path());

    // Another repository, of other files, with a commit named "base" too, in which nothing
    // changed since.
    other_.write("README.md", "another project\n");
    other_.commit_all("other base");
    other_.git({"tag", "base"});
  }

  Variables variables() const {
    const std::string other = platform::path_bytes(other_.path());
    const std::map<std::string, Variables> sets = {
        {"GIT_DIR", {{"GIT_DIR", other + "/.git"}}},
        {"GIT_DIR_AND_GIT_WORK_TREE", {{"GIT_DIR", other + "/.git"}, {"GIT_WORK_TREE", other}}},
        {"GIT_WORK_TREE", {{"GIT_WORK_TREE", other}}},
        {"GIT_INDEX_FILE", {{"GIT_INDEX_FILE", other + "/.git/index"}}},
        {"GIT_COMMON_DIR", {{"GIT_COMMON_DIR", other + "/.git"}}},
        {"GIT_OBJECT_DIRECTORY", {{"GIT_OBJECT_DIRECTORY", other + "/.git/objects"}}},
    };
    return sets.at(GetParam());
  }

  GitRepo repo_;
  GitRepo other_;
};

TEST_P(ChangedSinceUnderGitVariables, AnswerFromTheRepositoryThatHoldsTheProject) {
  const auto project = repo_.path() / "proj";
  const auto placements = testing::review_placements(repo_, project, "base", variables());
  EXPECT_EQ(placements.text, kPlaced);
  EXPECT_EQ(placements.json, kPlaced);
  const auto requirements = testing::lint_requirements(repo_, project, "base", variables());
  EXPECT_EQ(requirements.text, kQueued);
  EXPECT_EQ(requirements.json, kQueued);
}

INSTANTIATE_TEST_SUITE_P(Variables, ChangedSinceUnderGitVariables,
                         ::testing::Values("GIT_DIR", "GIT_DIR_AND_GIT_WORK_TREE", "GIT_WORK_TREE",
                                           "GIT_INDEX_FILE", "GIT_COMMON_DIR",
                                           "GIT_OBJECT_DIRECTORY"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace quorvane
