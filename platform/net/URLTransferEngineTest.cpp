/*
 * Serves one route from a local server and downloads it with a data task, once with a true body
 * length and once with a false one. Each round records the body's size, its vector's capacity and
 * whether the task failed, then checks them against the row of the table. The server's promised
 * length and the bytes it sends are set apart, so the reservation can be told from the data that
 * arrives.
 */
#include "platform/net/URLTransferEngine.h"

#include <gtest/gtest.h>

#include <httplib.h>

#include "platform/foundation/NSURL.h"
#include "platform/net/NSHTTPURLResponse.h"
#include "testing/RefServerFixture.h"
#include "testing/RunLoop.h"

namespace urltransferengine_test {

using platform::NSURLSession;

class URLTransferEngineTest : public qktest::RefServerTest {};

// A data task's body is reserved once from "Content-Length", but never
// beyond a bound whatever the field promises.
TEST_F(URLTransferEngineTest, ReservesTheBodyFromTheLengthUpToABound) {
  struct Case {
    const char* name;
    size_t promised;
    size_t sent;
    bool fails;
    size_t mostCapacity;
  };
  // 3 << 20 is 3 MiB and 64 << 20 is 64 MiB. The 1 TiB promise is shifted as a size_t, since 1 <<
  // 40 would overflow an int.
  const Case cases[] = {
      {"a true length", 3 << 20, 3 << 20, false, 3 << 20},
      {"a false length", size_t{1} << 40, 16, true, 64 << 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server().route("GET", "/bytes", [c](const httplib::Request&, httplib::Response& response) {
      response.set_content_provider(c.promised, "application/octet-stream",
                                    [c](size_t offset, size_t, httplib::DataSink& sink) {
                                      // The 3 MiB body goes out in 192 chunks of 16384 bytes; the
                                      // false one in a single chunk of 16, after which 0 + 16 < 16
                                      // is false and the provider gives up.
                                      const size_t length =
                                          std::min<size_t>(c.sent - offset, 16384);
                                      const std::string chunk(length, 'x');
                                      sink.write(chunk.data(), chunk.size());
                                      // Ends the connection short of a false length.
                                      return offset + length < c.sent || c.sent == c.promised;
                                    });
    });
    auto session = NSURLSession::sessionWithConfiguration(
        platform::NSURLSessionConfiguration::defaultSessionConfiguration(), nullptr,
        NSURLSession::mainQueue());
    bool done = false;
    size_t size = 0;
    size_t capacity = 0;
    bool failed = false;
    session
        ->dataTaskWithRequest(platform::NSURLRequest::requestWithURL(
                                  platform::NSURL::URLWithString(server().url("/bytes"))),
                              [&](const std::vector<uint8_t>& data,
                                  const std::shared_ptr<platform::NSHTTPURLResponse>&,
                                  const std::optional<platform::Error>& error) {
                                size = data.size();
                                // Read inside the completion from the very vector it is handed: a
                                // copy would keep the size but not the reserved capacity.
                                capacity = data.capacity();
                                failed = error.has_value();
                                done = true;
                              })
        ->resume();
    ASSERT_TRUE(qktest::pumpUntil([&] { return done; }));
    EXPECT_EQ(failed, c.fails);
    if (!c.fails) {
      EXPECT_EQ(size, c.sent);
    }
    EXPECT_LE(capacity, c.mostCapacity);
    // With the check above this pins the capacity exactly: 3 MiB for the true length, and 64 MiB
    // for the false one though at most 16 bytes came.
    EXPECT_GE(capacity, std::min(c.promised, c.mostCapacity));
  }
}

}  // namespace urltransferengine_test
