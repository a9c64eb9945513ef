#include "git/manifest_at_commit.hpp"

#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "git/blob_answer.hpp"
#include "git/git_run.hpp"
#include "git/git_tree_reader.hpp"
#include "git/project_prefix.hpp"
#include "git/show_step.hpp"
#include "git/tree_path_walk.hpp"
#include "manifest/loader.hpp"
#include "platform/separated_list.hpp"
#include "support/text.hpp"

namespace quorvane {
namespace {

using ManifestBytes = std::optional<std::string>;

// The manifest's path from the repository's top, in parts: the project folder's, then the file.
Result<std::vector<std::string>> manifest_path_parts(const std::filesystem::path& project_dir,
                                                     std::string_view revision_path) {
  const auto prefix = project_prefix(project_dir);
  if (auto failure = show_step_failure(revision_path, prefix)) return std::move(*failure);
  std::vector<std::string> parts;
  for (const std::string_view part :
       platform::separated_parts(std::string_view(std::get<ProjectPrefix>(prefix).bytes), '/')) {
    parts.emplace_back(part);
  }
  parts.emplace_back(kManifestFileName);
  return parts;
}

// The walk through the commit's tree by our own rules, where git's own following gave up.
Result<ManifestBytes> manifest_found_by_walking(const std::filesystem::path& project_dir,
                                                const std::string& commit,
                                                std::string_view revision_path) {
  auto parts = manifest_path_parts(project_dir, revision_path);
  if (!parts) return std::move(parts).take_failure();
  GitTreeReader reader(project_dir, std::string(revision_path));
  auto end = walk_tree_path(reader, commit, std::move(parts).value());
  if (!end) return std::move(end).take_failure();
  const auto* file = std::get_if<FileReached>(&end.value());
  if (file == nullptr) return ManifestBytes{};
  auto bytes = reader.read_blob(file->object);
  if (!bytes) return std::move(bytes).take_failure();
  return ManifestBytes{std::move(bytes).value()};
}

}  // namespace

Result<ManifestBytes> manifest_at_commit(const std::filesystem::path& project_dir,
                                         const std::string& commit,
                                         std::string_view revision_path) {
  // git follows the links itself in the common case, in one run. The name holds a full hash and
  // no line break, so it is one line of input. git show would print a link's own text.
  const std::string object_name = fmt::format("{}:./{}", commit, kManifestFileName);
  auto shown = run_git_keeping_output_bytes(
      project_dir, {"cat-file", "--batch", "--follow-symlinks"}, {}, object_name + "\n");
  if (auto failure = show_step_failure(revision_path, shown)) return std::move(*failure);
  const auto answer = read_blob_answer(std::get<GitSucceeded>(shown).stdout_text);
  if (const auto* found = std::get_if<BlobFound>(&answer)) {
    return ManifestBytes{std::string(found->bytes)};
  }
  if (std::holds_alternative<NoBlob>(answer)) return ManifestBytes{};
  if (std::holds_alternative<FollowingStopped>(answer)) {
    return manifest_found_by_walking(project_dir, commit, revision_path);
  }
  return Failure{git_show_error(
      revision_path, fmt::format("unexpected answer of git cat-file: {}\n",
                                 decode_utf8_lossy(std::get<UnreadableAnswer>(answer).header)))};
}

}  // namespace quorvane
