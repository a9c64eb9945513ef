#include "git/commit_name.hpp"

#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "helpers/git_repo.hpp"

namespace quorvane {
namespace {

using testing::GitRepo;

std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// A repository of two commits, with every kind of object a text can name.
class ResolveCommit : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const auto reason = testing::why_real_git_is_unavailable()) GTEST_SKIP() << *reason;
    repo_.write("docs/a.md", "a\n");
    first_ = repo_.commit_all("first words");
    repo_.git({"tag", "light"});
    repo_.git({"tag", "-a", "-m", "annotated", "v1"});
    repo_.git({"tag", "-a", "-m", "of a tree", "tree-tag", "HEAD^{tree}"});
    repo_.git({"tag", "-a", "-m", "of a tag", "v1-again", "v1"});
    repo_.git({"branch", "tracked"});
    repo_.write("docs/a.md", "a\nb\n");
    second_ = repo_.commit_all("second words");
    repo_.git({"branch", "--set-upstream-to=tracked"});
  }

  CommitOutcome resolve(const std::string& revision) const {
    return resolve_commit(repo_.path(), revision);
  }

  GitRepo repo_;
  std::string first_;
  std::string second_;
};

TEST_F(ResolveCommit, EveryNameOfOneCommitGivesItsFullHash) {
  const std::pair<std::string, std::string*> cases[] = {
      {"HEAD", &second_},
      {"tracked", &first_},
      {"light", &first_},
      {"v1", &first_},
      {"v1-again", &first_},
      {first_, &first_},
      {first_.substr(0, 7), &first_},
      {"HEAD~1", &first_},
      {"HEAD^", &first_},
      {"HEAD@{0}", &second_},
      {"@{upstream}", &first_},
      {"v1^0", &first_},
      {":/first words", &first_},
      {":/words", &second_},
  };
  for (const auto& [revision, commit] : cases) {
    SCOPED_TRACE(revision);
    const CommitOutcome outcome = resolve(revision);
    const auto* name = std::get_if<CommitName>(&outcome);
    ASSERT_NE(name, nullptr) << "outcome index " << outcome.index();
    EXPECT_EQ(name->hash, *commit);
  }
}

// Ranges and exclusions stand for several commits, trees and blobs for none; git diff and a read
// of the manifest would take most of them without a word. git's message names the text as
// written, with nothing added to it.
TEST_F(ResolveCommit, AnythingElseFailsWithGitsMessageNamingTheTextAsWritten) {
  const std::string blob = trimmed(repo_.git({"rev-parse", "HEAD:docs/a.md"}));
  for (const std::string& revision :
       {std::string("nope"), std::string("HEAD~1..HEAD"), std::string("HEAD~1...HEAD"),
        std::string("..HEAD"), std::string("^HEAD~1"), std::string("HEAD^!"), std::string("HEAD^@"),
        std::string("HEAD^{tree}"), std::string("tree-tag"), std::string("HEAD:docs"),
        std::string("HEAD:docs/a.md"), blob, std::string("docs"), std::string("-x"),
        std::string(":/no such message")}) {
    SCOPED_TRACE(revision);
    const CommitOutcome outcome = resolve(revision);
    const auto* failed = std::get_if<GitFailed>(&outcome);
    ASSERT_NE(failed, nullptr) << "outcome index " << outcome.index();
    EXPECT_TRUE(failed->stderr_text.starts_with("fatal: ") ||
                failed->stderr_text.starts_with("error: "))
        << failed->stderr_text;
    EXPECT_TRUE(failed->stderr_text.ends_with(" name " + revision + "\n")) << failed->stderr_text;
  }
}

// A short hash that is a commit's and a tree's names the commit, even where the user's
// configuration prefers trees: the diff must not compare with the tree.
TEST_F(ResolveCommit, AShortHashSharedWithATreeIsTheCommitWhateverTheConfiguration) {
  const testing::SharedShortHash shared = testing::commit_and_tree_sharing_a_prefix(repo_);
  repo_.configure("core.disambiguate", "tree");
  ASSERT_EQ(trimmed(repo_.git({"rev-parse", "--verify", "--quiet", shared.prefix})), shared.tree);

  const CommitOutcome outcome = resolve(shared.prefix);
  const auto* name = std::get_if<CommitName>(&outcome);
  ASSERT_NE(name, nullptr) << "outcome index " << outcome.index();
  EXPECT_EQ(name->hash, shared.commit);
}

}  // namespace
}  // namespace quorvane
