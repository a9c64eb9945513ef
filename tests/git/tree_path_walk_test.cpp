/*
 * Checks walk_tree_path against a commit tree held in memory. Each case builds a MemoryTree from
 * PathEntry values, walks a path given as its '/'-separated parts from the object "top", and
 * compares the end, rendered by described(), with an expected string. Every object is named after
 * its kind and path, so a reached file is identified by its name alone. The tree counts its reads,
 * so a test can check that each folder and link target is read once. It also fails reads of chosen
 * objects, so a test can check that a failed read ends the walk with that read's message.
 */
#include "git/tree_path_walk.hpp"

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "platform/separated_list.hpp"

namespace quorvane {
namespace {

using namespace std::string_literals;

// One entry of a commit's tree, by its path from the top; the folders above it come by
// themselves.
struct PathEntry {
  EntryKind kind;
  std::string path;
  std::string target;  // a link's
};
// Files, folders and submodules carry no target; only a link's target is handed back by
// read_link_target.
PathEntry file(std::string path) {
  return {EntryKind::File, std::move(path), ""};
}
PathEntry link(std::string path, std::string target) {
  return {EntryKind::Link, std::move(path), std::move(target)};
}
PathEntry folder(std::string path) {
  return {EntryKind::Folder, std::move(path), ""};
}
PathEntry submodule(std::string path) {
  return {EntryKind::Submodule, std::move(path), ""};
}

// A commit's tree in memory. Objects are named after their paths ("file:config/q.toml",
// "tree:config"; the top is "top"), so a walk's end tells which file it reached. Counts its
// reads, and fails those of the objects it is told to.
class MemoryTree final : public TreeReader {
 public:
  // Entries are added in order. A folder that a later path passes through keeps the entry it was
  // first given, because add() uses try_emplace for the folders above an entry.
  explicit MemoryTree(const std::vector<PathEntry>& entries) {
    for (const auto& entry : entries) add(entry);
  }

  // The read is counted before `failing` is checked, so failed reads count too. An unknown tree
  // name makes at() throw std::out_of_range, which fails the test instead of returning a Failure.
  Result<TreeListing> read_listing(const std::string& tree) override {
    ++listings_read;
    if (failing.contains(tree)) return Failure{"cannot list " + tree};
    return folders_.at(tree);
  }
  // Only links added through add() have a target; any other name throws, as in read_listing.
  Result<std::string> read_link_target(const std::string& link) override {
    ++targets_read;
    if (failing.contains(link)) return Failure{"cannot read " + link};
    return targets_.at(link);
  }

  // Reads of these names return a Failure whose message ends with a space and the name;
  // AReadThatFailsEndsTheWalkWithItsFailure relies on that ending.
  std::set<std::string> failing;
  int listings_read = 0;
  int targets_read = 0;

 private:
  // Walks the path one '/' at a time from "top". Each folder above the entry gets a Folder entry
  // named "tree:" plus the path so far, and an empty listing if it has none yet. Example:
  // link("proj/quorvane.toml", t) puts proj -> tree:proj into top, and quorvane.toml ->
  // link:proj/quorvane.toml into tree:proj. The last part overwrites any entry of that name.
  void add(const PathEntry& entry) {
    std::string folder = "top";
    std::string path;
    std::string_view rest = entry.path;
    for (auto slash = rest.find('/'); slash != std::string_view::npos; slash = rest.find('/')) {
      const std::string name(rest.substr(0, slash));
      path += (path.empty() ? "" : "/") + name;
      folders_[folder].try_emplace(name, TreeEntry{EntryKind::Folder, "tree:" + path});
      folder = "tree:" + path;
      folders_[folder];
      rest.remove_prefix(slash + 1);
    }
    // The object is the kind's prefix and the whole path, e.g. "file:config/q.toml", which is also
    // what described() returns for a reached file.
    const std::string object = object_name(entry.kind) + entry.path;
    folders_[folder][std::string(rest)] = TreeEntry{entry.kind, object};
    // A folder entry with nothing below it, like folder("quorvane.toml"), then lists as empty
    // instead of throwing.
    if (entry.kind == EntryKind::Folder) folders_[object];
    if (entry.kind == EntryKind::Link) targets_[object] = entry.target;
  }

  // The final return is reached only for a value outside the enumerators, since the switch covers
  // all four kinds.
  static std::string object_name(EntryKind kind) {
    switch (kind) {
      case EntryKind::File:
        return "file:";
      case EntryKind::Link:
        return "link:";
      case EntryKind::Folder:
        return "tree:";
      case EntryKind::Submodule:
        return "commit:";
    }
    return "";
  }

  // Starts with an empty top listing, so a tree built from no entries can still be listed from
  // "top".
  std::map<std::string, TreeListing> folders_{{"top", {}}};
  std::map<std::string, std::string> targets_;
};

// Renders an end as the reached file's object name, or as one fixed word per NoFileReached value,
// so cases can expect plain strings. "?" appears only for a value outside the enumerators.
std::string described(const PathEnd& end) {
  if (const auto* file = std::get_if<FileReached>(&end)) return file->object;
  switch (std::get<NoFileReached>(end)) {
    case NoFileReached::Nothing:
      return "nothing";
    case NoFileReached::Folder:
      return "folder";
    case NoFileReached::Submodule:
      return "submodule";
    case NoFileReached::AboveTop:
      return "above the top";
    case NoFileReached::Absolute:
      return "absolute";
    case NoFileReached::Loop:
      return "loop";
    case NoFileReached::NotAFolder:
      return "not a folder";
  }
  return "?";
}

// Splits a case's path at each '/' into the parts that walk_tree_path takes, e.g.
// "proj/quorvane.toml" into {"proj", "quorvane.toml"}.
std::vector<std::string> parts_of(std::string_view path) {
  std::vector<std::string> parts;
  for (const std::string_view part : platform::separated_parts(path, '/')) parts.emplace_back(part);
  return parts;
}

// quorvane.toml leads to config/quorvane.toml through `links` links in a row.
std::vector<PathEntry> chain_of(int links) {
  // Example: chain_of(3) gives quorvane.toml -> 1.toml -> 2.toml -> config/quorvane.toml, three
  // links. Any count below 2 gives the single link quorvane.toml -> config/quorvane.toml.
  std::vector<PathEntry> entries{file("config/quorvane.toml")};
  std::string from = "quorvane.toml";
  for (int i = 1; i < links; ++i) {
    const std::string next = std::to_string(i) + ".toml";
    entries.push_back(link(from, next));
    from = next;
  }
  entries.push_back(link(from, "config/quorvane.toml"));
  return entries;
}

TEST(WalkTreePath, FindsWhatACheckoutReads) {
  struct Case {
    const char* name;
    std::vector<PathEntry> tree;
    std::string path;  // from the top
    std::string expected;
  };
  const PathEntry manifest = file("config/quorvane.toml");
  // The cases of 40 and 41 links in a row bracket the number of links the walk follows before it
  // reports a loop: 40 are followed, 41 end as "loop".
  const Case cases[] = {
      {"a plain file", {file("quorvane.toml")}, "quorvane.toml", "file:quorvane.toml"},
      {"./ in front",
       {manifest, link("quorvane.toml", "./config/quorvane.toml")},
       "quorvane.toml",
       "file:config/quorvane.toml"},
      {"./ and empty parts inside",
       {manifest, link("quorvane.toml", "config/.//./quorvane.toml")},
       "quorvane.toml",
       "file:config/quorvane.toml"},
      {"a folder link written with ./",
       {manifest, link("conf", "./config"), link("quorvane.toml", "conf/quorvane.toml")},
       "quorvane.toml",
       "file:config/quorvane.toml"},
      {"../ from a project in a subfolder",
       {file("shared/q.toml"), link("proj/quorvane.toml", "../shared/./q.toml")},
       "proj/quorvane.toml",
       "file:shared/q.toml"},
      // A folder link's ".." leaves the folder it led to; read by its text, it would be proj/.
      {".. after a folder link",
       {folder("deep/config"), file("deep/q.toml"), file("proj/q.toml"),
        link("proj/conf", "../deep/config"), link("proj/quorvane.toml", "conf/../q.toml")},
       "proj/quorvane.toml",
       "file:deep/q.toml"},
      {"a link in the project's own path",
       {file("real/quorvane.toml"), link("proj", "./real")},
       "proj/quorvane.toml",
       "file:real/quorvane.toml"},
      {"40 links in a row", chain_of(40), "quorvane.toml", "file:config/quorvane.toml"},
      {"41 links in a row", chain_of(41), "quorvane.toml", "loop"},
      {"a loop",
       {manifest, link("quorvane.toml", "./a"), link("a", "./quorvane.toml")},
       "quorvane.toml",
       "loop"},
      {".. above the top",
       {link("quorvane.toml", "../quorvane.toml")},
       "quorvane.toml",
       "above the top"},
      {".. above the top from a subfolder",
       {file("proj/q.toml"), link("proj/quorvane.toml", "../../proj/q.toml")},
       "proj/quorvane.toml",
       "above the top"},
      // top/.. read by its text would be proj/ again, and its quorvane.toml the link itself.
      {".. above the top after a folder link",
       {file("quorvane.toml"), link("proj/top", ".."),
        link("proj/quorvane.toml", "top/../quorvane.toml")},
       "proj/quorvane.toml",
       "above the top"},
      {"an absolute target",
       {manifest, link("quorvane.toml", "/config/quorvane.toml")},
       "quorvane.toml",
       "absolute"},
      {"a folder", {folder("quorvane.toml")}, "quorvane.toml", "folder"},
      {"a link to a folder",
       {manifest, link("quorvane.toml", "./config/.")},
       "quorvane.toml",
       "folder"},
      {"a link to the top",
       {folder("config"), link("quorvane.toml", "config/..")},
       "quorvane.toml",
       "folder"},
      {"a submodule", {submodule("quorvane.toml")}, "quorvane.toml", "submodule"},
      {"through a submodule",
       {submodule("sub"), link("quorvane.toml", "./sub/quorvane.toml")},
       "quorvane.toml",
       "submodule"},
      {"nothing", {file("other.toml")}, "quorvane.toml", "nothing"},
      {"a link to nothing", {link("quorvane.toml", "./other.toml")}, "quorvane.toml", "nothing"},
      {"an empty link", {manifest, link("quorvane.toml", "")}, "quorvane.toml", "nothing"},
      {"a trailing slash",
       {manifest, link("quorvane.toml", "config/quorvane.toml/")},
       "quorvane.toml",
       "not a folder"},
      {"a file then .",
       {manifest, link("quorvane.toml", "config/quorvane.toml/.")},
       "quorvane.toml",
       "not a folder"},
      {"a file then ..",
       {manifest, file("config/q.toml"), link("quorvane.toml", "config/quorvane.toml/../q.toml")},
       "quorvane.toml",
       "not a folder"},
      {"a link to a file in a middle part",
       {manifest, link("f", "config/quorvane.toml"), link("quorvane.toml", "f/quorvane.toml")},
       "quorvane.toml",
       "not a folder"},
      // A checkout writes a link with symlink(), which takes its target up to the first NUL.
      {"a NUL in a target",
       {manifest, link("quorvane.toml", "config/quorvane.toml\0/x"s)},
       "quorvane.toml",
       "file:config/quorvane.toml"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryTree tree(c.tree);
    const auto end = walk_tree_path(tree, "top", parts_of(c.path));
    // No tree here fails a read, so every case must end in a PathEnd; the assertion stops a case
    // whose walk returned an error.
    ASSERT_TRUE(end.ok()) << end.error();
    EXPECT_EQ(described(end.value()), c.expected);
  }
}

// Each git run is one call of the reader: a loop comes by the same folder and links 41 times.
TEST(WalkTreePath, ReadsEachFolderAndLinkOnce) {
  // quorvane.toml leads to config/a and back, so the walk passes the top listing, config's listing
  // and both targets again and again. Two listings and two targets read show that each is read
  // only once.
  MemoryTree tree({link("quorvane.toml", "./config/a"), link("config/a", "../quorvane.toml")});
  const auto end = walk_tree_path(tree, "top", {"quorvane.toml"});
  ASSERT_TRUE(end.ok()) << end.error();
  EXPECT_EQ(described(end.value()), "loop");
  EXPECT_EQ(tree.listings_read, 2);
  EXPECT_EQ(tree.targets_read, 2);
}

TEST(WalkTreePath, AReadThatFailsEndsTheWalkWithItsFailure) {
  // Fails, in turn, the top listing, the config folder's listing and the link's target, each of
  // which the walk needs in order to reach the file.
  for (const std::string object : {"top", "tree:config", "link:quorvane.toml"}) {
    SCOPED_TRACE(object);
    MemoryTree tree({file("config/quorvane.toml"), link("quorvane.toml", "config/quorvane.toml")});
    tree.failing = {object};
    const auto end = walk_tree_path(tree, "top", {"quorvane.toml"});
    ASSERT_FALSE(end.ok());
    // MemoryTree's failure messages end with a space and the object, so this checks that the
    // walk's error keeps the failing read's message at its end.
    EXPECT_TRUE(end.error().ends_with(" " + object)) << end.error();
  }
}

}  // namespace
}  // namespace quorvane
