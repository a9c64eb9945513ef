#include "git/diff_settings.hpp"

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quorvane {

void PrintTo(const GitSetting& setting, std::ostream* os) {
  *os << setting.key << '=' << setting.value;
}

namespace {

std::string listed(const std::vector<std::string>& names) {
  std::string output;
  for (const auto& name : names) output += name + '\0';
  return output;
}

TEST(DiffSettingsFor, WithoutDriverSettingsOnlyTheFileSizeLimitIsPinned) {
  const GitSettings expected = {{"core.bigFileThreshold", "512m"}};
  EXPECT_EQ(diff_settings_for(""), expected);
  EXPECT_EQ(diff_settings_for(listed({"user.name", "diff.renames", "diff.rust.textconv",
                                      "diff.binary", "diff..binary", "merge.x.binary"})),
            expected);
}

// git prints section and variable names in lower case but may not (an include, an old git), and
// keeps a driver's own bytes: its case, dots, "=" signs and bytes that are not UTF-8. Each driver
// is pinned once, by its name as git printed it.
TEST(DiffSettingsFor, EveryDriverWithABinarySettingIsSetBackToAuto) {
  const auto settings = diff_settings_for(
      listed({"diff.rust.binary", "Diff.Notes.BINARY", "diff.my.driver v2.binary",
              "diff.rust.binary", "diff.a=b.binary", "diff.caf\xe9.binary", "core.editor"}));
  const GitSettings expected = {
      {"core.bigFileThreshold", "512m"},    {"diff.Notes.binary", "auto"},
      {"diff.a=b.binary", "auto"},          {"diff.caf\xe9.binary", "auto"},
      {"diff.my.driver v2.binary", "auto"}, {"diff.rust.binary", "auto"}};
  EXPECT_EQ(settings, expected);
}

}  // namespace
}  // namespace quorvane
