// End-to-end runs of review --changed-since under git settings that change which lines git
// reports as added: renames and copies, the diff algorithm and its indent heuristic, submodules,
// the size above which a file diffs as binary, a diff driver's binary flag. Whether a user sets
// them in a configuration file, through the environment or in a hook started by `git -c`, the
// placements must be those of a user who set none.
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
using testing::review_placements;
using Variables = std::map<std::string, std::optional<std::string>>;

struct SettingsCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> settings;  // in the user's global config
  Variables variables = {};                                   // in the environment of the run
};

void PrintTo(const SettingsCase& c, std::ostream* os) {
  *os << c.name;
}

constexpr const char* kFunctions =
    "// the functions\n// [impl->REQ-1]\nfn a() {}\nfn b() {}\nfn c() {}\nfn d() {}\n";

// Since the base commit, one by one:
// - src/moved.rs was moved with `git mv` to src/renamed.rs, and a copy of it made as
//   src/copy.rs; each got a tag line at its end. git pairs the old file with one of the two (the
//   copy) as a rename, so only its last line is added; the other is a new file, all of whose
//   lines are.
// - In src/indent.rs, a tag line went in above an identical one (the added line is the first).
// - In src/histogram.rs, a second tag and more code went in below the first tag.
// - docs/big.md, of more than 1 KiB, got a tag line: its lines are added, as for any text file.
// - docs/notes.md and src/driven.rs, whose diff drivers the repository's attributes name, got
//   tag lines.
// - The submodule sub, whose own file sub/notes.md has tags, moved on to a commit that added one:
//   git shows a submodule as the one line of its commit, so none of its lines are added.
class ReviewUnderLineSettings : public ::testing::TestWithParam<SettingsCase> {
 protected:
  void SetUp() override {
    if (const auto reason = testing::why_real_git_is_unavailable()) GTEST_SKIP() << *reason;
    sub_.write("notes.md", "[doc->REQ-2] in the submodule\n");
    sub_.commit_all("sub base");

    repo_.write("quorvane.toml",
                "[[requirements]]\nid = \"REQ-1\"\ntitle = \"First\"\n"
                "[[requirements]]\nid = \"REQ-2\"\n");
    repo_.write(".gitattributes", "*.md diff=notes\ndriven.rs diff=rust\n");
    repo_.write("src/moved.rs", kFunctions);
    repo_.write("src/indent.rs",
                "fn a() {\n    x();\n}\n\n// [impl->REQ-1]\nfn b() {\n    x();\n}\n");
    repo_.write("src/histogram.rs", "fn a() {\n    x();\nfn a() {\n// [impl->REQ-1]\n    x();\n");
    repo_.write("src/driven.rs", "fn a() {}\n");
    repo_.write("docs/big.md", big_text());
    repo_.write("docs/notes.md", "# Notes\n");
    repo_.git({"-c", "protocol.file.allow=always", "submodule", "add", "-q",
               platform::path_bytes(sub_.path()), "sub"});
    repo_.commit_all("base");
    base_ = repo_.git({"rev-parse", "HEAD"});
    base_.pop_back();

    repo_.git({"mv", "src/moved.rs", "src/renamed.rs"});
    repo_.write("src/renamed.rs", std::string(kFunctions) + "// [unit->REQ-1]\n");
    repo_.write("src/copy.rs", std::string(kFunctions) + "// [int->REQ-1]\n");
    repo_.write("src/indent.rs",
                "fn a() {\n    x();\n}\n\n// [impl->REQ-1]\n// [impl->REQ-1]\nfn b() {\n    x();\n"
                "    x();\n}\n");
    repo_.write("src/histogram.rs",
                "fn a() {\n    x();\nfn a() {\n// [impl->REQ-1]\n// [impl->REQ-1]\n    x();\n"
                "    x();\n    x();\n");
    repo_.write("src/driven.rs", "fn a() {}\n// [unit->REQ-2]\n");
    repo_.write("docs/big.md", big_text() + "[int->REQ-2]\n");
    repo_.write("docs/notes.md", "# Notes\n[impl->REQ-2]\n");
    repo_.write("sub/notes.md", "[doc->REQ-2] in the submodule\n[unit->REQ-2] added there\n");
    repo_.git({"-C", "sub", "commit", "-q", "-am", "sub change"});
    repo_.git({"add", "-A", "src"});  // git diff sees tracked files only
  }

  static std::string big_text() {
    std::string text;
    for (int i = 0; i < 40; ++i) text += "A line of text that makes the file long enough.\n";
    return text;
  }

  GitRepo sub_;
  GitRepo repo_;
  std::string base_;
};

// What a user who set nothing gets.
const std::string kExpected =
    "### REQ-1 \u2014 First\n"
    "- impl  src/histogram.rs:5\n"
    "- impl  src/indent.rs:5\n"
    "- impl  src/renamed.rs:2\n"
    "- int  src/copy.rs:7\n"
    "- unit  src/renamed.rs:7\n\n"
    "### REQ-2 \u2014 (no title)\n"
    "- impl  docs/notes.md:2\n"
    "- int  docs/big.md:41\n"
    "- unit  src/driven.rs:2\n\n";

TEST_P(ReviewUnderLineSettings, ListsWhatItListsWithoutThem) {
  for (const auto& [key, value] : GetParam().settings) repo_.configure(key, value);
  const auto placements = review_placements(repo_, repo_.path(), base_, GetParam().variables);
  EXPECT_EQ(placements.text, kExpected);
  EXPECT_EQ(placements.json, kExpected);
}

const SettingsCase kSettingsCases[] = {
    {"NoSettings", {}},
    {"RenamesOff", {{"diff.renames", "false"}}},
    {"CopiesFound", {{"diff.renames", "copies"}}},
    {"RenameLimitOfOne", {{"diff.renameLimit", "1"}}},
    {"HistogramAlgorithm", {{"diff.algorithm", "histogram"}}},
    {"NoIndentHeuristic", {{"diff.indentHeuristic", "false"}}},
    {"SubmoduleAsDiff", {{"diff.submodule", "diff"}}},
    {"SmallBigFileThreshold", {{"core.bigFileThreshold", "1k"}}},
    {"DriverOfTheRepositoryMadeBinary", {{"diff.notes.binary", "true"}}},
    {"BuiltInDriverMadeBinary", {{"diff.rust.binary", "true"}}},
    {"AllAtOnce",
     {{"diff.renames", "copies"},
      {"diff.algorithm", "histogram"},
      {"diff.indentHeuristic", "false"},
      {"diff.submodule", "diff"},
      {"core.bigFileThreshold", "1k"},
      {"diff.notes.binary", "true"},
      {"diff.rust.binary", "true"}}},
    // The same through the environment, as `git -c` hands settings to a hook, or as a script
    // sets them.
    {"RenamesOffFromTheEnvironment",
     {},
     {{"GIT_CONFIG_COUNT", "1"},
      {"GIT_CONFIG_KEY_0", "diff.renames"},
      {"GIT_CONFIG_VALUE_0", "false"}}},
    {"SettingsOfGitDashC",
     {},
     {{"GIT_CONFIG_PARAMETERS",
       "'diff.algorithm'='histogram' 'diff.indentHeuristic'='false' 'diff.submodule'='diff'"}}},
};

INSTANTIATE_TEST_SUITE_P(Settings, ReviewUnderLineSettings, ::testing::ValuesIn(kSettingsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A diff driver is named by the repository's attributes with any bytes: "=" (where `git -c`
// would split the setting's name), bytes that are not UTF-8, or plain letters. Since the base,
// each driver's folder got a tag line in a text file and in a file that holds a zero byte near its
// start, which git's default takes as binary: whatever the user set the driver's binary flag to,
// the text file's tag is listed and the binary file's is not.
struct DriverCase {
  const char* name;
  std::string driver;
  const char* binary;
};

void PrintTo(const DriverCase& c, std::ostream* os) {
  *os << c.name;
}

class ReviewUnderDriverSettings : public ::testing::TestWithParam<DriverCase> {
 protected:
  void SetUp() override {
    if (const auto reason = testing::why_real_git_is_unavailable()) GTEST_SKIP() << *reason;
    repo_.write("quorvane.toml", "[[requirements]]\nid = \"REQ-1\"\ntitle = \"First\"\n");
    std::string attributes;
    for (const auto& [folder, driver] : kDrivers) {
      attributes += folder + "/* diff=" + driver + "\n";
      repo_.write(folder + "/text.md", "# Text\n");
      repo_.write(folder + "/binary.md", std::string("\0 data\n", 7));
    }
    repo_.write(".gitattributes", attributes);
    base_ = repo_.commit_all("base");
    for (const auto& [folder, driver] : kDrivers) {
      repo_.write(folder + "/text.md", "# Text\n[impl->REQ-1]\n");
      repo_.write(folder + "/binary.md", std::string("\0 data\n[unit->REQ-1]\n", 20));
    }
  }

  // Folder and the driver its files are given.
  inline static const std::vector<std::pair<std::string, std::string>> kDrivers = {
      {"equals", "x=y"}, {"latin", "caf\xe9"}, {"plain", "notes"}};
  GitRepo repo_;
  std::string base_;
};

TEST_P(ReviewUnderDriverSettings, TextIsListedAndBinaryIsNot) {
  repo_.configure("diff." + GetParam().driver + ".binary", GetParam().binary);
  const auto placements = review_placements(repo_, repo_.path(), base_);
  const std::string expected =
      "### REQ-1 \u2014 First\n"
      "- impl  equals/text.md:2\n"
      "- impl  latin/text.md:2\n"
      "- impl  plain/text.md:2\n\n";
  EXPECT_EQ(placements.text, expected);
  EXPECT_EQ(placements.json, expected);
}

const DriverCase kDriverCases[] = {
    {"EqualsSignMadeBinary", "x=y", "true"},  {"EqualsSignMadeText", "x=y", "false"},
    {"NotUtf8MadeBinary", "caf\xe9", "true"}, {"NotUtf8MadeText", "caf\xe9", "false"},
    {"PlainMadeBinary", "notes", "true"},     {"PlainMadeText", "notes", "false"},
};

INSTANTIATE_TEST_SUITE_P(Drivers, ReviewUnderDriverSettings, ::testing::ValuesIn(kDriverCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvane
