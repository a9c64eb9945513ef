#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "support/result.hpp"

namespace quorvane {

// The bytes of the project's quorvane.toml in `commit` (a full hash), found as a checkout of the
// commit would find it: through the links in the commit's tree, "." and ".." parts included.
// Nothing when no file would be read there: nothing at the path, a folder or a submodule, a
// link loop, a path through a file, or one that leaves the tree (an absolute link, or ".." above
// its top). Failures are the show step's, for the revision as `revision_path` names it.
Result<std::optional<std::string>> manifest_at_commit(const std::filesystem::path& project_dir,
                                                      const std::string& commit,
                                                      std::string_view revision_path);

}  // namespace quorvane
