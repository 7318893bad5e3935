// StreamFile, both ways a file is held while it is written (unnamed, and the hidden-name fallback
// for file systems without unnamed files): publishing under the first free name, long names,
// discarding, and the hidden name's removal when a signal ends the program.
#include "platform/core/stream_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/files.h"

// Test names and messages say which way the file is held (found through the enum's namespace).
static const char* HoldingName(StreamFile::Kind kind) {
  // Every kind other than kNamed prints as Unnamed, so kUnnamedWherePossible is called Unnamed
  // even where it falls back to a hidden name.
  return kind == StreamFile::Kind::kNamed ? "HiddenName" : "Unnamed";
}
static void PrintTo(StreamFile::Kind kind, std::ostream* out) { *out << HoldingName(kind); }

namespace {

using Kind = StreamFile::Kind;

// Create is given the folder with a trailing slash, and the length of this same string later cuts
// the folder off temp_path.
std::string FolderOf(const fixtures::TempFolder& folder) { return folder.path().string() + "/"; }

// Passes only if a single write(2) call takes every byte. An ASSERT inside a helper returns from
// the helper only, not from the calling test.
void WriteAll(const StreamFile& file, const std::string& text) {
  ASSERT_EQ(write(file.fd(), text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

class EitherKind : public ::testing::TestWithParam<Kind> {
 protected:
  // Uses EXPECT rather than ASSERT because ASSERT cannot be used in a function that returns a
  // value.
  StreamFile Create() {
    Result<StreamFile> file = StreamFile::Create(FolderOf(folder_), GetParam());
    EXPECT_TRUE(file) << file.error().message;
    return std::move(file).value();
  }
  // Gives the full path without an extension, which is the form Publish takes as its first
  // argument.
  std::string Stem(const std::string& name) const { return (folder_ / name).string(); }
  std::vector<std::string> Names() const { return fixtures::Names(folder_.path()); }
  fixtures::TempFolder folder_;
};

// map.txt is already taken, so the file is published as map-2.txt and the existing file keeps its
// text. Once published, the descriptor is -1.
TEST_P(EitherKind, PublishesUnderTheFirstFreeNameAndLeavesNothingElse) {
  fixtures::WriteFile(folder_ / "map.txt", "mine");
  StreamFile file = Create();
  WriteAll(file, "lines\r\n");
  Result<std::string> name = file.Publish(Stem("map"), ".txt");
  ASSERT_TRUE(name) << name.error().message;
  EXPECT_EQ(*name, Stem("map-2") + ".txt");
  EXPECT_EQ(fixtures::ReadFile(*name), "lines\r\n");
  EXPECT_EQ(fixtures::ReadFile(folder_ / "map.txt"), "mine");
  EXPECT_EQ(Names(), (std::vector<std::string>{"map-2.txt", "map.txt"}));
  EXPECT_EQ(file.fd(), -1);
  EXPECT_FALSE(file.Publish(Stem("map"), ".txt")) << "a published file is closed";
}

TEST_P(EitherKind, PublishesANameOf255Bytes) {
  // 251 bytes of stem plus ".txt" make 255 bytes, the longest single name the test expects the
  // file system to accept.
  std::string stem(251, 'n');
  StreamFile file = Create();
  WriteAll(file, "x");
  ASSERT_TRUE(file.Publish(Stem(stem), ".txt"));
  EXPECT_EQ(Names(), std::vector<std::string>{stem + ".txt"});
}

TEST_P(EitherKind, NameTooLongForTheFileSystemFailsAndLeavesNothing) {
  StreamFile file = Create();
  // 252 + 4 = 256 bytes. The error carries the system's text for an over-long name, and the held
  // file must be gone too.
  Result<std::string> name = file.Publish(Stem(std::string(252, 'n')), ".txt");
  ASSERT_FALSE(name);
  EXPECT_EQ(name.error().message, "File name too long");
  EXPECT_TRUE(Names().empty());
}

TEST_P(EitherKind, DiscardedOrDroppedFilesLeaveNothing) {
  StreamFile discarded = Create();
  StreamFile dropped = Create();
  WriteAll(discarded, "half");
  discarded.Discard();
  EXPECT_EQ(discarded.fd(), -1);
  { StreamFile moved = std::move(dropped); }
  // This is checked while the moved-from dropped is still alive, so the duty to remove the file
  // has to pass with the move to moved, whose end of scope clears it.
  EXPECT_TRUE(Names().empty());
}

TEST_P(EitherKind, HiddenNameOnlyForTheFallback) {
  StreamFile file = Create();
  if (GetParam() == Kind::kNamed) {
    ASSERT_FALSE(file.temp_path().empty());
    // temp_path is a full path; cutting off the folder prefix leaves the single name inside the
    // folder.
    std::string leaf = file.temp_path().substr(FolderOf(folder_).size());
    EXPECT_EQ(Names(), std::vector<std::string>{leaf});
    EXPECT_EQ(leaf[0], '.');
    EXPECT_LE(leaf.size(), 24u) << "short, so any final name still fits";
  } else if (!file.temp_path().empty()) {
    // A request for an unnamed file that still reports a temp_path has fallen back to a hidden
    // name, so this case has nothing to check.
    GTEST_SKIP() << "this file system has no unnamed files";
  } else {
    EXPECT_TRUE(Names().empty());
  }
}

// The name generator gives the two instances the names HiddenName and Unnamed.
INSTANTIATE_TEST_SUITE_P(Kinds, EitherKind, ::testing::Values(Kind::kUnnamedWherePossible, Kind::kNamed),
                         [](const ::testing::TestParamInfo<Kind>& kind) { return HoldingName(kind.param); });

// A child process publishes one file, starts another under a hidden name and is then ended by a
// signal: only the published file stays, and the child ends by that signal.
struct SignalCase {
  // Also serves as the instance's test name, both through PrintTo and through the generator below.
  const char* name;
  int signal_number;
  bool ignored;  // the program ignores the signal (nohup): it stays ignored and ends nothing
};

void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }

class EndedBySignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(EndedBySignal, LeavesOnlyPublishedFiles) {
  const SignalCase& c = GetParam();
  fixtures::TempFolder folder;
  const std::string stem = (folder / "map").string();
  // The forked child is the one ended by the signal, so the test process survives and only waits
  // and inspects the folder.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The disposition is set before either file is created. With SIG_IGN, raise returns and the
    // child carries on.
    std::signal(c.signal_number, c.ignored ? SIG_IGN : SIG_DFL);
    Result<StreamFile> published = StreamFile::Create(FolderOf(folder), Kind::kNamed);
    // Exit codes 10, 11 and 12 tell which step in the child failed. _exit skips the atexit
    // handlers and stdio buffers copied from the test process.
    if (!published || !published->Publish(stem, ".txt")) _exit(10);
    Result<StreamFile> pending = StreamFile::Create(FolderOf(folder), Kind::kNamed);
    if (!pending || write(pending->fd(), "half", 4) != 4) _exit(11);
    raise(c.signal_number);
    // Reached only when the signal is ignored. Two names, the published file and the hidden one,
    // show that the ignored signal removed nothing.
    bool pending_kept = fixtures::Names(folder.path()).size() == 2;
    // Discarding here leaves only map.txt in the ignored case too, so the final check is the same
    // for every case.
    pending->Discard();
    _exit(pending_kept ? 0 : 12);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  if (c.ignored) {
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the hidden file was removed by an ignored signal";
  } else {
    // The child must end by the signal itself, not by an exit call, and WTERMSIG must match the
    // signal that was raised.
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), c.signal_number);
  }
  // In every case the hidden file is gone and only the published map.txt remains.
  EXPECT_EQ(fixtures::Names(folder.path()), std::vector<std::string>{"map.txt"});
}

INSTANTIATE_TEST_SUITE_P(Signals, EndedBySignal,
                         ::testing::Values(SignalCase{"Interrupt", SIGINT, false},
                                           SignalCase{"Terminate", SIGTERM, false},
                                           SignalCase{"HangUp", SIGHUP, false},
                                           SignalCase{"IgnoredHangUp", SIGHUP, true}),
                         [](const ::testing::TestParamInfo<SignalCase>& signal_case) { return signal_case.param.name; });

}  // namespace
