/*
 * Parses `git ls-tree -z` output into a map from each name to its kind and object, stopping at the
 * first entry it cannot read. read_tree_listing cuts the output at each NUL, and read_entry splits
 * the name off at the tab and the object off at the last space. It then maps the mode and type
 * through kind_of.
 */
#include "git/tree_listing.hpp"

#include <optional>
#include <utility>

#include "git/object_name.hpp"

namespace quorvane {
namespace {

// The kind of a mode and the type git prints beside it; anything else is unreadable.
std::optional<EntryKind> kind_of(std::string_view mode_and_type) {
  if (mode_and_type == "100644 blob" || mode_and_type == "100755 blob") return EntryKind::File;
  if (mode_and_type == "120000 blob") return EntryKind::Link;
  if (mode_and_type == "040000 tree") return EntryKind::Folder;
  if (mode_and_type == "160000 commit") return EntryKind::Submodule;
  return std::nullopt;
}

// The name still points into the output text, so it is copied before it goes into the map.
struct NamedEntry {
  std::string_view name;
  TreeEntry entry;
};

std::optional<NamedEntry> read_entry(std::string_view text) {
  const auto tab = text.find('\t');
  if (tab == std::string_view::npos) return std::nullopt;
  const std::string_view fields = text.substr(0, tab);
  const std::string_view name = text.substr(tab + 1);
  // The last space splits "100644 blob <object>" into "100644 blob" for kind_of and the object.
  const auto object_start = fields.rfind(' ');
  if (object_start == std::string_view::npos) return std::nullopt;
  const auto kind = kind_of(fields.substr(0, object_start));
  const std::string_view object = fields.substr(object_start + 1);
  // An empty name, or one holding "/", cannot name a single entry of one folder.
  if (!kind || !is_full_object_name(object) || name.empty() ||
      name.find('/') != std::string_view::npos) {
    return std::nullopt;
  }
  return NamedEntry{name, TreeEntry{*kind, std::string(object)}};
}

}  // namespace

ListingAnswer read_tree_listing(std::string_view output) {
  TreeListing listing;
  std::size_t start = 0;
  while (start < output.size()) {
    const auto end = output.find('\0', start);
    const std::string_view text = output.substr(start, end - start);
    // Text after the last NUL has no terminator, so output that was cut short is unreadable even
    // when its fields parse.
    auto named = end == std::string_view::npos ? std::nullopt : read_entry(text);
    if (!named) return UnreadableEntry{text};
    // A tree holds each name once; one that was made otherwise keeps its first entry.
    listing.try_emplace(std::string(named->name), std::move(named->entry));
    // A final NUL leaves start equal to the size, which ends the loop.
    start = end + 1;
  }
  return listing;
}

}  // namespace quorvane
