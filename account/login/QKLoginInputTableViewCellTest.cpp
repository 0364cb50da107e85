#include "account/login/QKLoginInputTableViewCell.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/login/QKUserHistoryMenu.h"
#include "account/session/QKUserHistory.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIWindow.h"
#include "testing/Preferences.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"

namespace login_input_test {

using platform::UIKeyboardType;

struct TextRecorder : QKLoginInputCellDelegate {
  std::vector<std::string>* heard = nullptr;
  void inputCellDidTextChanged(QKLoginInputTableViewCell&, const std::optional<std::string>& text) override {
    heard->push_back("delegate " + text.value_or("<none>"));
  }
};

class QKLoginInputTableViewCellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qktest::clearStandardPreferences();
    window_ = std::make_shared<platform::UIWindow>(platform::CGRect{0, 0, 375, 667});
    window_->makeKeyAndVisible();
  }
  void TearDown() override {
    qktest::pumpUntilIdle();
    window_->setHidden(true);
    qktest::clearStandardPreferences();
  }

  // The cell as a screen shows it: a row of the window.
  template <class Cell>
  std::shared_ptr<Cell> shown() {
    auto cell = QKLoginInputTableViewCell::make<Cell>();
    cell->setFrame({0, 100, 375, 60});
    window_->addSubview(cell);
    window_->layoutIfNeeded();
    return cell;
  }

  std::shared_ptr<platform::UIWindow> window_;
};

// Each kind of row: its keyboard and the buttons it has.
TEST_F(QKLoginInputTableViewCellTest, EachRowHasItsKeyboardAndButtons) {
  struct Case {
    const char* name;
    std::function<std::shared_ptr<QKLoginInputTableViewCell>()> make;
    UIKeyboardType keyboard;
    bool rightButton;
    bool areaCode;
  };
  const Case cases[] = {
      {"plain", [] { return QKLoginInputTableViewCell::make(); }, UIKeyboardType::NumberPad, false, false},
      {"password", [] { return QKLoginInputTableViewCell::make<QKLoginPasswordInputTableViewCell>(); },
       UIKeyboardType::ASCIICapable, true, false},
      {"user name", [] { return QKLoginInputTableViewCell::make<QKLoginNameInputTableViewCell>(); },
       UIKeyboardType::Default, true, false},
      {"mobile number", [] { return QKLoginInputTableViewCell::make<QKCellPhoneNumberInputTableViewCell>(); },
       UIKeyboardType::PhonePad, false, false},
      {"international number", [] { return QKLoginInputTableViewCell::make<QKInternationalNumberCell>(); },
       UIKeyboardType::PhonePad, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto cell = c.make();
    cell->setFrame({0, 0, 375, 60});
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->inputTextField()->keyboardType(), c.keyboard);
    EXPECT_EQ(cell->rightButton() != nullptr, c.rightButton);
    EXPECT_EQ(cell->areaCodeButton() != nullptr, c.areaCode);
    // The field sits inside the backdrop, clear of the buttons.
    const auto field = cell->inputTextField()->frame();
    const auto backdrop = cell->inputBackgroundView()->frame();
    EXPECT_GT(field.size.width, 100);
    EXPECT_GE(field.minX(), backdrop.minX());
    EXPECT_LE(field.maxX(), backdrop.maxX());
    if (auto button = cell->rightButton()) EXPECT_LE(field.maxX(), cell->rightButtonContainer()->frame().minX());
    if (auto button = cell->areaCodeButton()) EXPECT_GE(field.minX(), cell->areaCodeButtonContainer()->frame().maxX());
  }
}

// Typed or set, a change reaches the delegate and then the block; the
// backdrop's border is blue only while editing.
TEST_F(QKLoginInputTableViewCellTest, EveryChangeReachesDelegateThenBlock) {
  auto cell = shown<QKLoginInputTableViewCell>();
  std::vector<std::string> heard;
  auto recorder = std::make_shared<TextRecorder>();
  recorder->heard = &heard;
  cell->setDelegate(recorder);
  cell->setInputTextChangedBlock(
      [&heard](const std::optional<std::string>& text) { heard.push_back("block " + text.value_or("<none>")); });
  const auto idle = cell->inputBackgroundView()->layer().borderColor();

  cell->setText("set");
  EXPECT_EQ(heard, (std::vector<std::string>{"delegate set", "block set"}));
  EXPECT_EQ(cell->inputBackgroundView()->layer().borderColor(), idle);

  heard.clear();
  ASSERT_TRUE(qktest::typeText(*cell->inputTextField(), "x"));
  EXPECT_EQ(cell->text(), "setx");
  EXPECT_EQ(heard, (std::vector<std::string>{"delegate setx", "block setx"}));
  EXPECT_NE(cell->inputBackgroundView()->layer().borderColor(), idle);

  cell->inputTextField()->resignFirstResponder();
  EXPECT_EQ(cell->inputBackgroundView()->layer().borderColor(), idle);
}

// The eye shows the password and hides it again.
TEST_F(QKLoginInputTableViewCellTest, TheEyeShowsAndHidesThePassword) {
  auto cell = shown<QKLoginPasswordInputTableViewCell>();
  const auto hiddenImage = cell->rightButton()->imageForState(platform::UIControlStateNormal);
  EXPECT_TRUE(cell->inputTextField()->isSecureTextEntry());
  ASSERT_TRUE(qktest::tap(cell->rightButton()));
  EXPECT_TRUE(cell->isShowPass());
  EXPECT_FALSE(cell->inputTextField()->isSecureTextEntry());
  EXPECT_NE(cell->rightButton()->imageForState(platform::UIControlStateNormal), hiddenImage);
  ASSERT_TRUE(qktest::tap(cell->rightButton()));
  EXPECT_TRUE(cell->inputTextField()->isSecureTextEntry());
}

// The arrow drops the remembered names under the row; choosing one closes
// the list and hands the name over; the area-code button hands its title.
TEST_F(QKLoginInputTableViewCellTest, TheRowButtonsOpenTheirChoices) {
  QKUserHistory::recordHistoryForUser(Json{{"alice", ""}, {"bob", ""}});
  auto name = shown<QKLoginNameInputTableViewCell>();
  std::vector<std::string> chosen;
  name->setSelectedUserNameBlock([&chosen](const std::string& picked) { chosen.push_back(picked); });
  ASSERT_TRUE(qktest::tap(name->rightButton()));
  qktest::pumpUntilIdle();
  EXPECT_TRUE(name->isShowUserList());
  auto menu = name->userMenu();
  EXPECT_EQ(menu->superview().get(), window_.get());
  EXPECT_EQ(menu->tableView()->frame().minY(), name->frame().minY() + name->inputBackgroundView()->frame().maxY());
  ASSERT_TRUE(qktest::tapRow(*menu->tableView(), {0, 1}));
  EXPECT_EQ(chosen, (std::vector<std::string>{menu->userNames()[1]}));
  EXPECT_FALSE(name->isShowUserList());
  EXPECT_TRUE(qktest::pumpUntil([&] { return !menu->superview(); }));

  auto number = shown<QKInternationalNumberCell>();
  std::vector<std::string> codes;
  number->setAreaCodeButtonTapedBlock(
      [&codes](const std::optional<std::string>& title) { codes.push_back(title.value_or("")); });
  number->changAreaCodeButtonTitle("+44");
  ASSERT_TRUE(qktest::tap(number->areaCodeButton()));
  EXPECT_EQ(codes, (std::vector<std::string>{"+44"}));
}

}  // namespace login_input_test
