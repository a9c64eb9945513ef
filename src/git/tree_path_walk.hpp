#pragma once

#include <string>
#include <variant>
#include <vector>

#include "git/tree_listing.hpp"
#include "support/result.hpp"

namespace quorvane {

// Where the walk reads a commit's folders and links from.
class TreeReader {
 public:
  virtual ~TreeReader() = default;
  // The entries of the folder `tree` (the commit's name for its top folder).
  virtual Result<TreeListing> read_listing(const std::string& tree) = 0;
  // The bytes of the blob `link` that holds a link's target.
  virtual Result<std::string> read_link_target(const std::string& link) = 0;
};

// A path led to the file `object`.
struct FileReached {
  std::string object;
};
// Why a path led to no file that a checkout would read.
enum class NoFileReached {
  Nothing,     // no such name, or a link with an empty target
  Folder,      // the path ends at a folder
  Submodule,   // the path ends at or passes through a submodule
  AboveTop,    // ".." above the commit's top folder
  Absolute,    // a link's target begins with "/": that is no file of the commit
  Loop,        // more links than a system follows in one path
  NotAFolder,  // a file with more parts after it ("file/x", "file/")
};
using PathEnd = std::variant<FileReached, NoFileReached>;

// As many links as Linux follows in one path; one more is a loop.
inline constexpr int kMaxLinksFollowed = 40;

// Follows `parts` (a path from the top folder `top`, split at "/") through the commit's tree as
// a checkout of it would: "." and empty parts stay, ".." goes up from the folder actually
// reached, and every link is followed, in a middle part too, from the folder that holds it.
// Each listing and link target is read once, however often the walk comes by. A failure of the
// reader ends the walk with that failure.
Result<PathEnd> walk_tree_path(TreeReader& reader, const std::string& top,
                               std::vector<std::string> parts);

}  // namespace quorvane
