/*
 * Accepts only 40 or 64 characters, SHA-1's or SHA-256's full length, each a lower-case hex digit;
 * upper case fails.
 */
#include "git/object_name.hpp"

#include <algorithm>

namespace quorvane {
namespace {

bool is_hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

}  // namespace

bool is_full_object_name(std::string_view text) {
  return (text.size() == 40 || text.size() == 64) && std::ranges::all_of(text, is_hex_digit);
}

}  // namespace quorvane
