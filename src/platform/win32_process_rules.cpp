/*
 * Turns a program name, its arguments and an environment change into the UTF-16 text that starting
 * a Windows child needs: a quoted command line, the ordered files to try for a name on PATH, a
 * test for batch files and a sorted environment block. Every function is pure and works only on
 * its inputs. Extension and batch checks fold ASCII letters only, while environment names use the
 * caller's `compare`.
 */
#include "platform/win32_process_rules.hpp"

#include <algorithm>
#include <utility>

#include "platform/path_prefix.hpp"
#include "platform/separated_list.hpp"
#include "platform/utf16.hpp"

namespace quorvane::platform::win32 {
namespace {

// Only A to Z are folded; every other UTF-16 unit is returned unchanged.
char16_t ascii_lower(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool equal_ascii_ignoring_case(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](char16_t x, char16_t y) { return ascii_lower(x) == ascii_lower(y); });
}

// "C:\x", "C:/x", "\\server\share" and "//server/share": a folder that names its drive or
// server, so that it does not depend on the current folder or drive.
bool is_fully_qualified(std::u16string_view folder) {
  // A drive letter needs a separator after its colon, so "C:x" is rejected: it is relative to that
  // drive's current folder.
  if (folder.size() >= 3 && folder[1] == u':' && is_windows_separator(folder[2])) {
    const char16_t drive = ascii_lower(folder[0]);
    return drive >= u'a' && drive <= u'z';
  }
  // Two leading separators mark a UNC path; a single "\x" depends on the current drive and is
  // rejected.
  return folder.size() >= 2 && is_windows_separator(folder[0]) && is_windows_separator(folder[1]);
}

// The extensions to add to a bare name, as PATHEXT spells them, each once.
std::vector<std::u16string> startable_extensions(std::u16string_view pathext) {
  std::vector<std::u16string> extensions;
  for (const std::u16string_view extension : separated_parts(pathext, u';')) {
    // For PATHEXT ".BAT;.exe;.COM;.EXE" the result is {".exe", ".COM"}: ".BAT" is not startable,
    // and ".EXE" is a case-insensitive duplicate of ".exe".
    const bool startable = equal_ascii_ignoring_case(extension, u".com") ||
                           equal_ascii_ignoring_case(extension, u".exe");
    const bool seen = std::ranges::any_of(extensions, [&](const std::u16string& known) {
      return equal_ascii_ignoring_case(known, extension);
    });
    if (startable && !seen) extensions.emplace_back(extension);
  }
  // The default applies only when PATHEXT holds nothing but semicolons and spaces. A PATHEXT such
  // as ".BAT" leaves the list empty, so a bare name yields no candidates.
  const bool blank = pathext.find_first_not_of(u"; ") == std::u16string_view::npos;
  if (extensions.empty() && blank) extensions = {u".COM", u".EXE"};
  return extensions;
}

}  // namespace

void append_quoted_argument(std::u16string& line, std::u16string_view argument) {
  // With no white space or quote, backslashes cannot change the split, so the text goes as it is.
  if (!argument.empty() && argument.find_first_of(u" \t\n\v\"") == std::u16string_view::npos) {
    line += argument;
    return;
  }
  line += u'"';
  std::size_t backslashes = 0;
  for (const char16_t c : argument) {
    // Backslashes are held back until the next character shows whether they precede a quote.
    if (c == u'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes stand for themselves unless a quote follows them.
    line.append(c == u'"' ? backslashes * 2 + 1 : backslashes, u'\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, u'\\');
  line += u'"';
}

std::u16string command_line(std::u16string_view program,
                            const std::vector<std::string>& arguments) {
  std::u16string line;
  line += u'"';
  line += program;
  line += u'"';
  for (const std::string& argument : arguments) {
    line += u' ';
    append_quoted_argument(line, utf8_to_utf16(argument));
  }
  return line;
}

bool names_a_path(std::u16string_view program) {
  return program.find_first_of(u"\\/:") != std::u16string_view::npos;
}

std::vector<std::u16string> path_candidates(std::u16string_view name, std::u16string_view path,
                                            std::u16string_view pathext) {
  // An empty name has no file to try.
  if (name.empty()) return {};
  std::vector<std::u16string> suffixes;
  // Any dot counts as an extension, so "tool.v2" is tried only as "tool.v2".
  if (name.find(u'.') == std::u16string_view::npos) {
    suffixes = startable_extensions(pathext);
  } else {
    suffixes = {u""};
  }
  std::vector<std::u16string> candidates;
  for (const std::u16string_view entry : separated_parts(path, u';')) {
    std::u16string folder(entry);
    std::erase(folder, u'"');
    // This also skips empty entries, since they are shorter than two units, so `folder.back()`
    // below always has a character.
    if (!is_fully_qualified(folder)) continue;
    if (!is_windows_separator(folder.back())) folder += u'\\';
    for (const std::u16string& suffix : suffixes) {
      candidates.push_back(folder + std::u16string(name) + suffix);
    }
  }
  return candidates;
}

bool runs_through_command_interpreter(std::u16string_view file) {
  // A name of only dots and spaces has no extension. "run.BAT. " trims to "run.BAT".
  const std::size_t end = file.find_last_not_of(u". ");
  if (end == std::u16string_view::npos) return false;
  const std::u16string_view trimmed = file.substr(0, end + 1);
  if (trimmed.size() < 4) return false;
  const std::u16string_view extension = trimmed.substr(trimmed.size() - 4);
  return equal_ascii_ignoring_case(extension, u".bat") ||
         equal_ascii_ignoring_case(extension, u".cmd");
}

std::vector<std::u16string> environment_entries(std::u16string_view block) {
  std::vector<std::u16string> entries;
  // The zeros that end the block give empty parts, which are dropped.
  for (const std::u16string_view entry : separated_parts(block, u'\0')) {
    if (!entry.empty()) entries.emplace_back(entry);
  }
  return entries;
}

std::u16string_view environment_name(std::u16string_view entry) {
  // The search starts at 1, so "=C:=C:\x" has the name "=C:". An entry with no "=" is all name.
  return entry.substr(0, entry.find(u'=', 1));
}

std::u16string environment_block(std::vector<std::u16string> entries,
                                 const EnvironmentChange& change, NameComparison compare) {
  // Set names are removed first, so setting "Path" drops an inherited "PATH" before the new entry
  // is added.
  std::vector<std::u16string> changed_names;
  for (const std::string& name : change.remove) changed_names.push_back(utf8_to_utf16(name));
  for (const auto& variable : change.set) changed_names.push_back(utf8_to_utf16(variable.first));
  std::vector<std::u16string> removed_prefixes;
  for (const std::string& prefix : change.remove_prefixes) {
    removed_prefixes.push_back(utf8_to_utf16(prefix));
  }
  std::erase_if(entries, [&](const std::u16string& entry) {
    const std::u16string_view entry_name = environment_name(entry);
    return std::ranges::any_of(
               changed_names,
               [&](const std::u16string& name) { return compare(entry_name, name) == 0; }) ||
           std::ranges::any_of(removed_prefixes, [&](const std::u16string& prefix) {
             // Comparing only the entry's leading part lets `compare` fold case in the prefix too.
             return entry_name.size() >= prefix.size() &&
                    compare(entry_name.substr(0, prefix.size()), prefix) == 0;
           });
  });

  std::vector<std::u16string> added;
  for (const auto& [name, value] : change.set) {
    const std::u16string wide_name = utf8_to_utf16(name);
    // Only the last setting of a name survives.
    std::erase_if(added, [&](const std::u16string& entry) {
      return compare(environment_name(entry), wide_name) == 0;
    });
    added.push_back(wide_name + u"=" + utf8_to_utf16(value));
  }
  entries.insert(entries.end(), std::make_move_iterator(added.begin()),
                 std::make_move_iterator(added.end()));

  // Inherited and added entries are sorted together here.
  std::ranges::stable_sort(entries, [&](const std::u16string& a, const std::u16string& b) {
    return compare(environment_name(a), environment_name(b)) < 0;
  });
  std::u16string block;
  for (const std::u16string& entry : entries) {
    block += entry;
    block += u'\0';
  }
  // An empty block is still two zeros: the end of the last (empty) entry and of the block.
  if (entries.empty()) block += u'\0';
  block += u'\0';
  return block;
}

}  // namespace quorvane::platform::win32
