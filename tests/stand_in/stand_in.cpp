#include "stand_in/stand_in.hpp"

#include <array>
#include <charconv>
#include <cstdlib>

#include "helpers/environment.hpp"
#include "platform/paths.hpp"
#include "stand_in/stand_in_system.hpp"

namespace quorvane::testing::stand_in {
namespace {

// Splits on newlines and drops empty lines, so a trailing newline adds nothing. A carriage return
// stays part of its line.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) result.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return result;
}

bool parse_number(std::string_view text, unsigned long long& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be a number. Empty text, trailing characters or a value too large for
  // unsigned long long all fail.
  return error == std::errc{} && end == text.data() + text.size() && !text.empty();
}

bool parse_hex(std::string_view text, std::string& bytes) {
  // Each byte is two hex digits. For example, 41ff gives the bytes 0x41 and 0xff, while an odd
  // length or a pair such as 0g fails.
  if (text.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data() + i, text.data() + i + 2, value, 16);
    if (error != std::errc{} || end != text.data() + i + 2) return false;
    bytes += static_cast<char>(value);
  }
  return true;
}

// The value after `name` when `action` is "name=value".
bool value_of(std::string_view action, std::string_view name, std::string_view& value) {
  // The character right after the name must be an equals sign. Because of this, --stdout never
  // matches --stdout-hex=… and the order of the checks does not matter. --stdout= matches with an
  // empty value.
  if (!action.starts_with(name) || action.size() <= name.size() || action[name.size()] != '=') {
    return false;
  }
  value = action.substr(name.size() + 1);
  return true;
}

class Runner {
 public:
  // Carries out one action; false when it is unknown or malformed.
  bool act(std::string_view action) {
    std::string_view value;
    unsigned long long number = 0;
    std::string bytes;
    if (value_of(action, "--stdout", value)) return write_all(Stream::Out, value);
    if (value_of(action, "--stderr", value)) return write_all(Stream::Err, value);
    if (value_of(action, "--stdout-hex", value)) {
      return parse_hex(value, bytes) && write_all(Stream::Out, bytes);
    }
    if (value_of(action, "--stderr-hex", value)) {
      return parse_hex(value, bytes) && write_all(Stream::Err, bytes);
    }
    if (value_of(action, "--stdout-bytes", value)) {
      return parse_number(value, number) && write_all(Stream::Out, pattern(number));
    }
    if (value_of(action, "--stderr-bytes", value)) {
      return parse_number(value, number) && write_all(Stream::Err, pattern(number));
    }
    if (value_of(action, "--env", value)) {
      const auto found = own_variable(std::string(value));
      // The string is built with an explicit length of 6 so that its zero byte is kept.
      return write_all(Stream::Out, found ? "set:" + *found + '\0' : std::string("unset\0", 6));
    }
    if (action == "--env-all") {
      std::string listing;
      for (const std::string& entry : own_environment()) listing += entry + '\0';
      return write_all(Stream::Out, listing);
    }
    if (action == "--stdin") {
      // The input is checked before it is read, so the report describes where the input came from,
      // not how much was left.
      const bool null_device = input_is_null_device();
      std::size_t count = 0;
      std::array<char, 4096> buffer{};
      while (const std::size_t n = read_input(buffer)) count += n;
      return write_all(Stream::Out, (null_device ? "null device, " : "other input, ") +
                                        std::to_string(count) + " bytes\n");
    }
    if (action == "--copy-stdin") {
      std::array<char, 4096> buffer{};
      while (const std::size_t n = read_input(buffer)) {
        // Copying stops at the first failed write and reports the action as failed.
        if (!write_all(Stream::Out, std::string_view(buffer.data(), n))) return false;
      }
      return true;
    }
    if (action == "--close-stdin") {
      close_input();
      return true;
    }
    if (action == "--self") return write_all(Stream::Out, platform::path_bytes(running_program()));
    if (value_of(action, "--write-handle", value)) {
      return write_all(Stream::Out,
                       write_to_handle(std::string(value)) ? "written\n" : "not written\n");
    }
    if (value_of(action, "--exit", value)) {
      if (!parse_number(value, number)) return false;
      // A later --exit overrides this one, and any actions after it still run.
      status_ = static_cast<int>(number);
      return true;
    }
    return false;
  }

  int status() const { return status_; }

 private:
  int status_ = 0;
};

// Each argument is followed by a zero byte, so an empty argument still leaves one record for
// records to read back.
void echo(const std::vector<std::string>& data) {
  std::string listing;
  for (const std::string& argument : data) listing += argument + '\0';
  write_all(Stream::Out, listing);
}

int unknown(std::string_view action) {
  write_all(Stream::Err, "stand_in: unknown or failed action: " + std::string(action) + "\n");
  return kUnknownActionStatus;
}

}  // namespace

// In script mode --args is handled here and not by Runner, because it needs the arguments that
// Runner never sees.
int run(const std::vector<std::string>& arguments) {
  Runner runner;
  if (const auto script = own_variable(kActionsVariable)) {
    for (const std::string& action : lines(*script)) {
      if (action == "--args") {
        echo(arguments);
      } else if (!runner.act(action)) {
        return unknown(action);
      }
    }
    return runner.status();
  }
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == "--args") {
      // In argument mode everything after --args is data, so the loop ends there.
      echo(std::vector<std::string>(arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                    arguments.end()));
      break;
    }
    if (!runner.act(arguments[i])) return unknown(arguments[i]);
  }
  return runner.status();
}

}  // namespace quorvane::testing::stand_in
