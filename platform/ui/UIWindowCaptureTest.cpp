/*
 * Builds small view trees in a test window and checks what visibleTexts and visibleImages report
 * about them, then what their JSON forms keep. Each entry pairs a text or picture name with its
 * place in window coordinates and the control that draws it. For texts, the frame as laid out is
 * kept apart from the part left visible after clipping. A capture is a snapshot: the JSON checks
 * of the first test read the list taken before its alert was shown.
 */
#include "platform/ui/UIWindowCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITextField.h"
#include "testing/UITestSupport.h"

namespace {

using platform::CGRect;
using platform::UIVisibleText;

// Feeds the table 30 rows, far more than its 200 points can hold, so the capture has rows outside
// the view to leave out.
class CaptureRows : public platform::UITableViewDataSource {
 public:
  long tableViewNumberOfRowsInSection(platform::UITableView&, long) override { return 30; }
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
      platform::UITableView& table,
      const platform::NSIndexPath& path) override {
    auto cell = table.dequeueReusableCellWithIdentifier("row");
    if (!cell)
      cell = std::make_shared<platform::UITableViewCell>(platform::UITableViewCellStyle::Default,
                                                         "row");
    // Set on new and reused cells alike: a dequeued cell may still carry the text of the row it
    // showed before.
    cell->textLabel()->setText("row " + std::to_string(path.row));
    return cell;
  }
};

// Returns the first entry whose text matches exactly, or nullptr. The pointer leads into `texts`,
// so it holds only while that vector lives unchanged.
const UIVisibleText* find(const std::vector<UIVisibleText>& texts, const std::string& text) {
  for (const auto& entry : texts) {
    if (entry.text == text) return &entry;
  }
  return nullptr;
}

class UIWindowCaptureTest : public qktest::UITest {};

TEST_F(UIWindowCaptureTest, TextsCarryTheirWindowFramesAndOnlyWhatCanBeSeen) {
  auto root = controller("root");
  auto window = show(root);
  auto rows = std::make_shared<CaptureRows>();
  // 44-point rows in a 200-point table from y = 100, scrolled by 66: row 1
  // is half in view at the top, rows 2 to 5 whole, row 6 cut at the bottom.
  auto table = std::make_shared<platform::UITableView>(CGRect{0, 100, 375, 200});
  table->setDataSource(rows);
  root->view()->addSubview(table);
  window->layoutIfNeeded();
  // The first layout was at offset 0, where rows 5 and 6 lie below the table. The test asks for no
  // other layout before the capture, which must still find row 6.
  table->setContentOffset({0, 66});
  auto button = std::make_shared<platform::UIButton>(CGRect{20, 400, 100, 44});
  button->setTitle("Sign in", platform::UIControlStateNormal);
  auto secret = std::make_shared<platform::UITextField>(CGRect{20, 460, 200, 40});
  secret->setSecureTextEntry(true);
  secret->setText("abc");
  auto empty = std::make_shared<platform::UITextField>(CGRect{20, 510, 200, 40});
  empty->setPlaceholder("Password");
  auto hidden = std::make_shared<platform::UILabel>(CGRect{20, 560, 200, 20});
  hidden->setText("Not seen");
  hidden->setHidden(true);
  for (const auto& view :
       std::vector<std::shared_ptr<platform::UIView>>{button, secret, empty, hidden})
    root->view()->addSubview(view);

  const auto texts = platform::visibleTexts(*window);
  // Row 0 would span y = 34 to 78, wholly above the table's top at 100, and row 7 starts at 342,
  // below its bottom at 300.
  for (const char* gone : {"row 0", "row 7", "Not seen"}) EXPECT_FALSE(find(texts, gone)) << gone;
  const auto* half = find(texts, "row 1");
  ASSERT_TRUE(half);
  // Row 1 spans 78 to 122. Its visible part is clipped to the table's top while its frame is not.
  EXPECT_EQ(half->visible.minY(), 100);
  EXPECT_LT(half->frame.minY(), 100) << "the frame as laid out, above the table's top";
  const auto* whole = find(texts, "row 3");
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->visible, whole->frame);
  // Row 3 spans 166 to 210. The bounds are inequalities because the label may be smaller than its
  // row.
  EXPECT_GE(whole->frame.minY(), 100 + 3 * 44 - 66);
  EXPECT_LE(whole->frame.maxY(), 100 + 4 * 44 - 66);
  const auto* cut = find(texts, "row 6");
  ASSERT_TRUE(cut);
  // Row 6 spans 298 to 342, so the table's bottom edge at 300 leaves only its first two points.
  EXPECT_EQ(cut->visible.maxY(), 300);

  const auto* title = find(texts, "Sign in");
  ASSERT_TRUE(title);
  EXPECT_EQ(title->control, "UIButton");
  // One bullet for each of the three characters set. The plain text must not turn up in any entry,
  // as the next check shows.
  EXPECT_TRUE(find(texts, "\u2022\u2022\u2022")) << "a secret as its dots";
  EXPECT_FALSE(find(texts, "abc"));
  const auto* placeholder = find(texts, "Password");
  ASSERT_TRUE(placeholder);
  EXPECT_TRUE(placeholder->placeholder);

  // An alert's buttons draw their titles themselves.
  auto alert = std::make_shared<platform::UIAlertView>("New folder", "", nullptr,
                                                       "Cancel", std::vector<std::string>{"OK"});
  alert->show();
  window->layoutIfNeeded();
  // Captured anew, since `texts` was filled before the alert existed.
  const auto withAlert = platform::visibleTexts(*window);
  for (const char* title : {"Cancel", "OK"}) {
    const auto* button = find(withAlert, title);
    ASSERT_TRUE(button) << title;
    EXPECT_EQ(button->control, "AlertPanelButton");
    EXPECT_GT(button->visible.width(), 0);
  }
  alert->dismissWithClickedButtonIndex(0, false);

  const Json json = platform::visibleTextsJson(texts);
  ASSERT_EQ(json.size(), texts.size());
  for (const auto& entry : json) {
    if (entry["text"] == "Password") {
      // A frame goes out as x, y, width, height. The text of a plain field belongs to no control,
      // so the key is absent rather than empty.
      EXPECT_EQ(entry["frame"], Json::array({20, 510, 200, 40}));
      EXPECT_EQ(entry["placeholder"], true);
      EXPECT_FALSE(entry.contains("control"));
    }
  }
}

// A button that shows only a picture is found by the picture's name; a
// picture that was not loaded by name, or is hidden, is not listed.
TEST_F(UIWindowCaptureTest, NamedPicturesCarryTheirNamesAndWindowFrames) {
  auto root = controller("root");
  auto window = show(root);
  auto named = platform::UIImage::imageNamed("qk_nav_edit");
  // Fatal on failure, because `named` is dereferenced below to make the unnamed copy.
  ASSERT_TRUE(named) << "the bundle draws the picture";
  auto button = std::make_shared<platform::UIButton>(CGRect{300, 20, 30, 30});
  button->setImage(named, platform::UIControlStateNormal);
  auto hidden = std::make_shared<platform::UIButton>(CGRect{300, 60, 30, 30});
  hidden->setImage(platform::UIImage::imageNamed("qk_nav_sort"), platform::UIControlStateNormal);
  hidden->setHidden(true);
  // Wraps the same pixels in a new image that was not loaded by name, so only the missing name can
  // keep this view out of the list.
  auto drawn = std::make_shared<platform::UIImageView>(
      platform::UIImage::imageWithCGImage(named->cgImage(), named->scale()));
  drawn->setFrame({20, 20, 30, 30});
  auto plain = std::make_shared<platform::UIImageView>(named);
  plain->setFrame({20, 100, 30, 30});
  for (const auto& view : std::vector<std::shared_ptr<platform::UIView>>{button, hidden, drawn, plain})
    root->view()->addSubview(view);

  const auto images = platform::visibleImages(*window);
  // Of the four views, `hidden` and `drawn` drop out. The check is fatal because entries 0 and 1
  // are read next; they follow the order in which the views were added.
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0].name, "qk_nav_edit");
  EXPECT_EQ(images[0].control, "UIButton");
  // Converting to a null view gives window coordinates, the same space the capture uses.
  const CGRect frame = button->convertRectToView(button->bounds(), nullptr);
  const CGRect& picture = images[0].frame;
  EXPECT_TRUE(picture.minX() >= frame.minX() && picture.maxX() <= frame.maxX() &&
              picture.minY() >= frame.minY() && picture.maxY() <= frame.maxY() && picture.width() > 0)
      << "the picture lies within its button";
  EXPECT_EQ(images[1].name, "qk_nav_edit");
  EXPECT_EQ(images[1].control, "");
  // An image view's entry has exactly the view's bounds, while a button's picture need only lie
  // inside its button.
  EXPECT_EQ(images[1].frame, plain->convertRectToView(plain->bounds(), nullptr));

  const Json json = platform::visibleImagesJson(images);
  ASSERT_EQ(json.size(), 2u);
  EXPECT_EQ(json[0]["image"], "qk_nav_edit");
  EXPECT_EQ(json[0]["control"], "UIButton");
  EXPECT_FALSE(json[1].contains("control"));
}

}  // namespace
