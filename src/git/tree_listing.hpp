#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

namespace quorvane {

// What a name in a commit's folder is, by its mode.
enum class EntryKind {
  File,       // 100644 or 100755
  Link,       // 120000: a blob that holds the link's target
  Folder,     // 040000
  Submodule,  // 160000: a commit of another repository, whose files are not in this tree
};

struct TreeEntry {
  EntryKind kind;
  std::string object;  // a full object name
};

// One folder of a commit: its entries by name.
using TreeListing = std::unordered_map<std::string, TreeEntry>;

struct UnreadableEntry {
  std::string_view entry;  // the entry as git wrote it
};
using ListingAnswer = std::variant<TreeListing, UnreadableEntry>;

// Reads the output of `git ls-tree -z` for one folder: entries of the form
// "<mode> <type> <object>\t<name>", each ended by a NUL. Names are bytes, taken as they are.
// An entry of any other form, or an output cut short, is unreadable.
ListingAnswer read_tree_listing(std::string_view output);

}  // namespace quorvane
