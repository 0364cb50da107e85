/*
 * Checks option items and option groups as plain objects, without any view. The item tests read
 * defaults and the conversion from seconds to units, while the group tests build their lists
 * through one shared helper or by hand. The group tests show that the stored choice and the items'
 * own selected flags are separate state and can disagree.
 */
#include "ui/widgets/QKOptionsItem.h"

#include <gtest/gtest.h>

namespace {

// Each call makes new items, so a flag set in one test cannot reach another. The order puts the
// text item at index 2.
std::vector<QKOptionsItemPtr> threeItems() {
  return {std::make_shared<QKOptionsItem>(), std::make_shared<QKNumberOptionsItem>(),
          std::make_shared<QKTextOptionsItem>()};
}

TEST(QKOptionsItemTest, EachKindHasItsTypeAndDefaults) {
  EXPECT_EQ(QKOptionsItem().type(), 0);
  QKNumberOptionsItem number;
  EXPECT_EQ(number.type(), 1);
  EXPECT_EQ(number.minimumNumber(), 1);
  EXPECT_EQ(number.maximumNumber(), INT64_MAX);
  QKTextOptionsItem text;
  EXPECT_EQ(text.type(), 2);
  EXPECT_EQ(text.maximumTextLength(), 20);
  EXPECT_EQ(text.illegalSpecialCharacters(), " ");
  EXPECT_EQ(text.keyboardType(), 1);
  EXPECT_TRUE(text.isSelectable());
  EXPECT_EQ(QKTimeOptionsItem().type(), 3);
}

TEST(QKOptionsItemTest, TimeUnitsFollowTheLengthsOfADayAnHourAndAMinute) {
  struct Case {
    long seconds;
    long unit;
    long count;
  };
  // The largest unit that fits wins and the remainder is dropped: 90000 seconds is one day with
  // 3600 left over, so unit 0 and count 1. Less than a minute, zero and negatives give unit 2 with
  // count 0.
  for (auto c : std::vector<Case>{{3599, 2, 59},
                                  {3600, 1, 1},
                                  {86399, 1, 23},
                                  {86400, 0, 1},
                                  {90000, 0, 1},
                                  {7200, 1, 2},
                                  {59, 2, 0},
                                  {0, 2, 0},
                                  {-5, 2, 0}}) {
    EXPECT_EQ(QKTimeOptionsItem::unitOfSeconds(c.seconds), c.unit) << c.seconds;
    EXPECT_EQ(QKTimeOptionsItem::numberOfUnitOfSeconds(c.seconds), c.count) << c.seconds;
  }
}

TEST(QKOptionsItemTest, ATimeItemKeepsItsNumberAsTextAndNamesItsUnit) {
  auto item = QKTimeOptionsItem::itemWithHours(24);
  EXPECT_EQ(item->number(), 24);
  EXPECT_EQ(item->timeUnit(), QKTimeOptionsItem::kHour);  // not one day
  item->setNumber(10);
  EXPECT_EQ(item->value(), "10");
  EXPECT_EQ(item->timeUnitName(), QKTimeOptionsItem::timeUnitNameForKey(1));
  EXPECT_FALSE(item->timeUnitName().empty());
  EXPECT_EQ(QKTimeOptionsItem::timeUnitNameForKey(7), "");
  EXPECT_EQ(QKTimeOptionsItem::timeUnitAtIndex(item->indexOfCurrentUnit()), 1);
  // An index past the units falls back to unit 0, the day.
  EXPECT_EQ(QKTimeOptionsItem::timeUnitAtIndex(9), 0);
}

TEST(QKOptionsGroupTest, OnlyChoosingByIndexMarksTheChoice) {
  auto group = QKOptionsGroup::groupWithItems(threeItems());
  EXPECT_EQ(group->itemsCount(), 3u);
  // Index 0 does not mean that the first item is chosen; only the null selectedItem tells that
  // there is no choice yet.
  EXPECT_EQ(group->indexOfSelectedItem(), 0u);
  EXPECT_EQ(group->selectedItem(), nullptr);
  for (const auto& item : group->items()) EXPECT_FALSE(item->isSelected());

  group->items()[2]->setSelectable(false);
  group->setIndexOfSelectedItem(2);  // the code may choose what the user may not
  EXPECT_EQ(group->selectedItem(), group->items()[2]);
  EXPECT_TRUE(group->items()[2]->isSelected());

  // An index past the three items keeps the chosen item but clears the selected flag on all of
  // them.
  group->setIndexOfSelectedItem(5);
  EXPECT_EQ(group->selectedItem(), group->items()[2]);  // kept
  for (const auto& item : group->items()) EXPECT_FALSE(item->isSelected());
}

TEST(QKOptionsGroupTest, ItemsComeAndGoWithoutTouchingTheSelection) {
  QKOptionsGroup group;
  auto item = std::make_shared<QKOptionsItem>();
  group.addItem(item);
  // The null is dropped and the repeated item is kept, so index 1 is its second entry. One
  // removeItem call takes out both.
  group.addItem(nullptr);
  group.addItem(item);
  group.setIndexOfSelectedItem(1);
  group.removeItem(item);
  EXPECT_EQ(group.itemsCount(), 0u);
  EXPECT_EQ(group.selectedItem(), item);
  EXPECT_EQ(group.itemAtIndex(0), nullptr);
  group.initWithItems(threeItems());
  EXPECT_EQ(group.optionsItems().size(), 3u);
}

}  // namespace
