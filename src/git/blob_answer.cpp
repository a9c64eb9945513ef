#include "git/blob_answer.hpp"

#include <array>
#include <charconv>
#include <cstdint>

namespace quorvane {
namespace {

// The first word of an answer where git's following stopped: a name asked for or found begins
// with a hash, never with one of these.
bool is_stopped_following(std::string_view first_word) {
  constexpr std::array<std::string_view, 4> kStops = {"dangling", "loop", "notdir", "symlink"};
  for (const std::string_view stop : kStops) {
    if (first_word == stop) return true;
  }
  return false;
}

bool is_other_object_type(std::string_view type) {
  return type == "tree" || type == "commit" || type == "tag";
}

BlobAnswer read_blob(std::string_view header, std::string_view size_text, std::string_view rest) {
  std::uint64_t size = 0;
  const auto [end, error] =
      std::from_chars(size_text.data(), size_text.data() + size_text.size(), size);
  if (error != std::errc{} || end != size_text.data() + size_text.size() || rest.empty() ||
      rest.size() - 1 != size || rest.back() != '\n') {
    return UnreadableAnswer{header};
  }
  return BlobFound{rest.substr(0, size)};
}

}  // namespace

BlobAnswer read_blob_answer(std::string_view output) {
  const auto header_end = output.find('\n');
  const std::string_view header = output.substr(0, header_end);
  if (header_end == std::string_view::npos) return UnreadableAnswer{header};
  // "<name> <type> <size>" or "<name> missing": the name of a found object is its hash, and the
  // one we ask for holds no space, so the type follows the first space.
  const auto first_space = header.find(' ');
  if (first_space == std::string_view::npos) return UnreadableAnswer{header};
  if (is_stopped_following(header.substr(0, first_space))) return FollowingStopped{};
  const std::string_view after_name = header.substr(first_space + 1);
  if (after_name == "missing") return NoBlob{};
  const auto type_end = after_name.find(' ');
  if (type_end == std::string_view::npos) return UnreadableAnswer{header};
  const std::string_view type = after_name.substr(0, type_end);
  if (type == "blob") {
    return read_blob(header, after_name.substr(type_end + 1), output.substr(header_end + 1));
  }
  if (is_other_object_type(type)) return NoBlob{};
  return UnreadableAnswer{header};
}

}  // namespace quorvane
