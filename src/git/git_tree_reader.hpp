#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "git/tree_path_walk.hpp"

namespace quorvane {

// Reads a commit's folders with `git ls-tree` and its blobs with `git cat-file blob`, each named
// by its full object name, never by a path, so that git parses no name of the tree. Failures
// are the show step's, for the revision as `revision_path` names it.
class GitTreeReader final : public TreeReader {
 public:
  GitTreeReader(std::filesystem::path project_dir, std::string revision_path);

  Result<TreeListing> read_listing(const std::string& tree) override;
  Result<std::string> read_link_target(const std::string& link) override;
  Result<std::string> read_blob(const std::string& blob);

 private:
  std::filesystem::path project_dir_;
  std::string revision_path_;
};

}  // namespace quorvane
