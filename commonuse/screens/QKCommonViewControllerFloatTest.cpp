/*
 * Checks in both editions that showing the tab brings back the previews a user had parked. The
 * test stores a user id and a one-entry list under that id, shows the tab in a real window and
 * then asks the shared float manager what it holds. The manager, the user defaults and the
 * application delegate are process-wide, so the test resets or restores them when it ends.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/framework/QKMAppDelegate.h"
#include "commonuse/screens/QKCommonViewController.h"
#include "foundation/util/QKUserDefaults.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIWindow.h"
#include "preview/float/QKPreviewFloatManager.h"
#include "testing/Edition.h"
#include "testing/RunLoop.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"

namespace commonfloattest {
namespace {

using qktest::RefEdition;

// Where the signed-in user's id is kept.
constexpr const char* kFloatTestUserIdKey = "userId";

class QKCommonViewControllerFloatTest : public qktest::FacadeWireTest {};

// The tab about to show brings back the signed-in user's parked previews:
// the ball with their list, read from the store once.
TEST_P(QKCommonViewControllerFloatTest, ShowingTheTabBringsBackTheParkedPreviews) {
  auto& manager = *QKPreviewFloatManager::shareInstance();
  manager.resetForTesting();
  // Read before the id is overwritten, so that the earlier user can be put back at the end.
  const auto savedUser = QKUserDefaults::qk_stringForKey(kFloatTestUserIdKey);
  ASSERT_TRUE(QKUserDefaults::qk_setString(std::string("u7"), kFloatTestUserIdKey));
  const Json parked = Json::array({{{"neid", "n1"}, {"name", "Welcome.txt"}, {"icon", "qk_file_txt_new"}}});
  // The store maps a user id to that user's list, so the key "u7" must equal the id set above for
  // the entry to be found.
  ASSERT_TRUE(QKUserDefaults::qk_setDictionary(Json{{"u7", parked}}, QKPreviewFloatManager::kStoreKey));

  auto window = std::make_shared<platform::UIWindow>();
  window->makeKeyAndVisible();
  auto appDelegate = std::make_shared<QKMAppDelegate>();
  appDelegate->setWindow(window);
  platform::UIApplication::sharedApplication().setDelegate(appDelegate);
  std::shared_ptr<QKCommonViewController> tab;
  if (GetParam() == RefEdition::Public) {
    tab = std::make_shared<QKCommonViewControllerVersionPublic>(qktest::processUser());
  } else {
    tab = std::make_shared<QKCommonViewControllerVersionPrivate>(qktest::processUser());
  }
  tab->initWithParams({});
  // Becoming the window's root is what makes the tab appear, so the store has to be filled before
  // this line.
  window->setRootViewController(std::make_shared<platform::UINavigationController>(tab));
  window->layoutIfNeeded();
  qktest::pumpUntilIdle();

  EXPECT_TRUE(manager.isHaveFloatBall());
  EXPECT_EQ(manager.floatControllerCacheKey(), std::vector<std::string>{"n1"});
  // The ball hangs on the window itself and not in the tab's view.
  EXPECT_EQ(manager.floatBall()->superview(), window);

  manager.resetForTesting();
  platform::NSUserDefaults::standardUserDefaults()->removeObjectForKey(QKPreviewFloatManager::kStoreKey);
  (void)QKUserDefaults::qk_setString(savedUser, kFloatTestUserIdKey);
  window->setRootViewController(nullptr);
  qktest::pumpUntilIdle();
  platform::UIApplication::sharedApplication().setDelegate(nullptr);
}

// Runs the test once per edition, since each has its own tab class.
INSTANTIATE_TEST_SUITE_P(Editions, QKCommonViewControllerFloatTest,
                         testing::Values(RefEdition::Private, RefEdition::Public), qktest::editionTestName);

}  // namespace
}  // namespace commonfloattest
