#include "account/verify/QKCodeInputView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIWindow.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"

namespace code_input_test {

class Reports : public QKCodeInputViewDelegate {
 public:
  void codeInputViewDidCodeInputCompleteWihtCode(QKCodeInputView&, const std::string& code) override {
    completed.push_back(code);
  }
  std::vector<std::string> completed;
};

class QKCodeInputViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = std::make_shared<platform::UIWindow>();
    window_->makeKeyAndVisible();
    input_ = QKCodeInputView::inputViewWithFrame({20, 100, 335, 44}, QKCodeInputView::ConfigUseBlock{});
    input_->setDelegate(reports_);
    window_->addSubview(input_);
    window_->layoutIfNeeded();
  }
  bool type(const std::string& text) { return qktest::typeText(*input_->fakeTextField(), text); }
  std::string shown() {
    std::string out;
    for (const auto& item : input_->codeItems()) out += item->code().value_or("_");
    return out;
  }

  std::shared_ptr<platform::UIWindow> window_;
  std::shared_ptr<QKCodeInputView> input_;
  std::shared_ptr<Reports> reports_ = std::make_shared<Reports>();
};

// One character at a time: digits only (any in debug), never a paste, no
// seventh; the last slot ends typing and reports the code once.
TEST_F(QKCodeInputViewTest, TakesSingleDigitsAndReportsTheCodeOnce) {
  input_->setEditing(true);
  EXPECT_EQ(input_->codeItems()[0]->state(), QKCodeItemViewStateSelected);
  EXPECT_TRUE(input_->codeItems()[0]->isCursorShown());
  struct Key {
    std::string text;
    bool taken;
  };
  const Key keys[] = {{"1", true}, {"a", false}, {"23", false}, {"2", true}, {"3", true},
                      {"4", true}, {"5", true},  {"6", true}};
  for (const auto& key : keys) EXPECT_EQ(type(key.text), key.taken) << key.text;
  EXPECT_EQ(shown(), "123456");
  EXPECT_EQ(reports_->completed, std::vector<std::string>{"123456"});
  EXPECT_FALSE(input_->isEditing());
  for (const auto& item : input_->codeItems()) EXPECT_EQ(item->state(), QKCodeItemViewStateNormal);

  // Resumed on a full row: nothing more until a character is retyped.
  input_->setEditing(true);
  EXPECT_FALSE(type("7"));
  EXPECT_TRUE(input_->fakeTextField()->deleteBackward());
  EXPECT_EQ(shown(), "12345_");
  EXPECT_TRUE(type("9"));
  EXPECT_EQ(reports_->completed, (std::vector<std::string>{"123456", "123459"}));

  input_->setDebug(true);
  input_->setEditing(true);
  EXPECT_TRUE(input_->fakeTextField()->deleteBackward());
  EXPECT_TRUE(type("x"));
  EXPECT_EQ(shown(), "12345x");
}

TEST_F(QKCodeInputViewTest, DisableAndResetLeaveEmptySlotsAtRest) {
  input_->setEditing(true);
  ASSERT_TRUE(type("4"));
  input_->setDisable(true);
  EXPECT_EQ(shown(), "______");
  EXPECT_EQ(input_->codeItems()[1]->state(), QKCodeItemViewStateDisable);
  input_->setDisable(false);
  EXPECT_EQ(input_->codeItems()[1]->state(), QKCodeItemViewStateNormal);
  EXPECT_EQ(input_->fakeTextField()->text(), "4");  // the field keeps it
  input_->reset();
  EXPECT_EQ(input_->fakeTextField()->text(), "");
  EXPECT_FALSE(input_->isEditing());
}

TEST_F(QKCodeInputViewTest, ConfigurationRefusesNoSlotsAndAZeroSize) {
  auto config = QKCodeInputViewConfig::defaultConfig();
  config->setCodeLength()(0)->setCodeItemViewSize()({0, 0})->setShowCursor()(false);
  EXPECT_EQ(config->codeLength(), 6u);
  EXPECT_EQ(config->codeItemViewSize().width, 44);
  auto row = QKCodeInputView::inputViewWithFrame({0, 0, 300, 44}, config);
  window_->addSubview(row);
  row->setEditing(true);
  EXPECT_EQ(row->codeItems().size(), 6u);
  EXPECT_FALSE(row->codeItems()[0]->isCursorShown());
}

}  // namespace code_input_test
