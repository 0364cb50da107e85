/*
 * Checks the calculator on a hand-moved clock, so elapsed times are chosen and no test waits. Each
 * test feeds byte totals, moves the clock between them and reads the speed, its text and
 * canReport. The order of feeds matters, because every computed feed becomes the baseline of the
 * next one.
 */
#include "transfer/engine/QKTransmissionSpeedCalculator.h"

#include <gtest/gtest.h>

#include "files/model/QKFileListModel.h"
#include "platform/foundation/Dispatch.h"

namespace {

class QKTransmissionSpeedCalculatorTest : public testing::Test {
 protected:
  platform::ManualClock clock_;
  QKFileListModel model_;
  std::shared_ptr<QKTransmissionSpeedCalculator> calculator_ =
      QKTransmissionSpeedCalculator::calculatorWithFileModel(model_);
};

TEST_F(QKTransmissionSpeedCalculatorTest, FeedsReportAtMostOncePerSecond) {
  EXPECT_FALSE(calculator_->canReport());
  EXPECT_FALSE(calculator_->sppedString());
  // The first feed counts over one assumed second.
  calculator_->calculateWithBytesTransfered(2048);
  EXPECT_TRUE(calculator_->canReport());
  EXPECT_EQ(calculator_->spped(), 2048);
  EXPECT_EQ(calculator_->sppedString(), "2.0 KB/s");

  int reports = 0;
  for (int feed = 1; feed <= 10; ++feed) {
    // Feeds 1 to 3 come 0.3, 0.6 and 0.9 s after the last computation and are skipped; feed 4, at
    // 1.2 s, computes. Feed 8 is the next, and feed 10 is only 0.6 s after it, hence two reports.
    clock_.advanceSeconds(0.3);
    calculator_->calculateWithBytesTransfered(2048 + feed * 1024);
    if (calculator_->canReport()) ++reports;
  }
  // Three seconds of feeds 0.3 s apart.
  EXPECT_EQ(reports, 2);
}

TEST_F(QKTransmissionSpeedCalculatorTest, FewerBytesGiveNoNegativeSpeed) {
  calculator_->calculateWithBytesTransfered(5000);
  clock_.advanceSeconds(2);
  // (1000 - 5000) / 2 is -2000, which is raised to 0.
  calculator_->calculateWithBytesTransfered(1000);
  EXPECT_EQ(calculator_->spped(), 0);
  EXPECT_EQ(calculator_->sppedString(), "0.0 B/s");
}

TEST_F(QKTransmissionSpeedCalculatorTest, APauseReportsZeroAndTheNextFeedReportsAtOnce) {
  calculator_->calculateWithBytesTransfered(1000);
  clock_.advanceSeconds(0.1);
  calculator_->pauseCalculate();
  EXPECT_TRUE(calculator_->canReport());
  EXPECT_EQ(calculator_->spped(), 0);
  EXPECT_EQ(calculator_->sppedString(), "0.0 B/s");
  clock_.advanceSeconds(0.1);
  calculator_->calculateWithBytesTransfered(1000 + 3 * 1024 * 1024);
  EXPECT_TRUE(calculator_->canReport());
  // Measured from the last computation's bytes over one second.
  EXPECT_EQ(calculator_->sppedString(), "3.0 MB/s");
}

TEST_F(QKTransmissionSpeedCalculatorTest, AForcedFeedAlwaysComputesAndNeverDividesByZero) {
  calculator_->calculateWithBytesTransfered(1024);
  // The clock has not moved, so the speed stays 1024, but 4096 still becomes the baseline.
  calculator_->stopCalculateWithBytesTransfered(4096);
  EXPECT_TRUE(calculator_->canReport());
  EXPECT_EQ(calculator_->spped(), 1024);
  clock_.advanceSeconds(0.5);
  // 512 new bytes over 0.5 s give 1024.
  calculator_->stopCalculateWithBytesTransfered(4096 + 512);
  EXPECT_EQ(calculator_->spped(), 1024);
}

}  // namespace
