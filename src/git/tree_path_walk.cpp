#include "git/tree_path_walk.hpp"

#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/separated_list.hpp"

namespace quorvane {
namespace {

// A link's target as a checkout writes it: symlink() reads it up to its first NUL.
struct LinkTarget {
  bool absolute = false;
  std::vector<std::string> parts;  // none for an empty target
};

LinkTarget parse_link_target(std::string_view bytes) {
  const std::string_view text = bytes.substr(0, bytes.find('\0'));
  LinkTarget target;
  if (text.empty()) return target;
  target.absolute = text.starts_with('/');
  for (const std::string_view part : platform::separated_parts(text, '/')) {
    target.parts.emplace_back(part);
  }
  return target;
}

// The reader's answers, kept by object name: a loop comes by the same folders and links again
// and again, and each costs a git run.
class CachedTree {
 public:
  explicit CachedTree(TreeReader& reader) : reader_(reader) {}

  Result<const TreeListing*> listing(const std::string& tree) {
    auto known = listings_.find(tree);
    if (known == listings_.end()) {
      auto read = reader_.read_listing(tree);
      if (!read) return std::move(read).take_failure();
      known = listings_.emplace(tree, std::move(read).value()).first;
    }
    return &known->second;
  }

  Result<const LinkTarget*> link_target(const std::string& link) {
    auto known = targets_.find(link);
    if (known == targets_.end()) {
      auto read = reader_.read_link_target(link);
      if (!read) return std::move(read).take_failure();
      known = targets_.emplace(link, parse_link_target(read.value())).first;
    }
    return &known->second;
  }

 private:
  TreeReader& reader_;
  // Node-based maps: the walk holds pointers to their values while it adds more.
  std::unordered_map<std::string, TreeListing> listings_;
  std::unordered_map<std::string, LinkTarget> targets_;
};

// The parts still to walk, the latest link's target first. A target is walked from the cached
// parts, never copied, so a long target followed many times costs no more memory than once.
class PendingParts {
 public:
  explicit PendingParts(std::vector<std::string> first) : first_(std::move(first)) { push(first_); }
  PendingParts(const PendingParts&) = delete;
  PendingParts& operator=(const PendingParts&) = delete;

  void push(const std::vector<std::string>& parts) {
    if (!parts.empty()) frames_.push_back(Frame{&parts, 0});
  }
  bool empty() const { return frames_.empty(); }

  // The next part; an exhausted list goes at once, so that empty() tells whether more follow.
  const std::string& take() {
    Frame& frame = frames_.back();
    const std::string& part = (*frame.parts)[frame.next++];
    if (frame.next == frame.parts->size()) frames_.pop_back();
    return part;
  }

 private:
  struct Frame {
    const std::vector<std::string>* parts;
    std::size_t next;
  };
  std::vector<std::string> first_;
  std::vector<Frame> frames_;
};

}  // namespace

Result<PathEnd> walk_tree_path(TreeReader& reader, const std::string& top,
                               std::vector<std::string> parts) {
  CachedTree tree(reader);
  PendingParts pending(std::move(parts));
  // The folders from the top to the one reached, so that ".." leaves the folder a link led to,
  // not the one its name stands in.
  std::vector<std::string> folders{top};
  int links_followed = 0;
  while (!pending.empty()) {
    const std::string& part = pending.take();
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (folders.size() == 1) return PathEnd{NoFileReached::AboveTop};
      folders.pop_back();
      continue;
    }
    const auto listing = tree.listing(folders.back());
    if (!listing) return Failure{listing.error()};
    const auto named = listing.value()->find(part);
    if (named == listing.value()->end()) return PathEnd{NoFileReached::Nothing};
    const TreeEntry& entry = named->second;
    switch (entry.kind) {
      case EntryKind::Folder:
        folders.push_back(entry.object);
        break;
      case EntryKind::Submodule:
        return PathEnd{NoFileReached::Submodule};
      case EntryKind::File:
        if (!pending.empty()) return PathEnd{NoFileReached::NotAFolder};
        return PathEnd{FileReached{entry.object}};
      case EntryKind::Link: {
        if (++links_followed > kMaxLinksFollowed) return PathEnd{NoFileReached::Loop};
        const auto target = tree.link_target(entry.object);
        if (!target) return Failure{target.error()};
        // An empty target leads nowhere, as the system finds it.
        if (target.value()->parts.empty()) return PathEnd{NoFileReached::Nothing};
        if (target.value()->absolute) return PathEnd{NoFileReached::Absolute};
        // Walked from the folder that holds the link, which is the one reached.
        pending.push(target.value()->parts);
        break;
      }
    }
  }
  return PathEnd{NoFileReached::Folder};
}

}  // namespace quorvane
