/*
 * Feeds hand-written records to the file row and the share-link row and reads the result back from
 * their views. The first test runs a table of file kinds and then the odd inputs: another record
 * type, null and a very long name. The second covers the shortened sharer, the tap on "more" and a
 * record of the wrong type, and the last draws both rows into one picture.
 */
#include "commonuse/service/QKCommonUseRecentRows.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "files/model/QKFileListModel.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "testing/RunLoop.h"
#include "testing/facade/HandedUser.h"

namespace commonuserecentrowstest {
namespace {

// Works on a copy so the type can be added; a fileType already in the element would be overwritten
// with 1.
std::shared_ptr<QKCommonUseRecentInfo> recentFile(const Json& element) {
  Json record = element;
  record["fileType"] = 1;
  return QKCommonUseRecentInfo::recentInfoWithDictionary(record);
}

std::string pictureNamed(const std::string& name) { return ::testing::TempDir() + "/" + name + ".png"; }

// What the file row shows for each kind of file.
TEST(QKCommonUseRecentRowsTest, TheFileRowShowsSizeVersionAndMarks) {
  // The four flags tell whether a view is expected to be visible; `more` is the button.
  struct Row {
    const char* name;
    Json element;
    bool size, version, lock, more;
    double alpha;
    std::string lockImage;
  };
  // The rows sit on the edges of the rules: rev_index 1 against 2 for the version, lock holder 25
  // against "0" for the lock. The folder has a version but no size, which also tests that the
  // marks close up. The deleted file loses its size and its button and is faded.
  const Row rows[] = {
      {"a plain file", {{"path", "/docs/report.docx"}, {"bytes", 2048}, {"rev_index", 1}}, true, false, false, true, 1.0,
       "icon_lock"},
      {"version 2, locked", {{"path", "/docs/report.docx"}, {"bytes", 2048}, {"rev_index", 2}, {"lock_uid", 25}},
       true, true, true, true, 1.0, "icon_lock"},
      {"a lock of nobody", {{"path", "/docs/report.docx"}, {"bytes", 1}, {"lock_uid", "0"}}, true, false, false,
       true, 1.0, "icon_lock"},
      {"edited online", {{"path", "/docs/report.docx"}, {"bytes", 1}, {"has_docs_lock", "true"}}, true, false,
       true, true, 1.0, "editing_online"},
      {"a folder", {{"path", "/docs"}, {"is_dir", true}, {"rev_index", 3}}, false, true, false, true, 1.0,
       "icon_lock"},
      {"a deleted file", {{"path", "/docs/old.txt"}, {"bytes", 10}, {"is_deleted", "1"}}, false, false, false,
       false, 0.6, "icon_lock"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // A new cell for every case, so nothing from the case before can influence the marks.
    auto cell = std::make_shared<QKCommonUseRecentFileTableViewCell>(qktest::processUser());
    // The frame comes before the record because the update lays the row out immediately, and the
    // positions below are read without another layout.
    cell->setFrame({0, 0, 375, 64});
    auto info = recentFile(row.element);
    cell->updateCellWithObj(info);
    EXPECT_EQ(cell->recentInfo(), info);
    EXPECT_EQ(!cell->sizeLabel()->isHidden(), row.size);
    EXPECT_EQ(!cell->versionLabel()->isHidden(), row.version);
    // The number is taken from the record itself, so the folder expects "v3".
    if (row.version) EXPECT_EQ(cell->versionLabel()->text(), "v" + std::to_string(row.element["rev_index"].get<int>()));
    EXPECT_EQ(!cell->lockImageView()->isHidden(), row.lock);
    // The image matters only while the mark is visible; this is what tells an ordinary lock from
    // online editing.
    if (row.lock) EXPECT_EQ(cell->lockImageView()->image(), platform::UIImage::imageNamed(row.lockImage));
    EXPECT_EQ(!cell->moreButton()->isHidden(), row.more);
    EXPECT_DOUBLE_EQ(cell->customContentView()->alpha(), row.alpha);
    // The version follows the time when there is no size.
    if (row.version && !row.size)
      EXPECT_DOUBLE_EQ(cell->versionLabel()->frame().minX(), cell->createDateLabel()->frame().maxX() + 15);
    // A lower bound only, as the exact height depends on the font.
    EXPECT_GE(QKCommonUseRecentFileTableViewCell::heightForCellWithObj(info), 64);
  }
  // Other kinds leave the row as it was.
  auto cell = std::make_shared<QKCommonUseRecentFileTableViewCell>(qktest::processUser());
  // A share link given to the file row: it is remembered, but the name of this new row stays
  // empty.
  auto link = QKCommonUseRecentInfo::recentInfoWithDictionary({{"fileType", 7}, {"deliveryfilename", "x"}});
  cell->updateCellWithObj(link);
  EXPECT_EQ(cell->recentInfo(), link);
  EXPECT_TRUE(cell->nameLabel()->text().empty());
  // Null is no recent record and gets height 0, unlike a record without a name, which gets the
  // minimum.
  EXPECT_EQ(QKCommonUseRecentFileTableViewCell::heightForCellWithObj(nullptr), 0);
  // A long name grows the row, up to three lines.
  auto longName = recentFile({{"path", "/" + std::string(300, 'n') + ".txt"}, {"bytes", 1}});
  EXPECT_GT(QKCommonUseRecentFileTableViewCell::heightForCellWithObj(longName), 64);
}

// One row is used throughout, so the last step can show that a file record leaves the link's name
// standing.
TEST(QKCommonUseRecentRowsTest, TheShareLinkRowShortensTheSharer) {
  auto cell = std::make_shared<QKCommonUseRecentDeliveryTableViewCell>(qktest::processUser());
  cell->setFrame({0, 0, 375, 64});
  auto info = QKCommonUseRecentInfo::recentInfoWithDictionary(
      {{"fileType", 7}, {"deliveryfilename", "Quarterly plan.pptx"}, {"deliverycreator", "Alexandra Kowalczyk-Brown"}});
  cell->updateCellWithObj(info);
  EXPECT_EQ(cell->nameLabel()->text(), "Quarterly plan.pptx");
  // The full phrase has 35 characters. The limit of 20 keeps the last 20, so the first 15 go and
  // "ndra Kowalczyk-Brown" remains behind the dots. The expected text also relies on the tests
  // running with the English wording.
  EXPECT_EQ(cell->fromLabel()->text(), "..." + std::string("Shared by Alexandra Kowalczyk-Brown").substr(15));
  // The record has no creation time, which must give an empty label and not some default date.
  EXPECT_EQ(cell->createDateLabel()->text(), "") << "no time";
  EXPECT_EQ(QKCommonUseRecentDeliveryTableViewCell::heightForCellWithObj(info), 64);
  bool tapped = false;
  // The block is set after the cell was built, and the tap is sent through the button, so the
  // whole path from the control to the block is covered.
  cell->moreButtonTapedBlock = [&](platform::UIButton&) { tapped = true; };
  cell->moreButton()->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
  EXPECT_TRUE(tapped);
  auto file = recentFile({{"path", "/a.txt"}});
  cell->updateCellWithObj(file);
  EXPECT_EQ(cell->recentInfo(), file);
  // The name would be "a.txt" or empty if the row had taken over anything from the file.
  EXPECT_EQ(cell->nameLabel()->text(), "Quarterly plan.pptx") << "a file changes nothing else";
}

// Both rows as a person sees them.
TEST(QKCommonUseRecentRowsTest, BothRowsDraw) {
  auto window = std::make_shared<platform::UIWindow>();
  window->setFrame({0, 0, 375, 200});
  window->setBackgroundColor(platform::UIColor::whiteColor());
  window->makeKeyAndVisible();
  auto fileRow = std::make_shared<QKCommonUseRecentFileTableViewCell>(qktest::processUser());
  fileRow->setFrame({0, 0, 375, 64});
  // Version 3 and a lock holder bring several marks onto the bottom line together with the time
  // and the size.
  fileRow->updateCellWithObj(recentFile({{"path", "/docs/Budget 2024.xlsx"},
                                         {"bytes", 204800},
                                         {"rev_index", 3},
                                         {"lock_uid", 25},
                                         {"recent_createtime", "2024-05-06T09:30:00+0800"}}));
  auto linkRow = std::make_shared<QKCommonUseRecentDeliveryTableViewCell>(qktest::processUser());
  // Starts at 70, which leaves a strip of 6 below the first row's 64 and keeps the two apart in
  // the picture.
  linkRow->setFrame({0, 70, 375, 64});
  auto link = QKCommonUseRecentInfo::recentInfoWithDictionary({{"fileType", 7},
                                                                {"deliveryfilename", "Quarterly plan.pptx"},
                                                                {"deliverycreator", "Lin Wei"},
                                                                {"recent_createtime", "2024-05-06T09:30:00+0800"}});
  linkRow->updateCellWithObj(link);
  // Only presence is checked, since the text depends on the local time zone. It also shows that an
  // offset written without a colon is accepted.
  EXPECT_FALSE(linkRow->createDateLabel()->text().empty());
  window->addSubview(fileRow);
  window->addSubview(linkRow);
  // The rows join the window after they were filled, so a layout of the whole window comes before
  // the drawing.
  window->layoutIfNeeded();
  EXPECT_EQ(platform::writeViewPNG(*window, pictureNamed("recent-rows"), 2), std::nullopt);
}

}  // namespace
}  // namespace commonuserecentrowstest
