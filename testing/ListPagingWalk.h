#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/NSURL.h"
#include "platform/foundation/NSURLRequest.h"
#include "platform/net/NSURLSession.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/UIScrollView.h"
#include "testing/RunLoop.h"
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
inline bool footerSaysNoMore(platform::UIScrollView& list) {
  auto footer = list.refreshFooter();
  return footer && footer->state() == platform::RefreshState::NoMoreData;
}

// Walks a list of two and a half pages: the first page comes at the
// server's first number, each next page follows at the end, the short last
// one ends the list, a refresh starts over at the first page, a next page
// asked before a refresh and answered after it is dropped (the list stays
// the refreshed first page and goes on from there), and so is one asked
// while a refresh is on its way, which still shows its rows.
inline void walkListPaging(RefServer& server, const PagedScreen& screen) {
  SCOPED_TRACE(screen.name);
  const size_t page = static_cast<size_t>(screen.pageSize);
  const auto asked = [&] { return server.requestsTo(screen.path); };
  const auto lastPage = [&]() -> std::string {
    auto sent = asked();
    return sent.empty() ? std::string("(none)") : sent.back().parameter(screen.pageParameter).value_or("(none)");
  };
  const auto number = [&](int64_t n) {
    return std::to_string(screen.byOffset ? n * screen.pageSize : screen.firstPage + n);
  };

  screen.seed(2 * page + 5);
  server.clearRequests();
  screen.open();
  ASSERT_TRUE(pumpUntil([&] { return screen.rows() == page; })) << screen.rows();
  EXPECT_EQ(lastPage(), number(0));
  EXPECT_FALSE(screen.complete());

  screen.loadMore();
  ASSERT_TRUE(pumpUntil([&] { return screen.rows() == 2 * page; })) << screen.rows();
  EXPECT_EQ(lastPage(), number(1));
  screen.loadMore();
  ASSERT_TRUE(pumpUntil([&] { return screen.rows() == 2 * page + 5; })) << screen.rows();
  EXPECT_EQ(lastPage(), number(2));
  EXPECT_TRUE(pumpUntil([&] { return screen.complete(); })) << "the short page ends the list";

  screen.refresh();
  ASSERT_TRUE(pumpUntil([&] { return screen.rows() == page; })) << screen.rows();
  EXPECT_EQ(lastPage(), number(0)) << "a refresh starts over";
  EXPECT_FALSE(screen.complete());

  // Whatever the server has answered has reached the main queue once a
  // request sent after its last reply went out has come back.
  server.route("GET", "/paging-barrier", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("{}", "application/json");
  });
  auto session = platform::NSURLSession::sessionWithConfiguration(
      platform::NSURLSessionConfiguration::defaultSessionConfiguration(), nullptr,
      platform::NSURLSession::mainQueue());
  const auto settle = [&] {
    ASSERT_TRUE(pumpUntil([&] { return server.runningHandlers() == 0; }));
    auto barrier = std::make_shared<bool>(false);
    session
        ->dataTaskWithRequest(
            platform::NSURLRequest::requestWithURL(platform::NSURL::URLWithString(server.url("/paging-barrier"))),
            [barrier](std::vector<uint8_t>, const std::shared_ptr<platform::NSHTTPURLResponse>&,
                      const std::optional<platform::Error>&) { *barrier = true; })
        ->resume();
    ASSERT_TRUE(pumpUntil([&] { return *barrier; }));
  };
  const auto held = [&](const std::function<void()>& first, const std::function<void()>& then) {
    const size_t before = asked().size();
    server.injectFault(screen.path, RefFault::delayedBy(std::chrono::milliseconds(400)));
    first();
    ASSERT_TRUE(pumpUntil([&] { return asked().size() == before + 1; }));
    then();
    ASSERT_TRUE(pumpUntil([&] { return asked().size() == before + 2; }));
    settle();
  };

  // A next page held on the server until the refresh asked after it has
  // been answered.
  held(screen.loadMore, screen.refresh);
  EXPECT_EQ(screen.rows(), page) << "the late page was added to the refreshed list";
  screen.loadMore();
  ASSERT_TRUE(pumpUntil([&] { return screen.rows() == 2 * page; })) << screen.rows();
  EXPECT_EQ(lastPage(), number(1)) << "the page after the refreshed first";

  // A next page asked while a refresh is held changes nothing, and does
  // not keep the refresh from its rows.
  held(screen.refresh, screen.loadMore);
  EXPECT_EQ(screen.rows(), page) << "the refresh's first page";
  screen.loadMore();
  ASSERT_TRUE(pumpUntil([&] { return screen.rows() == 2 * page; })) << screen.rows();
  EXPECT_EQ(lastPage(), number(1)) << "the page after the refreshed first";
}

}  // namespace qktest
