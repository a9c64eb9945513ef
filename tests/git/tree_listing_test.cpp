#include "git/tree_listing.hpp"

#include <string>
#include <variant>

#include <gtest/gtest.h>

namespace quorvane {
namespace {

const std::string kBlob = "0123456789abcdef0123456789abcdef01234567";
const std::string kTree = "89abcdef0123456789abcdef0123456789abcdef";
const std::string kLongHash = std::string(64, 'e');

std::string entry(const std::string& fields, const std::string& name) {
  return fields + "\t" + name + std::string(1, '\0');
}

TEST(ReadTreeListing, EveryKindAndAnyNameIsReadAsGitWroteIt) {
  // Names are bytes: spaces at the ends, a tab, a line break, and bytes that are no UTF-8.
  const std::string odd_name = " a\tb\nc\xff ";
  const std::string output =
      entry("100644 blob " + kBlob, "quorvane.toml") + entry("100755 blob " + kBlob, "run.sh") +
      entry("120000 blob " + kBlob, odd_name) + entry("040000 tree " + kTree, "config") +
      entry("160000 commit " + kLongHash, "sub");
  const ListingAnswer answer = read_tree_listing(output);
  ASSERT_TRUE(std::holds_alternative<TreeListing>(answer));
  const auto& listing = std::get<TreeListing>(answer);
  ASSERT_EQ(listing.size(), 5u);
  EXPECT_EQ(listing.at("quorvane.toml").kind, EntryKind::File);
  EXPECT_EQ(listing.at("run.sh").kind, EntryKind::File);
  EXPECT_EQ(listing.at(odd_name).kind, EntryKind::Link);
  EXPECT_EQ(listing.at(odd_name).object, kBlob);
  EXPECT_EQ(listing.at("config").kind, EntryKind::Folder);
  EXPECT_EQ(listing.at("config").object, kTree);
  EXPECT_EQ(listing.at("sub").kind, EntryKind::Submodule);
  EXPECT_EQ(listing.at("sub").object, kLongHash);

  const ListingAnswer empty = read_tree_listing("");
  ASSERT_TRUE(std::holds_alternative<TreeListing>(empty));
  EXPECT_TRUE(std::get<TreeListing>(empty).empty());
}

// The entry that does not parse is the one reported, whatever came before it.
TEST(ReadTreeListing, AnEntryOfAnotherFormIsUnreadable) {
  struct Case {
    std::string entry;
    bool ended = true;  // by a NUL
  };
  const Case cases[] = {
      {"100644 blob " + kBlob + "\tcut short", false},
      {"100644 blob " + kBlob + " no tab"},
      {"100600 blob " + kBlob + "\tx"},  // a mode git does not write
      {"100644 tree " + kBlob + "\tx"},  // a type that is not the mode's
      {"040000 blob " + kTree + "\tx"},
      {"100644 blob " + kBlob.substr(1) + "\tx"},
      {"100644 blob " + std::string(40, 'A') + "\tx"},
      {"100644 blob -" + kBlob.substr(1) + "\tx"},  // what git would read as an option
      {"100644  blob " + kBlob + "\tx"},
      {"100644 blob " + kBlob + "\t"},
      {"100644 blob " + kBlob + "\ta/b"},
      {""},
  };
  const std::string good = entry("100644 blob " + kBlob, "a");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    const std::string output = good + c.entry + (c.ended ? std::string(1, '\0') : std::string());
    const ListingAnswer answer = read_tree_listing(output);
    ASSERT_TRUE(std::holds_alternative<UnreadableEntry>(answer));
    EXPECT_EQ(std::get<UnreadableEntry>(answer).entry, c.entry);
  }
}

}  // namespace
}  // namespace quorvane
