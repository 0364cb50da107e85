/*
 * Checks the private edition's share panel without a server: which rows a link's state leaves
 * usable, and what the mail channel passes to the desktop. Links are parsed from reply-shaped
 * JSON, so the tests go through the same fields a server would send. The last test covers calls
 * that must have no effect, on the base service and on the private one.
 */
#include "links/QKDeliveryService.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "files/model/QKFileListModel.h"
#include "foundation/values/QKLocalizedString.h"
#include "links/model/QKDelivery.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "share/panel/QKShareMenu.h"
#include "testing/Edition.h"
#include "testing/Environment.h"
#include "testing/Files.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"
#include "testing/facade/HandedUser.h"
#include "testing/share/ShareMenuTesting.h"
#include "ui/screens/QKHUDHelper.h"

namespace {

class QKDeliveryServicePanelTest : public ::testing::Test {
 protected:
  qktest::EditionScope edition_{"VersionPrivate"};

  void SetUp() override {
    window_ = std::make_shared<platform::UIWindow>();
    window_->makeKeyAndVisible();
  }
  // The panel may still be up after a failed check. The application object outlives the test, and
  // the mail test changes its settings, so it is reset each time.
  void TearDown() override {
    if (auto menu = QKShareMenu::shownMenu()) menu->removeFromSuperview();
    window_.reset();
    platform::UIApplication::resetForTesting();
  }

  // A null approveStatus leaves the key out of the reply altogether, which stands for a link that
  // never went through approval; it is not sent as a JSON null.
  static std::shared_ptr<QKDelivery> link(const Json& approveStatus, int status) {
    Json reply = {{"code", "P1"}, {"creator_remark", "r"}, {"mode", "r"}, {"delivery_status", status}};
    if (!approveStatus.is_null()) reply["approve_status"] = approveStatus;
    return QKDelivery::modelWithDictionary(reply);
  }

  std::shared_ptr<platform::UIWindow> window_;
};

TEST_F(QKDeliveryServicePanelTest, ChannelsAndTheSettingsRowFollowTheLink) {
  // Channels and settings are switched separately: an invalid or rejected link can still be
  // changed but not sent, while one waiting to be submitted is the reverse. The numbers are those
  // of the reply, where rejected is 3; the model's approvalState uses 2 for it in the public
  // tests.
  struct Case {
    const char* name;
    Json approveStatus;
    int status;
    bool channels;
    bool settings;
  } cases[] = {
      {"in use", nullptr, 1, true, true},
      {"invalid", nullptr, 2, false, true},
      {"waiting to be submitted", 0, 1, true, false},
      {"rejected", 3, 1, false, true},
  };
  auto service = std::make_shared<QKDeliveryServiceVersionPrivate>(qktest::processUser());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto delivery = link(c.approveStatus, c.status);
    // The panel needs only the link to be shown, so no file is given.
    auto menu = service->showSharePanel(delivery, nullptr);
    ASSERT_TRUE(menu);
    EXPECT_EQ(QKShareMenu::shownMenu(), menu);
    // Title, channels, settings, cancel.
    ASSERT_EQ(menu->contentView()->actions().size(), 4u);
    auto channels = qktest::shareMenuChannelRow(*menu);
    ASSERT_TRUE(channels);
    for (const auto& item : channels->subItemsAction()->subItems)
      EXPECT_EQ(item->isEnabled(), c.channels);
    auto settings = qktest::shareMenuRow(*menu, 2);
    ASSERT_TRUE(settings);
    EXPECT_EQ(qktest::canTouch(*settings), c.settings);
    const std::string shown = menu->describeTree();
    EXPECT_NE(shown.find(delivery->statusDescription()), std::string::npos) << shown;
    // Cancel closes the panel and does nothing else.
    ASSERT_TRUE(qktest::tapShareMenuRow(*menu, 3));
    // Only one panel is the shown one, so it has to be gone before the next round opens its own.
    ASSERT_TRUE(qktest::waitForShareMenuToLeave());
  }
}

// "Email" on the panel hands the link to the desktop's mail program: its
// opener, xdg-open, gets one argument, the mail address whose body holds
// the password and the link. A stand-in opener writes down what it got.
TEST_F(QKDeliveryServicePanelTest, EmailHandsTheLinkToTheDesktopsOpener) {
  namespace fs = std::filesystem;
  const fs::path bin = fs::path(::testing::TempDir()) / "desktop-opener";
  const fs::path said = bin / "argv";
  fs::create_directories(bin);
  // A file left from an earlier run would end the wait below before the opener had run.
  fs::remove(said);
  // The script writes to a .part file and then renames it. The final name therefore appears only
  // once the content is complete, and the wait for it cannot read half an argument.
  qktest::writeFile(bin / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + said.string() +
                                          ".part'\nmv '" + said.string() + ".part' '" +
                                          said.string() + "'\n");
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  qktest::ScopedEnvironment environment;
  const char* path = std::getenv("PATH");
  environment.set("PATH", bin.string() + ":" + (path ? path : "/usr/bin:/bin"));
  // Any display will do: only the opener is asked.
  if (const char* display = std::getenv("DISPLAY"); !display || !*display)
    environment.set("DISPLAY", ":99");
  platform::UIApplication::sharedApplication().setHandsOverToDesktop(true);

  auto delivery = link(nullptr, 1);
  delivery->url = "https://h/l/AbC";
  delivery->hasPassword = true;
  // The space is deliberate: it shows whether the password is escaped inside the address.
  delivery->password = "1 2";
  auto menu = std::make_shared<QKDeliveryServiceVersionPrivate>(qktest::processUser())
                  ->showSharePanel(delivery, nullptr);
  ASSERT_TRUE(menu);
  auto channels = qktest::shareMenuChannelRow(*menu);
  ASSERT_TRUE(channels);
  // Guards the index used next. Entry 2 of the private channels is item type 5, platform number
  // 18.
  ASSERT_GT(channels->subItemsAction()->subItems.size(), 2u);
  EXPECT_EQ(channels->subItemsAction()->subItems[2]->title,
            QKUnity::getLocalizedString(std::string("Email")));
  const auto& opened = platform::UIApplication::sharedApplication().openedURLs();
  // A count, because the list is a reference and grows with the tap; exactly one more address is
  // expected.
  const size_t openedBefore = opened.size();
  ASSERT_TRUE(qktest::tapShareMenuChannel(*menu, 2));
  ASSERT_TRUE(qktest::pumpUntil([&] { return fs::exists(said); })) << "xdg-open was not run";

  std::vector<std::string> argv;
  std::istringstream lines(qktest::readFile(said).value_or(""));
  for (std::string line; std::getline(lines, line);) argv.push_back(line);
  ASSERT_EQ(argv.size(), 1u) << "one argument, never a shell's words";
  const std::string& mail = argv[0];
  // rfind with position 0 matches only at the start, so this is a prefix test.
  EXPECT_EQ(mail.rfind("mailto:?", 0), 0u) << mail;
  EXPECT_NE(mail.find("https://h/l/AbC"), std::string::npos) << mail;
  // A colon, a space, "1 2" and a line feed become ":%201%202%0A" once escaped.
  EXPECT_NE(mail.find(":%201%202%0A"), std::string::npos) << "the password line: " << mail;
  ASSERT_EQ(opened.size(), openedBefore + 1);
  EXPECT_EQ(opened.back()->absoluteString(), mail);
}

// The base gets a real link and file, so its silence comes from its empty methods and not from
// missing input. The private service gets neither and must return without even a toast.
TEST_F(QKDeliveryServicePanelTest, TheServiceOfNoEditionOnlyLists) {
  auto base = std::make_shared<QKDeliveryService>(qktest::processUser());
  EXPECT_EQ(base->currentVersion(), "Default");
  auto file = std::make_shared<QKFileListModel>();
  base->shareDelivery(link(nullptr, 1), file);
  base->editDelivery(link(nullptr, 1), file);
  base->createDeliveryWithFileModel(file);
  qktest::pumpUntilIdle();
  EXPECT_FALSE(QKShareMenu::shownMenu());
  // Without a file the private share does nothing at all.
  QKHUDHelper::resetToastRecordForTesting();
  std::make_shared<QKDeliveryServiceVersionPrivate>(qktest::processUser())
      ->shareDelivery(nullptr, nullptr);
  qktest::pumpUntilIdle();
  EXPECT_FALSE(QKHUDHelper::lastToastMessage());
  EXPECT_EQ(
      std::make_shared<QKDeliveryServiceVersionPublic>(qktest::processUser())->currentVersion(),
      "VersionPublic");
}

}  // namespace
