#include "git/changed_requirements.hpp"

#include <optional>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "git/commit_name.hpp"
#include "git/manifest_at_commit.hpp"
#include "git/show_step.hpp"
#include "manifest/loader.hpp"
#include "manifest/schema.hpp"
#include "support/text.hpp"

namespace quorvane {
namespace {

Result<TitleMap> titles_at_revision(const std::filesystem::path& project_dir,
                                    std::string_view revision) {
  // Messages name the revision as the user wrote it.
  const std::string revision_path = fmt::format("{}:./{}", revision, kManifestFileName);
  const auto commit = resolve_commit(project_dir, revision);
  if (auto failure = show_step_failure(revision_path, commit)) return std::move(*failure);

  // The manifest as a checkout of that commit reads it: a manifest kept elsewhere and linked in
  // place is common.
  auto manifest = manifest_at_commit(project_dir, std::get<CommitName>(commit).hash, revision_path);
  if (!manifest) return std::move(manifest).take_failure();
  // No file there: absent, so every requirement is new.
  if (!manifest.value()) return TitleMap{};
  // An old manifest that no longer parses counts as absent: nothing in it can be compared.
  auto old_titles = parse_requirement_titles(decode_utf8_lossy(*manifest.value()));
  if (!old_titles) return TitleMap{};
  return std::move(old_titles).value();
}

}  // namespace

Result<TitleMap> parse_requirement_titles(std::string_view manifest_text) {
  auto raw = read_raw(manifest_text);
  if (!raw) return Failure{fmt::format("parse manifest at ref: {}", raw.error())};
  Raw document = std::move(raw).value();
  TitleMap titles;
  for (auto& requirement : document.requirements) {
    titles[std::move(requirement.id)] = std::move(requirement.title).value_or(std::string());
  }
  return titles;
}

Result<ChangedRequirements> changed_requirements_since(const std::filesystem::path& project_dir,
                                                       std::string_view revision,
                                                       std::string_view current_manifest) {
  auto current_titles = parse_requirement_titles(current_manifest);
  if (!current_titles) return std::move(current_titles).take_failure();

  auto old_titles = titles_at_revision(project_dir, revision);
  if (!old_titles) return std::move(old_titles).take_failure();

  ChangedRequirements changed;
  for (auto& [id, title] : current_titles.value()) {
    const auto old = old_titles.value().find(id);
    if (old == old_titles.value().end() || old->second != title) changed.insert(id);
  }
  return changed;
}

}  // namespace quorvane
