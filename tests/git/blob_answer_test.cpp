/*
 * Tests read_blob_answer, which turns one answer text into one of four alternatives: BlobFound,
 * NoBlob, FollowingStopped or UnreadableAnswer. The answer is either a header line of hash, kind
 * and byte count followed by that many bytes and a line break, or a status line. The cases pin
 * which alternative each form yields. A blob is taken only when exactly the counted bytes and a
 * closing line break are there.
 */
#include "git/blob_answer.hpp"

#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

namespace quorvane {
namespace {

constexpr const char* kHash = "0123456789abcdef0123456789abcdef01234567";

TEST(ReadBlobAnswer, ABlobIsExactlyTheBytesItsHeaderCounts) {
  // Nine bytes through the length-taking constructor keep the NUL, and with the tail the content
  // is 28 bytes. The header therefore says 28, and the reader must count bytes rather than stop at
  // a NUL or a line break.
  const std::string content = std::string("a = 1\n\0b\n", 9) + "no final line break";
  const std::string output =
      std::string(kHash) + " blob " + std::to_string(content.size()) + "\n" + content + "\n";
  const BlobAnswer answer = read_blob_answer(output);
  const auto* found = std::get_if<BlobFound>(&answer);
  ASSERT_NE(found, nullptr) << answer.index();
  EXPECT_EQ(found->bytes, content);

  // A zero count still needs the closing line break right after the header's own.
  const BlobAnswer empty = read_blob_answer(std::string(kHash) + " blob 0\n\n");
  ASSERT_TRUE(std::holds_alternative<BlobFound>(empty));
  EXPECT_EQ(std::get<BlobFound>(empty).bytes, "");
}

// Every answer that is no blob, by what it tells: nothing to read (which holds, as git followed
// no link), git's following that stopped (to be walked again), or a form not known.
TEST(ReadBlobAnswer, AnswersWithoutABlobAreToldApart) {
  enum class Kind { NoBlob, Stopped, Unreadable };
  struct Case {
    std::string output;
    Kind expected;
  };
  const std::string name = std::string(kHash) + ":./quorvane.toml";
  // Tree and commit headers count as no blob, while a bare status word or a header without a count
  // is unreadable.
  const Case cases[] = {
      {name + " missing\n", Kind::NoBlob},
      {std::string(kHash) + " tree 3\nabc\n", Kind::NoBlob},
      {std::string(kHash) + " commit 3\nabc\n", Kind::NoBlob},
      {"dangling 57\n" + name + "\n", Kind::Stopped},
      {"loop 57\n" + name + "\n", Kind::Stopped},
      {"notdir 57\n" + name + "\n", Kind::Stopped},
      {"symlink 10\n../outside\n", Kind::Stopped},
      {"symlink 11\n/etc/passwd\n", Kind::Stopped},
      {name + " ambiguous\n", Kind::Unreadable},
      {std::string(kHash) + " spoon 3\nabc\n", Kind::Unreadable},
      {std::string(kHash) + " tree\n", Kind::Unreadable},
      {"missing\n", Kind::Unreadable},
      {"dangling\n", Kind::Unreadable},
      {name + " missing", Kind::Unreadable},  // cut short before its line break
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    const BlobAnswer answer = read_blob_answer(c.output);
    switch (c.expected) {
      case Kind::NoBlob:
        EXPECT_TRUE(std::holds_alternative<NoBlob>(answer)) << answer.index();
        break;
      case Kind::Stopped:
        EXPECT_TRUE(std::holds_alternative<FollowingStopped>(answer)) << answer.index();
        break;
      case Kind::Unreadable:
        EXPECT_TRUE(std::holds_alternative<UnreadableAnswer>(answer)) << answer.index();
        break;
    }
  }
}

// A blob whose bytes did not all come, or came with more, is never read as a shorter manifest.
TEST(ReadBlobAnswer, ABlobThatIsNotWholeIsUnreadable) {
  const std::string header = std::string(kHash) + " blob 5";
  // Each output breaks the count in its own way: empty, no header break, three, six or seven bytes
  // for five, five bytes with no closing break, a count that is no plain decimal, or one too large
  // to fit.
  for (const std::string& output : std::vector<std::string>{
           std::string(), std::string(kHash), header + "\nabc\n", header + "\nabcde",
           header + "\nabcdef\n", header + "\nabcdefg\n", std::string(kHash) + " blob x\nabcde\n",
           std::string(kHash) + " blob -5\nabcde\n", std::string(kHash) + " blob 5 \nabcde\n",
           std::string(kHash) + " blob 99999999999999999999999\nabcde\n",
           std::string(kHash) + " blob 18446744073709551615\n"}) {
    SCOPED_TRACE(output);
    const BlobAnswer answer = read_blob_answer(output);
    ASSERT_TRUE(std::holds_alternative<UnreadableAnswer>(answer)) << answer.index();
    // With no line break at all, find gives npos and the whole output is the expected header.
    EXPECT_EQ(std::get<UnreadableAnswer>(answer).header, output.substr(0, output.find('\n')));
  }
}

}  // namespace
}  // namespace quorvane
