/*
 * Checks what the share helper hands to the aggregator and what the user sees afterwards, with the
 * aggregator, the application, the pasteboard and the toast record all answering from test state.
 * Those objects live as long as the process, so the fixture clears them before each test and gives
 * toasts a key window. Most tests walk a table of cases, share a link built by linkOf and then
 * read back the last message, toast or opened address. Tests of the message use the overload with
 * a handler; tests of the outcome use the one that gives feedback.
 */
#include "share/channels/QKShareHelper.h"

#include <gtest/gtest.h>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/UIApplication.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/config/settings/QKSettingsStore.h"
#include "files/model/QKFileListModel.h"
#include "foundation/values/QKLocalizedString.h"
#include "links/model/QKDelivery.h"
#include "platform/foundation/NSURL.h"
#include "platform/sdk/ShareAggregatorSDK.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIPasteboard.h"
#include "platform/ui/UIWindow.h"
#include "testing/Preferences.h"
#include "testing/RunLoop.h"
#include "ui/screens/QKHUDHelper.h"

namespace share_helper_test {

using platform::ShareAggregatorSDK;
using platform::SharePlatformType;
using platform::ShareResponseState;

// Expected texts go through the same lookup as the helper's, so most expectations do not depend on
// the wording of a translation.
std::string text(const char* key) {
  return QKUnity::getLocalizedString(std::string(key));
}

// Passing no password also clears hasPassword, so one argument sets both halves of the condition
// that addPassword checks. The default address is the one the expectations below spell out.
std::shared_ptr<QKDelivery> linkOf(std::optional<std::string> password, std::string url = "https://h/l/AbC") {
  auto delivery = std::make_shared<QKDelivery>();
  delivery->url = std::move(url);
  delivery->code = "AbC";
  delivery->hasPassword = password.has_value();
  delivery->password = std::move(password);
  return delivery;
}

// The folder in front of the name makes each title check also prove that the path is stripped. The
// size of 1536 bytes is 1.5 times 1024, and the count of 12 takes the plural text. Without dcType
// the property keeps its default.
std::shared_ptr<QKFileListModel> fileOf(const std::string& name, bool folder, const char* dcType = nullptr) {
  auto model = std::make_shared<QKFileListModel>();
  model->fileName = "/docs/" + name;
  model->isDir = folder;
  model->fileSize = "1536";
  model->totalFile = "12";
  if (dcType) model->folder_dc_type = std::optional<std::string>(dcType);
  return model;
}

class QKShareHelperTest : public ::testing::Test {
 protected:
  // Without these resets a client installed, an answer set or a toast shown by one test would
  // carry over into the next. After them no client app counts as installed, which WhatIsNotSent
  // relies on.
  void SetUp() override {
    qktest::clearStandardPreferences();
    ShareAggregatorSDK::instance().resetForTesting();
    platform::UIApplication::resetForTesting();
    platform::UIPasteboard::generalPasteboard().resetForTesting();
    QKHUDHelper::resetToastRecordForTesting();
    // Toasts show in the key window.
    window_ = std::make_shared<platform::UIWindow>();
    window_->makeKeyAndVisible();
  }
  void TearDown() override {
    window_.reset();
    ShareAggregatorSDK::instance().resetForTesting();
    platform::UIApplication::resetForTesting();
    qktest::clearStandardPreferences();
  }

  std::shared_ptr<platform::UIWindow> window_;

  // Covers the three apps the helper asks about. Mail and copying pass without any.
  static void installAll() {
    for (auto app : {platform::ShareClientApp::WeChat, platform::ShareClientApp::QQ,
                     platform::ShareClientApp::DingTalk})
      ShareAggregatorSDK::instance().setClientInstalledForTesting(app, true);
  }
  // Valid only after something was sent: back() on an empty list is undefined, so a test that
  // cannot be sure must check shared() first.
  static const platform::ShareParameters& lastParameters() {
    return ShareAggregatorSDK::instance().shared().back().parameters;
  }
};

// Each row gives the platform asked for and the target, content type, text and title that must
// arrive. The rows cover both WeChat forms, the folder that is kept off the mini program, and the
// file, folder and no-file descriptions.
TEST_F(QKShareHelperTest, EachTargetGetsItsMessage) {
  installAll();
  // The password holds "&" and "#" on purpose: in message text they must stay as they are, and
  // only the mini program's path encodes them.
  const std::string passwordLine = text("password") + ": p&w#1\n";
  const std::string fileText = text("Size") + ": 1.50 KB";
  const std::string folderText = QKUnity::stringWithObjectFormat(text("Totally %@ files"), "12");
  const std::string manyText = text("A large number of documents, heart Preview");
  // One file must choose the singular key. That case spells out "1 file in total", so a helper
  // that used the plural key would fail it.
  auto oneFileFolder = fileOf("one", true);
  oneFileFolder->totalFile = "1";
  struct Case {
    const char* name;
    SharePlatformType platform;
    std::optional<std::string> password;
    std::shared_ptr<QKFileListModel> file;
    bool miniProgram;
    bool production;
    SharePlatformType sentTo;
    platform::ShareContentType type;
    std::string text;
    std::string title;
  } cases[] = {
      {"mail with password", SharePlatformType::Mail, "p&w#1", fileOf("a.docx", false), false, true,
       SharePlatformType::Mail, platform::ShareContentType::Text, passwordLine + "https://h/l/AbC",
       text("Vantor Halvex")},
      {"copy without password", SharePlatformType::Copy, std::nullopt, nullptr, false, true,
       SharePlatformType::Copy, platform::ShareContentType::Text, "https://h/l/AbC", ""},
      {"WeChat web page", SharePlatformType::WeChat, std::nullopt, fileOf("a.docx", false), false, true,
       SharePlatformType::WeChatSession, platform::ShareContentType::WebPage, fileText, "a.docx"},
      {"WeChat card", SharePlatformType::WeChatSession, "p&w#1", fileOf("plans", true), true, true,
       SharePlatformType::WeChatSession, platform::ShareContentType::MiniProgram, passwordLine + folderText,
       "plans"},
      {"WeChat card of a folder of one file", SharePlatformType::WeChatSession, std::nullopt, oneFileFolder, true,
       true, SharePlatformType::WeChatSession, platform::ShareContentType::MiniProgram, "1 file in total", "one"},
      {"WeChat card of no file", SharePlatformType::WeChat, std::nullopt, nullptr, true, false,
       SharePlatformType::WeChatSession, platform::ShareContentType::MiniProgram, manyText, ""},
      {"WeChat, hybrid-cloud folder", SharePlatformType::WeChat, std::nullopt, fileOf("dc", true, "4"), true,
       true, SharePlatformType::WeChatSession, platform::ShareContentType::WebPage, folderText, "dc"},
      {"QQ", SharePlatformType::QQ, "p&w#1", fileOf("a.docx", false), false, true, SharePlatformType::QQFriend,
       platform::ShareContentType::WebPage, passwordLine + fileText, "a.docx"},
      {"DingTalk", SharePlatformType::DingTalk, std::nullopt, fileOf("a.docx", false), false, true,
       SharePlatformType::DingTalk, platform::ShareContentType::WebPage, fileText, "a.docx"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both switches are set for each case, because they are stored preferences and would otherwise
    // keep the values of the case before.
    QKSettingsStore::shared().setWechatMiniProgramShareEnable(c.miniProgram);
    QKSettingsStore::shared().setWechatMiniProgramShareMethodProduction(c.production);
    // The null handler selects the overload without feedback, so only the message is tested here.
    QKShareHelper::helper().shareDelivery(linkOf(c.password), c.file, c.platform, nullptr);
    // Stops the test before back() is called on an empty list.
    ASSERT_FALSE(ShareAggregatorSDK::instance().shared().empty());
    EXPECT_EQ(ShareAggregatorSDK::instance().shared().back().platform, c.sentTo);
    const auto& values = lastParameters().values;
    // A missing entry reads as -1 and so shows up as a mismatch instead of an exception.
    EXPECT_EQ(values.value("type", -1L), static_cast<long>(c.type));
    // The card keeps its text under "description", the other messages under "text"; the title has
    // the same name in both.
    if (c.type == platform::ShareContentType::MiniProgram) {
      EXPECT_EQ(values.value("description", ""), c.text);
      EXPECT_EQ(values.value("webpageUrl", ""), "https://h/l/AbC");
      EXPECT_EQ(values.value("programType", -1L),
                static_cast<long>(c.production ? platform::WeChatMiniProgramType::Release
                                               : platform::WeChatMiniProgramType::Preview));
      // This value comes from the build configuration's credentials, so the case also proves that
      // lookup.
      EXPECT_EQ(values.value("userName", ""), "gh_mini_program");
      EXPECT_TRUE(lastParameters().images.count("hdThumbImage"));
    } else {
      EXPECT_EQ(values.value("text", ""), c.text);
    }
    EXPECT_EQ(values.value("title", ""), c.title);
  }
  // Starts again with only WeChat installed, which is enough for the timeline because it counts as
  // a WeChat target.
  ShareAggregatorSDK::instance().resetForTesting();
  ShareAggregatorSDK::instance().setClientInstalledForTesting(platform::ShareClientApp::WeChat, true);
  // Timeline shares reach the aggregator bare.
  QKShareHelper::helper().shareDelivery(linkOf(std::nullopt), nullptr, SharePlatformType::WeChatTimeline, nullptr);
  // No branch of shareDelivery fills in the timeline's parameters, yet the share is still passed
  // on.
  EXPECT_TRUE(lastParameters().values.empty());
}

// The second case shows that a missing password keeps its parameter with an empty value. In the
// third, "&", "#" and "=" become %26, %23 and %3D, and the space becomes %20 and not a plus sign.
TEST_F(QKShareHelperTest, TheMiniProgramPathCarriesCodeAndPasswordAsQueryValues) {
  struct Case {
    std::optional<std::string> code;
    std::optional<std::string> password;
    const char* path;
  } cases[] = {
      {"AbC", "1234", "pages/link/linkPreview?delivery_code=AbC&link_password=1234"},
      {"AbC", std::nullopt, "pages/link/linkPreview?delivery_code=AbC&link_password="},
      {"a&b", "p#w=1 2", "pages/link/linkPreview?delivery_code=a%26b&link_password=p%23w%3D1%202"},
  };
  for (const auto& c : cases) {
    auto delivery = linkOf(c.password);
    // Replaces the code that linkOf always sets.
    delivery->code = c.code;
    EXPECT_EQ(QKShareHelper::miniProgramPath(delivery), c.path);
  }
}

// The cases lie over, on and across the limit. In the last, 99 letters, two units of emoji and one
// letter make 102 units; a cut at 100 would fall inside the emoji, so 99 letters are expected.
TEST_F(QKShareHelperTest, TitlesAreCutToAHundredUnitsWithoutSplittingAPair) {
  installAll();
  struct Case {
    const char* name;
    std::string fileName;
    std::string title;
  } cases[] = {
      {"150 letters", std::string(150, 'a'), std::string(100, 'a')},
      {"100 letters", std::string(100, 'b'), std::string(100, 'b')},
      // 99 letters and a character of two units: the pair stays out whole.
      {"pair across the cut", std::string(99, 'c') + "\xF0\x9F\x98\x80" + "d", std::string(99, 'c')},
  };
  for (const auto& c : cases) {
    // QQ is used because it is the only channel whose title is cut.
    QKShareHelper::helper().shareDelivery(linkOf(std::nullopt), fileOf(c.fileName, false), SharePlatformType::QQ,
                                          nullptr);
    EXPECT_EQ(lastParameters().values.value("title", ""), c.title) << c.name;
  }
}

// Runs the whole way from the share to the toast. An empty toast means that nothing may be shown,
// which is the rule for a cancelled or failed QQ share and for a successful WeChat one.
TEST_F(QKShareHelperTest, TheOutcomeAsTheUserSeesIt) {
  installAll();
  struct Case {
    const char* name;
    SharePlatformType platform;
    // Left empty, the aggregator gives its own answer; the expected results show that copying then
    // succeeds and mail fails.
    std::optional<ShareResponseState> answer;
    std::optional<std::string> toast;
    bool mailOpened;
  } cases[] = {
      {"copy", SharePlatformType::Copy, std::nullopt, text("Copy Link Success"), false},
      {"QQ sent", SharePlatformType::QQ, ShareResponseState::Success, text("Send Success"), false},
      {"DingTalk sent", SharePlatformType::DingTalk, ShareResponseState::Success, text("Send Success"), false},
      {"QQ cancelled", SharePlatformType::QQFriend, ShareResponseState::Cancel, std::nullopt, false},
      {"QQ failed", SharePlatformType::QQFriend, ShareResponseState::Fail, std::nullopt, false},
      {"WeChat sent", SharePlatformType::WeChat, ShareResponseState::Success, std::nullopt, false},
      {"mail: no composer, the mail program", SharePlatformType::Mail, std::nullopt, std::nullopt, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the toast of the case before, which would otherwise hide that this one showed none.
    QKHUDHelper::resetToastRecordForTesting();
    if (c.answer) {
      // The answer must be set for the target that really reaches the aggregator. The helper turns
      // QQ into QQFriend and WeChat into WeChatSession, so an answer filed under the platform
      // asked for would not be found.
      ShareAggregatorSDK::instance().setAnswerForTesting(c.platform == SharePlatformType::QQ
                                                             ? SharePlatformType::QQFriend
                                                             : c.platform == SharePlatformType::WeChat
                                                                   ? SharePlatformType::WeChatSession
                                                                   : c.platform,
                                                         *c.answer);
    }
    // Opened addresses add up over the cases, since the application is reset only once a test; the
    // difference tells what this case opened.
    const size_t openedBefore = platform::UIApplication::sharedApplication().openedURLs().size();
    QKShareHelper::helper().shareDelivery(linkOf("1 2"), nullptr, c.platform);
    // Lets work waiting on the run loop finish before the outcome is read.
    qktest::pumpUntilIdle();
    EXPECT_EQ(QKHUDHelper::lastToastMessage(), c.toast);
    const auto& opened = platform::UIApplication::sharedApplication().openedURLs();
    EXPECT_EQ(opened.size() - openedBefore, c.mailOpened ? 1u : 0u);
    if (c.mailOpened && opened.size() > openedBefore) {
      const std::string mail = opened.back()->absoluteString();
      // Finding the prefix at position 0 means the address starts with it, and the "?" right after
      // the colon means there is no recipient.
      EXPECT_EQ(mail.rfind("mailto:?", 0), 0u) << mail;
      // The body: the password line and the address; spaces and the break encoded.
      EXPECT_NE(mail.find("body="), std::string::npos) << mail;
      // The password "1 2" gives ": 1 2", a line break and the link, here in encoded form. The
      // search starts at the colon because the word before it is localized.
      EXPECT_NE(mail.find(":%201%202%0Ahttps://h/l/AbC"), std::string::npos) << mail;
      EXPECT_NE(mail.find("subject=Vantor%20Halvex"), std::string::npos) << mail;
    }
  }
  // The pasteboard holds the password line and the address.
  EXPECT_EQ(platform::UIPasteboard::generalPasteboard().string(), text("password") + ": 1 2\nhttps://h/l/AbC");
}

TEST_F(QKShareHelperTest, MailWithoutAMailProgramSaysSo) {
  // With only "https" openable, the "mailto:" address that follows the failed mail is refused,
  // which leads to the last toast. No client app is needed to get this far.
  platform::UIApplication::sharedApplication().setOpenableURLSchemes({"https"});
  QKShareHelper::helper().shareDelivery(linkOf(std::nullopt), nullptr, SharePlatformType::Mail);
  qktest::pumpUntilIdle();
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), text("Failure sending mail"));
}

// Two refusals that differ for the caller: a missing app is told to the user but not to the
// handler, while a missing address is told to the handler but not to the user.
TEST_F(QKShareHelperTest, WhatIsNotSent) {
  // Not installed: told so, nothing sent, the handler not called.
  int heard = 0;
  QKShareHelper::helper().shareDelivery(linkOf(std::nullopt), nullptr, SharePlatformType::WeChat,
                                        [&](ShareResponseState) { ++heard; });
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), text("Application not installed"));
  EXPECT_TRUE(ShareAggregatorSDK::instance().shared().empty());
  // A link without an address: a failure at once, nothing sent or shown.
  installAll();
  // Removes the toast of the first part, so the check at the end proves that the second part
  // showed none.
  QKHUDHelper::resetToastRecordForTesting();
  std::optional<ShareResponseState> state;
  // The text "(null)" counts as empty just as "" does.
  for (const char* url : {"", "(null)"}) {
    QKShareHelper::helper().shareDelivery(linkOf(std::nullopt, url), nullptr, SharePlatformType::QQ,
                                          [&](ShareResponseState s) { state = s; });
    EXPECT_EQ(state, ShareResponseState::Fail) << url;
  }
  // The same failure through the overload with feedback: a QQ share that fails must stay silent.
  QKShareHelper::helper().shareDelivery(linkOf(std::nullopt, ""), nullptr, SharePlatformType::QQ);
  qktest::pumpUntilIdle();
  EXPECT_TRUE(ShareAggregatorSDK::instance().shared().empty());
  EXPECT_FALSE(QKHUDHelper::lastToastMessage());
  // Checked last, after the run loop was drained, so a late call of the first handler would be
  // seen too.
  EXPECT_EQ(heard, 0);
}

TEST_F(QKShareHelperTest, RegistrationTakesTheBuildConfigurationsCredentials) {
  QKShareHelper::registSharePlatforms();
  const auto& registered = ShareAggregatorSDK::instance().registrations();
  // The entries are read by index below, so a wrong count ends the test here. Their order is that
  // of the helper's own list.
  ASSERT_EQ(registered.size(), 3u);
  EXPECT_EQ(registered[0].platform, SharePlatformType::WeChat);
  EXPECT_EQ(registered[0].credentials.at("appId"), "wx-app-id");
  EXPECT_EQ(registered[0].credentials.at("universalLink"), "https://links.example.com/vantorhalvex/");
  EXPECT_EQ(registered[1].platform, SharePlatformType::QQ);
  EXPECT_EQ(registered[1].credentials.at("appKey"), "qq-app-key");
  EXPECT_EQ(registered[2].platform, SharePlatformType::DingTalk);
  EXPECT_EQ(QKShareHelper::helper().platforems().size(), 3u);
  // No client was installed in this test: mail passes without one, and WeCom is refused because
  // the helper has no client check for it.
  EXPECT_TRUE(QKShareHelper::isAppInstalledForPlatformType(SharePlatformType::Mail));
  EXPECT_FALSE(QKShareHelper::isAppInstalledForPlatformType(SharePlatformType::WeCom));
}

// Loaded with the program, the helper records its targets when the launch
// ends, before anything registers them.
TEST_F(QKShareHelperTest, TheLaunchsEndRecordsTheTargets) {
  // The real start of the program or an earlier test may already have filled the list, which would
  // make the check below pass without the notification.
  QKShareHelper::forgetPlatformsForTesting();
  QKShareHelper::load();  // a second load observes once still
  // Posted by hand in place of a real launch; the observer that load added is what fills the list.
  platform::NSNotificationCenter::defaultCenter().postNotificationName(platform::UIApplicationDidFinishLaunchingNotification);
  EXPECT_EQ(QKShareHelper::helper().platforems(),
            (std::vector<SharePlatformType>{SharePlatformType::WeChat, SharePlatformType::QQ, SharePlatformType::DingTalk}));
  // The notification must stop at recording: credentials reach the aggregator only through
  // registSharePlatforms.
  EXPECT_TRUE(ShareAggregatorSDK::instance().registrations().empty()) << "recorded, not registered";
}

}  // namespace share_helper_test
