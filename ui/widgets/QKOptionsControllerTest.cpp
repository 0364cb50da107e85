#include "ui/widgets/QKOptionsController.h"

#include <gtest/gtest.h>

#include "platform/ui/UIInputRouter.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "testing/RunLoop.h"
#include "testing/TextFit.h"
#include "testing/UITestSupport.h"
#include "ui/screens/QKHUDHelper.h"
#include "ui/widgets/QKOptionsTableViewCell.h"
#include "foundation/values/QKLocalizedString.h"

namespace {

class QKOptionsControllerTest : public qktest::UITest {
 protected:
  void SetUp() override {
    qktest::UITest::SetUp();
    QKHUDHelper::resetToastRecordForTesting();
  }

  // The screen pushed above a root, its rows laid out.
  void open(std::shared_ptr<QKOptionsGroup> group) {
    group_ = std::move(group);
    screen_->setItemGroup(group_);
    screen_->setConfirmBlock([this](const auto& g) { confirmed_.push_back(g); });
    screen_->setSelectItemBlock([this](const auto& g) { picked_.push_back(g); });
    navigation_ = std::make_shared<platform::UINavigationController>(root_);
    show(navigation_);
    navigation_->pushViewController(screen_, false);
    qktest::pumpUntilIdle();
    layOut();
  }
  void layOut() {
    screen_->view()->setNeedsLayout();
    screen_->view()->layoutIfNeeded();
    screen_->tableView()->layoutIfNeeded();
  }
  template <class Cell = QKOptionsTableViewCell>
  std::shared_ptr<Cell> row(long index) {
    return std::dynamic_pointer_cast<Cell>(
        screen_->tableView()->cellForRowAtIndexPath({0, index}));
  }
  void pick(long index) {
    ASSERT_TRUE(qktest::tap(row(index)->checkBox()));
    layOut();
  }
  void confirm() {
    auto item = screen_->navigationItem()->rightBarButtonItem();
    ASSERT_NE(item, nullptr);
    item->sendAction();
    qktest::pumpUntilIdle();
  }
  bool stays() { return navigation_->topViewController() == screen_; }

  std::shared_ptr<platform::UIViewController> root_ = controller("root");
  std::shared_ptr<platform::UINavigationController> navigation_;
  std::shared_ptr<QKOptionsController> screen_ =
      QKOptionsController::optionsControllerWithTitle("Limit");
  std::shared_ptr<QKOptionsGroup> group_;
  std::vector<std::shared_ptr<QKOptionsGroup>> confirmed_, picked_;
};

std::shared_ptr<QKOptionsGroup> limitGroup() {
  auto none = std::make_shared<QKOptionsItem>();
  none->setTitle("No limit");
  none->setValue(QKOptionValueNone);
  auto count = std::make_shared<QKNumberOptionsItem>();
  count->setTitle("Downloads");
  count->setMaximumNumber(9999);
  auto code = std::make_shared<QKTextOptionsItem>();
  code->setTitle("Code");
  code->setMaximumTextLength(6);
  code->setMaxBeyondPromptPMessage("At most 6");
  auto hours = QKTimeOptionsItem::itemWithHours(3);
  hours->setTitle("Hours");
  auto group = QKOptionsGroup::groupWithItems({none, count, code, hours});
  group->setIndexOfSelectedItem(0);
  return group;
}

TEST_F(QKOptionsControllerTest, TheRowsFollowTheGroupAndTheConfirmButtonIsThere) {
  open(limitGroup());
  EXPECT_EQ(screen_->title(), "Limit");
  EXPECT_EQ(screen_->tableView()->numberOfRowsInSection(0), 4);
  EXPECT_EQ(screen_->tableView()->rowHeight(), 50);
  EXPECT_NE(row<QKOptionsNumberTableViewCell>(1), nullptr);
  EXPECT_NE(row<QKOptionsTextTableViewCell>(2), nullptr);
  EXPECT_NE(row<QKOptionsTimeTableViewCell>(3), nullptr);
  EXPECT_TRUE(row(0)->checkBox()->isSelected());
  EXPECT_FALSE(row(1)->checkBox()->isSelected());
  EXPECT_FALSE(row(1)->customContentView()->isUserInteractionEnabled());
  EXPECT_EQ(row<QKOptionsTimeTableViewCell>(3)->unitLabel()->text(),
            QKTimeOptionsItem::timeUnitNameForKey(1));
}

// A row's title is read whole: its field gives up room down to what a
// number or a short text needs.
TEST_F(QKOptionsControllerTest, ARowsTitleIsShownWholeBesideItsField) {
  auto none = std::make_shared<QKOptionsItem>();
  none->setTitle("No limit");
  auto count = std::make_shared<QKNumberOptionsItem>();
  count->setTitle("Limit downloads");
  auto code = std::make_shared<QKTextOptionsItem>();
  code->setTitle("Custom extraction code");
  auto hours = QKTimeOptionsItem::itemWithHours(3);
  hours->setTitle("Valid for");
  open(QKOptionsGroup::groupWithItems({none, count, code, hours}));
  for (long index = 0; index < 4; ++index) {
    auto cell = row(index);
    SCOPED_TRACE(cell->titleLabel()->text());
    EXPECT_TRUE(qktest::showsWholeText(*cell->titleLabel()));
    if (index > 0) {
      EXPECT_GE(cell->customContentView()->frame().width(), 110);
      EXPECT_LE(cell->titleLabel()->frame().maxX(), cell->customContentView()->frame().minX());
    }
  }
}

TEST_F(QKOptionsControllerTest, PickingARowChoosesItAndOpensItsInput) {
  open(limitGroup());
  pick(3);
  EXPECT_EQ(group_->indexOfSelectedItem(), 3u);
  EXPECT_EQ(picked_.size(), 1u);
  EXPECT_TRUE(row(3)->checkBox()->isSelected());
  EXPECT_FALSE(row(0)->checkBox()->isSelected());
  EXPECT_TRUE(row(3)->customContentView()->isUserInteractionEnabled());
  EXPECT_TRUE(row<QKOptionsTimeTableViewCell>(3)->textFiled()->isEditing());  // keyboard focus
  pick(3);  // the chosen row again still tells
  EXPECT_EQ(picked_.size(), 2u);
}

// A click on a row's title does what a click on its box does; a row that
// may not be chosen ignores it there too.
TEST_F(QKOptionsControllerTest, AClickOnARowsTitlePicksItAsItsBoxDoes) {
  auto group = limitGroup();
  group->items()[1]->setSelectable(false);
  open(group);
  auto click = [&](long index) {
    auto& label = *row(index)->titleLabel();
    const platform::CGRect frame = label.convertRectToView(label.bounds(), nullptr);
    platform::UIInputRouter router;
    router.press({frame.midX(), frame.midY()});
    router.release({frame.midX(), frame.midY()});
    qktest::pumpUntilIdle();
    layOut();
  };
  click(2);
  EXPECT_EQ(group_->indexOfSelectedItem(), 2u);
  EXPECT_EQ(picked_.size(), 1u);
  EXPECT_TRUE(row(2)->checkBox()->isSelected());
  EXPECT_FALSE(row(0)->checkBox()->isSelected());
  click(1);
  EXPECT_EQ(group_->indexOfSelectedItem(), 2u);
  EXPECT_EQ(picked_.size(), 1u);
}

TEST_F(QKOptionsControllerTest, ARowThatMayNotBeChosenShowsADisabledEmptyBox) {
  auto group = limitGroup();
  group->items()[0]->setSelectable(false);
  open(group);
  EXPECT_FALSE(row(0)->checkBox()->isSelected());
  EXPECT_FALSE(row(0)->checkBox()->isEnabled());
  EXPECT_FALSE(qktest::tap(row(0)->checkBox()));
}

TEST_F(QKOptionsControllerTest, NumbersOutsideTheBoundsAreRefused) {
  open(limitGroup());
  pick(1);
  auto field = row<QKOptionsNumberTableViewCell>(1)->textFiled();
  struct Case {
    std::string typed;
    bool passes;
  };
  for (auto c : std::vector<Case>{{"", false}, {"10000", false}, {"0", false}}) {
    field->setText(c.typed);
    group_->selectedItem()->setValue(c.typed);
    confirm();
    EXPECT_TRUE(stays()) << c.typed;
    EXPECT_EQ(QKHUDHelper::lastToastMessage(), QKUnity::getLocalizedString(std::string("Please re-enter"))) << c.typed;
  }
  group_->selectedItem()->setPromptMessage("1 to 9999");
  group_->selectedItem()->setValue("10000");
  confirm();
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), "1 to 9999");
  EXPECT_TRUE(confirmed_.empty());

  field->setText("");
  ASSERT_TRUE(qktest::typeText(*field, "9999"));
  EXPECT_EQ(group_->selectedItem()->value(), "9999");  // typed straight into the item
  confirm();
  EXPECT_FALSE(stays());
  ASSERT_EQ(confirmed_.size(), 1u);
  EXPECT_EQ(confirmed_[0], group_);
}

TEST_F(QKOptionsControllerTest, NumberFieldsTakeDigitsOnly) {
  open(limitGroup());
  pick(1);
  auto field = row<QKOptionsNumberTableViewCell>(1)->textFiled();
  ASSERT_TRUE(qktest::typeText(*field, "12"));
  EXPECT_FALSE(field->insertText("a"));
  EXPECT_FALSE(field->insertText("3a"));  // a paste is refused as a whole
  EXPECT_TRUE(field->deleteBackward());
  EXPECT_EQ(group_->selectedItem()->value(), "1");
}

TEST_F(QKOptionsControllerTest, TextsAreCheckedForLengthPatternAndForbiddenCharacters) {
  open(limitGroup());
  pick(2);
  auto* code = dynamic_cast<QKTextOptionsItem*>(group_->selectedItem().get());
  ASSERT_NE(code, nullptr);
  struct Case {
    const char* label;
    std::function<void()> arrange;
    std::string value;
    std::optional<std::string> toast;
  };
  std::vector<Case> cases{
      {"too long", [] {}, "1234567", "At most 6"},
      {"both limits broken: the maximum's message wins",
       [code] {
         code->setMinimumTextLength(10);
         code->setMinBeyondPromptPMessage("At least 10");
       },
       "1234567", "At most 6"},
      {"too long without a message", [code] {
         code->setMinimumTextLength(0);
         code->setMinBeyondPromptPMessage(std::nullopt);
         code->setMaxBeyondPromptPMessage(std::nullopt);
       },
       "1234567", "Please re-enter"},
      {"too short without a message", [code] { code->setMinimumTextLength(4); }, "12",
       "Please re-enter"},
      {"pattern mismatch", [code] {
         code->setMinimumTextLength(0);
         code->setAllowedRegex("[0-9]+");
       },
       "12ab", "Please re-enter"},
      {"a space", [code] { code->setAllowedRegex(std::nullopt); }, "12 3", "Invalid data"},
  };
  for (const auto& c : cases) {
    QKHUDHelper::resetToastRecordForTesting();
    c.arrange();
    code->setValue(c.value);
    confirm();
    EXPECT_TRUE(stays()) << c.label;
    EXPECT_EQ(QKHUDHelper::lastToastMessage(),
              c.toast ? std::optional<std::string>(QKUnity::getLocalizedString(c.toast)) : std::nullopt)
        << c.label;
  }
  EXPECT_TRUE(confirmed_.empty());
  code->setValue("123");
  confirm();
  EXPECT_EQ(confirmed_.size(), 1u);
}

TEST_F(QKOptionsControllerTest, NothingChosenOrNoGroupConfirmsNothingSilently) {
  open(QKOptionsGroup::groupWithItems({std::make_shared<QKNumberOptionsItem>()}));
  confirm();
  EXPECT_TRUE(stays());
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), std::nullopt);
  screen_->setItemGroup(nullptr);
  screen_->reloadData();
  EXPECT_EQ(screen_->tableView()->numberOfRowsInSection(0), 0);
  confirm();
  EXPECT_TRUE(stays());
  EXPECT_TRUE(confirmed_.empty());
}

TEST_F(QKOptionsControllerTest, APlainChoicePasses) {
  open(limitGroup());
  confirm();
  EXPECT_FALSE(stays());
  ASSERT_EQ(confirmed_.size(), 1u);
  EXPECT_EQ(confirmed_[0]->selectedItem()->value(), QKOptionValueNone);
}

TEST_F(QKOptionsControllerTest, ATextRowUndoesEditsPastItsLimitOrWithASpace) {
  open(limitGroup());
  pick(2);
  auto field = row<QKOptionsTextTableViewCell>(2)->textFiled();
  EXPECT_EQ(row<QKOptionsTextTableViewCell>(2)->maxLength(), 6u);
  ASSERT_TRUE(qktest::typeText(*field, " "));
  EXPECT_EQ(field->text(), "");  // the item's value was none
  ASSERT_TRUE(qktest::typeText(*field, "abcdef"));
  qktest::typeText(*field, "g");
  EXPECT_EQ(field->text(), "abcdef");
  EXPECT_EQ(group_->selectedItem()->value(), "abcdef");
  field->setText("abc");
  group_->selectedItem()->setValue("abc");
  qktest::typeText(*field, "defgh");  // a paste past the limit goes as a whole
  EXPECT_EQ(field->text(), "abc");
  qktest::typeText(*field, "d e");
  EXPECT_EQ(group_->selectedItem()->value(), "abc");
}

TEST_F(QKOptionsControllerTest, ClearingATimeFieldCountsZero) {
  open(limitGroup());
  pick(3);
  auto field = row<QKOptionsTimeTableViewCell>(3)->textFiled();
  EXPECT_EQ(field->text(), "3");
  ASSERT_TRUE(field->clearText());
  auto* time = dynamic_cast<QKTimeOptionsItem*>(group_->selectedItem().get());
  EXPECT_EQ(time->number(), 0);
  EXPECT_EQ(time->value(), "0");
  EXPECT_EQ(field->text(), "");
  EXPECT_FALSE(field->insertText("x"));
  ASSERT_TRUE(field->insertText("48"));
  EXPECT_EQ(time->number(), 48);
  confirm();
  EXPECT_EQ(confirmed_.size(), 1u);
}

TEST(QKOptionsTableViewCellTest, EachKindHasItsRowClass) {
  EXPECT_EQ(QKOptionsTableViewCell::reuseIdentifierWithItem(nullptr), std::nullopt);
  EXPECT_EQ(QKOptionsTableViewCell::reuseIdentifierWithItem(std::make_shared<QKOptionsItem>()),
            "QKOptionsTableViewCellReuseIdentifier");
  EXPECT_EQ(
      QKOptionsTableViewCell::reuseIdentifierWithItem(std::make_shared<QKTimeOptionsItem>()),
      "QKOptionsTimeTableViewCellReuseIdentifier");
}

}  // namespace
