/*
 * Checks how contents are wrapped in packages, how days are packaged in place and what a day made
 * from another day or from date components takes over. Plain objects serve as assets, since the
 * records only hold them and compare by pointer.
 */
#include "transfer/screens/picker/QKImagePickerRecords.h"

#include <gtest/gtest.h>

namespace {

// A day in December 2026 with the given number of distinct assets. It has no packages yet, so
// those found later come from the code under test.
std::shared_ptr<QKMomentCollection> dayOf(uint64_t day, size_t assets, bool selected) {
  auto moment = std::make_shared<QKMomentCollection>();
  moment->year = 2026;
  moment->month = 12;
  moment->day = day;
  moment->select = selected;
  for (size_t i = 0; i < assets; ++i) moment->assets.push_back(std::make_shared<platform::Object>());
  return moment;
}

TEST(QKImagePickerRecordsTest, PackagesWrapEachContentInOrderUnselected) {
  std::vector<platform::ObjectPtr> contents = {std::make_shared<platform::Object>(),
                                               std::make_shared<platform::Object>()};
  auto packages = QKImagePickerSelectablePackage::packagesWithContents(contents);
  ASSERT_EQ(packages.size(), 2u);
  for (size_t i = 0; i < packages.size(); ++i) {
    // Compares pointers: the package must hold the very object it was given.
    EXPECT_EQ(packages[i]->content, contents[i]);
    EXPECT_FALSE(packages[i]->isSelected());
  }
  EXPECT_TRUE(QKImagePickerSelectablePackage::packagesWithContents(std::vector<platform::ObjectPtr>{})
                  .empty());
  // A missing list gives an empty vector, not a missing one.
  EXPECT_TRUE(QKImagePickerSelectablePackage::packagesWithContents(std::nullopt).empty());
}

TEST(QKImagePickerRecordsTest, DaysAreUnselectedAndPackagedInPlace) {
  EXPECT_EQ(QKImagePickerSelectablePackage::packagesWithMomentContents(std::nullopt), std::nullopt);
  // The first day starts selected, to show that the flag is cleared; the second has no assets and
  // must end with no packages.
  std::vector<std::shared_ptr<QKMomentCollection>> days = {dayOf(1, 3, true), dayOf(2, 0, false)};
  auto packaged = QKImagePickerSelectablePackage::packagesWithMomentContents(days);
  ASSERT_TRUE(packaged);
  ASSERT_EQ(packaged->size(), 2u);
  for (size_t i = 0; i < days.size(); ++i) {
    EXPECT_EQ((*packaged)[i], days[i]) << "the same day objects";
    EXPECT_FALSE(days[i]->isSelect());
    ASSERT_EQ(days[i]->packageAssets.size(), days[i]->assets.size());
    for (size_t a = 0; a < days[i]->assets.size(); ++a) {
      EXPECT_EQ(days[i]->packageAssets[a]->content, days[i]->assets[a]);
    }
  }
}

TEST(QKImagePickerRecordsTest, ACopiedDayKeepsItsDateAndNothingElse) {
  auto source = dayOf(19, 2, true);
  // The source gets packages too, so that the empty ones of the copy mean something.
  source->packageAssets = QKImagePickerSelectablePackage::packagesWithContents(source->assets);
  auto copy = QKMomentCollection::initWithMomentCollection(*source);
  EXPECT_EQ((std::tuple{copy->year, copy->month, copy->day}), (std::tuple{2026ull, 12ull, 19ull}));
  EXPECT_FALSE(copy->isSelect());
  EXPECT_TRUE(copy->assets.empty());
  EXPECT_TRUE(copy->packageAssets.empty());
  // The second overload takes the date from calendar components instead of another day.
  platform::NSDateComponents components;
  components.year = 2025;
  components.month = 3;
  components.day = 7;
  auto fromDate = QKMomentCollection::initWithMomentCollection(components);
  EXPECT_EQ((std::tuple{fromDate->year, fromDate->month, fromDate->day}),
            (std::tuple{2025ull, 3ull, 7ull}));
}

}  // namespace
