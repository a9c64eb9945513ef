#include "git/blob_answer.hpp"

#include <charconv>
#include <cstdint>

namespace quorvane {

BlobAnswer read_blob_answer(std::string_view output) {
  const auto header_end = output.find('\n');
  const std::string_view header = output.substr(0, header_end);
  if (header_end == std::string_view::npos) return UnreadableAnswer{header};
  // "<name> <type> <size>"; the name of a found object is its hash, and the one we ask for holds
  // no space, so the type follows the first one.
  const auto type_start = header.find(' ');
  constexpr std::string_view kBlob = "blob ";
  if (type_start == std::string_view::npos || !header.substr(type_start + 1).starts_with(kBlob)) {
    return NoBlob{};
  }
  const std::string_view size_text = header.substr(type_start + 1 + kBlob.size());
  std::uint64_t size = 0;
  const auto [end, error] =
      std::from_chars(size_text.data(), size_text.data() + size_text.size(), size);
  const std::string_view rest = output.substr(header_end + 1);
  if (error != std::errc{} || end != size_text.data() + size_text.size() || rest.empty() ||
      rest.size() - 1 != size || rest.back() != '\n') {
    return UnreadableAnswer{header};
  }
  return BlobFound{rest.substr(0, size)};
}

}  // namespace quorvane
