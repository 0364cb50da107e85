#include "platform/ui/QLDocumentConverter.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <string>

#include "platform/ui/QLDocumentConverterSandbox.h"
#include "testing/Files.h"
#include "testing/LocalHTTPServer.h"
#include "testing/RunLoop.h"
#include "testing/refserver/RefDemoTree.h"

namespace {

namespace fs = std::filesystem;
using platform::QLDocumentConverter;
using platform::QLDocumentConverterSandbox;

fs::path scratch() {
  return fs::path(std::getenv("TEST_TMPDIR")) / "converter";
}

// A text document of one content part.
std::string textDocument(const std::string& body, const std::string& namespaces = "") {
  std::string content = R"(<?xml version="1.0" encoding="UTF-8"?><office:document-content )"
                        R"(xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
                        R"(xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" )" +
                        namespaces + R"( office:version="1.2"><office:body><office:text>)";
  content.reserve(content.size() + body.size() + 64);
  content += body;
  content += "</office:text></office:body></office:document-content>";
  return qktest::refZipBytes(
      {{"mimetype", "application/vnd.oasis.opendocument.text"},
       {"META-INF/manifest.xml",
        R"(<?xml version="1.0" encoding="UTF-8"?><manifest:manifest )"
        R"(xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.2">)"
        R"(<manifest:file-entry manifest:full-path="/" manifest:media-type="application/vnd.oasis.opendocument.text"/>)"
        R"(<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>)"
        "</manifest:manifest>"},
       {"content.xml", content}},
      nullptr);
}

// A document whose picture is linked, not embedded: opening it fetches
// the picture from that address.
std::string documentWithLinkedPicture(const std::string& url) {
  return textDocument(
      R"(<text:p>A linked picture:<draw:frame draw:name="p" text:anchor-type="as-char" svg:width="2cm" )"
      R"(svg:height="2cm"><draw:image xlink:href=")" +
          url +
          R"(" xlink:type="simple" xlink:show="embed" xlink:actuate="onLoad"/></draw:frame></text:p>)",
      R"(xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" xmlns:xlink="http://www.w3.org/1999/xlink" )"
      R"(xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0")");
}

// A small document whose text is some twenty megabytes unpacked: the
// converter lays it out for minutes.
std::string documentThatTakesLong() {
  std::string paragraph = "<text:p>";
  for (int i = 0; i < 20; ++i) paragraph += "lorem ipsum dolor sit amet ";
  paragraph += "</text:p>";
  std::string body;
  body.reserve(40000 * paragraph.size());
  for (int i = 0; i < 40000; ++i) body += paragraph;
  return textDocument(body);
}

// The office suite's IPC sockets in /tmp, each by path and inode: a
// socket made anew under an old name is another one.
std::set<std::pair<std::string, ino_t>> officeSockets() {
  std::set<std::pair<std::string, ino_t>> found;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/tmp", error)) {
    struct stat info {};
    if (entry.path().filename().string().rfind("OSL_PIPE_", 0) == 0 &&
        ::stat(entry.path().c_str(), &info) == 0 && S_ISSOCK(info.st_mode))
      found.emplace(entry.path().string(), info.st_ino);
  }
  return found;
}

// Whether a process listens on the socket still.
bool listened(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return connected;
}

// The sockets made since then that nobody listens on: what a killed
// converter leaves. A process being killed still takes connections for a
// moment; one that listens on for long is another program's.
std::vector<std::string> socketsLeftSince(const std::set<std::pair<std::string, ino_t>>& before) {
  std::vector<std::string> left;
  for (const auto& socket : officeSockets()) {
    if (before.count(socket)) continue;
    const std::string& path = socket.first;
    qktest::pumpUntil([&] { return !fs::exists(path) || !listened(path); });
    if (fs::exists(path) && !listened(path)) left.push_back(path);
  }
  return left;
}

// Every file and folder under the folder, as paths relative to it.
std::vector<std::string> everythingIn(const fs::path& folder) {
  std::vector<std::string> found;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::end(it);
       it.increment(error)) {
    found.push_back(it->path().lexically_relative(folder).string());
  }
  return found;
}

// The same, less the folders.
std::vector<std::string> filesIn(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& name : everythingIn(folder)) {
    std::error_code error;
    if (!fs::is_directory(folder / name, error)) found.push_back(name);
  }
  return found;
}

bool hasFolderIn(const fs::path& folder) {
  std::error_code error;
  for (const auto& entry : fs::recursive_directory_iterator(folder, error))
    if (entry.is_directory(error)) return true;
  return false;
}

class QLDocumentConverterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!QLDocumentConverter::converterProgram())
      GTEST_SKIP() << "no office converter on this machine";
    if (!QLDocumentConverterSandbox::program()) GTEST_SKIP() << "no bubblewrap on this machine";
    std::error_code error;
    fs::remove_all(QLDocumentConverter::cacheFolder(), error);
    fs::remove_all(scratch(), error);
    fs::create_directories(scratch());
    ASSERT_TRUE(server_.start());
  }
  void TearDown() override {
    QLDocumentConverter::setTimeout(QLDocumentConverter::kTimeout);
    QLDocumentConverterSandbox::setProgram(std::nullopt);
  }

  fs::path write(const std::string& name, const std::string& content) {
    const fs::path path = scratch() / name;
    qktest::writeFile(path, content);
    return path;
  }

  qktest::LocalHTTPServer server_;
};

TEST_F(QLDocumentConverterTest, ALinkedPictureIsNeverFetched) {
  server_.get(".*",
              [](const httplib::Request&, httplib::Response& response) { response.status = 404; });
  const auto document = write("Linked.odt", documentWithLinkedPicture(server_.url("/x.png")));
  const auto pdf = QLDocumentConverter::pdfForDocument(document);
  ASSERT_TRUE(pdf) << "the document converts without its picture";
  EXPECT_EQ(qktest::readFile(*pdf).value_or("").rfind("%PDF", 0), 0u);
  EXPECT_EQ(server_.requestCount(), 0u) << "the converter reached " << server_.baseURL();
}

TEST_F(QLDocumentConverterTest, AConverterKilledAtItsLimitLeavesNothingBehind) {
  const auto document = write("Long.odt", documentThatTakesLong());
  // The suite keeps its copies of the document in TMPDIR and its IPC socket
  // in /tmp: a TMPDIR of the test's own shows what a run leaves there.
  const fs::path temporary = scratch() / "tmp";
  fs::create_directories(temporary);
  const std::string savedTemporary = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
  ::setenv("TMPDIR", temporary.c_str(), 1);
  const auto socketsBefore = officeSockets();
  QLDocumentConverter::setTimeout(std::chrono::seconds(10));

  const auto pdf = QLDocumentConverter::pdfForDocument(document);
  if (savedTemporary.empty()) {
    ::unsetenv("TMPDIR");
  } else {
    ::setenv("TMPDIR", savedTemporary.c_str(), 1);
  }

  EXPECT_FALSE(pdf);
  EXPECT_EQ(everythingIn(temporary), std::vector<std::string>{});
  EXPECT_EQ(socketsLeftSince(socketsBefore), std::vector<std::string>{})
      << "a killed converter's sockets";
  // Nothing of the run is kept in the app's cache either.
  EXPECT_EQ(filesIn(QLDocumentConverter::cacheFolder()), std::vector<std::string>{});
}

TEST_F(QLDocumentConverterTest, AConversionDoesNotWaitForAnotherThatTakesLong) {
  const auto slow = write("Long.odt", documentThatTakesLong());
  const auto quick = write("Linked.odt", documentWithLinkedPicture(server_.url("/x.png")));
  // Far longer than a small document takes, even on a busy machine.
  QLDocumentConverter::setTimeout(std::chrono::seconds(30));
  auto slowPDF =
      std::async(std::launch::async, [&] { return QLDocumentConverter::pdfForDocument(slow); });
  // Its run has begun once it has a folder in the cache.
  ASSERT_TRUE(qktest::pumpUntil([] { return hasFolderIn(QLDocumentConverter::cacheFolder()); }));

  const auto quickPDF = QLDocumentConverter::pdfForDocument(quick);
  const bool slowStillRuns = slowPDF.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
  EXPECT_TRUE(quickPDF);
  EXPECT_TRUE(slowStillRuns) << "the small document waited until the long one was stopped";
  EXPECT_FALSE(slowPDF.get()) << "the long one is stopped at its limit";
}

// Where bubblewrap cannot make the namespaces (no user namespaces for an
// unprivileged user), or is missing, nothing converts, and it says why.
TEST_F(QLDocumentConverterTest, WithoutTheSandboxNothingConverts) {
  const fs::path refusing = write(
      "bwrap", "#!/bin/sh\necho 'bwrap: No permissions to create new namespace' >&2\nexit 1\n");
  fs::permissions(refusing, fs::perms::owner_all);
  const struct {
    std::string program;
    std::string said;
  } cases[] = {
      {refusing.string(), "bwrap: No permissions to create new namespace"},
      {"", "bubblewrap (bwrap) is not installed"},
  };
  server_.get(".*",
              [](const httplib::Request&, httplib::Response& response) { response.status = 404; });
  const auto document = write("Linked.odt", documentWithLinkedPicture(server_.url("/x.png")));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    QLDocumentConverterSandbox::setProgram(c.program);
    ::testing::internal::CaptureStderr();
    const auto pdf = QLDocumentConverter::pdfForDocument(document);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(pdf);
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    EXPECT_EQ(server_.requestCount(), 0u);
  }
}

TEST(QLDocumentConverterSandboxTest, ItsProcessesHaveNoCapabilitiesAndDieAtTheLimit) {
  if (!QLDocumentConverterSandbox::program()) GTEST_SKIP() << "no bubblewrap on this machine";
  const fs::path run = scratch() / "sandbox";
  for (const char* folder : {"home", "tmp", "out"}) fs::create_directories(run / folder);
  // A mark in the command lines of a process that runs on in the
  // background and of the one that waits for it.
  const std::string mark = "sandbox-mark-" + std::to_string(::getpid());
  const auto result = QLDocumentConverterSandbox::run(
      {.home = run / "home", .temporary = run / "tmp", .output = run / "out"},
      {"/bin/sh", "-c",
       "(sleep 600; : " + mark +
           ") & grep CapEff /proc/self/status > /output/started; sleep 600; : " + mark},
      std::chrono::seconds(3));
  EXPECT_TRUE(result.started) << result.problem;
  EXPECT_TRUE(result.timedOut);
  // The output folder is writable; no capability is left, even to root.
  EXPECT_EQ(qktest::readFile(run / "out" / "started"), "CapEff:\t0000000000000000\n");
  std::vector<std::string> running;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc", error)) {
    const auto line = qktest::readFile(entry.path() / "cmdline").value_or("");
    if (line.find(mark) != std::string::npos &&
        entry.path().filename() != std::to_string(::getpid()))
      running.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(running, std::vector<std::string>{});
}

}  // namespace
