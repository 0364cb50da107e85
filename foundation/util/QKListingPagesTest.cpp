#include "foundation/util/QKListingPages.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// The same walk through a list of pages of 3 (3, 3, then 1 record) for a
// server that counts from 0 and one that counts from 1: the pages asked
// and the offsets follow the server's count, the rest does not change.
TEST(QKListingPagesTest, PagesFollowTheServersCount) {
  for (const int64_t first : {int64_t{0}, int64_t{1}}) {
    SCOPED_TRACE(first);
    QKListingPages pages(3, first);
    EXPECT_EQ(pages.pageIndex(), first);
    const QKListingPages::Ticket one = pages.beginFirstPage();
    EXPECT_TRUE(one.first);
    EXPECT_EQ(one.page, first);
    EXPECT_EQ(one.offset, 0);
    EXPECT_TRUE(pages.takePage(one, 3));
    EXPECT_TRUE(pages.canFetchMore());
    const QKListingPages::Ticket two = pages.beginNextPage();
    EXPECT_FALSE(two.first);
    EXPECT_EQ(two.page, first + 1);
    EXPECT_EQ(two.offset, 3);
    EXPECT_TRUE(pages.takePage(two, 3));
    const QKListingPages::Ticket three = pages.beginNextPage();
    EXPECT_EQ(three.page, first + 2);
    EXPECT_EQ(three.offset, 6);
    EXPECT_TRUE(pages.takePage(three, 1));
    EXPECT_FALSE(pages.canFetchMore()) << "a short page is the last";
    EXPECT_EQ(pages.pageIndex(), first + 3);

    const QKListingPages::Ticket again = pages.beginFirstPage();
    EXPECT_EQ(again.page, first) << "a refresh starts at the server's first page";
    EXPECT_EQ(again.offset, 0);
    EXPECT_FALSE(pages.takePage(three, 3)) << "a page of the ended generation";
    EXPECT_TRUE(pages.takePage(again, 3));
    EXPECT_EQ(pages.pageIndex(), first + 1);
  }
}

// A server that says itself whether more follow is believed over the
// page's size.
TEST(QKListingPagesTest, TheServersWordOnMoreHolds) {
  struct Case {
    const char* name;
    size_t count;
    std::optional<bool> more;
    bool canFetchMore;
  };
  const Case cases[] = {
      {"full, no word", 3, std::nullopt, true},
      {"short, no word", 2, std::nullopt, false},
      {"full, none more", 3, false, false},
      {"short, more to come", 2, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QKListingPages pages(3, 0);
    EXPECT_TRUE(pages.takePage(pages.beginFirstPage(), c.count, c.more));
    EXPECT_EQ(pages.canFetchMore(), c.canFetchMore);
  }
  // A later page whose records the screen all dropped, with more behind it,
  // moves on rather than asking the same page for ever.
  QKListingPages pages(3, 0);
  EXPECT_TRUE(pages.takePage(pages.beginFirstPage(), 3));
  EXPECT_TRUE(pages.takePage(pages.beginNextPage(), 0, true));
  EXPECT_EQ(pages.pageIndex(), 2);
  EXPECT_TRUE(pages.canFetchMore());
  EXPECT_TRUE(pages.takePage(pages.beginNextPage(), 0));
  EXPECT_EQ(pages.pageIndex(), 2) << "an empty page with no word ends the list";
  EXPECT_FALSE(pages.canFetchMore());
}

// A next page asked while a refresh's first page is on its way would ask
// that first page again and land below it.
TEST(QKListingPagesTest, ANextPageBeforeTheFirstCameIsDropped) {
  QKListingPages pages(3, 0);
  EXPECT_TRUE(pages.takePage(pages.beginFirstPage(), 3));
  const QKListingPages::Ticket refresh = pages.beginFirstPage();
  const QKListingPages::Ticket early = pages.beginNextPage();
  EXPECT_EQ(early.page, 0);
  EXPECT_FALSE(early.first);
  EXPECT_FALSE(pages.takePage(early, 3));
  EXPECT_TRUE(pages.takePage(refresh, 3));
  EXPECT_EQ(pages.pageIndex(), 1);
}

}  // namespace
