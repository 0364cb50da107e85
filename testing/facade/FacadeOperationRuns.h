#pragma once

// Runs of facade operations through every way a reply can go: each must
// answer its block exactly once, on the main thread, with what the variant
// makes of it; and what the server last received of an endpoint.

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "server/api/QKNetWork.h"
#include "testing/RunLoop.h"
#include "testing/Threads.h"
#include "testing/facade/FacadeWireTest.h"
#include "transport/ErrorInfo.h"
#include "ui/screens/QKHUDHelper.h"

namespace qktest {

// An error in a word: "network" for any transport failure, "" for none,
// else its code.
inline std::string errorWord(const std::shared_ptr<ErrorInfo>& error) {
  if (!error) return "";
  if (error->type == ErrorInfo::kNetworkErrorType) return "network";
  return error->code.value_or("?");
}

// "YES", "NO 1006", "NO " (no error).
inline std::string flagWord(bool success, const std::shared_ptr<ErrorInfo>& error) {
  return success ? (error ? "YES with error" : "YES") : "NO " + errorWord(error);
}

// One operation: the path the server sees (for the faults), how to start
// it, and what its block must hear in each variant, in the order of
// kReplyVariants.
struct FacadeOperation {
  const char* name;
  const char* path;
  std::function<void(QKNetWork& facade, BlockCalls& calls)> start;
  std::vector<std::string> expected;
  bool privateOnly = false;
};

class FacadeOperationsTest : public FacadeWireTest {
 protected:
  // Each operation in each variant, from the main thread and from another:
  // one answer, the expected one, on the main thread, and no toast of the
  // facade's.
  void expectEachCompletesOnce(const std::vector<FacadeOperation>& operations) {
    struct Run {
      std::string name;
      std::shared_ptr<BlockCalls> calls;
    };
    std::vector<Run> runs;
    for (const FacadeOperation& operation : operations) {
      if (operation.privateOnly && !isPrivate()) continue;
      ASSERT_EQ(operation.expected.size(), std::size(kReplyVariants)) << operation.name;
      for (size_t v = 0; v < std::size(kReplyVariants); ++v) {
        const ReplyVariant variant = kReplyVariants[v];
        for (bool fromMain : {true, false}) {
          Run run{std::string(operation.name) + ", " + variantName(variant) +
                      (fromMain ? ", main thread" : ", other thread"),
                  std::make_shared<BlockCalls>()};
          SCOPED_TRACE(run.name);
          prepare(variant, operation.path);
          QKHUDHelper::resetToastRecordForTesting();
          if (fromMain) {
            operation.start(*facade_, *run.calls);
          } else {
            auto facade = facade_;
            auto calls = run.calls;
            auto start = operation.start;
            ASSERT_TRUE(finishWithin(std::chrono::seconds(10),
                                     {[facade, calls, start] { start(*facade, *calls); }}));
          }
          ASSERT_TRUE(pumpUntil([&] { return !run.calls->said.empty(); }));
          EXPECT_EQ(run.calls->said.front(), operation.expected[v]);
          EXPECT_FALSE(QKHUDHelper::lastToastMessage());
          runs.push_back(std::move(run));
        }
      }
    }
    setOnline(true);
    server().clearFaults();
    // Time for any second call to come.
    pumpFor(std::chrono::milliseconds(200));
    for (const Run& run : runs) {
      EXPECT_EQ(run.calls->said.size(), 1u) << run.name;
      EXPECT_EQ(run.calls->onMain, std::vector<bool>{true}) << run.name;
    }
  }

  // The pairs of the server's last request to the endpoint, "S" left out,
  // sorted by key; none when none came.
  std::optional<RefRequest::Pairs> lastPairs(const std::string& endpoint) {
    std::optional<RefRequest> found;
    for (auto& request : server().requests()) {
      if (request.endpoint == endpoint) found = request;
    }
    if (!found) return std::nullopt;
    RefRequest::Pairs pairs;
    for (const auto& pair : found->parameters()) {
      if (pair.first != "S") pairs.push_back(pair);
    }
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return pairs;
  }
};

}  // namespace qktest
