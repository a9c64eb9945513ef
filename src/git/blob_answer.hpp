#pragma once

#include <string_view>
#include <variant>

namespace quorvane {

// What `git cat-file --batch --follow-symlinks` answered for one object name.
struct BlobFound {
  std::string_view bytes;  // the blob's content
};
struct NoBlob {};  // missing, a link out of the tree or to nothing, a loop, a tree
struct UnreadableAnswer {
  std::string_view header;  // the answer's first line, or all of it
};
using BlobAnswer = std::variant<BlobFound, NoBlob, UnreadableAnswer>;

// Reads the answer to one object name: "<name> blob <size>", that many bytes and a line feed, for
// a blob; one or two lines of another form for anything else. A blob answer whose bytes are not
// all there is unreadable, never a shorter manifest.
BlobAnswer read_blob_answer(std::string_view output);

}  // namespace quorvane
