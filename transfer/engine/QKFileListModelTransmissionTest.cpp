/*
 * Exercises the transfer values attached to a file record and the mapping from a task's state to a
 * list state. The tests use bare records, with no list and no engine: a setter runs, then the
 * matching getter is read back. The option gets a test of its own, with an observer registered
 * through the platform's key-value observing. The mapping is run through a table of task state,
 * list state before and list state after.
 */
#include "transfer/engine/QKFileListModelTransmission.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/model/QKFileListModel.h"
#include "platform/runtime/KeyValueObserving.h"
#include "transfer/engine/QKTaskInfo.h"
#include "transfer/engine/QKTransmissionError.h"
#include "transfer/engine/QKTransmissionSpeedCalculator.h"

namespace {

TEST(QKFileListModelTransmissionTest, ARecordNeverListedReadsEmpty) {
  QKFileListModel model;
  EXPECT_EQ(qk_transmissionState(model), 0);
  EXPECT_EQ(qk_transmissionDirection(model), 0);
  // Adding the two reads covers both in one expectation: with no negative values, the sum is 0
  // just when both are 0.
  EXPECT_EQ(qk_networkState(model) + qk_uploadFileType(model), 0);
  EXPECT_FALSE(qk_transmissionError(model));
  EXPECT_FALSE(qk_speedCalculator(model));
  EXPECT_FALSE(qk_transmissionLocalFilePath(model));
  EXPECT_FALSE(qk_transmissionOption(model));
}

TEST(QKFileListModelTransmissionTest, ValuesAreKeptPerRecord) {
  QKFileListModel model;
  QKFileListModel other;
  std::string path = "/tmp/a";
  setQk_transmissionLocalFilePath(model, path);
  // Changing the caller's string after the setter has run shows that the record holds its own
  // copy: the getter must still give "/tmp/a", not "/tmp/achanged".
  path += "changed";
  setQk_transmissionState(model, kQKTransmissionStateFailed);
  setQk_transmissionDirection(model, 1);
  setQk_uploadFileType(model, 2);
  setQk_networkState(model, 3);
  setQk_transmissionError(model, QKTransmissionError::transmissionErrorWithCode(10004, "gone"));
  // Making the calculator is also what attaches it: no setter is called here, yet
  // qk_speedCalculator must return this same pointer below.
  auto calculator = QKTransmissionSpeedCalculator::calculatorWithFileModel(model);

  EXPECT_EQ(qk_transmissionLocalFilePath(model), "/tmp/a");
  EXPECT_EQ(qk_transmissionState(model), kQKTransmissionStateFailed);
  EXPECT_EQ(qk_transmissionDirection(model), 1);
  EXPECT_EQ(qk_uploadFileType(model), 2);
  EXPECT_EQ(qk_networkState(model), 3);
  EXPECT_EQ(qk_transmissionError(model)->code(), 10004u);
  EXPECT_EQ(qk_speedCalculator(model), calculator);
  // The second record was never written to, so it must still read the defaults.
  EXPECT_EQ(qk_transmissionState(other), 0);
  EXPECT_FALSE(qk_speedCalculator(other));

  // A null error clears the stored one.
  setQk_transmissionError(model, nullptr);
  EXPECT_FALSE(qk_transmissionError(model));
}

// Keeps the key path of each notification in order of arrival, so a test can check both how many
// came and for what.
struct OptionObserver : platform::KeyValueObserver {
  std::vector<std::string> heard;
  void observeValueForKeyPath(const std::string& keyPath,
                              platform::Object&,
                              const platform::KeyValueChange&,
                              void*) override {
    heard.push_back(keyPath);
  }
};

TEST(QKFileListModelTransmissionTest, SettingTheOptionIsObserved) {
  auto model = std::make_shared<QKFileListModel>();
  auto observer = std::make_shared<OptionObserver>();
  platform::addObserver(*model, observer, "qk_transmissionOption",
                        platform::KeyValueObservingOptions::New);
  setQk_transmissionOption(*model, "edit_upload");
  // The same value is set again on purpose: the notification follows the call, not a difference in
  // value, so two are expected.
  setQk_transmissionOption(*model, "edit_upload");
  EXPECT_TRUE(platform::removeObserver(*model, *observer, "qk_transmissionOption"));
  EXPECT_EQ(observer->heard,
            (std::vector<std::string>{"qk_transmissionOption", "qk_transmissionOption"}));
  EXPECT_EQ(qk_transmissionOption(*model), "edit_upload");
}

TEST(QKFileListModelTransmissionTest, TheListStateOfARecordState) {
  struct Case {
    int32_t taskState;
    int64_t before, after;
  };
  // A network-held item keeps its state through waiting and paused, but running turns it into
  // transferring. The last row passes a task state for which the list state is left as it was.
  for (const Case& c : std::vector<Case>{
           {kQKTaskStateWaiting, 0, kQKTransmissionStateWaiting},
           {kQKTaskStateWaiting, kQKTransmissionStateNetworkHeld, kQKTransmissionStateNetworkHeld},
           {kQKTaskStateRunning, kQKTransmissionStateNetworkHeld, kQKTransmissionStateTransferring},
           {kQKTaskStatePaused, kQKTransmissionStateTransferring, kQKTransmissionStatePaused},
           {kQKTaskStatePaused, kQKTransmissionStateNetworkHeld, kQKTransmissionStateNetworkHeld},
           {kQKTaskStateFailed, kQKTransmissionStateTransferring, kQKTransmissionStateFailed},
           {kQKTaskStateFinished, kQKTransmissionStateTransferring, kQKTransmissionStateFinished},
           {2, kQKTransmissionStatePaused, kQKTransmissionStatePaused},
       }) {
    EXPECT_EQ(qk_transmissionStateForTaskState(c.taskState, c.before), c.after) << c.taskState;
  }
}

}  // namespace
