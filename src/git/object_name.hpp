#pragma once

#include <string_view>

namespace quorvane {

// An object name as git prints it in full: SHA-1 or SHA-256, lower-case hex. Only such a name is
// handed back to git, which then can never read it as an option, a path or a range.
bool is_full_object_name(std::string_view text);

}  // namespace quorvane
