// End-to-end runs of lint and review --changed-since while the user has git's traces pointed at
// standard output, in the environment or in the global configuration. What quorvane reads must be
// git's answer alone: a trace line inside the diff would split a hunk and drop the added lines
// after it, and one before cat-file's answer would make the manifest at the base absent.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/queued_items.hpp"
#include "helpers/git_repo.hpp"

namespace quorvane {
namespace {

using testing::GitRepo;
using Variables = std::map<std::string, std::optional<std::string>>;

struct TraceCase {
  const char* name;
  Variables variables;
  std::vector<std::pair<std::string, std::string>> settings = {};  // in the user's global config
};

void PrintTo(const TraceCase& c, std::ostream* os) {
  *os << c.name;
}

constexpr int kAddedTags = 300;

// Since the base, REQ-2 was retitled, src/a.c got a tag on each of many new lines, and src/b.c
// got one. The base's tree and blobs are packed and its commit is loose, so that reading them
// traces pack accesses.
class ChangedSinceUnderTraces : public ::testing::TestWithParam<TraceCase> {
 protected:
  void SetUp() override {
    if (const auto reason = testing::why_real_git_is_unavailable()) GTEST_SKIP() << *reason;
    repo_.write("quorvane.toml", manifest("Old title"));
    repo_.write("src/a.c", "int a;\n");
    repo_.write("src/b.c", "int b;\n");
    repo_.commit_all("base");
    repo_.git({"gc", "-q"});
    repo_.git({"commit", "-q", "--amend", "-m", "base again"});
    base_ = repo_.git({"rev-parse", "HEAD"});
    base_.pop_back();

    repo_.write("quorvane.toml", manifest("Sessions expire after idle time"));
    std::string a = "int a;\n";
    for (int i = 0; i < kAddedTags; ++i) a += "// [impl->REQ-1] step " + std::to_string(i) + "\n";
    repo_.write("src/a.c", a);
    repo_.write("src/b.c", "int b;\n// [unit->REQ-1]\n");
  }

  static std::string manifest(const std::string& title) {
    return "[[requirements]]\nid = \"REQ-1\"\ntitle = \"Users sign in with email\"\n"
           "[[requirements]]\nid = \"REQ-2\"\ntitle = \"" +
           title + "\"\n";
  }

  GitRepo repo_;
  std::string base_;
};

TEST_P(ChangedSinceUnderTraces, GitsAnswerAloneIsRead) {
  std::string expected_placements = "### REQ-1 \u2014 Users sign in with email\n";
  for (int line = 2; line < kAddedTags + 2; ++line) {
    expected_placements += "- impl  src/a.c:" + std::to_string(line) + "\n";
  }
  expected_placements += "- unit  src/b.c:2\n\n";
  const std::string expected_requirements =
      "### REQ-2\n- Title: Sessions expire after idle time\n- Required stages: doc, impl, unit\n\n";

  for (const auto& [key, value] : GetParam().settings) repo_.configure(key, value);
  const auto placements =
      testing::review_placements(repo_, repo_.path(), base_, GetParam().variables);
  EXPECT_EQ(placements.text, expected_placements);
  EXPECT_EQ(placements.json, expected_placements);
  const auto requirements =
      testing::lint_requirements(repo_, repo_.path(), base_, GetParam().variables);
  EXPECT_EQ(requirements.text, expected_requirements);
  EXPECT_EQ(requirements.json, expected_requirements);
}

const TraceCase kTraceCases[] = {
    {"NoTrace", {}},
    {"Trace", {{"GIT_TRACE", "/dev/stdout"}}},
    {"PackAccess", {{"GIT_TRACE_PACK_ACCESS", "/dev/stdout"}}},
    {"Setup", {{"GIT_TRACE_SETUP", "/dev/stdout"}}},
    {"Performance", {{"GIT_TRACE_PERFORMANCE", "/dev/stdout"}}},
    {"Trace2", {{"GIT_TRACE2", "/dev/stdout"}}},
    {"Trace2Event", {{"GIT_TRACE2_EVENT", "/dev/stdout"}}},
    {"Trace2Perf", {{"GIT_TRACE2_PERF", "/dev/stdout"}}},
    {"Trace2TargetsInTheConfiguration",
     {},
     {{"trace2.normalTarget", "/dev/stdout"},
      {"trace2.eventTarget", "/dev/stdout"},
      {"trace2.perfTarget", "/dev/stdout"}}},
};

INSTANTIATE_TEST_SUITE_P(Traces, ChangedSinceUnderTraces, ::testing::ValuesIn(kTraceCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvane
