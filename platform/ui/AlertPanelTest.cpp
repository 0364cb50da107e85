/*
 * Checks the alerts from the outside: each test shows a real alert on a window, finds its buttons
 * by title, and then compares frames, taps buttons or reads pixels of a snapshot. The fixture
 * gives every test a white root view, so dimmed and undimmed areas have known colours. Taps on
 * alert controllers are collected in one list by title, taps on the older alert view and sheet by
 * index through a delegate. Pictures are also written to the test's temporary directory.
 */
#include "platform/ui/AlertPanel.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/CGImage.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIViewSnapshot.h"
#include "testing/AlertTesting.h"
#include "testing/PixelTestSupport.h"
#include "testing/UITestSupport.h"

namespace {

using platform::AlertPanelButton;
using platform::CGPoint;
using platform::CGRect;
using platform::UIActionSheet;
using platform::UIAlertAction;
using platform::UIAlertActionStyle;
using platform::UIAlertController;
using platform::UIAlertControllerStyle;
using platform::UIAlertView;
using platform::UIColor;
using platform::UIView;

// The white background is what the pixel checks rest on: under the backdrop it becomes 0x99 grey,
// which tells dimmed screen from panel.
class AlertPanelTest : public qktest::UITest {
 protected:
  void SetUp() override {
    qktest::UITest::SetUp();
    root_ = controller("root");
    window_ = show(root_);
    root_->view()->setBackgroundColor(UIColor::whiteColor());
  }

  // Presents without animation and lays the window out at once, so that callers can ask for frames
  // straight away. Each action's handler adds its title to tapped_, which is never cleared within
  // a test.
  std::shared_ptr<UIAlertController> present(
      const std::string& title,
      const std::string& message,
      UIAlertControllerStyle style,
      const std::vector<std::pair<std::string, UIAlertActionStyle>>& actions) {
    auto alert = UIAlertController::alertControllerWithTitle(title, message, style);
    for (const auto& [name, actionStyle] : actions) {
      alert->addAction(UIAlertAction::actionWithTitle(
          name, actionStyle, [this](const auto& action) { tapped_.push_back(action->title()); }));
    }
    root_->presentViewController(alert, false);
    window_->layoutIfNeeded();
    return alert;
  }

  // Takes the window twice, once for the file and once for the pixels returned. A failed write
  // fails the test but still goes on; a failed snapshot answers null, which callers have to check
  // before reading pixels.
  std::shared_ptr<platform::CGImage> picture(const std::string& name) {
    EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/" + name), std::nullopt);
    auto image = platform::snapshotView(*window_);
    return image ? image->cgImage() : nullptr;
  }

  std::shared_ptr<qktest::RecordingViewController> root_;
  std::shared_ptr<platform::UIWindow> window_;
  std::vector<std::string> tapped_;
};

// Whether some pixel of the rectangle (points at scale 1) passes the test.
bool anyAlertPixel(const platform::CGImage& image,
                   const CGRect& rect,
                   const std::function<bool(uint32_t)>& test) {
  // The edges are cut to whole pixels and the far ones are left out: 52.5 to 187.5 covers columns
  // 52 to 186. The rectangle is not clipped to the image here.
  for (int y = static_cast<int>(rect.minY()); y < static_cast<int>(rect.maxY()); ++y) {
    for (int x = static_cast<int>(rect.minX()); x < static_cast<int>(rect.maxX()); ++x) {
      if (test(image.pixelAt(x, y))) return true;
    }
  }
  return false;
}

// A shift of 16 gives red, 8 green and 0 blue.
uint32_t alertChannel(uint32_t pixel, int shift) {
  return (pixel >> shift) & 0xFF;
}
// The destructive colour is 255, 59, 48 and passes; the panel's light grey fails on green and
// blue. The margins leave room for the softened edges of glyphs.
bool reddish(uint32_t p) {
  return alertChannel(p, 16) > 200 && alertChannel(p, 8) < 120 && alertChannel(p, 0) < 120;
}
// The button blue is 0, 122, 255. Low red is what rules out the light panel, whose blue is high as
// well.
bool bluish(uint32_t p) {
  return alertChannel(p, 0) > 200 && alertChannel(p, 16) < 80;
}
// Below 90 in all three channels, so the dimmed screen at 153 does not count as ink.
bool darkInk(uint32_t p) {
  return alertChannel(p, 16) < 90 && alertChannel(p, 8) < 90 && alertChannel(p, 0) < 90;
}

// Each case lists its actions in the order added and the titles in the order expected on screen,
// so a wrong order shows up as edges that do not meet.
TEST_F(AlertPanelTest, AlertButtonsSitSideBySideForTwoAndStackForMore) {
  struct Case {
    std::vector<std::pair<std::string, UIAlertActionStyle>> actions;
    // Titles from left to right on one row, or from top to bottom.
    std::vector<std::string> onScreen;
    // True for one row, false for a stack. A single button counts as a stack, with no neighbour to
    // compare.
    bool row;
  } cases[] = {
      {{{"OK", UIAlertActionStyle::Default}, {"Cancel", UIAlertActionStyle::Cancel}},
       {"Cancel", "OK"},
       true},
      {{{"Delete", UIAlertActionStyle::Destructive},
        {"Cancel", UIAlertActionStyle::Cancel},
        {"Move", UIAlertActionStyle::Default}},
       {"Delete", "Move", "Cancel"},
       false},
      // A title too wide for half the panel stacks the two.
      {{{"Keep the copy on this phone", UIAlertActionStyle::Default},
        {"Cancel", UIAlertActionStyle::Cancel}},
       {"Keep the copy on this phone", "Cancel"},
       false},
      {{{"Only", UIAlertActionStyle::Default}}, {"Only"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.onScreen.front());
    auto alert = present("Title", "Message", UIAlertControllerStyle::Alert, c.actions);
    std::vector<CGRect> frames;
    for (const auto& title : c.onScreen) {
      auto frame = qktest::alertButtonFrame(title);
      // Stops the test here, as the frame is dereferenced next.
      ASSERT_TRUE(frame) << title;
      frames.push_back(*frame);
    }
    // Starts at 1 to compare each button with the one before it. The edges must be exactly equal:
    // neighbours touch, with neither a gap nor an overlap.
    for (size_t i = 1; i < frames.size(); ++i) {
      if (c.row) {
        EXPECT_EQ(frames[i].minX(), frames[i - 1].maxX());
        EXPECT_EQ(frames[i].minY(), frames[i - 1].minY());
      } else {
        EXPECT_EQ(frames[i].minY(), frames[i - 1].maxY());
        EXPECT_EQ(frames[i].minX(), frames[i - 1].minX());
      }
    }
    // The panel is centred on the screen.
    const CGRect screen = window_->bounds();
    // The first title on screen begins at the panel's left edge in either arrangement. The
    // tolerance covers rounding to whole points, such as 52.5 placed at 53.
    EXPECT_NEAR(frames.front().minX(), (screen.width() - 270) / 2, 0.5);
    EXPECT_LT(frames.back().maxY(), screen.height());
    // Done before the next case presents its own alert from the same root controller.
    ASSERT_TRUE(qktest::chooseAlertAction(0));
  }
}

TEST_F(AlertPanelTest, ATapWhereAButtonIsDrawnChoosesIt) {
  // The alert controller, the alert view and the sheet alike.
  auto alert = present(
      "Remove?", "", UIAlertControllerStyle::Alert,
      {{"Cancel", UIAlertActionStyle::Cancel}, {"Remove", UIAlertActionStyle::Destructive}});
  // Changed after the alert is on screen, so the refused tap shows that the button goes by the
  // current state and not by the one it was made with.
  alert->actions()[0]->setEnabled(false);
  EXPECT_FALSE(qktest::tapAlertButton("Cancel"));  // disabled
  EXPECT_FALSE(qktest::tapAlertButton("Keep"));    // not there
  EXPECT_TRUE(tapped_.empty());
  ASSERT_TRUE(qktest::tapAlertButton("Remove"));
  EXPECT_EQ(tapped_, std::vector<std::string>{"Remove"});
  // The tap has also to take the alert away, and its buttons with it.
  EXPECT_EQ(qktest::presentedAlertController(), nullptr);
  EXPECT_FALSE(qktest::alertButtonFrame("Remove"));

  present("", "", UIAlertControllerStyle::ActionSheet,
          {{"Copy", UIAlertActionStyle::Default}, {"Cancel", UIAlertActionStyle::Cancel}});
  ASSERT_TRUE(qktest::tapAlertButton("Cancel"));
  // The list still holds the first alert's entry. A cancel action runs its handler like any other.
  EXPECT_EQ(tapped_, (std::vector<std::string>{"Remove", "Cancel"}));

  // One delegate for both kinds, with a single list, so that the order of clicks across them can
  // be checked too.
  struct Clicks : platform::UIAlertViewDelegate, platform::UIActionSheetDelegate {
    void alertViewClickedButtonAtIndex(const std::shared_ptr<UIAlertView>&, long index) override {
      clicked.push_back(index);
    }
    void actionSheetClickedButtonAtIndex(const std::shared_ptr<UIActionSheet>&,
                                         long index) override {
      clicked.push_back(index);
    }
    std::vector<long> clicked;
  };
  auto clicks = std::make_shared<Clicks>();
  auto alertView = std::make_shared<UIAlertView>("Sign in", "", clicks, "Cancel",
                                                 std::vector<std::string>{"Later", "Now"});
  alertView->show();
  ASSERT_TRUE(qktest::tapAlertButton("Now"));
  // The cancel button has index 0 here, Later 1 and Now 2.
  EXPECT_EQ(clicks->clicked, std::vector<long>{2});
  EXPECT_FALSE(alertView->isVisible());

  auto sheet = std::make_shared<UIActionSheet>("Share", clicks, "Cancel", "Delete",
                                               std::vector<std::string>{"Send"});
  sheet->showInView(root_->view());
  ASSERT_TRUE(qktest::tapAlertButton("Send"));
  // Send is index 1 of the sheet; the 2 before it is left from the alert view.
  EXPECT_EQ(clicks->clicked, (std::vector<long>{2, 1}));
  EXPECT_FALSE(sheet->isVisible());
}

TEST_F(AlertPanelTest, AnAlertDrawsItsBackdropPanelTextsAndButtonColours) {
  using namespace qktest::pixel;
  auto alert = present(
      "Delete the file?", "It is taken from every device where it is kept.",
      UIAlertControllerStyle::Alert,
      {{"Cancel", UIAlertActionStyle::Cancel}, {"Delete", UIAlertActionStyle::Destructive}});
  auto image = picture("platform-alert-two-buttons.png");
  ASSERT_NE(image, nullptr);
  // Around the panel the white screen is dimmed.
  EXPECT_TRUE(qktest::pixelIs(*image, 5, 5, 0xFF999999, 3));
  auto cancel = qktest::alertButtonFrame("Cancel");
  auto destructive = qktest::alertButtonFrame("Delete");
  ASSERT_TRUE(cancel && destructive);
  // The role has to reach the drawing: red must be present, and the ordinary button blue absent.
  EXPECT_TRUE(anyAlertPixel(*image, *destructive, reddish));
  EXPECT_FALSE(anyAlertPixel(*image, *destructive, bluish));
  EXPECT_TRUE(anyAlertPixel(*image, *cancel, bluish));
  // The title and the message in dark ink above the buttons, inside the panel.
  const CGRect texts{cancel->minX() + 16, cancel->minY() - 80, 238, 70};
  EXPECT_TRUE(anyAlertPixel(*image, texts, darkInk));
  // A point in the panel's bottom margin, where there is no text. Anything but dimmed white shows
  // that the panel itself was painted.
  EXPECT_FALSE(qktest::pixelIs(*image, static_cast<int>(cancel->minX()) + 3,
                               static_cast<int>(cancel->minY()) - 3, 0xFF999999, 3));
}

// Three buttons force a stack, and the login style adds two fields, so this covers texts, fields
// and buttons in one panel.
TEST_F(AlertPanelTest, AnAlertViewDrawsItsTextFieldsAndStackedButtons) {
  auto alert =
      std::make_shared<UIAlertView>("Sign in", "Enter the account and its password", nullptr,
                                    "Cancel", std::vector<std::string>{"Sign in", "Help"});
  alert->setAlertViewStyle(platform::UIAlertViewStyle::LoginAndPasswordInput);
  alert->textFieldAtIndex(0)->setText("alice");
  alert->show();
  window_->layoutIfNeeded();
  auto login = alert->textFieldAtIndex(0)->frame();
  auto password = alert->textFieldAtIndex(1)->frame();
  // The second field starts exactly where the first ends.
  EXPECT_EQ(password.minY(), login.maxY());
  auto first = qktest::alertButtonFrame("Sign in");
  auto cancel = qktest::alertButtonFrame("Cancel");
  ASSERT_TRUE(first && cancel);
  // Strictly greater, because the panel's bottom margin lies between the last field and the first
  // button.
  EXPECT_GT(first->minY(), password.maxY());
  EXPECT_GT(cancel->minY(), first->minY());  // the cancel one at the bottom
  auto image = picture("platform-alert-view-login.png");
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(anyAlertPixel(*image, login, darkInk));  // the field's text
  EXPECT_TRUE(anyAlertPixel(*image, *cancel, bluish));

  // A cancel button named later moves to the bottom.
  auto later = std::make_shared<UIAlertView>("Retry?", "", nullptr, std::nullopt,
                                             std::vector<std::string>{"No", "Yes", "Maybe"});
  later->show();
  // With no cancel button the stack follows the index order, which is the state the next step
  // changes.
  EXPECT_LT(qktest::alertButtonFrame("No").value().minY(),
            qktest::alertButtonFrame("Maybe").value().minY());
  // Names an existing button, so none is added: the same three are laid out again as Yes, Maybe,
  // No.
  later->setCancelButtonIndex(0);
  EXPECT_GT(qktest::alertButtonFrame("No").value().minY(),
            qktest::alertButtonFrame("Maybe").value().minY());
}

TEST_F(AlertPanelTest, SheetsDrawTheirButtonsAtTheBottomWithCancelApart) {
  // Top, left, bottom, right. The 34 at the bottom exceeds the sheet's own margin of 8 and so
  // decides the position.
  window_->setSafeAreaInsets({44, 0, 34, 0});
  auto sheet =
      std::make_shared<UIActionSheet>("Choose what to do with the file", nullptr, "Cancel",
                                      "Delete", std::vector<std::string>{"Rename", "Move"});
  sheet->showInView(root_->view());
  window_->layoutIfNeeded();
  auto cancel = qktest::alertButtonFrame("Cancel");
  auto destructive = qktest::alertButtonFrame("Delete");
  auto move = qktest::alertButtonFrame("Move");
  ASSERT_TRUE(cancel && destructive && move);
  const CGRect screen = window_->bounds();
  // 34 and not 42: the margin is not added to the safe area.
  EXPECT_EQ(cancel->maxY(), screen.height() - 34);
  EXPECT_EQ(cancel->minX(), 8);
  // The margin of 8 on both sides, as the left and right insets are 0.
  EXPECT_EQ(cancel->width(), screen.width() - 16);
  EXPECT_EQ(cancel->minY() - move->maxY(), 8);  // apart from the others
  EXPECT_LT(destructive->maxY(), move->minY());
  auto image = picture("platform-action-sheet.png");
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(anyAlertPixel(*image, *destructive, reddish));
  EXPECT_TRUE(anyAlertPixel(*image, *cancel, bluish));
  // The gap between the two panels shows the dimmed screen.
  EXPECT_TRUE(qktest::pixelIs(*image, 100, static_cast<int>(cancel->minY()) - 4, 0xFF999999, 3));
  // Taken away without animation before the next sheet comes, since both have a button named
  // Cancel and frames are looked up by title.
  sheet->dismissWithClickedButtonIndex(0, false);

  // Cancel is added first this time, and still has to end up apart at the bottom.
  auto choice =
      present("Upload", "Where should the photos go?", UIAlertControllerStyle::ActionSheet,
              {{"Cancel", UIAlertActionStyle::Cancel},
               {"This folder", UIAlertActionStyle::Default},
               {"Another folder", UIAlertActionStyle::Default}});
  auto choiceCancel = qktest::alertButtonFrame("Cancel");
  auto another = qktest::alertButtonFrame("Another folder");
  ASSERT_TRUE(choiceCancel && another);
  EXPECT_EQ(choiceCancel->minY() - another->maxY(), 8);
  // Only the writing of the file is checked; the image returned is not used.
  picture("platform-alert-controller-sheet.png");
}

}  // namespace
