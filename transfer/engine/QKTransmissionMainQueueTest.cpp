/*
 * Checks that the engine's main-queue classes report a call made on another thread and stay silent
 * on the main one. Each case runs the same call twice, first directly and then on a new thread,
 * with a test handler collecting the reports.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "files/model/QKFileListModel.h"
#include "platform/foundation/Check.h"
#include "transfer/engine/QKApprovalUploadTransmission.h"
#include "transfer/engine/QKTransmissioBackgrounTaskWorker.h"
#include "transfer/engine/QKTransmissionConfig.h"
#include "transfer/engine/QKTransmissionNetworkChecker.h"
#include "transfer/engine/QKTransmissionSpeedCalculator.h"

namespace {

// The engine's main-queue classes report a call from another thread, named
// after the class that checks, instead of racing with the lists.
TEST(TransmissionMainQueueTest, EachClassReportsACallOffTheMainThread) {
  QKFileListModel model;
  auto approvals = QKApprovalUploadTransmission::make();
  auto worker = QKTransmissioBackgrounTaskWorker::make();
  // An empty source has no stop function, so stopMonitoring does nothing here beyond its thread
  // check.
  auto checker = QKTransmissionNetworkChecker::make(QKTransmissionNetworkChecker::StatusSource{});
  auto calculator = QKTransmissionSpeedCalculator::calculatorWithFileModel(model);
  struct Case {
    const char* name;
    std::function<void()> call;
    const char* reportNames;
  };
  const Case cases[] = {
      // A list like the others, checked as one.
      {"QKApprovalUploadTransmission",
       [&] { approvals->addFinishedTransmissionWIthFileModels({}); }, "QKTransmissionList"},
      {"QKTransmissioBackgrounTaskWorker", [&] { worker->stop(); },
       "QKTransmissioBackgrounTaskWorker"},
      {"QKTransmissionNetworkChecker", [&] { checker->stopMonitoring(); },
       "QKTransmissionNetworkChecker"},
      {"QKTransmissionSpeedCalculator", [&] { calculator->stopCalculate(); },
       "QKTransmissionSpeedCalculator"},
      // The shared settings: a change is checked, a read is not.
      {"QKTransmissionConfig",
       [] {
         auto& config = QKTransmissionConfig::sharedConfig();
         // Sets the delay to the value it already has, so the shared configuration is unchanged
         // for other tests.
         config.setTransferCompleteDelay(config.transferCompleteDelay());
       },
       "QKTransmissionConfig"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> reported;
    auto previous = platform::setProgrammingErrorHandlerForTesting(
        [&](const std::string& message) { reported.push_back(message); });
    c.call();
    EXPECT_TRUE(reported.empty()) << "on the main thread";
    // Joining at once means the handler has finished with the vector before it is read below.
    std::thread(c.call).join();
    // Restored before the ASSERT, which leaves the test on failure. Otherwise the handler would
    // stay installed with a reference to a vector that is gone.
    platform::setProgrammingErrorHandlerForTesting(previous);
    ASSERT_FALSE(reported.empty());
    // Looks at the first report only, and for the name of the class that checks: the approval list
    // reports as QKTransmissionList.
    EXPECT_NE(reported.front().find(c.reportNames), std::string::npos) << reported.front();
    EXPECT_NE(reported.front().find("main thread"), std::string::npos) << reported.front();
  }
}

}  // namespace
