// What only a POSIX child can show: signal dispositions carried across exec, the broken-pipe
// signal of feeding a child that stops reading, and the search of PATH.

#include <pthread.h>
#include <signal.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "helpers/environment.hpp"
#include "helpers/temp_project.hpp"
#include "platform/os_error.hpp"
#include "platform/output.hpp"
#include "platform/paths.hpp"
#include "platform/process.hpp"

namespace quorvane::platform {
namespace {

// Puts back the broken-pipe disposition that the test changed.
class BrokenPipeDisposition {
 public:
  BrokenPipeDisposition() { ::sigaction(SIGPIPE, nullptr, &saved_); }
  ~BrokenPipeDisposition() { ::sigaction(SIGPIPE, &saved_, nullptr); }
  BrokenPipeDisposition(const BrokenPipeDisposition&) = delete;
  BrokenPipeDisposition& operator=(const BrokenPipeDisposition&) = delete;

 private:
  struct sigaction saved_ {};
};

TEST(RunProgram, ChildStartsWithTheDefaultBrokenPipeActionWhileTheCallerIgnoresIt) {
  const BrokenPipeDisposition restore;
  ignore_broken_pipe_signal();
  // An ignored signal stays ignored across exec: a child that inherited it would run on after
  // its reader left. The child reads its own mask of ignored signals.
  const auto outcome = run_program("grep", {"^SigIgn:", "/proc/self/status"});
  ASSERT_TRUE(std::holds_alternative<ProcessSucceeded>(outcome)) << outcome.index();
  const std::string line = std::get<ProcessSucceeded>(outcome).stdout_bytes;
  ASSERT_TRUE(line.starts_with("SigIgn:")) << line;
  const unsigned long long ignored = std::stoull(line.substr(7), nullptr, 16);
  EXPECT_EQ(ignored & (1ULL << (SIGPIPE - 1)), 0u) << line;

  // The caller's own disposition is what the program relies on.
  struct sigaction current {};
  ::sigaction(SIGPIPE, nullptr, &current);
  EXPECT_EQ(current.sa_handler, SIG_IGN);
}

// Puts back the calling thread's signal mask that the test changed.
class ThreadSignalMask {
 public:
  ThreadSignalMask() { ::pthread_sigmask(SIG_SETMASK, nullptr, &saved_); }
  ~ThreadSignalMask() { ::pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
  ThreadSignalMask(const ThreadSignalMask&) = delete;
  ThreadSignalMask& operator=(const ThreadSignalMask&) = delete;

 private:
  sigset_t saved_{};
};

bool broken_pipe_blocked() {
  sigset_t mask;
  ::pthread_sigmask(SIG_SETMASK, nullptr, &mask);
  return sigismember(&mask, SIGPIPE) == 1;
}

bool broken_pipe_pending() {
  sigset_t pending;
  ::sigpending(&pending);
  return sigismember(&pending, SIGPIPE) == 1;
}

// Children that leave most of a large input unread, so that writing into their input fails.
std::vector<ProcessOutcome> feed_children_that_stop_reading() {
  const std::string input(4000000, 'x');
  const std::string stand_in =
      path_bytes(std::filesystem::absolute(path_from_utf8(QUORVANE_STAND_IN)));
  std::vector<ProcessOutcome> outcomes;
  outcomes.push_back(run_program(stand_in, {"--exit=5"}, {}, input));
  outcomes.push_back(run_program(stand_in, {"--close-stdin", "--stdout=on"}, {}, input));
  outcomes.push_back(run_program("head", {"-c", "1"}, {}, input));
  return outcomes;
}

void expect_own_outcomes(const std::vector<ProcessOutcome>& outcomes) {
  ASSERT_EQ(outcomes.size(), 3u);
  ASSERT_TRUE(std::holds_alternative<ProcessFailed>(outcomes[0])) << outcomes[0].index();
  EXPECT_EQ(std::get<ProcessFailed>(outcomes[0]).status, 5);
  ASSERT_TRUE(std::holds_alternative<ProcessSucceeded>(outcomes[1])) << outcomes[1].index();
  EXPECT_EQ(std::get<ProcessSucceeded>(outcomes[1]).stdout_bytes, "on");
  ASSERT_TRUE(std::holds_alternative<ProcessSucceeded>(outcomes[2])) << outcomes[2].index();
  EXPECT_EQ(std::get<ProcessSucceeded>(outcomes[2]).stdout_bytes, "x");
}

TEST(RunProgram, FeedingAChildThatStopsReadingRaisesNoBrokenPipeSignal) {
  // The default action would end this process; a test program has not set it to be ignored, as
  // the tool does. Either way, no signal is left behind and the thread's mask is as it was.
  const BrokenPipeDisposition restore;
  for (const auto action : {SIG_DFL, SIG_IGN}) {
    struct sigaction disposition {};
    disposition.sa_handler = action;
    ::sigaction(SIGPIPE, &disposition, nullptr);
    expect_own_outcomes(feed_children_that_stop_reading());
    EXPECT_FALSE(broken_pipe_pending());
    EXPECT_FALSE(broken_pipe_blocked());
  }
}

TEST(RunProgram, ABrokenPipeSignalPendingBeforehandStaysPending) {
  // The caller's own signal, raised while it blocks the signal, is not the one a failed write
  // into the child's input raised, and must not be taken away with it.
  const ThreadSignalMask restore_mask;
  sigset_t broken_pipe;
  sigemptyset(&broken_pipe);
  sigaddset(&broken_pipe, SIGPIPE);
  ::pthread_sigmask(SIG_BLOCK, &broken_pipe, nullptr);
  ::pthread_kill(::pthread_self(), SIGPIPE);
  ASSERT_TRUE(broken_pipe_pending());

  expect_own_outcomes(feed_children_that_stop_reading());
  EXPECT_TRUE(broken_pipe_pending());
  EXPECT_TRUE(broken_pipe_blocked());

  const timespec no_wait{0, 0};
  EXPECT_EQ(::sigtimedwait(&broken_pipe, nullptr, &no_wait), SIGPIPE);
  EXPECT_FALSE(broken_pipe_pending());
}

namespace fs = std::filesystem;
using testing::ScopedVariable;

// Folders on PATH holding copies of the stand-in (which names its own file when asked) and other
// files named like it.
class ProgramSearch : public ::testing::Test {
 protected:
  fs::path folder(const char* name) const { return root_.path() / name; }

  void put_program(const fs::path& file) const {
    fs::create_directories(file.parent_path());
    fs::copy_file(fs::absolute(path_from_utf8(QUORVANE_STAND_IN)), file);
  }

  // Which file runs for `name` with this PATH, or the message of a start that failed.
  static std::string started(const std::string& name, const std::string& path) {
    const ScopedVariable path_variable("PATH", path);
    const auto outcome = run_program(name, {"--self"});
    if (const auto* not_started = std::get_if<ProcessNotStarted>(&outcome)) {
      return not_started->message;
    }
    const auto* succeeded = std::get_if<ProcessSucceeded>(&outcome);
    return succeeded ? succeeded->stdout_bytes : "outcome index " + std::to_string(outcome.index());
  }

  testing::TempProject root_;
};

TEST_F(ProgramSearch, FirstFolderInPathOrderWithAFileThatCanBeStarted) {
  // Named like the program but not startable: a file without execute permission, a folder.
  put_program(folder("a") / "tool");
  fs::permissions(folder("a") / "tool", fs::perms::all, fs::perm_options::remove);
  fs::create_directories(folder("b") / "tool");
  put_program(folder("c") / "tool");
  put_program(folder("d") / "tool");
  const std::string path = path_bytes(folder("a")) + ":" + path_bytes(folder("b")) + ":" +
                           path_bytes(folder("c")) + ":" + path_bytes(folder("d"));
  EXPECT_EQ(started("tool", path), path_bytes(folder("c") / "tool"));
  EXPECT_EQ(started("tool", path_bytes(folder("d")) + "/:" + path),
            path_bytes(folder("d") / "tool"));
  // As execvp has it: a file that was passed over is named when no other is found.
  EXPECT_EQ(started("tool", path_bytes(folder("a"))), os_error_text(EACCES));
  EXPECT_EQ(started("tool", path_bytes(folder("b"))), os_error_text(EACCES));
  EXPECT_EQ(started("tool", path_bytes(folder("e")) + ":" + path_bytes(root_.path())),
            os_error_text(ENOENT));
}

TEST_F(ProgramSearch, WithoutPathTheSystemsDefaultFoldersAreSearched) {
  // As execvp does; that default holds absolute folders only.
  const ScopedVariable path("PATH", std::nullopt);
  EXPECT_TRUE(std::holds_alternative<ProcessSucceeded>(run_program("sh", {"-c", "exit 0"})));
}

TEST_F(ProgramSearch, AnEmptyPathFindsNothing) {
  // execvp would look in the current folder.
  EXPECT_EQ(started("sh", ""), os_error_text(ENOENT));
}

}  // namespace
}  // namespace quorvane::platform
