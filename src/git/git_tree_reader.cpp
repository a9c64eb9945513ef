/*
 * Reads a commit's trees and blobs through git, each by its full object name: read_listing runs
 * `git ls-tree -z --full-tree` and hands its bytes to read_tree_listing, while read_blob and
 * read_link_target run `git cat-file blob` and return the raw bytes. Every failure, whether of a
 * git run or of an entry the listing parser cannot read, becomes the show step's message for
 * revision_path_.
 */
#include "git/git_tree_reader.hpp"

#include <utility>
#include <variant>

#include <fmt/format.h>

#include "git/git_run.hpp"
#include "git/show_step.hpp"
#include "support/text.hpp"

namespace quorvane {

GitTreeReader::GitTreeReader(std::filesystem::path project_dir, std::string revision_path)
    : project_dir_(std::move(project_dir)), revision_path_(std::move(revision_path)) {}

Result<TreeListing> GitTreeReader::read_listing(const std::string& tree) {
  // --full-tree: the whole folder, whichever folder of the work tree git runs in. Names come
  // as bytes, ended by NULs, and are matched as such.
  auto listed = run_git_keeping_output_bytes(project_dir_, {"ls-tree", "-z", "--full-tree", tree});
  if (auto failure = show_step_failure(revision_path_, listed)) return std::move(*failure);
  auto answer = read_tree_listing(std::get<GitSucceeded>(listed).stdout_text);
  // One unreadable entry fails the whole listing rather than being skipped.
  if (const auto* unreadable = std::get_if<UnreadableEntry>(&answer)) {
    return Failure{
        git_show_error(revision_path_, fmt::format("unexpected answer of git ls-tree: {}\n",
                                                   decode_utf8_lossy(unreadable->entry)))};
  }
  return std::get<TreeListing>(std::move(answer));
}

// A link's target is read as the bytes of the link's own object, as a blob's are.
Result<std::string> GitTreeReader::read_link_target(const std::string& link) {
  return read_blob(link);
}

Result<std::string> GitTreeReader::read_blob(const std::string& blob) {
  auto shown = run_git_keeping_output_bytes(project_dir_, {"cat-file", "blob", blob});
  if (auto failure = show_step_failure(revision_path_, shown)) return std::move(*failure);
  return std::move(std::get<GitSucceeded>(shown).stdout_text);
}

}  // namespace quorvane
