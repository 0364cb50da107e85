#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/ui/UIScrollView.h"
#include "testing/refserver/RefServer.h"

namespace qktest {

// A screen that lists a server's list a page at a time, as the paging walk
// drives it.
struct PagedScreen {
  std::string name;
  // The list's endpoint as sent, and the parameter that carries the page.
  std::string path;
  std::string pageParameter;
  // The number the list's server gives its first page; or, where the
  // request carries the first record's offset, none.
  int64_t firstPage = 1;
  bool byOffset = false;
  int64_t pageSize = 20;
  // Puts that many records in the server's list.
  std::function<void(size_t count)> seed;
  // Shows the screen, which asks for its first page.
  std::function<void()> open;
  std::function<size_t()> rows;
  std::function<void()> loadMore;
  std::function<void()> refresh;
  // Whether the screen shows that the last page came.
  std::function<bool()> complete;
};

// The footer's no-more-data state, the usual way a list shows its end.
bool footerSaysNoMore(platform::UIScrollView& list);

// Walks a list of two and a half pages: the first page comes at the
// server's first number, each next page follows at the end, the short last
// one ends the list, a refresh starts over at the first page, a next page
// asked before a refresh and answered after it is dropped (the list stays
// the refreshed first page and goes on from there), and so is one asked
// while a refresh is on its way, which still shows its rows.
void walkListPaging(RefServer& server, const PagedScreen& screen);

}  // namespace qktest
