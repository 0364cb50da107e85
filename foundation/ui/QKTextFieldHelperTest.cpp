#include "foundation/ui/QKTextFieldHelper.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/util/QKObjectHelper.h"

namespace {

using platform::UIColor;
using platform::UITextField;

std::optional<UIColor> placeholderColor(const UITextField& field) {
  auto placeholder = field.attributedPlaceholder();
  if (!placeholder) return std::nullopt;
  return placeholder->attributesAtIndex(0).foregroundColor;
}

TEST(QKTextFieldHelperTest, ThePlaceholderTakesTheColourSetBeforeIt) {
  auto field = std::make_shared<UITextField>();
  const UIColor red = UIColor::colorWithRed(1, 0, 0);

  qk_setPlaceHoler(*field, "Account");
  EXPECT_EQ(qk_placeHoler(*field), "Account");
  EXPECT_EQ(placeholderColor(*field), UIColor::colorWithWhite(0.5));  // grey without a colour

  // A later colour leaves the shown placeholder as it is until it is set again.
  qk_setPlaceHolderColor(*field, red);
  EXPECT_EQ(qk_placeHolderColor(*field), red);
  EXPECT_EQ(placeholderColor(*field), UIColor::colorWithWhite(0.5));
  qk_setPlaceHoler(*field, "Password");
  EXPECT_EQ(qk_placeHoler(*field), "Password");
  EXPECT_EQ(placeholderColor(*field), red);

  EXPECT_EQ(qk_placeHoler(UITextField()), "");
}

TEST(QKTextFieldHelperTest, SettingTheColourIsAnnouncedToObservers) {
  auto field = std::make_shared<UITextField>();
  const UIColor red = UIColor::colorWithRed(1, 0, 0);
  std::vector<std::pair<platform::Value, platform::Value>> changes;
  qk_addObserverBlockForKeyPath(
      *field, "qk_placeHolderColor",
      [&](platform::Object&, const platform::Value& oldValue, const platform::Value& newValue) {
        changes.emplace_back(oldValue, newValue);
      });
  qk_setPlaceHolderColor(*field, red);
  qk_setPlaceHolderColor(*field, std::nullopt);
  qk_removeObserverBlocks(*field);

  ASSERT_EQ(changes.size(), 2u);
  EXPECT_TRUE(changes[0].first.isNil());
  EXPECT_EQ(changes[0].second.get<UIColor>(), red);
  EXPECT_EQ(changes[1].first.get<UIColor>(), red);
  EXPECT_TRUE(changes[1].second.isNil());
  EXPECT_EQ(qk_placeHolderColor(*field), std::nullopt);
}

}  // namespace
