#include <gtest/gtest.h>

#include "files/model/QKFileListModel.h"
#include "files/model/QKUtilDisplayTexts.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/ui/UIButton.h"
#include "testing/facade/HandedUser.h"
#include "transfer/engine/QKTransmissionError.h"
#include "transfer/screens/lists/QKTransmissionCompletedTableViewCells.h"
#include "transfer/screens/lists/QKTransmissionListLook.h"
#include "transfer/screens/lists/QKTransmissionListsTesting.h"
#include "transfer/screens/lists/QKTransmissionLoadingTableViewCell.h"
#include "transfer/screens/lists/QKTransmissionSectionView.h"

namespace {

using namespace qktransferlists;

using QKTransmissionListLook::localized;

std::shared_ptr<QKTransmissionLoadingTableViewCell> loadingRow() {
  auto cell = std::make_shared<QKTransmissionLoadingTableViewCell>(qktest::processUser());
  cell->setFrame({0, 0, 375, 67});
  return cell;
}

TEST(QKTransmissionLoadingTableViewCellTest, EachStateHasItsLook) {
  const auto grey = qk_colorWithRGB(0x929CA9), blue = qk_colorWithRGB(0x0A64FA), red = qk_colorWithRGB(0xFF3D3C);
  const auto greyFill = qk_colorWithRGB(0xE8EBEF), blueFill = qk_colorWithRGB(0xD9E7FF);
  const auto clear = platform::UIColor::clearColor();
  struct Case {
    int64_t state;
    int64_t direction;
    const char* errorMessage;  // none: no error on the record
    const char* icon;
    std::string text;
    platform::UIColor colour;
    platform::UIColor fill;
    bool sizeShown, speedShown;
  };
  const Case cases[] = {
      {0, 0, nullptr, "qk_transmission_wait", localized("waiting"), grey, greyFill, false, false},
      {1, 1, nullptr, "qk_transmission_wait", localized("waiting"), grey, greyFill, false, false},
      {2, 0, nullptr, "qk_transmission_download", localized("downloading"), blue, blueFill, true, true},
      {2, 1, nullptr, "qk_transmission_upload", localized("uploading"), blue, blueFill, true, true},
      {3, 0, nullptr, "qk_transmission_pause", localized("paused"), grey, greyFill, true, false},
      {4, 0, "Only on Wi-Fi", "qk_transmission_error", "Only on Wi-Fi", red, greyFill, false, false},
      {4, 0, nullptr, "qk_transmission_error", localized("Network Error"), red, greyFill, false, false},
      {5, 1, "Disk full", "qk_transmission_error", "Disk full", red, clear, false, false},
      {5, 0, nullptr, "qk_transmission_error", localized("Transmission error"), red, clear, false, false},
      {6, 1, nullptr, "qk_transmission_upload", localized("transmit completed"), blue, blueFill, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.state) + "/" + std::to_string(c.direction) + (c.errorMessage ? " error" : ""));
    Model model = item("a.txt", c.state, c.direction);
    if (c.errorMessage) setQk_transmissionError(*model, std::make_shared<QKTransmissionError>(10000, c.errorMessage));
    auto cell = loadingRow();
    cell->updateCellWithObj(model);
    EXPECT_EQ(cell->transmissionStatusImageName(), c.icon);
    EXPECT_TRUE(cell->transmissionStatusImageView()->image()) << "the icon is drawn";
    EXPECT_EQ(cell->transmissionStatusLabel()->text(), c.text);
    EXPECT_EQ(cell->transmissionStatusLabel()->textColor(), c.colour);
    ASSERT_EQ(cell->progressView()->progressTintColors().size(), 1u);
    EXPECT_EQ(cell->progressView()->progressTintColors()[0], c.fill);
    EXPECT_EQ(!cell->sizeLabel()->isHidden(), c.sizeShown);
    EXPECT_EQ(!cell->speedLabel()->isHidden(), c.speedShown);
  }
}

TEST(QKTransmissionLoadingTableViewCellTest, SizesAndTheFillShare) {
  struct Case {
    std::optional<std::string> total, done;
    int64_t state;
    double progress;
  };
  const Case cases[] = {
      {"1048576", "262144", 2, 0.25},
      {"0", "0", 2, 0},  // no total: nothing filled while running
      {"0", "0", 6, 1},  // ... and full once completed
      {"big", "12", 2, 0},
      {"100", "250", 2, 1},  // more than the total stays full
      {"100", "-5", 3, 0},
      {std::nullopt, std::nullopt, 6, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total.value_or("none") + " " + c.done.value_or("none"));
    auto cell = loadingRow();
    cell->updateCellWithObj(item("a.txt", c.state, 0, c.total, c.done));
    EXPECT_DOUBLE_EQ(cell->progressView()->progress(), c.progress);
  }
  auto cell = loadingRow();
  cell->updateCellWithObj(item("a.txt", 3, 0, "10485760", "1572864"));
  EXPECT_EQ(cell->sizeLabel()->text(), "1.5 MB/10.0 MB");

  // A record without a name or sizes shows empty texts.
  auto bare = std::make_shared<QKFileListModel>();
  cell->updateCellWithObj(bare);
  EXPECT_EQ(cell->sizeLabel()->text(), "");
  EXPECT_EQ(cell->nameLabel()->text(), "");
}

TEST(QKTransmissionLoadingTableViewCellTest, TheFillOnlyAnimatesForward) {
  auto cell = loadingRow();
  Model model = item("a.txt", 2, 0, "100", "40");
  cell->updateCellWithFileModel(model, true);
  EXPECT_TRUE(cell->lastProgressAnimated());
  model->finishSize = "20";
  cell->updateCellWithFileModel(model, true);
  EXPECT_FALSE(cell->lastProgressAnimated()) << "a lower share is set without animation";
  EXPECT_DOUBLE_EQ(cell->progressView()->progress(), 0.2);
  model->finishSize = "90";
  cell->updateCellWithFileModel(model, false);
  EXPECT_FALSE(cell->lastProgressAnimated());
  EXPECT_DOUBLE_EQ(cell->progressView()->progress(), 0.9);
}

TEST(QKTransmissionLoadingTableViewCellTest, OtherObjectsChangeNothingAndSelectingNarrowsTheName) {
  auto cell = loadingRow();
  cell->updateCellWithObj(item("kept.txt", 3));
  const std::string before = cell->transmissionStatusLabel()->text();
  cell->updateCellWithObj(nullptr);
  cell->updateCellWithObj(std::make_shared<platform::Object>());
  EXPECT_EQ(cell->transmissionStatusLabel()->text(), before);
  EXPECT_EQ(cell->nameLabel()->text(), "kept.txt");

  cell->layoutIfNeeded();
  const double width = cell->customContentView()->bounds().width();
  EXPECT_DOUBLE_EQ(cell->nameLabel()->frame().maxX(), width - 15);
  cell->setSelecting(true);
  cell->layoutIfNeeded();
  EXPECT_DOUBLE_EQ(cell->nameLabel()->frame().maxX(), cell->customContentView()->bounds().width() - 53);
  EXPECT_EQ(QKTransmissionLoadingTableViewCell::heightForCellWithObj(nullptr), 67);
}

TEST(QKTransmissionSectionViewTest, ButtonsReportTheirTagsAndTheToggleFollowsTheList) {
  auto header = std::make_shared<QKTransmissionLoadingSectionView>();
  header->setFrame({0, 0, 375, QKTransmissionSectionView::defaultHeight()});
  header->layoutIfNeeded();
  EXPECT_EQ(header->startOrStopButton()->titleForState(platform::UIControlStateNormal), localized("All Start"));
  // No block: a tap does nothing.
  header->clearButton()->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
  std::vector<long> tags;
  header->setOptionButtonTapedBlock([&](long tag) { tags.push_back(tag); });
  header->clearButton()->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
  header->startOrStopButton()->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
  EXPECT_EQ(tags, (std::vector<long>{0, 1}));
  EXPECT_FALSE(header->isTransmissing()) << "a tap does not toggle";
  header->setTransmissing(true);
  EXPECT_EQ(header->startOrStopButton()->titleForState(platform::UIControlStateNormal), localized("All Pause"));
  header->setTransmissing(true);
  EXPECT_EQ(header->startOrStopButton()->titleForState(platform::UIControlStateNormal), localized("All Pause"));

  // The buttons sit at the right edge; hiding "clear all" moves nothing.
  const auto before = header->startOrStopButton()->convertRectToView(header->startOrStopButton()->bounds(), header.get());
  EXPECT_DOUBLE_EQ(before.maxX(), 375 - 15);
  header->setClearButtonHidden(true);
  header->layoutIfNeeded();
  EXPECT_EQ(header->startOrStopButton()->convertRectToView(header->startOrStopButton()->bounds(), header.get()), before);

  auto completed = std::make_shared<QKTransmissionCompletedSectionView>();
  completed->setTitle("completed(2)");
  EXPECT_EQ(completed->titleLabel()->text(), "completed(2)");
  completed->clearButton()->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
  int cleared = 0;
  completed->setClearButtonTapedBlock([&](platform::UIButton&) { ++cleared; });
  completed->clearButton()->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
  EXPECT_EQ(cleared, 1);
}

TEST(QKTransmissionCompletedRowsTest, TheUploadRowNamesTheReceivingFolder) {
  struct Case {
    const char* space;
    const char* path;
    std::string place;
  };
  const Case cases[] = {
      {"ent", "/Reports/2024/a.pdf", localized("ent") + "/Reports/2024"},
      {"self", "/a.pdf", localized("self") + "/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Model model = item("a.pdf", 6, 1);
    model->pathType = c.space;
    model->filePath = c.path;
    auto target = QKTransmissionUploadedTableViewCell::targetDirAttributedStringWithFileModel(*model);
    EXPECT_EQ(target->string(), localized("upload to:") + c.place);
  }

  auto cell = std::make_shared<QKTransmissionUploadedTableViewCell>(qktest::processUser());
  cell->setFrame({0, 0, 375, 67});
  Model model = item("a.pdf", 6, 1);
  cell->updateCellWithObj(model);
  cell->layoutIfNeeded();
  EXPECT_EQ(cell->nameLabel()->text(), "a.pdf");
  ASSERT_EQ(cell->targetLabel()->tapRanges().size(), 1u);
  const auto range = cell->targetLabel()->tapRanges()[0];
  EXPECT_EQ(range.location, platform::utf16Length(localized("upload to:")));
  cell->updateCellWithObj(std::make_shared<platform::Object>());
  EXPECT_EQ(cell->nameLabel()->text(), "a.pdf") << "another object leaves the row";
}

TEST(QKTransmissionCompletedRowsTest, TheDownloadRowShowsDateSizeAndMore) {
  auto cell = std::make_shared<QKTransmissionDownloadedTableViewCell>(qktest::processUser());
  cell->setFrame({0, 0, 375, 67});
  struct Case {
    std::optional<std::string> size;
    bool dir;
    std::string shown;
  };
  const Case cases[] = {{"0", false, "0KB"}, {"2048", false, "2.0KB"}, {"2048", true, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size.value_or("") + (c.dir ? " folder" : ""));
    Model model = item("a.pdf", 6, 0, c.size, c.size);
    model->isDir = c.dir;
    model->createTime = "2024-03-05T09:07:00+0800";
    cell->updateCellWithObj(model);
    EXPECT_EQ(cell->sizeLabel()->text(), c.shown);
    EXPECT_EQ(cell->sizeLabel()->isHidden(), c.shown.empty());
    EXPECT_EQ(cell->createDateLabel()->text(), QKUtil::formatedCreateTimeOfFileModel(model));
    EXPECT_EQ(cell->createDateLabel()->text().size(), std::string("yyyy-MM-dd HH:mm").size());
  }
  cell->moreButton()->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);  // no block
  int taps = 0;
  cell->setMoreButtonTapedBlock([&](platform::UIButton&) { ++taps; });
  cell->moreButton()->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
  EXPECT_EQ(taps, 1);
  cell->setMoreButtonHidden(true);
  cell->layoutIfNeeded();
  EXPECT_LE(cell->sizeLabel()->frame().maxX(), cell->moreButton()->frame().minX() - 15);
}

}  // namespace
