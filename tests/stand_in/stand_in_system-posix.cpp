#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "stand_in/stand_in_system.hpp"

namespace quorvane::testing::stand_in {

bool write_all(Stream stream, std::string_view bytes) {
  const int fd = stream == Stream::Out ? STDOUT_FILENO : STDERR_FILENO;
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    // An interrupted write is retried. A partial write loops on the rest, and a write of zero
    // bytes counts as failure.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool input_is_null_device() {
  struct stat input {};
  struct stat null_device {};
  // Standard input counts as the null device when it is a character device with the same device
  // number as /dev/null.
  return ::fstat(STDIN_FILENO, &input) == 0 && ::stat("/dev/null", &null_device) == 0 &&
         S_ISCHR(input.st_mode) && input.st_rdev == null_device.st_rdev;
}

std::size_t read_input(std::span<char> buffer) {
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    // End of input and a read error both return 0, which ends the callers' read loops.
    return n > 0 ? static_cast<std::size_t>(n) : 0;
  }
}

void close_input() {
  ::close(STDIN_FILENO);
}

bool write_to_handle(const std::string& handle) {
  // The handle text is read as a decimal descriptor number by atoi.
  return ::write(std::atoi(handle.c_str()), "x", 1) == 1;
}

}  // namespace quorvane::testing::stand_in

int main(int argc, char** argv) {
  return quorvane::testing::stand_in::run(std::vector<std::string>(argv + 1, argv + argc));
}
