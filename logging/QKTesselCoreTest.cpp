/*
 * Drives QKTesselCore directly and checks the exact bytes it leaves in its cache and in the day
 * file. A core must be initialised and then given a day to open before it takes records; text
 * gathers in the cache, and a flush appends what is new to the day file with a marker counting the
 * cache text written so far. Each test has its own folder, and blocking the cache file's name
 * before init gives it the memory cache instead of the mapped one. The mapped cache outlives its
 * core, so some tests replace the core to play a restart.
 */
#include "logging/QKTesselCore.h"

#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "logging/QKTesselTestSupport.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/PercentEncoding.h"
#include "testing/Files.h"
#include "testing/ProgrammingErrors.h"

namespace {

namespace fs = std::filesystem;
using qktessel::linesOf;
using qktessel::marker;
using qktessel::markersOf;

constexpr const char* kDay = "2026-01-05";
// The mapped cache begins with this line, 40 bytes and a newline. It names the day on which the
// cache text began, so after a restart it can turn up in another day's file.
constexpr const char* kHeader = R"({"tessel_version":3,"file":"2026-01-05"})";

// Joins the parts without escaping, so content must hold no quotes, backslashes or control
// characters. With empty content the line is 102 bytes, 12 of them ahead of the content; the cut
// positions in the tests of long records follow from these two numbers.
std::string recordLine(const std::string& content, int64_t time = 1767571200123) {
  return R"({"content":")" + content + R"(","type":1,"localTime":)" + std::to_string(time) +
         R"(,"threadName":"main","threadID":1,"isMainThread":true})";
}

// core_ is built in SetUp but not initialised, so a test can still block the cache file or prepare
// a day file before init().
class QKTesselCoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ =
        platform::AppDirectories::home() /
        ("tessel-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder_);
    core_ = std::make_unique<QKTesselCore>();
  }
  void TearDown() override {
    core_.reset();
    fs::remove_all(folder_);
  }

  // One folder serves as both path arguments, so the day files and the cache's own folder lie side
  // by side. A maximum of 0 selects the default length.
  int32_t init(int32_t maximum = 0) {
    return core_->init(folder_.c_str(), folder_.c_str(), maximum);
  }
  // The cache file cannot be made: a folder has its name.
  void blockCacheFile() {
    fs::create_directories(folder_ / QKTesselCore::kCacheFolderName / QKTesselCore::kCacheFileName);
  }
  // Type, time and thread are those of recordLine(), so the resulting line can be compared with
  // it.
  int32_t write(const std::string& content, QKTesselCore* core = nullptr) {
    return (core ? core : core_.get())->write(1, content.c_str(), 1767571200123, "main", 1, true);
  }
  std::string file(const std::string& day = kDay) {
    return qktest::readFile(folder_ / day).value_or("<none>");
  }

  fs::path folder_;
  std::unique_ptr<QKTesselCore> core_;
};

TEST_F(QKTesselCoreTest, FirstStartMakesTheCacheFileAndTheFirstRecordReachesTheEmptyFile) {
  ASSERT_EQ(init(), QKTesselCore::kInitMapped);
  auto cache = qktest::readFile(core_->cacheFilePath());
  ASSERT_TRUE(cache);
  EXPECT_EQ(*cache, std::string(QKTesselCore::kCacheSize, '\0'));

  ASSERT_EQ(core_->open(kDay), QKTesselCore::kOpenDone);
  EXPECT_EQ(core_->cacheText(), std::string(kHeader) + "\n");
  // Opening puts the header in the cache only. The first record then finds the file empty and goes
  // through at once, header first, without a call to flush().
  EXPECT_EQ(file(), "");

  ASSERT_EQ(write("hello"), QKTesselCore::kWriteDone);
  std::string lines = std::string(kHeader) + "\n" + recordLine("hello") + "\n";
  // The marker counts the cache text, header included; its own 16 bytes are not part of the count.
  EXPECT_EQ(file(), lines + marker(lines.size()));
  EXPECT_EQ(qktest::readFile(core_->cacheFilePath())->substr(0, lines.size()), lines);
  // Logs are the user's alone, whatever the umask.
  for (const fs::path& made : {fs::path(core_->cacheFilePath()), folder_ / kDay}) {
    EXPECT_EQ(fs::status(made).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write)
        << made;
  }
}

TEST_F(QKTesselCoreTest, MappedCacheKeepsLaterRecordsUntilAFlushWhichAppendsOnlyTheNewText) {
  ASSERT_EQ(init(), QKTesselCore::kInitMapped);
  ASSERT_EQ(core_->open(kDay), QKTesselCore::kOpenDone);
  write("one");
  std::string first = file();
  write("two");
  EXPECT_EQ(file(), first);

  ASSERT_EQ(core_->flush(), QKTesselCore::kFlushDone);
  std::string two = recordLine("two") + "\n";
  // Only the new line is appended, yet the marker counts the whole cache text: the header and both
  // records.
  EXPECT_EQ(file(), first + two + marker(core_->cacheText().size()));
  // Nothing new: not even a marker.
  std::string flushed = file();
  core_->flush();
  EXPECT_EQ(file(), flushed);
}

TEST_F(QKTesselCoreTest, MemoryCacheSendsEveryRecordToTheFileAtOnce) {
  blockCacheFile();
  ASSERT_EQ(init(), QKTesselCore::kInitMemory);
  ASSERT_EQ(core_->open(kDay), QKTesselCore::kOpenDone);
  EXPECT_EQ(core_->cacheText(), "");  // no header line without the mapped cache
  write("one");
  write("two");
  std::string one = recordLine("one") + "\n";
  std::string two = recordLine("two") + "\n";
  // Each marker holds the running total: a line here is 105 bytes and a newline, so the counts are
  // 106 and 212.
  EXPECT_EQ(file(), one + marker(one.size()) + two + marker(one.size() + two.size()));
}

TEST_F(QKTesselCoreTest, FlushOfAnEmptyCacheIntoAnEmptyFileWritesTheZeroMarkerAlone) {
  blockCacheFile();
  ASSERT_EQ(init(), QKTesselCore::kInitMemory);
  ASSERT_EQ(core_->open(kDay), QKTesselCore::kOpenDone);
  // An empty file has no marker yet, so even a flush without text writes one. Once the last marker
  // is up to date, a flush adds nothing.
  core_->flush();
  EXPECT_EQ(file(), marker(0));
}

TEST_F(QKTesselCoreTest, AFullCacheIsFlushedEmptiedAndMarkedWithZero) {
  ASSERT_EQ(init(), QKTesselCore::kInitMapped);
  ASSERT_EQ(core_->open(kDay), QKTesselCore::kOpenDone);
  std::vector<std::string> expected = {kHeader};
  // Each record's line is 15,102 bytes, below the 20,480 at which lines are cut, so it stays
  // whole. Twelve of them with newlines and the header make 181,277 bytes, which the test needs to
  // be more than the cache holds.
  std::string content(15000, 'a');
  for (int i = 0; i < 12; ++i) {
    content[0] = static_cast<char>('a' + i);
    ASSERT_EQ(write(content), QKTesselCore::kWriteDone);
    expected.push_back(recordLine(content));
  }
  core_->flush();
  std::string text = file();
  // Every line once, in order, however the chunks fell.
  EXPECT_EQ(linesOf(text), expected);
  // A zero marker says that the cache was emptied and that later counts start again from its
  // beginning.
  auto zero = text.find(marker(0));
  ASSERT_NE(zero, std::string::npos);
  // The pending text went out with its marker just before the zero one, and
  // the next chunk starts with the line that did not fit.
  ASSERT_GE(zero, 16u);
  // Markers are 16 bytes long, so the one at zero - 16 closes the old text and the new text starts
  // at zero + 16.
  EXPECT_TRUE(qktessel::isMarkerAt(text, zero - 16));
  EXPECT_EQ(text.substr(zero + 16, 3), R"({"c)");
  EXPECT_LT(core_->cacheText().size(), QKTesselCore::kCacheSize / 2);
  EXPECT_EQ(std::string(core_->cacheText()).find(kHeader), std::string::npos);
}

TEST_F(QKTesselCoreTest, LongRecordsAreCutIntoPiecesThatJoinBack) {
  blockCacheFile();
  ASSERT_EQ(init(), QKTesselCore::kInitMemory);
  ASSERT_EQ(core_->open(kDay), QKTesselCore::kOpenDone);
  // The case lengths are those of the whole line without its newline, so a 50,000-byte line needs
  // 49,898 characters of content.
  size_t overhead = recordLine("").size();
  struct Case {
    size_t textLength;
    std::vector<size_t> lineLengths;
  };
  // A line is closed as soon as it has 20,480 bytes, even if the text ends there: 50,000 gives
  // 20,480 + 20,480 + 9,040, exactly 20,480 gives a full line and an empty one, and 20,479 stays
  // in one line.
  for (const Case& c :
       {Case{50000, {20480, 20480, 9040}}, Case{20480, {20480, 0}}, Case{20479, {20479}}}) {
    SCOPED_TRACE(c.textLength);
    fs::remove(folder_ / kDay);
    core_->recheckFiles();
    std::string json = recordLine(std::string(c.textLength - overhead, 'x'));
    ASSERT_EQ(json.size(), c.textLength);
    ASSERT_EQ(write(std::string(c.textLength - overhead, 'x')), QKTesselCore::kWriteDone);
    auto lines = linesOf(file());
    ASSERT_GE(lines.size(), c.lineLengths.size());
    // The remade file may begin with text the cache still holds from earlier cases, so only the
    // last lines are this record's.
    lines.erase(lines.begin(), lines.end() - static_cast<long>(c.lineLengths.size()));
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].size(), c.lineLengths[i]);
      joined += lines[i];
    }
    EXPECT_EQ(joined, json);
  }
}

// The record's line is the one cJSON prints for the record's object: the
// files are read by tools that expect exactly that text.
TEST_F(QKTesselCoreTest, ARecordIsTheLineCJSONPrintsForItsObject) {
  ASSERT_EQ(init(), QKTesselCore::kInitMapped);
  ASSERT_EQ(core_->open(kDay), QKTesselCore::kOpenDone);
  struct Case {
    std::string text;
    int32_t type;
    int64_t time;
    std::string threadName;
    int64_t threadID;
    bool isMain;
  };
  std::string controls;
  // Starts at 1 because write() takes a C string, which a zero byte would end.
  for (char c = 1; c < 32; ++c) controls += c;
  const Case cases[] = {
      {"plain", 1, 1767571200123, "main", 1, true},
      {"quote \" backslash \\ slash / tab \t cr \r lf \n", 2, 0, "", -1, false},
      {controls + "\x7f end", -3, -1767571200123, "worker \"7\"", 123456789012345, false},
      {"\xe4\xb8\xad\xe6\x96\x87 and \xf0\x9f\x98\x80", 1, 9, "\xe7\xba\xbf", 2, true},
      {std::string("stray \xff\xfe bytes"), 0, 1, "n", 3, true},
  };
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    ASSERT_EQ(core_->write(c.type, c.text.c_str(), c.time, c.threadName.c_str(), c.threadID,
                           c.isMain),
              QKTesselCore::kWriteDone);
    // cJSON prints members in the order they are added, so this order is part of the expected
    // text.
    cJSON* object = cJSON_CreateObject();
    cJSON_AddStringToObject(object, "content", c.text.c_str());
    // cJSON keeps numbers as doubles; raw text makes the integers print digit for digit.
    cJSON_AddItemToObject(object, "type", cJSON_CreateRaw(std::to_string(c.type).c_str()));
    cJSON_AddItemToObject(object, "localTime", cJSON_CreateRaw(std::to_string(c.time).c_str()));
    cJSON_AddStringToObject(object, "threadName", c.threadName.c_str());
    cJSON_AddItemToObject(object, "threadID", cJSON_CreateRaw(std::to_string(c.threadID).c_str()));
    cJSON_AddBoolToObject(object, "isMainThread", c.isMain);
    char* printed = cJSON_PrintUnformatted(object);
    expected.emplace_back(printed);
    // The printed string is the caller's to free, while deleting the object also frees the items
    // added to it.
    cJSON_free(printed);
    cJSON_Delete(object);
  }
  auto lines = linesOf(std::string(core_->cacheText()));
  ASSERT_EQ(lines.size(), expected.size() + 1);
  lines.erase(lines.begin());  // the file's header
  EXPECT_EQ(lines, expected);
}

TEST_F(QKTesselCoreTest, LongRecordsAreCutBetweenCharacters) {
  blockCacheFile();
  ASSERT_EQ(init(), QKTesselCore::kInitMemory);
  ASSERT_EQ(core_->open(kDay), QKTesselCore::kOpenDone);
  std::string chinese;
  // Each round adds four characters of three bytes, 30,000 bytes in all. They start at byte 12,
  // and 20,480 - 12 = 20,468 is 2 more than a multiple of 3, so the cut moves back to 20,478.
  for (int i = 0; i < 2500; ++i) chinese += "中文日志";
  // The single "a" is what puts the cut inside a character. Without it the four-byte emojis would
  // start at byte 12, and 20,468 is a multiple of 4. With it they start at 13, three bytes are
  // left over, and the cut moves back to 20,477.
  std::string emoji = "a";
  for (int i = 0; i < 12000; ++i) emoji += "\U0001F600";
  struct Case {
    const char* name;
    std::string content;
    std::vector<size_t> lineLengths;
    bool wellFormed;
  };
  const Case cases[] = {
      // Byte 20,480 falls two bytes into a character: the piece ends before it.
      {"chinese", chinese, {20478, 9624}, true},
      // The first cut falls three bytes into an emoji, the second between two.
      {"emoji", emoji, {20477, 20480, 7146}, true},
      // Bytes that start no character are cut where they fall.
      {"stray bytes", std::string(30000, '\x80'), {20480, 9622}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(folder_ / kDay);
    core_->recheckFiles();
    ASSERT_EQ(write(c.content), QKTesselCore::kWriteDone);
    auto lines = linesOf(file());
    ASSERT_GE(lines.size(), c.lineLengths.size());
    lines.erase(lines.begin(), lines.end() - static_cast<long>(c.lineLengths.size()));
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].size(), c.lineLengths[i]) << i;
      if (c.wellFormed) {
        EXPECT_TRUE(platform::isValidUTF8(lines[i])) << i;
      }
      joined += lines[i];
    }
    EXPECT_EQ(joined, recordLine(c.content));
  }
}

TEST_F(QKTesselCoreTest, AFileLongerThanTheMaximumRefusesRecords) {
  blockCacheFile();
  std::string one = recordLine("r") + "\n";
  // Exactly the length after two records: a third is still taken, not a fourth.
  int32_t maximum = static_cast<int32_t>(2 * one.size() + 32);
  // Two lines of 104 bytes and two markers of 16 make 240. Only a length above the maximum
  // refuses, so the third record is taken at exactly 240 and leaves the file at 360, past the
  // maximum.
  ASSERT_EQ(init(maximum), QKTesselCore::kInitMemory);
  EXPECT_EQ(core_->maxFileLength(), maximum);
  ASSERT_EQ(core_->open(kDay), QKTesselCore::kOpenDone);
  EXPECT_EQ(write("r"), QKTesselCore::kWriteDone);
  EXPECT_EQ(write("r"), QKTesselCore::kWriteDone);
  ASSERT_EQ(file().size(), static_cast<size_t>(maximum));
  EXPECT_EQ(write("r"), QKTesselCore::kWriteDone);
  EXPECT_EQ(write("r"), QKTesselCore::kWriteFileFull);
  EXPECT_EQ(linesOf(file()).size(), 3u);
  // Another file takes them again.
  ASSERT_EQ(core_->open("2026-01-06"), QKTesselCore::kOpenDone);
  EXPECT_EQ(write("r"), QKTesselCore::kWriteDone);
}

TEST_F(QKTesselCoreTest, AMaximumOfZeroOrLessIsTheDefault) {
  for (int32_t maximum : {0, -5}) {
    // Each value needs a new core, because a core that has been initialised refuses a second
    // init().
    QKTesselCore core;
    ASSERT_EQ(core.init(folder_.c_str(), folder_.c_str(), maximum), QKTesselCore::kInitMapped);
    EXPECT_EQ(core.maxFileLength(), QKTesselCore::kDefaultMaxFileLength);
  }
}

TEST_F(QKTesselCoreTest, CallsOutOfOrderOrWithoutArgumentsAreRefused) {
  EXPECT_EQ(core_->open(kDay), QKTesselCore::kOpenNotInitialised);
  EXPECT_EQ(write("x"), QKTesselCore::kWriteRefused);
  EXPECT_EQ(core_->flush(), QKTesselCore::kFlushRefused);
  // A refused init() does not use up the core: the valid call that follows still succeeds.
  EXPECT_EQ(core_->init(nullptr, folder_.c_str(), 0), QKTesselCore::kInitRefused);
  EXPECT_EQ(core_->init(folder_.c_str(), "", 0), QKTesselCore::kInitRefused);
  ASSERT_EQ(init(), QKTesselCore::kInitMapped);
  EXPECT_EQ(init(), QKTesselCore::kInitRefused);
  EXPECT_EQ(write("x"), QKTesselCore::kWriteRefused);
  EXPECT_EQ(core_->open(""), QKTesselCore::kOpenRefused);
  EXPECT_EQ(core_->open(nullptr), QKTesselCore::kOpenRefused);
  // open() does not make a folder named in the day, and after it fails there is still no file to
  // take records.
  EXPECT_EQ(core_->open("missing-folder/2026-01-05"), QKTesselCore::kOpenFailed);
  EXPECT_EQ(write("x"), QKTesselCore::kWriteRefused);
}

TEST_F(QKTesselCoreTest, AMarkerCountPastTheCacheTextIsNeverReadPast) {
  // The file was brought up to date from another cache state.
  qktest::writeFile(folder_ / kDay, "old\n" + marker(99999999));
  // The file's marker claims 99,999,999 bytes, far more than the cache has, so it cannot serve as
  // a starting point and the whole cache text is appended.
  ASSERT_EQ(init(), QKTesselCore::kInitMapped);
  ASSERT_EQ(core_->open(kDay), QKTesselCore::kOpenDone);
  write("new");
  core_->flush();
  std::string text(core_->cacheText());
  EXPECT_EQ(file(), "old\n" + marker(99999999) + text + marker(text.size()));
  EXPECT_EQ(linesOf(file()), (std::vector<std::string>{"old", kHeader, recordLine("new")}));
}

// Records do not look for the files on disk; a recheck, an explicit flush or
// a failed write makes the next one look.
TEST_F(QKTesselCoreTest, AFileDeletedWhileOpenIsMadeAgainWithTheWholeCacheText) {
  struct Case {
    const char* name;
    void (*afterDeletion)(QKTesselCore&);
  };
  const Case cases[] = {
      {"recheck", [](QKTesselCore& core) { core.recheckFiles(); }},
      {"flush", [](QKTesselCore& core) { core.flush(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both cases use the same folder, so a new core and an empty folder keep the first case's text
    // out of the second.
    core_ = std::make_unique<QKTesselCore>();
    fs::remove_all(folder_);
    ASSERT_EQ(init(), QKTesselCore::kInitMapped);
    ASSERT_EQ(core_->open(kDay), QKTesselCore::kOpenDone);
    write("one");
    fs::remove_all(folder_ / kDay);
    c.afterDeletion(*core_);
    write("two");
    core_->flush();
    // The header and "one" went with the deleted file and come back from the cache, which a flush
    // does not empty.
    EXPECT_EQ(linesOf(file()),
              (std::vector<std::string>{kHeader, recordLine("one"), recordLine("two")}));
  }
}

TEST_F(QKTesselCoreTest, AVanishedCacheFileTurnsToTheMemoryCache) {
  ASSERT_EQ(init(), QKTesselCore::kInitMapped);
  ASSERT_EQ(core_->open(kDay), QKTesselCore::kOpenDone);
  write("one");
  fs::remove(core_->cacheFilePath());
  core_->recheckFiles();
  ASSERT_EQ(write("two"), QKTesselCore::kWriteDone);
  EXPECT_EQ(core_->cacheKind(), QKTesselCore::CacheKind::Memory);
  // No flush is needed, as the memory cache sends each record at once. What the mapped cache held
  // is neither lost nor written twice.
  EXPECT_EQ(linesOf(file()),
            (std::vector<std::string>{kHeader, recordLine("one"), recordLine("two")}));
}

// The count of the file's last marker is kept, not read back per flush: a
// file that already holds markers from an earlier run is read once, and
// every later flush continues from the count it wrote itself.
TEST_F(QKTesselCoreTest, FlushesContinueFromTheLastMarkerWithoutRereadingIt) {
  ASSERT_EQ(init(), QKTesselCore::kInitMapped);
  ASSERT_EQ(core_->open(kDay), QKTesselCore::kOpenDone);
  write("one");
  // Plays a restart: the old core is gone, but its cache file stays and the new core carries on
  // with the text in it.
  core_ = std::make_unique<QKTesselCore>();
  ASSERT_EQ(init(), QKTesselCore::kInitMapped);
  ASSERT_EQ(core_->open(kDay), QKTesselCore::kOpenDone);
  for (const char* text : {"two", "three"}) {
    write(text);
    core_->flush();
  }
  std::string cache(core_->cacheText());
  EXPECT_EQ(linesOf(file()), (std::vector<std::string>{kHeader, recordLine("one"),
                                                       recordLine("two"), recordLine("three")}));
  EXPECT_EQ(markersOf(file()).back(), cache.size());
}

TEST_F(QKTesselCoreTest, ADayAfterARestartBeginsWithTheWholeCacheText) {
  ASSERT_EQ(init(), QKTesselCore::kInitMapped);
  ASSERT_EQ(core_->open(kDay), QKTesselCore::kOpenDone);
  write("monday");
  core_ = std::make_unique<QKTesselCore>();
  ASSERT_EQ(init(), QKTesselCore::kInitMapped);
  ASSERT_EQ(core_->open("2026-01-06"), QKTesselCore::kOpenDone);
  write("tuesday");
  // The header still names 2026-01-05, because it came with the old cache text and not from
  // opening the new day.
  EXPECT_EQ(linesOf(file("2026-01-06")),
            (std::vector<std::string>{kHeader, recordLine("monday"), recordLine("tuesday")}));
}

TEST_F(QKTesselCoreTest, CallsFromASecondThreadAreReportedInDebugBuilds) {
#ifdef NDEBUG
  GTEST_SKIP() << "the check is a debug build's";
#endif
  struct Case {
    const char* entry;
    void (*call)(QKTesselCore&);
  };
  const Case cases[] = {
      {"QKTesselCore::open", [](QKTesselCore& core) { core.open(kDay); }},
      {"QKTesselCore::write",
       [](QKTesselCore& core) { core.write(1, "x", 1767571200123, "", 2, false); }},
      {"QKTesselCore::flush", [](QKTesselCore& core) { core.flush(); }},
      {"QKTesselCore::recheckFiles", [](QKTesselCore& core) { core.recheckFiles(); }},
  };
  // The first call binds the core to its thread.
  ASSERT_EQ(init(), QKTesselCore::kInitMapped);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    qktest::ProgrammingErrors errors;
    c.call(*core_);
    EXPECT_EQ(errors.messages().size(), 0u);
    // Joined before the messages are read, so the two threads do not use the core at the same
    // time.
    std::thread([&] { c.call(*core_); }).join();
    EXPECT_EQ(errors.messages(),
              (std::vector<std::string>{std::string(c.entry) + " called from a second thread"}));
    // The check stays with the first thread.
    c.call(*core_);
    EXPECT_EQ(errors.messages().size(), 1u);
  }
}

}  // namespace
