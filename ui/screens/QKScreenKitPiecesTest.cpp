// The small pieces of the screen kit: configurations, the breadcrumb item,
// the title header, the simple row and the keyboard-closing table.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/ui/UITextField.h"
#include "platform/ui/UIWindow.h"
#include "testing/UITestSupport.h"
#include "ui/screens/QKBaseBackViewController.h"
#include "ui/screens/QKBaseSwipTableViewCell.h"
#include "ui/screens/QKBaseTableViewCell.h"
#include "ui/screens/QKBreadcrumbItem.h"
#include "ui/screens/QKInputBarConfig.h"
#include "ui/screens/QKNavSearchBarConfig.h"
#include "ui/screens/QKSimpleLabelTableViewCell.h"
#include "ui/screens/QKTableView.h"
#include "ui/screens/QKTitleHeaderView.h"

namespace {

// Empty on purpose: the test needs a class name of its own, since the reuse identifier is that
// name followed by "ReuseIdentifier".
class QKSwitchTableViewCell : public QKBaseTableViewCell {
  QK_OBJECT(QKSwitchTableViewCell)
};

// The counterpart for the swipe base class, which has its own reuseIdentifierFor.
class QKShareLinkCell : public QKBaseSwipTableViewCell {
  QK_OBJECT(QKShareLinkCell)
};

TEST(QKScreenKitPiecesTest, RowClassesHaveTheirOwnReuseIdentifiersAndNoHeight) {
  EXPECT_EQ(QKBaseTableViewCell::reuseIdentifierFor<QKSwitchTableViewCell>(),
            "QKSwitchTableViewCellReuseIdentifier");
  EXPECT_EQ(QKBaseSwipTableViewCell::reuseIdentifierFor<QKShareLinkCell>(),
            "QKShareLinkCellReuseIdentifier");
  // Asked through the subclass, which defines no height, so the 0 is the inherited answer. The 44
  // below belongs to an instance of the base class.
  EXPECT_EQ(QKSwitchTableViewCell::heightForCellWithObj(nullptr), 0);
  EXPECT_EQ(QKBaseTableViewCell().displayViewHeight(), 44);
}

TEST(QKScreenKitPiecesTest, ChainedSettersAnswerOneConfigurationAndTheLastValueWins) {
  auto bar = QKInputBarConfig::defaultConfig();
  // Called without arguments, a setter returns a function that takes the value and answers the
  // configuration, hence the double parentheses. The height is set twice, and 80 has to replace
  // 79.
  auto same = bar->setBackgroundColor()(platform::UIColor::whiteColor())
                  ->setInputBarHeight()(79)
                  ->setTextFont()(platform::UIFont::systemFontOfSize(15))
                  ->setInputBarHeight()(80);
  // Equal shared pointers mean that the chain worked on one object and made no copies.
  EXPECT_EQ(same, bar);
  EXPECT_EQ(bar->inputBarHeight(), 80);
  EXPECT_EQ(bar->type(), 0);
  EXPECT_EQ(bar->maxNumberOfLines(), 4);
  EXPECT_TRUE(bar->alwaysDisplay());
  EXPECT_EQ(bar->inputTextViewBorderWidth(), 0.5);

  auto search = QKNavSearchBarConfig::defaultConfig();
  EXPECT_EQ(search->barHeight(), 30);
  EXPECT_EQ(search->searchBarCornerRadius(), -1);
  // With the stored radius at -1, the effective one is half the bar height: 30 / 2 = 15. Setting 0
  // gives the same 15, while the 4 set further down is used as it is.
  EXPECT_EQ(search->effectiveCornerRadius(), 15);
  // The setter also has a plain form that takes its value directly.
  search->setSearchBarCornerRadius(0);
  EXPECT_EQ(search->effectiveCornerRadius(), 15);  // rounded ends, not square corners
  search->setSearchBarCornerRadius()(4)->setIconMargin()(1, 2, 3, 4);
  EXPECT_EQ(search->effectiveCornerRadius(), 4);
  EXPECT_EQ(search->iconMargin(), (platform::UIEdgeInsets{1, 2, 3, 4}));
  // Made with the constructor here, so these defaults do not depend on defaultConfig.
  EXPECT_EQ(QKNavSearchBarConfig().placeHolderPosition(), 1);
  EXPECT_TRUE(QKNavSearchBarConfig().showCancelButton());
}

TEST(QKScreenKitPiecesTest, AFreshBreadcrumbIsEnabledAndNotActive) {
  QKBreadcrumbItem item;
  EXPECT_TRUE(item.isEnable());
  EXPECT_FALSE(item.isActive());
  EXPECT_EQ(item.tag, 0);
  EXPECT_FALSE(item.title);
  std::string name = "Documents";
  item.title = name;
  // Changing the source string afterwards shows that the item holds its own copy of the title.
  name += " and more";
  EXPECT_EQ(item.title, "Documents");
}

TEST(QKScreenKitPiecesTest, TheTitleHeaderStacksItsLabelsInTheMiddle) {
  auto header = std::make_shared<QKTitleHeaderView>(platform::CGRect{0, 0, 375, 140});
  header->setTitle("Sign in");
  header->setSubTitle("to your company's space");
  // Frames are read after a forced layout pass, since setting the texts alone does not place the
  // labels.
  header->layoutIfNeeded();
  auto title = header->titleLabel()->frame();
  // Converted to the header's coordinates, while the title's frame is relative to the content
  // view. Subtracting content.minY() below brings both to the same origin.
  auto sub =
      header->subTitleLabel()->convertRectToView(header->subTitleLabel()->bounds(), header.get());
  auto content = header->contentView()->frame();
  // The header's 375 less 10 on either side.
  EXPECT_EQ(title.width(), 355);
  EXPECT_EQ(title.minX(), 10);
  EXPECT_EQ(title.minY(), 0);
  EXPECT_EQ(sub.minY() - content.minY(), title.maxY() + 10);
  EXPECT_NEAR(content.height(), title.height() + 10 + sub.height(), 0.001);
  // Half of the header's height of 140: the block of both labels is centred, not either label
  // alone.
  EXPECT_NEAR(content.midY(), 70, 0.001);
}

TEST(QKScreenKitPiecesTest, TheSimpleRowInsetsItsTextByTenPoints) {
  auto cell = std::make_shared<QKSimpleLabelTableViewCell>();
  cell->setFrame({0, 0, 320, 60});
  cell->setContent("No more results");
  cell->layoutIfNeeded();
  // Measured in the cell's coordinates, whatever views lie between: 320 by 60 less 10 on every
  // side leaves 300 by 40 at (10, 10).
  EXPECT_EQ(cell->contentLable()->convertRectToView(cell->contentLable()->bounds(), cell.get()),
            (platform::CGRect{10, 10, 300, 40}));
  EXPECT_EQ(cell->contentLable()->numberOfLines(), 2);
}

class QKTableViewTest : public qktest::UITest {};

TEST_F(QKTableViewTest, ClosesTheKeyboardOnTouchOnlyWhenAsked) {
  // A text field can become first responder only inside a window, so the field and the table are
  // both added to one.
  auto window = std::make_shared<platform::UIWindow>();
  window->makeKeyAndVisible();
  auto field = std::make_shared<platform::UITextField>();
  auto table = std::make_shared<QKTableView>();
  window->addSubview(field);
  window->addSubview(table);
  ASSERT_TRUE(field->becomeFirstResponder());
  // The touch is handed straight to the table without an event. With the flag at its default the
  // field has to keep the keyboard.
  table->touchesBegan(nullptr);
  EXPECT_TRUE(field->isFirstResponder());
  table->setCanTouchToCloseKeyboard(true);
  table->touchesBegan(nullptr);
  EXPECT_FALSE(field->isFirstResponder());
}

TEST(QKScreenKitPiecesTest, BarButtonKinds) {
  // The third argument picks the kind. Kind 1 is given an image and a title here, kind 2 yields
  // nothing without a title, and kind 3 does without one.
  auto both = QKBaseBackViewController::barButtonWithImageNamed("x", "Edit", 1, nullptr, [] {});
  ASSERT_TRUE(both);
  EXPECT_TRUE(both->customView());
  EXPECT_TRUE(QKBaseBackViewController::barButtonWithImageNamed("x", "Done", 2, nullptr, {}));
  EXPECT_FALSE(
      QKBaseBackViewController::barButtonWithImageNamed("x", std::nullopt, 2, nullptr, {}));
  auto image = QKBaseBackViewController::barButtonWithImageNamed("x", std::nullopt, 3, nullptr, {});
  // An assertion, not an expectation, because the next line dereferences the item.
  ASSERT_TRUE(image);
  EXPECT_EQ(image->customView()->frame(), (platform::CGRect{0, 0, 21, 21}));
  // The numbers on either side of the kinds 1 to 3 yield no item, even with an image name and a
  // title given.
  for (long type : {0L, 4L}) {
    EXPECT_FALSE(QKBaseBackViewController::barButtonWithImageNamed("x", "t", type, nullptr, {}));
  }
}

}  // namespace
