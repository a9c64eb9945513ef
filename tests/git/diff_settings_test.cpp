#include "git/diff_settings.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quorvane {
namespace {

std::string listed(const std::vector<std::string>& names) {
  std::string output;
  for (const auto& name : names) output += name + '\0';
  return output;
}

TEST(DiffSettingsFor, WithoutDriverSettingsOnlyTheFileSizeLimitIsPinned) {
  const std::vector<std::string> expected = {"-c", "core.bigFileThreshold=512m"};
  EXPECT_EQ(diff_settings_for(""), expected);
  EXPECT_EQ(diff_settings_for(listed({"user.name", "diff.renames", "diff.rust.textconv",
                                      "diff.binary", "diff..binary", "merge.x.binary"})),
            expected);
}

// git prints section and variable names in lower case but may not (an include, an old git), and
// keeps a driver's own case and dots; each driver is pinned once.
TEST(DiffSettingsFor, EveryDriverWithABinarySettingIsSetBackToAuto) {
  const auto settings =
      diff_settings_for(listed({"diff.rust.binary", "Diff.Notes.BINARY", "diff.my.driver v2.binary",
                                "diff.rust.binary", "diff.a=b.binary", "core.editor"}));
  const std::vector<std::string> expected = {
      "-c", "core.bigFileThreshold=512m",    "-c", "diff.Notes.binary=auto",
      "-c", "diff.my.driver v2.binary=auto", "-c", "diff.rust.binary=auto"};
  EXPECT_EQ(settings, expected);
}

}  // namespace
}  // namespace quorvane
