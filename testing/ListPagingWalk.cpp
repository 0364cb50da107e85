#include "testing/ListPagingWalk.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/NSURL.h"
#include "platform/foundation/NSURLRequest.h"
#include "platform/net/NSURLSession.h"
#include "platform/ui/RefreshControl.h"
#include "testing/RunLoop.h"

namespace qktest {

bool footerSaysNoMore(platform::UIScrollView& list) {
  auto footer = list.refreshFooter();
  return footer && footer->state() == platform::RefreshState::NoMoreData;
}

void walkListPaging(RefServer& server, const PagedScreen& screen) {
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

  // The refresh's first page is shown, and stays so once everything the
  // server sent has come: the barrier's reply can overtake a reply the
  // client has yet to read, so the rows are waited for, not read at once.
  const auto refreshed = [&](const char* what) {
    EXPECT_TRUE(pumpUntil([&] { return screen.rows() == page; })) << what << ": " << screen.rows();
    settle();
    EXPECT_EQ(screen.rows(), page) << what;
  };

  // A next page held on the server until the refresh asked after it has
  // been answered.
  held(screen.loadMore, screen.refresh);
  refreshed("the late page was added to the refreshed list");
  screen.loadMore();
  ASSERT_TRUE(pumpUntil([&] { return screen.rows() == 2 * page; })) << screen.rows();
  EXPECT_EQ(lastPage(), number(1)) << "the page after the refreshed first";

  // A next page asked while a refresh is held changes nothing, and does
  // not keep the refresh from its rows.
  held(screen.refresh, screen.loadMore);
  refreshed("the refresh's first page");
  screen.loadMore();
  ASSERT_TRUE(pumpUntil([&] { return screen.rows() == 2 * page; })) << screen.rows();
  EXPECT_EQ(lastPage(), number(1)) << "the page after the refreshed first";
}

}  // namespace qktest
