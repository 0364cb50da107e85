#include "platform/ui/QLDocumentConverter.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <string>
#include <string_view>

#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSURL.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/CGPDFDocument.h"
#include "platform/graphics/CGPDFPage.h"
#include "platform/ui/QLDocumentConverterSandbox.h"
#include "platform/ui/QLDocumentConverterWarm.h"
#include "testing/Files.h"
#include "testing/LocalHTTPServer.h"
#include "testing/RunLoop.h"
#include "testing/refserver/RefDemoTree.h"

namespace {

namespace fs = std::filesystem;
using platform::QLDocumentConverter;
using platform::QLDocumentConverterSandbox;
using platform::QLDocumentConverterWarm;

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

// A PNG of side x side black pixels (RGB) in about side * side / 1000
// bytes: its zlib stream is one flushed deflate block of zeros, repeated.
std::string pngBomb(uint32_t side) {
  const uint64_t raw = uint64_t(side) * (1 + uint64_t(side) * 3);  // a filter byte per row
  constexpr uint64_t kChunk = 1 << 20;
  const std::string zeros(kChunk, '\0');
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
  std::string block(kChunk, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
  z.avail_in = kChunk;
  z.next_out = reinterpret_cast<Bytef*>(block.data());
  z.avail_out = kChunk;
  deflate(&z, Z_FULL_FLUSH);
  block.resize(kChunk - z.avail_out);
  // After a full flush nothing refers back: the same bytes deflate the
  // next chunk of zeros alike.
  std::string stream = "\x78\xDA";
  for (uint64_t done = 0; done + kChunk <= raw; done += kChunk) stream += block;
  std::string tail(4096, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
  z.avail_in = static_cast<uInt>(raw % kChunk);
  z.next_out = reinterpret_cast<Bytef*>(tail.data());
  z.avail_out = static_cast<uInt>(tail.size());
  deflate(&z, Z_FINISH);
  tail.resize(tail.size() - z.avail_out);
  deflateEnd(&z);
  stream += tail;
  // Adler-32 of zeros: 1, and the count.
  const uint32_t adler = uint32_t((raw % 65521) << 16) | 1;
  for (int shift : {24, 16, 8, 0}) stream += static_cast<char>((adler >> shift) & 0xFF);
  const auto chunk = [](const std::string& type, const std::string& data) {
    std::string out;
    for (int shift : {24, 16, 8, 0}) out += static_cast<char>((data.size() >> shift) & 0xFF);
    const std::string body = type + data;
    out += body;
    const uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size())));
    for (int shift : {24, 16, 8, 0}) out += static_cast<char>((crc >> shift) & 0xFF);
    return out;
  };
  std::string header;
  for (uint32_t value : {side, side})
    for (int shift : {24, 16, 8, 0}) header += static_cast<char>((value >> shift) & 0xFF);
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB
  return "\x89PNG\r\n\x1A\n" + chunk("IHDR", header) + chunk("IDAT", stream) + chunk("IEND", "");
}

// A document of one picture, well under a megabyte, that decodes to
// side x side x 3 bytes.
std::string documentOfAPictureBomb(uint32_t side) {
  const std::string content =
      R"(<?xml version="1.0" encoding="UTF-8"?><office:document-content )"
      R"(xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
      R"(xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" )"
      R"(xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" xmlns:xlink="http://www.w3.org/1999/xlink" )"
      R"(xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" office:version="1.2">)"
      R"(<office:body><office:text><text:p><draw:frame draw:name="p" text:anchor-type="as-char" )"
      R"(svg:width="10cm" svg:height="10cm"><draw:image xlink:href="Pictures/p.png" xlink:type="simple" )"
      R"(xlink:show="embed" xlink:actuate="onLoad"/></draw:frame></text:p></office:text></office:body>)"
      "</office:document-content>";
  return qktest::refZipBytes(
      {{"mimetype", "application/vnd.oasis.opendocument.text"},
       {"META-INF/manifest.xml",
        R"(<?xml version="1.0" encoding="UTF-8"?><manifest:manifest )"
        R"(xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.2">)"
        R"(<manifest:file-entry manifest:full-path="/" manifest:media-type="application/vnd.oasis.opendocument.text"/>)"
        R"(<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>)"
        R"(<manifest:file-entry manifest:full-path="Pictures/p.png" manifest:media-type="image/png"/>)"
        "</manifest:manifest>"},
       {"content.xml", content},
       {"Pictures/p.png", pngBomb(side)}},
      nullptr);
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

// The processes but this one whose command line holds the text, each as
// its pid and its program.
std::vector<std::pair<pid_t, std::string>> processesWith(const std::string& text) {
  std::vector<std::pair<pid_t, std::string>> found;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc", error)) {
    const std::string line = qktest::readFile(entry.path() / "cmdline").value_or("");
    const std::string name = entry.path().filename().string();
    if (line.find(text) != std::string::npos && name != std::to_string(::getpid()))
      found.emplace_back(std::atoi(name.c_str()), line.substr(0, line.find('\0')));
  }
  return found;
}

// The pages of a PDF as pictures, one point a pixel; none when it does not
// open.
std::vector<std::vector<uint8_t>> pagesOf(const fs::path& pdf) {
  std::vector<std::vector<uint8_t>> pages;
  auto url = platform::NSURL::fileURLWithPath(pdf.string());
  auto document = platform::CGPDFDocument::createWithURL(url.get());
  if (!document) return pages;
  for (size_t number = 1; number <= document->numberOfPages(); ++number) {
    auto page = document->page(number);
    const auto box = page->mediaBox();
    auto context = platform::CGBitmapContextCreate(static_cast<int>(box.width()),
                                                   static_cast<int>(box.height()));
    context->setFillColor(platform::UIColor::whiteColor());
    context->fillRect({0, 0, box.width(), box.height()});
    page->drawInContext(*context);
    const uint8_t* pixels = context->bitmapData();
    pages.emplace_back(pixels, pixels + context->bitmapBytesPerRow() * context->bitmapHeight());
  }
  return pages;
}

// A sheet the suite wrote from a CSV of ours (200 rows of items, amounts,
// dates and formulas), kept beside this file.
fs::path sheetFixture() {
  return fs::path(platform::NSBundle::defaultMainBundlePath()).parent_path() / "platform" / "ui" /
         "testdata" / "Budget.xls";
}

// The file with the bits at these offsets flipped.
std::string withBitsFlipped(const std::string& bytes, const std::vector<size_t>& bits) {
  std::string damaged = bytes;
  for (const size_t bit : bits)
    damaged[bit / 8] = static_cast<char>(damaged[bit / 8] ^ (1 << (bit % 8)));
  return damaged;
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
    QLDocumentConverter::setKeepsConverterRunning(true);
    QLDocumentConverter::setConverterProgram(std::nullopt);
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
  QLDocumentConverter::setTimeout(std::chrono::seconds(10));
  // The kept suite, and a run of its own.
  for (const bool kept : {true, false}) {
    SCOPED_TRACE(kept ? "kept suite" : "run of its own");
    QLDocumentConverter::setKeepsConverterRunning(kept);
    ::setenv("TMPDIR", temporary.c_str(), 1);
    const auto socketsBefore = officeSockets();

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
    // Nothing of the run is kept in the app's cache either, its folder
    // among it.
    EXPECT_EQ(filesIn(QLDocumentConverter::cacheFolder()), std::vector<std::string>{});
    EXPECT_EQ(everythingIn(QLDocumentConverter::cacheFolder() / "runs"), std::vector<std::string>{});
  }
}

// A picture of 18000 x 18000 (a 1.7 MB file) takes the suite some 1.1 GiB
// and a quarter of a minute to read: past the sandbox's memory limit it is
// not read, and the conversion ends long before its time-out, the kept
// suite's and a run of its own alike. Each run's folder goes with its
// conversion.
TEST_F(QLDocumentConverterTest, ADocumentThatExpandsPastTheMemoryLimitEndsThere) {
  const auto document = write("Bomb.odt", documentOfAPictureBomb(18000));
  ASSERT_LT(fs::file_size(document), 4u << 20);
  const fs::path runs = QLDocumentConverter::cacheFolder() / "runs";
  for (const bool kept : {true, false}) {
    SCOPED_TRACE(kept ? "kept suite" : "run of its own");
    QLDocumentConverter::setKeepsConverterRunning(kept);
    QLDocumentConverter::removeCachedPdfs();
    const auto start = std::chrono::steady_clock::now();
    (void)QLDocumentConverter::pdfForDocument(document);
    const auto took = std::chrono::steady_clock::now() - start;
    // Starting the suite, and a loaded machine; without the limit it reads
    // the picture for longer.
    EXPECT_LT(took, std::chrono::seconds(10));
    if (!kept) EXPECT_EQ(everythingIn(runs), std::vector<std::string>{}) << "a run's folder outlived it";
  }
  QLDocumentConverter::setKeepsConverterRunning(false);
  EXPECT_EQ(everythingIn(runs), std::vector<std::string>{}) << "the kept suite's folder outlived it";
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

// The suite kept running between documents: what it makes, how it comes
// back when it dies, and that nothing of it outlives its object.
class QLDocumentConverterWarmTest : public QLDocumentConverterTest {
 protected:
  QLDocumentConverterWarm::Job job(const fs::path& document, const std::string& pdf) {
    const auto program = QLDocumentConverter::converterProgram();
    return {.converter = fs::canonical(*program).string(),
            .runs = scratch() / "runs",
            .document = document,
            .extension = document.extension().string().substr(1),
            .pdf = scratch() / pdf,
            .limit = std::chrono::seconds(60)};
  }
};

TEST_F(QLDocumentConverterWarmTest, ItMakesTheSamePagesAsARunOfItsOwn) {
  std::string paragraphs;
  for (int i = 0; i < 80; ++i)
    paragraphs += "<text:p>Line " + std::to_string(i) + " of the minutes</text:p>";
  const struct {
    const char* name;
    std::string content;
  } cases[] = {
      {"Minutes.odt", textDocument(paragraphs)},
      {"Budget.csv", "item,amount\nrent,1200\npaper,35\n"},
      {"Notes.txt", "first line\nsecond line\n"},
  };
  QLDocumentConverterWarm warm;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto document = write(c.name, c.content);
    QLDocumentConverter::setKeepsConverterRunning(false);
    const auto cold = QLDocumentConverter::pdfForDocument(document);
    ASSERT_TRUE(cold);
    ASSERT_EQ(warm.convert(job(document, std::string(c.name) + ".pdf")),
              QLDocumentConverterWarm::Outcome::Converted);
    const auto coldPages = pagesOf(*cold);
    const auto warmPages = pagesOf(scratch() / (std::string(c.name) + ".pdf"));
    ASSERT_FALSE(coldPages.empty());
    EXPECT_EQ(warmPages.size(), coldPages.size());
    EXPECT_TRUE(warmPages == coldPages) << "the pages differ";
  }
  EXPECT_EQ(pagesOf(scratch() / "Minutes.odt.pdf").size(), 2u) << "the minutes fill two pages";
}

TEST_F(QLDocumentConverterWarmTest, AKilledSuiteIsStartedAgain) {
  QLDocumentConverterWarm warm;
  const auto first = write("First.txt", "first\n");
  ASSERT_EQ(warm.convert(job(first, "first.pdf")), QLDocumentConverterWarm::Outcome::Converted);
  const std::string pipe = warm.pipeName();
  ASSERT_FALSE(pipe.empty());
  bool killed = false;
  for (const auto& [pid, program] : processesWith(pipe)) {
    if (program.find("soffice.bin") != std::string::npos) killed = ::kill(pid, SIGKILL) == 0;
  }
  ASSERT_TRUE(killed) << "no suite listens on " << pipe;

  // Started again by itself, before any document asks.
  ASSERT_TRUE(qktest::pumpUntil([&] { return !warm.pipeName().empty() && warm.pipeName() != pipe; },
                                QLDocumentConverterWarm::kStartLimit));
  EXPECT_EQ(processesWith(pipe), (std::vector<std::pair<pid_t, std::string>>{}));
  const auto second = write("Second.txt", "second\n");
  EXPECT_EQ(warm.convert(job(second, "second.pdf")), QLDocumentConverterWarm::Outcome::Converted);
  EXPECT_EQ(pagesOf(scratch() / "second.pdf").size(), 1u);
}

TEST_F(QLDocumentConverterWarmTest, NothingOfTheSuiteOutlivesItsObject) {
  const auto document = write("Notes.txt", "notes\n");
  for (const bool ended : {false, true}) {
    SCOPED_TRACE(ended ? "ended" : "destroyed");
    std::string pipe;
    {
      QLDocumentConverterWarm warm;
      ASSERT_EQ(warm.convert(job(document, "notes.pdf")),
                QLDocumentConverterWarm::Outcome::Converted);
      pipe = warm.pipeName();
      EXPECT_GE(processesWith(pipe).size(), 2u) << "the suite and its helper";
      if (ended) {
        warm.end();
        EXPECT_EQ(warm.pipeName(), "");
        EXPECT_EQ(processesWith(pipe), (std::vector<std::pair<pid_t, std::string>>{}));
      }
    }
    EXPECT_EQ(processesWith(pipe), (std::vector<std::pair<pid_t, std::string>>{}));
    EXPECT_EQ(everythingIn(scratch() / "runs"), std::vector<std::string>{});
  }
}

// The suite reads a sheet of ten flipped bits as it reads the whole one.
// In the sandbox it calculates the sheet on a thread a core; on a machine
// of many cores their reservations once passed the address-space limit,
// the suite crashed, hung in its crash handler, and the kept suite waited
// for it to the limit. Each damaged sheet ends, and the next document
// converts.
TEST_F(QLDocumentConverterWarmTest, ADamagedSheetEndsAndTheSuiteConvertsTheNextDocument) {
  const auto sheet = qktest::readFile(sheetFixture());
  ASSERT_TRUE(sheet) << sheetFixture();
  const std::vector<size_t> flipped[] = {
      {16543, 30911, 35222, 66864, 129875, 149213, 199481, 200218, 210308, 222149},
      {14824, 22248, 24008, 44324, 94649, 175565, 192930, 212064, 219021, 222574},
      {17177, 34189, 62380, 96981, 124270, 142666, 152266, 155357, 158314, 164028},
      {6556, 26868, 29184, 36579, 58513, 64196, 72097, 167621, 193061, 194393},
      {3013, 78942, 110248, 124170, 137174, 142272, 146736, 171206, 201237, 222380},
  };
  QLDocumentConverterWarm warm;
  const auto good = write("Notes.txt", "notes\n");
  int number = 0;
  for (const auto& bits : flipped) {
    SCOPED_TRACE(++number);
    const auto damaged =
        write("Damaged" + std::to_string(number) + ".xls", withBitsFlipped(*sheet, bits));
    // Far past what a sheet of 28 KB takes, well short of the old wait.
    auto damagedJob = job(damaged, "damaged.pdf");
    damagedJob.limit = std::chrono::seconds(30);
    const auto outcome = warm.convert(damagedJob);
    ASSERT_NE(outcome, QLDocumentConverterWarm::Outcome::TimedOut) << "it waited for the suite";
    EXPECT_EQ(outcome, QLDocumentConverterWarm::Outcome::Converted);
    ASSERT_EQ(warm.convert(job(good, "notes.pdf")), QLDocumentConverterWarm::Outcome::Converted);
  }
}

// A suite that stops working on a document (here stopped; a crash hangs it
// alike) is ended once it used no processor for the stall limit, long
// before the document's limit, and the next document starts a new one.
TEST_F(QLDocumentConverterWarmTest, AStalledSuiteIsEndedAndTheNextDocumentConverts) {
  QLDocumentConverterWarm warm;
  const auto first = write("First.txt", "first\n");
  ASSERT_EQ(warm.convert(job(first, "first.pdf")), QLDocumentConverterWarm::Outcome::Converted);
  const std::string pipe = warm.pipeName();
  bool stopped = false;
  for (const auto& [pid, program] : processesWith(pipe)) {
    if (program.find("soffice.bin") != std::string::npos) stopped = ::kill(pid, SIGSTOP) == 0;
  }
  ASSERT_TRUE(stopped) << "no suite listens on " << pipe;
  // Past the stall limit, short of the old wait.
  auto stalledJob = job(write("Second.txt", "second\n"), "second.pdf");
  stalledJob.limit = std::chrono::seconds(30);
  EXPECT_EQ(warm.convert(stalledJob), QLDocumentConverterWarm::Outcome::Stalled);
  EXPECT_EQ(processesWith(pipe), (std::vector<std::pair<pid_t, std::string>>{}));
  EXPECT_EQ(warm.convert(job(first, "again.pdf")), QLDocumentConverterWarm::Outcome::Converted);
}

// When the kept suite cannot start, a document still converts in a run of
// its own: here a program that refuses to listen on a pipe.
// The kept suite's folder (its profile, megabytes) goes once no document
// came for its idle limit, not at the app's next start; the next document
// starts a suite again.
TEST_F(QLDocumentConverterWarmTest, AnIdleSuiteEndsAndItsFolderGoes) {
  QLDocumentConverterWarm warm(std::chrono::seconds(1));
  const auto first = write("First.txt", "first\n");
  ASSERT_EQ(warm.convert(job(first, "first.pdf")), QLDocumentConverterWarm::Outcome::Converted);
  const std::string pipe = warm.pipeName();
  ASSERT_FALSE(pipe.empty());
  EXPECT_TRUE(qktest::pumpUntil([&] { return everythingIn(scratch() / "runs").empty(); }, std::chrono::seconds(20)))
      << "the idle suite's folder stays";
  EXPECT_EQ(warm.pipeName(), "");
  EXPECT_EQ(processesWith(pipe), (std::vector<std::pair<pid_t, std::string>>{}));
  const auto second = write("Second.txt", "second\n");
  EXPECT_EQ(warm.convert(job(second, "second.pdf")), QLDocumentConverterWarm::Outcome::Converted);
}

TEST_F(QLDocumentConverterWarmTest, ADocumentConvertsColdWhenNoSuiteCanBeKept) {
  const auto real = fs::canonical(*QLDocumentConverter::converterProgram());
  const fs::path program = scratch() / "suite" / "program" / "soffice";
  fs::create_directories(program.parent_path());
  qktest::writeFile(program, "#!/bin/sh\ncase \"$*\" in *--accept=*) exit 1 ;; esac\nexec " +
                                 real.string() + " \"$@\"\n");
  fs::permissions(program, fs::perms::owner_all);
  QLDocumentConverter::setConverterProgram(program.string());
  const auto document = write("Notes.txt", "notes\n");
  ::testing::internal::CaptureStderr();
  const auto pdf = QLDocumentConverter::pdfForDocument(document);
  const std::string said = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(pdf);
  EXPECT_EQ(pagesOf(*pdf).size(), 1u);
  EXPECT_NE(said.find("the converter is not kept running"), std::string::npos) << said;
}

// How the process started below knows what to convert and where to say
// the pipe's name.
constexpr const char* kKeptSuiteDocument = "QK_KEPT_SUITE_DOCUMENT";
constexpr int kKeptSuiteLines = 3;
constexpr const char* kKeptSuiteTest = "QLDocumentConverterKeptSuite.DISABLED_KeepsOneUntilKilled";

// Run in a process of its own by the test after it: keeps a suite running
// and waits to be killed.
TEST(QLDocumentConverterKeptSuite, DISABLED_KeepsOneUntilKilled) {
  const char* document = std::getenv(kKeptSuiteDocument);
  if (!document) GTEST_SKIP() << "started by NothingOfTheSuiteOutlivesAKilledProcess";
  QLDocumentConverterWarm warm;
  const auto program = QLDocumentConverter::converterProgram();
  ASSERT_TRUE(program);
  ASSERT_EQ(warm.convert({.converter = fs::canonical(*program).string(),
                          .runs = scratch() / "killed",
                          .document = document,
                          .extension = "txt",
                          .pdf = scratch() / "killed.pdf",
                          .limit = std::chrono::seconds(60)}),
            QLDocumentConverterWarm::Outcome::Converted);
  const std::string line = warm.pipeName() + "\n";
  ASSERT_EQ(::write(kKeptSuiteLines, line.data(), line.size()), static_cast<ssize_t>(line.size()));
  for (;;) ::pause();
}

TEST_F(QLDocumentConverterWarmTest, NothingOfTheSuiteOutlivesAKilledProcess) {
  const auto document = write("Notes.txt", "notes\n");
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  if (fds[1] == kKeptSuiteLines) {
    const int moved = ::fcntl(fds[1], F_DUPFD_CLOEXEC, kKeptSuiteLines + 1);
    ::close(fds[1]);
    fds[1] = moved;
  }
  // Without the test runner's sharding and output, which would keep the one
  // test from running or write over this one's report.
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) {
    const std::string_view text(*entry);
    if (!text.starts_with("GTEST_")) environment.emplace_back(text);
  }
  environment.push_back(std::string(kKeptSuiteDocument) + "=" + document.string());
  std::vector<char*> envp;
  for (auto& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string program = "/proc/self/exe";
  std::string filter = std::string("--gtest_filter=") + kKeptSuiteTest;
  std::string disabled = "--gtest_also_run_disabled_tests";
  char* argv[] = {program.data(), filter.data(), disabled.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], kKeptSuiteLines);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = -1;
  const int spawned = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  ASSERT_EQ(spawned, 0);

  std::string said;
  pollfd readable{fds[0], POLLIN, 0};
  while (said.find('\n') == std::string::npos &&
         ::poll(&readable, 1,
                static_cast<int>(
                    std::chrono::milliseconds(QLDocumentConverterWarm::kStartLimit).count())) > 0) {
    char buffer[256];
    const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
    if (got <= 0) break;
    said.append(buffer, static_cast<size_t>(got));
  }
  ::close(fds[0]);
  const std::string pipe = said.substr(0, said.find('\n'));
  EXPECT_FALSE(pipe.empty()) << "the process kept no suite";
  if (!pipe.empty()) EXPECT_GE(processesWith(pipe).size(), 2u);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_FALSE(pipe.empty());
  EXPECT_TRUE(qktest::pumpUntil([&] { return processesWith(pipe).empty(); }))
      << processesWith(pipe).size() << " of the suite's processes outlived the app";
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
  EXPECT_EQ(processesWith(mark), (std::vector<std::pair<pid_t, std::string>>{}));
}

// A command that waits on nothing is ended at the stall limit, long before
// its own; one that works on is not.
TEST(QLDocumentConverterSandboxTest, ACommandThatStopsWorkingIsEndedBeforeItsLimit) {
  if (!QLDocumentConverterSandbox::program()) GTEST_SKIP() << "no bubblewrap on this machine";
  const fs::path run = scratch() / "sandbox-stall";
  for (const char* folder : {"home", "tmp", "out"}) fs::create_directories(run / folder);
  const struct {
    const char* script;
    std::chrono::seconds limit;
    bool stalled;
  } cases[] = {
      {"sleep 600", std::chrono::seconds(30), true},
      {"while :; do :; done", QLDocumentConverterSandbox::kStallLimit + std::chrono::seconds(2),
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const auto result = QLDocumentConverterSandbox::run(
        {.home = run / "home", .temporary = run / "tmp", .output = run / "out"},
        {"/bin/sh", "-c", c.script}, c.limit);
    EXPECT_TRUE(result.started) << result.problem;
    EXPECT_EQ(result.stalled, c.stalled);
    EXPECT_EQ(result.timedOut, !c.stalled);
  }
}

// The memory limit holds for each process in the sandbox from its first
// instruction, whatever the machine's speed: a process that asks for more
// than it is given fails at once, and with room the same one succeeds.
TEST(QLDocumentConverterSandboxTest, EachProcessGetsNoMoreMemoryThanTheLimit) {
  if (!QLDocumentConverterSandbox::program()) GTEST_SKIP() << "no bubblewrap on this machine";
  // The system's, which the sandbox shows (python3-uno's).
  const std::string python = "/usr/bin/python3";
  if (::access(python.c_str(), X_OK) != 0) GTEST_SKIP() << "no python3 on this machine";
  const fs::path run = scratch() / "sandbox-memory";
  for (const char* folder : {"home", "tmp", "out"}) fs::create_directories(run / folder);
  for (const uint64_t limit : {uint64_t(256) << 20, uint64_t(2) << 30}) {
    SCOPED_TRACE(limit >> 20);
    const auto result = QLDocumentConverterSandbox::run(
        {.home = run / "home", .temporary = run / "tmp", .output = run / "out", .memoryLimit = limit},
        {python, "-c", "bytearray(512 << 20)"}, std::chrono::seconds(30));
    EXPECT_TRUE(result.started) << result.problem;
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode == 0, limit > (uint64_t(1) << 30));
  }
}

}  // namespace
