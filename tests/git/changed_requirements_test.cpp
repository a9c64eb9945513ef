#include "git/changed_requirements.hpp"
#include "git/show_step.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "helpers/git_repo.hpp"
#include "manifest/schema.hpp"

namespace quorvane {
namespace {

using testing::GitRepo;

TEST(ParseRequirementTitles, AbsentTitleIsEmptyAndTheLastOccurrenceWins) {
  const auto titles = parse_requirement_titles(
      "[scan]\nroots = 5\n"  // keys other than ids and titles are not looked at
      "[[requirements]]\nid = \"A\"\ntitle = \"first\"\npriority = 3\n"
      "[[requirements]]\nid = \"B\"\n"
      "[[requirements]]\nid = \"A\"\ntitle = \"second\"\n");
  ASSERT_TRUE(titles.ok()) << titles.error();
  const TitleMap expected = {{"A", "second"}, {"B", ""}};
  EXPECT_EQ(titles.value(), expected);
}

TEST(ParseRequirementTitles, FailureWrapsTheTomlReport) {
  for (const std::string text : {"[[requirements]]\ntitle = \"no id\"\n", "not = toml = at all\n",
                                 "[[requirements]]\nid = 7\n"}) {
    const auto raw = read_raw(text);
    ASSERT_FALSE(raw.ok()) << text;
    const auto titles = parse_requirement_titles(text);
    ASSERT_FALSE(titles.ok()) << text;
    EXPECT_EQ(titles.error(), "parse manifest at ref: " + raw.error());
  }
}

TEST(GitShowError, NamesTheRevisionPathAndKeepsGitsText) {
  EXPECT_EQ(git_show_error("v1:./quorvane.toml", "fatal: bad\n"),
            "git show v1:./quorvane.toml: fatal: bad\n");
}

// The text of the manifest in `dir`, which the lint run hands over as it loaded it.
std::string manifest_in(const std::filesystem::path& dir) {
  std::ifstream file(dir / "quorvane.toml", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string requirement(const std::string& id, const std::string& extra = "") {
  return "[[requirements]]\nid = \"" + id + "\"\n" + extra;
}

TEST(ChangedRequirementsSince, NewAndRetitledCountRemovedAndOtherFieldsDoNot) {
  if (auto reason = testing::why_real_git_is_unavailable()) GTEST_SKIP() << *reason;
  GitRepo repo;
  repo.write(
      "quorvane.toml",
      requirement("RETITLED", "title = \"Login\"\n") + requirement("SAME", "title = \"Keep\"\n") +
          requirement("ABSENT-TO-EMPTY") + requirement("EMPTY-TO-ABSENT", "title = \"\"\n") +
          requirement("CASE", "title = \"Case\"\n") + requirement("SPACE", "title = \"Space\"\n") +
          requirement("OTHER-FIELDS", "title = \"x\"\ntype = \"A\"\npriority = \"could\"\n") +
          requirement("REMOVED", "title = \"bye\"\n") +
          requirement("DUPLICATE", "title = \"early\"\n") +
          requirement("DUPLICATE", "title = \"late\"\n"));
  const auto base = repo.commit_all("base");
  repo.write(
      "quorvane.toml",
      requirement("RETITLED", "title = \"Logout\"\n") + requirement("SAME", "title = \"Keep\"\n") +
          requirement("ABSENT-TO-EMPTY", "title = \"\"\n") + requirement("EMPTY-TO-ABSENT") +
          requirement("CASE", "title = \"case\"\n") + requirement("SPACE", "title = \"Space \"\n") +
          requirement("OTHER-FIELDS", "title = \"x\"\ntype = \"B\"\npriority = \"must\"\n") +
          requirement("DUPLICATE", "title = \"late\"\n") + requirement("NEW"));

  const auto changed = changed_requirements_since(repo.path(), base, manifest_in(repo.path()));
  ASSERT_TRUE(changed.ok()) << changed.error();
  const ChangedRequirements expected = {"RETITLED", "CASE", "SPACE", "NEW"};
  EXPECT_EQ(changed.value(), expected);
}

TEST(ChangedRequirementsSince, NothingChangedGivesAnEmptySet) {
  if (auto reason = testing::why_real_git_is_unavailable()) GTEST_SKIP() << *reason;
  GitRepo repo;
  repo.write("quorvane.toml", requirement("A", "title = \"t\"\n"));
  repo.commit_all();
  const auto changed = changed_requirements_since(repo.path(), "HEAD", manifest_in(repo.path()));
  ASSERT_TRUE(changed.ok()) << changed.error();
  EXPECT_TRUE(changed.value().empty());
}

TEST(ChangedRequirementsSince, EveryRequirementCountsWhenTheOldManifestIsMissingOrUnparsable) {
  if (auto reason = testing::why_real_git_is_unavailable()) GTEST_SKIP() << *reason;
  struct Case {
    const char* name;
    const char* old_manifest;  // nullptr: not in the revision at all
  };
  const Case cases[] = {
      {"not in the revision", nullptr},
      {"broken TOML", "[[requirements\n"},
      {"requirement without id", "[[requirements]]\ntitle = \"A\"\n"},
  };
  for (const auto& c : cases) {
    GitRepo repo;
    repo.write("proj/other.txt", "x\n");
    if (c.old_manifest) repo.write("proj/quorvane.toml", c.old_manifest);
    const auto base = repo.commit_all("base");
    repo.write("proj/quorvane.toml",
               requirement("A", "title = \"t\"\n") + requirement("B", "title = \"u\"\n"));

    const auto changed =
        changed_requirements_since(repo.path() / "proj", base, manifest_in(repo.path() / "proj"));
    ASSERT_TRUE(changed.ok()) << c.name << ": " << changed.error();
    EXPECT_EQ(changed.value(), (ChangedRequirements{"A", "B"})) << c.name;
  }
}

// A manifest kept elsewhere in the repository and linked in place is read at the revision as a
// checkout of it reads it: through the links inside the revision's tree, "." and ".." parts
// included. What a checkout would not read as a file there is a manifest that was absent.
TEST(ChangedRequirementsSince, ManifestTrackedAsALinkIsReadThroughIt) {
  if (auto reason = testing::why_real_git_is_unavailable()) GTEST_SKIP() << *reason;
  struct Link {
    const char* path;  // below the repository's top
    // As the link holds it; "{repo}" stands for the repository's absolute path, "{repo-name}"
    // for its folder's name.
    const char* target;
  };
  // The manifest at `manifest_path` in the base: with today's titles, with B's old title, or none.
  enum class Target { Unchanged, Retitled, Missing };
  struct Case {
    const char* name;
    std::vector<Link> links;  // committed in the base
    Target target;
    ChangedRequirements expected;
    const char* project = "proj";  // "" for the repository's top
    const char* manifest_path = "config/quorvane.toml";
    // A repository of its own in the base, as a submodule, that holds today's manifest.
    const char* submodule = nullptr;
  };
  const ChangedRequirements all = {"A", "B"};
  const Link plain_link = {"proj/quorvane.toml", "../config/quorvane.toml"};
  const Case cases[] = {
      {"unchanged", {plain_link}, Target::Unchanged, {}},
      {"retitled", {plain_link}, Target::Retitled, {"B"}},
      {"through a link to a link",
       {{"proj/quorvane.toml", "manifest.toml"}, {"proj/manifest.toml", "../config/quorvane.toml"}},
       Target::Retitled,
       {"B"}},
      {"through a linked folder",
       {{"proj/quorvane.toml", "settings/quorvane.toml"}, {"proj/settings", "../config"}},
       Target::Retitled,
       {"B"}},
      {.name = "./ in front, at the top",
       .links = {{"quorvane.toml", "./config/quorvane.toml"}},
       .target = Target::Unchanged,
       .expected = {},
       .project = ""},
      {"./ inside", {{"proj/quorvane.toml", "../config/./quorvane.toml"}}, Target::Retitled, {"B"}},
      {.name = "through a folder link written with ./",
       .links = {{"conf", "./config"}, {"quorvane.toml", "conf/quorvane.toml"}},
       .target = Target::Retitled,
       .expected = {"B"},
       .project = ""},
      {.name = "../ and ./ from a project in a subfolder",
       .links = {{"proj/quorvane.toml", "../shared/./q.toml"}},
       .target = Target::Retitled,
       .expected = {"B"},
       .manifest_path = "shared/q.toml"},
      {"a chain written with ./",
       {{"proj/quorvane.toml", "./a.toml"},
        {"proj/a.toml", "./b.toml"},
        {"proj/b.toml", "../config/./quorvane.toml"}},
       Target::Retitled,
       {"B"}},
      {"to nothing at the revision", {plain_link}, Target::Missing, all},
      {"to nothing, written with ./",
       {{"proj/quorvane.toml", "./../config/./nothing.toml"}},
       Target::Unchanged,
       all},
      {"a loop",
       {{"proj/quorvane.toml", "./a.toml"}, {"proj/a.toml", "./quorvane.toml"}},
       Target::Unchanged,
       all},
      {"out of the tree",
       {{"proj/quorvane.toml", "../../config/quorvane.toml"}},
       Target::Retitled,
       all},
      {"out of the tree and back in through the repository folder's name",
       {{"proj/quorvane.toml", "../../{repo-name}/config/./quorvane.toml"}},
       Target::Unchanged,
       all},
      // The path is the work tree's own file, which is not the revision's.
      {"absolute", {{"proj/quorvane.toml", "{repo}/config/quorvane.toml"}}, Target::Unchanged, all},
      {"a folder", {{"proj/quorvane.toml", "./../config"}}, Target::Unchanged, all},
      {.name = "into a submodule",
       .links = {{"proj/quorvane.toml", "../sub/./quorvane.toml"}},
       .target = Target::Unchanged,
       .expected = all,
       .submodule = "sub"},
      {"a trailing slash",
       {{"proj/quorvane.toml", "../config/quorvane.toml/"}},
       Target::Unchanged,
       all},
  };
  const std::string current =
      requirement("A", "title = \"Kept\"\n") + requirement("B", "title = \"New\"\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GitRepo repo;
    repo.write("proj/other.txt", "x\n");
    if (c.target == Target::Unchanged) repo.write(c.manifest_path, current);
    if (c.target == Target::Retitled) {
      repo.write(c.manifest_path,
                 requirement("A", "title = \"Kept\"\n") + requirement("B", "title = \"Old\"\n"));
    }
    if (c.submodule != nullptr) {
      repo.write(std::string(c.submodule) + "/quorvane.toml", current);
      repo.git({"-C", c.submodule, "init", "-q"});
      repo.git({"-C", c.submodule, "add", "-A"});
      repo.git({"-C", c.submodule, "commit", "-q", "-m", "inner"});
    }
    for (const auto& link : c.links) {
      std::string target = link.target;
      for (const auto& [name, value] :
           {std::pair<std::string, std::string>{"{repo}", repo.path().string()},
            std::pair<std::string, std::string>{"{repo-name}", repo.path().filename().string()}}) {
        if (const auto at = target.find(name); at != std::string::npos) {
          target.replace(at, name.size(), value);
        }
      }
      std::filesystem::create_directories((repo.path() / link.path).parent_path());
      std::filesystem::create_symlink(target, repo.path() / link.path);
    }
    const auto base = repo.commit_all("base");

    // The work tree's manifest, as the lint run hands it over, is today's in every case.
    const auto project = *c.project == '\0' ? repo.path() : repo.path() / c.project;
    const auto changed = changed_requirements_since(project, base, current);
    ASSERT_TRUE(changed.ok()) << changed.error();
    EXPECT_EQ(changed.value(), c.expected);
  }
}

// Where git's own following gives up, each folder, link and file is read on its own; a git run
// among them that fails is the show step's failure, never a manifest that was absent.
TEST(ChangedRequirementsSince, AGitFailureOnTheWayToTheManifestIsTheShowStepsFailure) {
  if (auto reason = testing::why_real_git_is_unavailable()) GTEST_SKIP() << *reason;
  // The object lost from the repository: the folder, the link, the file.
  for (const std::string lost :
       {"HEAD:config", "HEAD:quorvane.toml", "HEAD:config/quorvane.toml"}) {
    SCOPED_TRACE(lost);
    GitRepo repo;
    repo.write("config/quorvane.toml", requirement("A", "title = \"t\"\n"));
    std::filesystem::create_symlink("./config/quorvane.toml", repo.path() / "quorvane.toml");
    repo.commit_all("base");
    std::string object = repo.git({"rev-parse", lost});
    object.pop_back();  // its line break
    ASSERT_TRUE(std::filesystem::remove(repo.path() / ".git/objects" / object.substr(0, 2) /
                                        object.substr(2)));

    const auto changed =
        changed_requirements_since(repo.path(), "HEAD", requirement("A", "title = \"t\"\n"));
    ASSERT_FALSE(changed.ok());
    EXPECT_TRUE(changed.error().starts_with("git show HEAD:./quorvane.toml: fatal: "))
        << changed.error();
  }
}

TEST(ChangedRequirementsSince, ReadsTheManifestOfTheProjectDirectoryNotOfTheRepositoryTop) {
  if (auto reason = testing::why_real_git_is_unavailable()) GTEST_SKIP() << *reason;
  GitRepo repo;
  repo.write("quorvane.toml", requirement("TOP"));
  repo.write("proj/quorvane.toml", requirement("A", "title = \"old\"\n"));
  const auto base = repo.commit_all("base");
  repo.write("proj/quorvane.toml", requirement("A", "title = \"new\"\n"));

  const auto changed =
      changed_requirements_since(repo.path() / "proj", base, manifest_in(repo.path() / "proj"));
  ASSERT_TRUE(changed.ok()) << changed.error();
  EXPECT_EQ(changed.value(), (ChangedRequirements{"A"}));
}

TEST(ChangedRequirementsSince, UnknownRevisionIsAnError) {
  if (auto reason = testing::why_real_git_is_unavailable()) GTEST_SKIP() << *reason;
  GitRepo repo;
  repo.write("quorvane.toml", requirement("A"));
  repo.write("sub/x.txt", "x\n");
  repo.commit_all();
  // git repeats the revision in its message, and a revision that names a folder gets git's own
  // "path ... does not exist": none of them names a commit, so none may read as a manifest that
  // was absent there.
  for (const std::string revision : {"no-such-revision", "does not exist", "path 'x",
                                     "exists on disk, but not in", "HEAD:sub"}) {
    SCOPED_TRACE(revision);
    const auto changed =
        changed_requirements_since(repo.path(), revision, manifest_in(repo.path()));
    ASSERT_FALSE(changed.ok());
    EXPECT_TRUE(changed.error().starts_with("git show " + revision + ":./quorvane.toml: "))
        << changed.error();
    EXPECT_TRUE(changed.error().ends_with(" name " + revision + "\n")) << changed.error();
  }
}

TEST(ChangedRequirementsSince, RevisionThatLooksLikeAnOptionIsNoOption) {
  if (auto reason = testing::why_real_git_is_unavailable()) GTEST_SKIP() << *reason;
  GitRepo repo;
  repo.write("quorvane.toml", requirement("A"));
  repo.commit_all();
  // Read as an option, "--output=<dir>/out" would make git write "<dir>/out:./quorvane.toml",
  // so the directory "out:." is made ready for it.
  std::filesystem::create_directory(repo.path() / "out:.");
  const std::string revision = "--output=" + (repo.path() / "out").string();

  const auto changed = changed_requirements_since(repo.path(), revision, manifest_in(repo.path()));
  ASSERT_FALSE(changed.ok());
  EXPECT_TRUE(changed.error().starts_with("git show " + revision + ":./quorvane.toml: "))
      << changed.error();
  EXPECT_FALSE(std::filesystem::exists(repo.path() / "out:." / "quorvane.toml"));
}

TEST(ChangedRequirementsSince, UnparsableCurrentManifestComesBeforeGit) {
  // Not a repository: the message shows that git was never asked.
  testing::TempProject project;
  const auto changed = changed_requirements_since(project.path(), "HEAD", "[[requirements]]\n");
  ASSERT_FALSE(changed.ok());
  EXPECT_TRUE(changed.error().starts_with("parse manifest at ref: ")) << changed.error();
}

}  // namespace
}  // namespace quorvane
