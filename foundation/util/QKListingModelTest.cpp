#include "foundation/util/QKListingModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Listing = QKListingModel<int>;

// Records first..first+count-1.
std::vector<int> run(int first, int count) {
  std::vector<int> records;
  for (int i = 0; i < count; ++i) records.push_back(first + i);
  return records;
}

// Each case drives a listing of pages of 3 and says what it then holds.
TEST(QKListingModelTest, PagingCases) {
  struct Case {
    const char* name;
    std::function<void(Listing&)> steps;
    std::vector<int> records;
    int64_t pageIndex;
    bool canFetchMore;
  };
  const Case cases[] = {
      {"nothing asked yet", [](Listing&) {}, {}, 1, false},
      {"a full first page: more may come",
       [](Listing& l) { EXPECT_TRUE(l.takePage(l.beginFirstPage(), run(0, 3))); }, run(0, 3), 2,
       true},
      {"a short first page is the whole list",
       [](Listing& l) { EXPECT_TRUE(l.takePage(l.beginFirstPage(), run(0, 2))); }, run(0, 2), 2,
       false},
      {"an empty first page",
       [](Listing& l) { EXPECT_TRUE(l.takePage(l.beginFirstPage(), {})); },
       {},
       2,
       false},
      {"the next pages append until a short one",
       [](Listing& l) {
         EXPECT_TRUE(l.takePage(l.beginFirstPage(), run(0, 3)));
         const Listing::Ticket second = l.beginNextPage();
         EXPECT_EQ(second.page, 2);
         EXPECT_EQ(second.offset, 3);
         EXPECT_TRUE(l.takePage(second, run(3, 3)));
         const Listing::Ticket third = l.beginNextPage();
         EXPECT_EQ(third.offset, 6);
         EXPECT_TRUE(l.takePage(third, run(6, 1)));
       },
       run(0, 7), 4, false},
      {"an empty next page ends the list and keeps the page",
       [](Listing& l) {
         EXPECT_TRUE(l.takePage(l.beginFirstPage(), run(0, 3)));
         EXPECT_TRUE(l.takePage(l.beginNextPage(), {}));
       },
       run(0, 3), 2, false},
      {"a refresh replaces the rows once its page 1 comes",
       [](Listing& l) {
         EXPECT_TRUE(l.takePage(l.beginFirstPage(), run(0, 3)));
         EXPECT_TRUE(l.takePage(l.beginNextPage(), run(3, 3)));
         const Listing::Ticket again = l.beginFirstPage();
         EXPECT_EQ(l.records(), run(0, 6)) << "shown until the new page comes";
         EXPECT_EQ(again.offset, 0);
         EXPECT_TRUE(l.takePage(again, run(10, 2)));
       },
       run(10, 2), 2, false},
      {"a late first page of another folder changes nothing",
       [](Listing& l) {
         const Listing::Ticket old = l.beginFirstPage();
         const Listing::Ticket shown = l.beginFirstPage();
         EXPECT_FALSE(l.isCurrent(old));
         EXPECT_TRUE(l.takePage(shown, run(0, 3)));
         EXPECT_FALSE(l.takePage(old, run(50, 3)));
       },
       run(0, 3), 2, true},
      {"a next page asked before a refresh changes nothing",
       [](Listing& l) {
         EXPECT_TRUE(l.takePage(l.beginFirstPage(), run(0, 3)));
         const Listing::Ticket stale = l.beginNextPage();
         EXPECT_TRUE(l.takePage(l.beginFirstPage(), run(20, 3)));
         EXPECT_FALSE(l.takePage(stale, run(3, 3)));
       },
       run(20, 3), 2, true},
      {"the same next page asked twice is taken once",
       [](Listing& l) {
         EXPECT_TRUE(l.takePage(l.beginFirstPage(), run(0, 3)));
         const Listing::Ticket first = l.beginNextPage();
         const Listing::Ticket twice = l.beginNextPage();
         EXPECT_TRUE(l.takePage(first, run(3, 3)));
         EXPECT_FALSE(l.takePage(twice, run(3, 3)));
       },
       run(0, 6), 3, true},
      {"a refused first page empties the list",
       [](Listing& l) {
         EXPECT_TRUE(l.takePage(l.beginFirstPage(), run(0, 3)));
         EXPECT_TRUE(l.failPage(l.beginFirstPage()));
       },
       {},
       1,
       false},
      {"a refused next page keeps the rows and the page",
       [](Listing& l) {
         EXPECT_TRUE(l.takePage(l.beginFirstPage(), run(0, 3)));
         EXPECT_TRUE(l.failPage(l.beginNextPage()));
       },
       run(0, 3), 2, true},
      {"a refusal of an ended generation changes nothing",
       [](Listing& l) {
         const Listing::Ticket old = l.beginFirstPage();
         EXPECT_TRUE(l.takePage(l.beginFirstPage(), run(0, 2)));
         EXPECT_FALSE(l.failPage(old));
       },
       run(0, 2), 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Listing listing(3);
    c.steps(listing);
    EXPECT_EQ(listing.records(), c.records);
    EXPECT_EQ(listing.pageIndex(), c.pageIndex);
    EXPECT_EQ(listing.canFetchMore(), c.canFetchMore);
  }
}

}  // namespace
