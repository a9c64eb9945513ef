#include "git/blob_answer.hpp"

#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

namespace quorvane {
namespace {

constexpr const char* kHash = "0123456789abcdef0123456789abcdef01234567";

TEST(ReadBlobAnswer, ABlobIsExactlyTheBytesItsHeaderCounts) {
  const std::string content = std::string("a = 1\n\0b\n", 9) + "no final line break";
  const std::string output =
      std::string(kHash) + " blob " + std::to_string(content.size()) + "\n" + content + "\n";
  const BlobAnswer answer = read_blob_answer(output);
  const auto* found = std::get_if<BlobFound>(&answer);
  ASSERT_NE(found, nullptr) << answer.index();
  EXPECT_EQ(found->bytes, content);

  const BlobAnswer empty = read_blob_answer(std::string(kHash) + " blob 0\n\n");
  ASSERT_TRUE(std::holds_alternative<BlobFound>(empty));
  EXPECT_EQ(std::get<BlobFound>(empty).bytes, "");
}

// What git answers for a name that leads to no file.
TEST(ReadBlobAnswer, EveryOtherAnswerIsNoBlob) {
  const std::string name = std::string(kHash) + ":./quorvane.toml";
  for (const std::string& output : std::vector<std::string>{
           name + " missing\n", "symlink 10\n../outside\n", "dangling 18\n" + name + "\n",
           "loop 18\n" + name + "\n", "notdir 18\n" + name + "\n",
           std::string(kHash) + " tree 3\nabc\n", std::string(kHash) + " commit 3\nabc\n"}) {
    SCOPED_TRACE(output);
    EXPECT_TRUE(std::holds_alternative<NoBlob>(read_blob_answer(output)));
  }
}

// A blob whose bytes did not all come, or came with more, is never read as a shorter manifest.
TEST(ReadBlobAnswer, ABlobThatIsNotWholeIsUnreadable) {
  const std::string header = std::string(kHash) + " blob 5";
  for (const std::string& output : std::vector<std::string>{
           std::string(), std::string(kHash), header + "\nabc\n", header + "\nabcde",
           header + "\nabcdef\n", header + "\nabcdefg\n", std::string(kHash) + " blob x\nabcde\n",
           std::string(kHash) + " blob -5\nabcde\n", std::string(kHash) + " blob 5 \nabcde\n",
           std::string(kHash) + " blob 99999999999999999999999\nabcde\n",
           std::string(kHash) + " blob 18446744073709551615\n"}) {
    SCOPED_TRACE(output);
    const BlobAnswer answer = read_blob_answer(output);
    ASSERT_TRUE(std::holds_alternative<UnreadableAnswer>(answer)) << answer.index();
  }
}

}  // namespace
}  // namespace quorvane
