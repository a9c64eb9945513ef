#pragma once

#include <string_view>
#include <variant>

namespace quorvane {

// What `git cat-file --batch --follow-symlinks` answered for one object name.
struct BlobFound {
  std::string_view bytes;  // the blob's content
};
// Nothing there, or an object that is no blob (a folder, a submodule's commit). git says
// "missing" only when it followed no link, so this answer holds as it is.
struct NoBlob {};
// git stopped following links: to nothing, in a loop, through a file, or out of the tree. Not to
// be taken as it is: git looks a "." part up as a name, where a checkout stays in the folder.
struct FollowingStopped {};
struct UnreadableAnswer {
  std::string_view header;  // the answer's first line, or all of it
};
using BlobAnswer = std::variant<BlobFound, NoBlob, FollowingStopped, UnreadableAnswer>;

// Reads the answer to one object name: "<name> blob <size>", that many bytes and a line feed, for
// a blob; "<name> missing", "<name> <type> <size>" and content for another object, or
// "dangling", "loop", "notdir" or "symlink" and a size, and a line, where git's following
// stopped. A blob answer whose bytes are not all there is unreadable, never a shorter manifest,
// and so is an answer of any other form.
BlobAnswer read_blob_answer(std::string_view output);

}  // namespace quorvane
