/*
 * Checks reading, resetting and saving the configuration against real files in a folder that SetUp
 * empties before each test. Reading tests mostly write a small file, load it through QKConfig and
 * compare the whole model with an expected one, so a field changed by accident fails as well as a
 * field left out. Saving tests look at the file's text, its element names or the names in the
 * folder. The failure tests also check that the file on disk is left unchanged.
 */
#include "app/config/QKConfig.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/foundation/AppDirectories.h"
#include "testing/FileSizeLimit.h"
#include "testing/Files.h"
#include "testing/FixtureBundle.h"

namespace fs = std::filesystem;

namespace {

using qktest::writeFile;

// Ties all the model's fields into one tuple of references, so that two models compare in a single
// step and assigning one tuple to another copies every field. The template takes const and
// non-const models alike. A field added to the model must be added here too, or these comparisons
// will not notice it. The tuple refers into the model, which must outlive it.
template <class Model>
auto fields(Model& m) {
  return std::tie(m.isAutoRun, m.autoLoginUserId, m.isShowStatus, m.autoStartTask, m.lang,
                  m.proxyType, m.proxyProtocolType, m.proxyServer, m.proxyPort, m.proxyUser,
                  m.proxyPassword, m.fileCount, m.threadCount, m.blockSize, m.enterprise_login_url,
                  m.serverHost, m.updataUrl, m.isUserExperience, m.isWriteLog, m.isWriteLogAll,
                  m.isAutoSendLog, m.syncPath, m.deltaTime, m.exitAlarm, m.notshowAutoStartTaskHint,
                  m.notshowExitUnfinisedTask);
}

// The element names in the order a save writes them, which is not the order of the model's fields.
// Names are case-sensitive, and the last two do not follow the underscore style of the others. A
// new element needs its place here and in the literal text of the save test.
const std::vector<std::string> kWrittenOrder = {"auto_login_user",
                                                "server_host",
                                                "updata_url",
                                                "enterprise_login_url",
                                                "auto_run",
                                                "show_status",
                                                "thread_count",
                                                "block_size",
                                                "proxy_type",
                                                "proxy_server",
                                                "proxy_port",
                                                "proxy_user",
                                                "proxy_password",
                                                "user_experience",
                                                "write_log",
                                                "write_log_all",
                                                "auto_send_log",
                                                "sync_path",
                                                "delta_time",
                                                "language",
                                                "auto_start_task",
                                                "exit_alarm",
                                                "not_show_auto_start_task_hint",
                                                "not_show_exit_remind_unfinished_task",
                                                "proxyProtocolType",
                                                "fileCount"};

// Gives empty text when the file cannot be read, so a comparison with "" does not prove that the
// file exists.
std::string readText(const fs::path& path) {
  return qktest::readFile(path).value_or("");
}

// The elements go in unescaped: the caller passes markup, not text, and can therefore add
// comments, duplicates or unknown elements.
std::string configWith(const std::string& elements) {
  return "<?xml version=\"1.0\"?>\n<VantorData>" + elements + "</VantorData>\n";
}

// Lists the root's children in file order, duplicates included. A file that does not parse gives
// an empty list, which then fails the comparison with kWrittenOrder.
std::vector<std::string> writtenElementNames(const fs::path& path) {
  auto document = XmlDocument::parse(readText(path));
  std::vector<std::string> out;
  if (!document) return out;
  for (const XmlElement& element : document->root().children()) out.push_back(element.name());
  return out;
}

class QKConfigTest : public testing::Test {
 protected:
  // Removing the whole "vantor" folder also clears the ".broken" copies of earlier tests, which
  // would shift the numbering of new ones. The folder is then made here because neither reading
  // nor saving makes it.
  void SetUp() override {
    fs::remove_all(platform::AppDirectories::documents() / "vantor");
    path_ = QKConfig::configFilePath();
    folder_ = path_.parent_path();
    fs::create_directories(folder_);
  }
  // Gives the owner full rights again if a test ended while the folder was read-only, since the
  // next SetUp could not empty it otherwise. The error code keeps this from throwing when the test
  // has removed the folder.
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ignored);
  }

  // Takes a round through the file rather than calling setConfig() directly, so parsing is covered
  // too. It expects a read without any error, but its checks do not stop the test: the model can
  // still be null, and callers assert it before use.
  std::shared_ptr<QKConfigInfoModel> readWith(const std::string& elements) {
    writeFile(path_, configWith(elements));
    platform::Error error;
    auto model = QKConfig::getInfoFromXMLConfig(&error);
    EXPECT_TRUE(model) << error.message;
    EXPECT_TRUE(error.message.empty()) << error.message;
    return model;
  }

  std::vector<std::string> folderEntries() const { return qktest::namesIn(folder_); }

  fs::path path_;
  fs::path folder_;
};

// Starts without a file, so the first read has to make one, and then replaces that file to see
// that the second read leaves it alone.
TEST_F(QKConfigTest, FirstReadCopiesTheBundleDefaultOnce) {
  ASSERT_FALSE(fs::exists(path_));
  platform::Error error;
  auto first = QKConfig::getInfoFromXMLConfig(&error);
  ASSERT_TRUE(first) << error.message;
  ASSERT_TRUE(fs::exists(path_));

  // The bundle's file carries the reset values.
  QKConfigInfoModel defaults;
  defaults.setDefaultConfigInfo();
  // The bundle's file has these elements with no text, and an element without text reads as an
  // empty string, not as an absent value.
  defaults.autoLoginUserId = defaults.proxyServer = defaults.proxyUser = defaults.proxyPassword =
      defaults.updataUrl = defaults.syncPath = "";
  defaults.lang = "0";  // follow the system language
  EXPECT_EQ(fields(*first), fields(defaults));
  EXPECT_EQ(first->serverHost, std::string(QKConfigInfoModel::kPublicServiceAPIAddress) + "/v1");

  // Once there, the file is read as it is and never copied over.
  writeFile(path_, configWith("<thread_count>9</thread_count>"));
  auto second = QKConfig::getInfoFromXMLConfig();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->threadCount, 9);
  // 0 and not the reset value 1: an element missing from the file is not filled in from the
  // defaults.
  EXPECT_EQ(second->fileCount, 0);
}

// Without the folder the default has nowhere to go. The read must report this and not create the
// folder itself.
TEST_F(QKConfigTest, NoFileAndNoFolderGivesNothing) {
  fs::remove_all(folder_);
  platform::Error error;
  EXPECT_EQ(QKConfig::getInfoFromXMLConfig(&error), nullptr);
  EXPECT_EQ(error.code, QKConfig::kNoDefaultFile);
  EXPECT_FALSE(fs::exists(folder_));
}

TEST_F(QKConfigTest, NoFileAndNoBundleDefaultGivesNothing) {
  platform::Error error;
  std::shared_ptr<QKConfigInfoModel> model;
  {
    // The block ends the empty bundle's life right after the one read that needs it, before the
    // results are checked.
    qktest::FixtureBundle emptyBundle;
    model = QKConfig::getInfoFromXMLConfig(&error);
  }
  EXPECT_EQ(model, nullptr);
  EXPECT_EQ(error.code, QKConfig::kNoDefaultFile);
  EXPECT_FALSE(fs::exists(path_));
}

// Separates the two kinds of starting value: a new model is all off, zero and absent, while a
// reset assigns its own values and leaves the user's texts alone.
TEST_F(QKConfigTest, FreshModelIsEmptyAndResetKeepsTheUserTexts) {
  QKConfigInfoModel model;
  EXPECT_FALSE(model.autoStartTask);
  EXPECT_EQ(model.threadCount, 0);
  EXPECT_EQ(model.serverHost, std::nullopt);

  model.autoLoginUserId = "user";
  model.lang = "3";
  model.proxyServer = "proxy";
  model.proxyUser = "me";
  model.proxyPassword = "pw";
  model.updataUrl = "update";
  model.syncPath = "/sync";
  // These switches and the two numbers below reset to false and 0, the same as in a new model.
  // Giving them other values first proves that the reset assigns them and does not merely find
  // them so.
  model.isAutoRun = model.isShowStatus = model.isWriteLogAll = true;
  model.notshowAutoStartTaskHint = model.notshowExitUnfinisedTask = true;
  model.proxyProtocolType = model.proxyPort = 7;
  model.setDefaultConfigInfo();

  QKConfigInfoModel expected;
  expected.autoLoginUserId = "user";
  expected.lang = "3";
  expected.proxyServer = "proxy";
  expected.proxyUser = "me";
  expected.proxyPassword = "pw";
  expected.updataUrl = "update";
  expected.syncPath = "/sync";
  // Only the switches that a reset turns on are listed; the others stay false from the new model.
  expected.autoStartTask = expected.isUserExperience = expected.isWriteLog = true;
  expected.isAutoSendLog = expected.exitAlarm = true;
  expected.proxyType = 1;
  expected.fileCount = 1;
  expected.threadCount = 5;
  expected.blockSize = 131072;
  expected.deltaTime = 300000;
  expected.serverHost = std::string(QKConfigInfoModel::kPublicServiceAPIAddress) + "/v1";
  expected.enterprise_login_url =
      std::string("oauth/login?id=") + QKConfigInfoModel::kDefaultEnterpriseId + "&source=win";
  EXPECT_EQ(fields(model), fields(expected));
}

// Compares the complete text of the file, so order, indentation, escaping and the missing line
// break at the end are all fixed by this test. A deliberate change of the format has to change the
// literal as well.
TEST_F(QKConfigTest, SavesEveryFieldInTheFixedOrderPrettyPrintedWithoutThePassword) {
  QKConfigInfoModel model;
  model.autoLoginUserId = "zhang.san";
  model.serverHost = "https://files.corp.test/v1";
  model.enterprise_login_url = "oauth/login?id=7&source=win";
  model.isAutoRun = true;
  // The numbers cover a negative value and both ends of the int32_t range, which must be written
  // in full and read back unchanged.
  model.threadCount = -3;
  model.blockSize = INT32_MAX;
  model.proxyType = INT32_MIN;
  model.proxyServer = "\u4EE3\u7406.corp";
  model.proxyPort = 8080;
  // The outer spaces must survive the round trip, which rules out trimming text on reading, and
  // the angle brackets must be escaped.
  model.proxyUser = " <admin> ";
  model.proxyPassword = "hunter2";
  model.isUserExperience = true;
  model.isWriteLogAll = true;
  // The carriage return has to be written as a character reference: an XML parser turns a literal
  // CR LF pair into a single LF, so the value would come back one character shorter. Quotes need
  // no escaping in element text.
  model.syncPath = "/sync/a\"b'c\r\nd";
  model.deltaTime = 0;
  model.lang = "2";
  model.autoStartTask = true;
  model.notshowAutoStartTaskHint = true;
  model.proxyProtocolType = 2;
  model.fileCount = 9;

  platform::Error error;
  ASSERT_TRUE(QKConfig::saveConfigInfo(model, &error)) << error.message;
  EXPECT_EQ(readText(path_),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<VantorData>\n"
            "  <auto_login_user>zhang.san</auto_login_user>\n"
            "  <server_host>https://files.corp.test/v1</server_host>\n"
            "  <updata_url></updata_url>\n"
            "  <enterprise_login_url>oauth/login?id=7&amp;source=win</enterprise_login_url>\n"
            "  <auto_run>1</auto_run>\n"
            "  <show_status>0</show_status>\n"
            "  <thread_count>-3</thread_count>\n"
            "  <block_size>2147483647</block_size>\n"
            "  <proxy_type>-2147483648</proxy_type>\n"
            "  <proxy_server>\u4EE3\u7406.corp</proxy_server>\n"
            "  <proxy_port>8080</proxy_port>\n"
            "  <proxy_user> &lt;admin&gt; </proxy_user>\n"
            "  <proxy_password></proxy_password>\n"
            "  <user_experience>1</user_experience>\n"
            "  <write_log>0</write_log>\n"
            "  <write_log_all>1</write_log_all>\n"
            "  <auto_send_log>0</auto_send_log>\n"
            "  <sync_path>/sync/a\"b'c&#13;\nd</sync_path>\n"
            "  <delta_time>0</delta_time>\n"
            "  <language>2</language>\n"
            "  <auto_start_task>1</auto_start_task>\n"
            "  <exit_alarm>0</exit_alarm>\n"
            "  <not_show_auto_start_task_hint>1</not_show_auto_start_task_hint>\n"
            "  <not_show_exit_remind_unfinished_task>0</not_show_exit_remind_unfinished_task>\n"
            "  <proxyProtocolType>2</proxyProtocolType>\n"
            "  <fileCount>9</fileCount>\n"
            "</VantorData>");

  // Absent texts come back empty; so does the password, which was not written.
  auto reread = QKConfig::getInfoFromXMLConfig(&error);
  ASSERT_TRUE(reread) << error.message;
  QKConfigInfoModel expected;
  // Assigning through the tuple of references copies all the fields in one go; the two that do not
  // survive a save are then set apart.
  fields(expected) = fields(model);
  expected.updataUrl = "";
  expected.proxyPassword = "";
  EXPECT_EQ(fields(*reread), fields(expected));
}

// Loads a file with one element at a time, always with the text "1", which is valid as a switch, a
// number and a string alike.
TEST_F(QKConfigTest, EachElementSetsItsOwnField) {
  using Set = std::function<void(QKConfigInfoModel&)>;
  // Each entry pairs an element name with the one change it should make to a new model. A new
  // element needs an entry here to be covered.
  const std::pair<const char*, Set> cases[] = {
      {"auto_run", [](auto& m) { m.isAutoRun = true; }},
      {"auto_login_user", [](auto& m) { m.autoLoginUserId = "1"; }},
      {"show_status", [](auto& m) { m.isShowStatus = true; }},
      {"auto_start_task", [](auto& m) { m.autoStartTask = true; }},
      {"language", [](auto& m) { m.lang = "1"; }},
      {"proxy_type", [](auto& m) { m.proxyType = 1; }},
      {"proxyProtocolType", [](auto& m) { m.proxyProtocolType = 1; }},
      {"proxy_server", [](auto& m) { m.proxyServer = "1"; }},
      {"proxy_port", [](auto& m) { m.proxyPort = 1; }},
      {"proxy_user", [](auto& m) { m.proxyUser = "1"; }},
      {"proxy_password", [](auto& m) { m.proxyPassword = "1"; }},
      {"fileCount", [](auto& m) { m.fileCount = 1; }},
      {"thread_count", [](auto& m) { m.threadCount = 1; }},
      {"block_size", [](auto& m) { m.blockSize = 1; }},
      {"enterprise_login_url", [](auto& m) { m.enterprise_login_url = "1"; }},
      {"server_host", [](auto& m) { m.serverHost = "1"; }},
      {"updata_url", [](auto& m) { m.updataUrl = "1"; }},
      {"user_experience", [](auto& m) { m.isUserExperience = true; }},
      {"write_log", [](auto& m) { m.isWriteLog = true; }},
      {"write_log_all", [](auto& m) { m.isWriteLogAll = true; }},
      {"auto_send_log", [](auto& m) { m.isAutoSendLog = true; }},
      {"sync_path", [](auto& m) { m.syncPath = "1"; }},
      {"delta_time", [](auto& m) { m.deltaTime = 1; }},
      {"exit_alarm", [](auto& m) { m.exitAlarm = true; }},
      {"not_show_auto_start_task_hint", [](auto& m) { m.notshowAutoStartTaskHint = true; }},
      {"not_show_exit_remind_unfinished_task", [](auto& m) { m.notshowExitUnfinisedTask = true; }},
  };
  for (const auto& [element, set] : cases) {
    std::string name = element;
    auto model = readWith("<" + name + ">1</" + name + ">");
    ASSERT_TRUE(model);
    // Starting from a new model means that an element stored in a second or a wrong field fails
    // too, not only one that is ignored.
    QKConfigInfoModel expected;
    set(expected);
    EXPECT_EQ(fields(*model), fields(expected)) << element;
  }
}

// Pins down how loose text becomes a switch or a number: no input is an error, and whatever cannot
// be understood gives false or 0.
TEST_F(QKConfigTest, ReadsSwitchesAndNumbersAsThePlatformDoes) {
  // The cases fit one rule: skip white space, a sign and leading zeros, then the next character
  // decides, with Y, T or a digit from 1 to 9 in either case meaning true. So "0y" skips the zero
  // and is true at the "y", " \t-1" is true at the "1", and "x1" is false because it stops at the
  // "x".
  const std::pair<const char*, bool> switches[] = {
      {"yes", true},   {"YES", true},    {"true", true}, {"T", true},   {"1", true},  {"2", true},
      {"+0007", true}, {" \t-1", true},  {"0y", true},   {"no", false}, {"0", false}, {"00", false},
      {"", false},     {"false", false}, {"x1", false},  {"-", false},
  };
  for (const auto& [text, expected] : switches) {
    auto model = readWith(std::string("<auto_run>") + text + "</auto_run>");
    ASSERT_TRUE(model);
    EXPECT_EQ(model->isAutoRun, expected) << '"' << text << '"';
  }

  // Leading white space and one sign are accepted, then digits count up to the first other
  // character: "  12a" gives 12, "1.9" gives 1 and "0x10" gives 0. In "- 5" no digit follows the
  // sign, so it gives 0. Values out of range stop at the nearest limit instead of wrapping:
  // 2147483648 is one above INT32_MAX and gives INT32_MAX.
  const std::pair<const char*, int32_t> numbers[] = {
      {"abc", 0},
      {"  12a", 12},
      {"99999999999", INT32_MAX},
      {"-99999999999", INT32_MIN},
      {"2147483648", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"-42", -42},
      {"+7", 7},
      {"", 0},
      {"0x10", 0},
      {"1.9", 1},
      {"\n  8\n", 8},
      {"- 5", 0},
  };
  for (const auto& [text, expected] : numbers) {
    auto model = readWith(std::string("<thread_count>") + text + "</thread_count>");
    ASSERT_TRUE(model);
    EXPECT_EQ(model->threadCount, expected) << '"' << text << '"';
  }
}

// Covers both what a read accepts and what a later save makes of it.
TEST_F(QKConfigTest, LaterDuplicatesWinAndUnknownElementsAreDropped) {
  std::string elements;
  // The file lists the elements backwards, so the order found after the save can only come from
  // the save itself and not from the file that was read.
  for (auto it = kWrittenOrder.rbegin(); it != kWrittenOrder.rend(); ++it) {
    elements += "<" + *it + ">5</" + *it + ">";
  }
  elements += "<server_host>first</server_host><server_host>second</server_host>";
  // Names that differ only in case count as unknown. Had one of them matched, the thread count
  // would be 8 and not the 5 set above.
  elements += "<Thread_Count>8</Thread_Count><THREAD_COUNT>8</THREAD_COUNT><extra>x</extra>";
  auto model = readWith(elements);
  ASSERT_TRUE(model);
  EXPECT_EQ(model->serverHost, "second");
  EXPECT_EQ(model->threadCount, 5);

  ASSERT_TRUE(QKConfig::saveConfigInfo(*model));
  // Each name appears once and "extra" is gone, although server_host was in the file three times.
  EXPECT_EQ(writtenElementNames(path_), kWrittenOrder);
}

// The other fields keep the values of a new model, not the reset ones: autoStartTask stays false
// here, where a reset would turn it on. The XML comment is passed over.
TEST_F(QKConfigTest, MissingElementsKeepTheEmptyValues) {
  auto model = readWith("<auto_run>1</auto_run><!-- rest left out -->");
  ASSERT_TRUE(model);
  QKConfigInfoModel expected;
  expected.isAutoRun = true;
  EXPECT_EQ(fields(*model), fields(expected));
}

// The password stays usable in the loaded model, but the first save removes it from the file. The
// element itself remains, empty, and the user name is kept.
TEST_F(QKConfigTest, PasswordOfAnOlderFileIsReadButNeverWrittenBack) {
  auto model = readWith("<proxy_user>me</proxy_user><proxy_password>s3cret</proxy_password>");
  ASSERT_TRUE(model);
  EXPECT_EQ(model->proxyPassword, "s3cret");

  ASSERT_TRUE(QKConfig::saveConfigInfo(*model));
  std::string saved = readText(path_);
  EXPECT_EQ(saved.find("s3cret"), std::string::npos);
  EXPECT_NE(saved.find("<proxy_password></proxy_password>"), std::string::npos);
  EXPECT_NE(saved.find("<proxy_user>me</proxy_user>"), std::string::npos);
}

// Runs each kind of unusable content through the same checks, all of which must end in kMalformed
// and a model with nothing set.
TEST_F(QKConfigTest, UnusableFilesGiveAnEmptyModelAnErrorAndStayAsTheyAre) {
  struct Case {
    const char* what;
    std::string text;
  };
  // Several cases hold a good auto_run before or after the bad part, so a model filled up to the
  // error would show. The bytes C0 AF are an overlong form that UTF-8 forbids. In the nested
  // entities each level repeats the one before eight times, so d would expand to 8 * 8 * 8 * 10 =
  // 5120 characters; the document type declaration must be refused before any of that matters.
  const Case cases[] = {
      {"empty", ""},
      {"not XML", "auto_run=1\nthread_count=5\n"},
      {"truncated", "<VantorData><auto_run>1</auto_run><thread_cou"},
      {"wrong root", "<Config><auto_run>1</auto_run></Config>"},
      {"not UTF-8", "<VantorData><auto_login_user>\xC0\xAF</auto_login_user></VantorData>"},
      {"billion laughs",
       "<!DOCTYPE VantorData [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">"
       "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
       "<VantorData><auto_login_user>&d;</auto_login_user><auto_run>1</auto_run></VantorData>"},
      {"external entity",
       "<!DOCTYPE VantorData [<!ENTITY x SYSTEM \"file:///etc/hostname\">]>"
       "<VantorData><auto_login_user>&x;</auto_login_user><auto_run>1</auto_run></VantorData>"},
  };
  const QKConfigInfoModel empty;
  for (const Case& c : cases) {
    writeFile(path_, c.text);
    platform::Error error;
    auto model = QKConfig::getInfoFromXMLConfig(&error);
    ASSERT_TRUE(model) << c.what;
    EXPECT_EQ(fields(*model), fields(empty)) << c.what;
    EXPECT_EQ(error.domain, QKConfig::kErrorDomain) << c.what;
    EXPECT_EQ(error.code, QKConfig::kMalformed) << c.what;
    // The message has to name the file, so that it can be understood on its own.
    EXPECT_NE(error.message.find(QKConfig::kFileName), std::string::npos) << error.message;
    // Reading must not repair, replace or delete the file; only a save may do that.
    EXPECT_EQ(readText(path_), c.text) << c.what;
  }
}

// A save replaces the whole file, so content that could not be read would be lost without the
// copy.
TEST_F(QKConfigTest, SavingOverAnUnusableFileKeepsACopyOfIt) {
  writeFile(path_, "thread_count=5");
  auto model = QKConfig::getInfoFromXMLConfig();
  ASSERT_TRUE(model);
  model->threadCount = 3;
  ASSERT_TRUE(QKConfig::saveConfigInfo(*model));
  // The path is copied first because += changes its operand. It appends to the file name, where /
  // would add a new path component.
  EXPECT_EQ(readText(fs::path(path_) += ".broken"), "thread_count=5");
  EXPECT_EQ(QKConfig::getInfoFromXMLConfig()->threadCount, 3);

  // A good file is replaced without a copy; a second bad one gets its own.
  ASSERT_TRUE(QKConfig::saveConfigInfo(*model));
  writeFile(path_, "<Other/>");
  ASSERT_TRUE(QKConfig::saveConfigInfo(*model));
  EXPECT_EQ(readText(fs::path(path_) += ".broken-2"), "<Other/>");
  // The full list shows that saving over the good file in between left no copy behind.
  EXPECT_EQ(folderEntries(),
            (std::vector<std::string>{"VantorConfig.xml", "VantorConfig.xml.broken",
                                      "VantorConfig.xml.broken-2"}));
}

// Goes through the ways a save can fail: a write cut short, values XML cannot hold, a folder
// without write permission and no folder at all. The previous text is the yardstick until the
// folder itself is removed.
TEST_F(QKConfigTest, FailedSavesLeaveThePreviousFileAsItWas) {
  QKConfigInfoModel model;
  model.autoLoginUserId = "kept";
  ASSERT_TRUE(QKConfig::saveConfigInfo(model));
  const std::string previous = readText(path_);
  model.autoLoginUserId = "replaced";

  {
    // As a full disk would: the write stops part-way.
    qktest::FileSizeLimit limit(64);
    platform::Error error;
    EXPECT_FALSE(QKConfig::saveConfigInfo(model, &error));
    EXPECT_EQ(error.code, QKConfig::kWriteFailed);
  }
  EXPECT_EQ(readText(path_), previous);
  // A single name also shows that the unfinished write left no temporary file behind.
  EXPECT_EQ(folderEntries(), std::vector<std::string>{"VantorConfig.xml"});

  // A value that XML cannot hold is refused rather than written unreadable.
  model.autoLoginUserId = std::string("bad\x01name");
  // XML 1.0 has no form for the character 1, not even a character reference, so escaping cannot
  // help.
  EXPECT_FALSE(QKConfig::saveConfigInfo(model));
  model.autoLoginUserId = std::string("bad\xFFname");
  // The byte FF never occurs in UTF-8, which is what the file declares as its encoding.
  EXPECT_FALSE(QKConfig::saveConfigInfo(model));
  EXPECT_EQ(readText(path_), previous);
  EXPECT_EQ(folderEntries(), std::vector<std::string>{"VantorConfig.xml"});

  model.autoLoginUserId = "replaced";
  // Reading and entering the folder stay possible, but no file can be created or renamed in it, so
  // the failure comes from the folder and not from the value, which is valid again.
  fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
  if (::access(folder_.c_str(), W_OK) != 0) {  // permissions do not bind root
    EXPECT_FALSE(QKConfig::saveConfigInfo(model));
    fs::permissions(folder_, fs::perms::owner_all);
    EXPECT_EQ(readText(path_), previous);
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"VantorConfig.xml"});
  }
  // Also needed when the check was skipped, since the folder's contents are removed next.
  fs::permissions(folder_, fs::perms::owner_all);

  fs::remove_all(folder_);
  // A save reports the missing folder as a failure and does not create it.
  EXPECT_FALSE(QKConfig::saveConfigInfo(model));
  EXPECT_FALSE(fs::exists(folder_));
}

}  // namespace
