#include "foundation/ui/QKMenuControllerHelper.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using platform::UIMenuController;

TEST(QKMenuControllerHelperTest, OneSlotForTheWholeProcessHeldUntilReplaced) {
  auto& menu = UIMenuController::sharedMenuController();
  std::weak_ptr<platform::Object> weak;
  {
    auto comment = std::make_shared<platform::Object>();
    weak = comment;
    qk_setObject(menu, comment);
  }
  // Held by the menu, and the same object through any access to the shared menu.
  EXPECT_FALSE(weak.expired());
  EXPECT_EQ(qk_object(UIMenuController::sharedMenuController()), weak.lock());

  auto other = std::make_shared<platform::Object>();
  qk_setObject(menu, other);
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(qk_object(menu), other);

  qk_setObject(menu, nullptr);
  EXPECT_EQ(qk_object(menu), nullptr);
}

}  // namespace
