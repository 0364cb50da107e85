/*
 * Runs both ends of the channel in one process, over a real socket in a temporary folder. The
 * listener answers from its own thread, so a test can hand over paths and block for the answer,
 * then pump the main queue until the receiver has run. The message format and the naming of the
 * socket are checked separately, without a connection.
 */
#include "platform/foundation/InstanceChannel.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "testing/RunLoop.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Gives each test process its own folder, named by process id, and removes it with whatever socket
// is left inside.
class InstanceChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(::testing::TempDir()) / ("instance-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    socket_ = (folder_ / "client.sock").string();
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path folder_;
  std::string socket_;
};

TEST_F(InstanceChannelTest, ASecondStartHandsItsPathsToTheFirstAndOnlyOneListens) {
  // Filled by the receiver on the main queue, which this test pumps itself, so no lock is needed.
  std::vector<std::vector<std::string>> heard;
  auto first = InstanceChannel::listen(
      socket_, [&](std::vector<std::string> paths) { heard.push_back(paths); });
  ASSERT_TRUE(first);
  struct stat info;
  ASSERT_EQ(::stat(socket_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u) << "only the user may connect";
  // This attempt connects to the first listener as a probe, but its empty message must not reach
  // the receiver: heard still ends up with one entry.
  EXPECT_FALSE(InstanceChannel::listen(socket_, nullptr)) << "one home, one client";

  ASSERT_TRUE(InstanceChannel::handToRunning(socket_, {"/data/a.txt", "b.txt"}));
  ASSERT_TRUE(qktest::pumpUntil([&] { return heard.size() == 1; }));
  EXPECT_EQ(heard[0],
            (std::vector<std::string>{"/data/a.txt", (fs::current_path() / "b.txt").string()}))
      << "a relative path is made absolute by the start that was given it";

  // The destructor joins the thread before it removes the file, so both checks below see the
  // finished state.
  first.reset();
  EXPECT_FALSE(fs::exists(socket_)) << "the socket goes with its listener";
  EXPECT_FALSE(InstanceChannel::handToRunning(socket_, {"/data/a.txt"})) << "nobody listens";
}

TEST_F(InstanceChannelTest, AStaleSocketIsReplacedButNoOtherFile) {
  {
    // A socket file left by a client that ended without removing it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    strncpy(address.sun_path, socket_.c_str(), sizeof address.sun_path - 1);
    // Bound but never listening: once the descriptor is closed the file stays behind and
    // connections to it are refused, as with a client that crashed.
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
  }
  EXPECT_TRUE(InstanceChannel::listen(socket_, nullptr));

  const auto plain = (folder_ / "plain").string();
  std::ofstream(plain) << "keep me";
  // Connecting to a plain file fails just as with a stale socket, so only the check of the file
  // type keeps it from being unlinked.
  EXPECT_FALSE(InstanceChannel::listen(plain, nullptr));
  std::ifstream in(plain);
  std::string kept;
  std::getline(in, kept);
  EXPECT_EQ(kept, "keep me");
}

TEST(InstanceChannelMessageTest, OnlyAbsolutePathsAreTaken) {
  using namespace std::string_literals;
  struct Case {
    std::string message;
    std::vector<std::string> paths;
  } cases[] = {
      {"/a\0/b c\0"s, {"/a", "/b c"}}, {"relative\0/abs\0"s, {"/abs"}}, {"\0\0/x\0"s, {"/x"}},
      {"/unterminated"s, {}},          {"/a\0/cut"s, {"/a"}},           {""s, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(InstanceChannel::absolutePathsIn(c.message), c.paths);
}

TEST(InstanceChannelMessageTest, TheSocketIsNamedAfterTheHomeInTheRuntimeFolder) {
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  // Copied because setenv() may invalidate the pointer getenv() returned.
  const std::string keep = saved ? saved : "";
  ::setenv("XDG_RUNTIME_DIR", "/run/user/1000", 1);
  const auto a = InstanceChannel::socketPathForHome("/home/a/.local/share/vantorhalvex");
  const auto b = InstanceChannel::socketPathForHome("/home/b/.local/share/vantorhalvex");
  EXPECT_EQ(a.rfind("/run/user/1000/vantorhalvex-", 0), 0u) << a;
  EXPECT_NE(a, b);
  EXPECT_EQ(a, InstanceChannel::socketPathForHome("/home/a/.local/share/vantorhalvex/"));
  ::unsetenv("XDG_RUNTIME_DIR");
  // With no runtime folder the path goes through a folder that carries the user id in its name.
  EXPECT_NE(InstanceChannel::socketPathForHome("/home/a").find("vantorhalvex-" +
                                                               std::to_string(::getuid())),
            std::string::npos);
  // If the variable was not set before, the unsetenv() above already left things as they were.
  if (saved) ::setenv("XDG_RUNTIME_DIR", keep.c_str(), 1);
}

}  // namespace
}  // namespace platform
