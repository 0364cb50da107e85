/*
 * Runs the real picker in a key window under a Chinese locale and checks its groups, common list,
 * index and row taps. showPicker pushes it on a navigation stack and pumps the run loop, so the
 * lists are filled before a test reads them. latinize is tested directly, without a screen.
 */
#include "account/login/QKAreaCodeViewController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/NSLocale.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITableViewCell.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "testing/RunLoop.h"
#include "testing/ScopedOverride.h"
#include "testing/UITestSupport.h"
#include "testing/facade/HandedUser.h"

namespace area_code_test {

// Records each code it receives, so a test can check both the value and how often the picker
// reported.
class Chosen : public QKAreaCodeViewControllerDelegate {
 public:
  void changAreaCodeButtonTitle(const std::string& dialCode) override { codes.push_back(dialCode); }
  std::vector<std::string> codes;
};

class QKAreaCodeViewControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = std::make_shared<platform::UIWindow>();
    window_->makeKeyAndVisible();
  }
  void TearDown() override {
    // Dropping the root lets go of the navigation stack; pumping then finishes pending work before
    // the next test starts.
    window_->setRootViewController(nullptr);
    qktest::pumpUntilIdle();
  }

  // The picker pushed on a screen, as the phone screens push it.
  std::shared_ptr<QKAreaCodeViewController> showPicker() {
    // The picker needs a screen below it, or choosing a row would have nothing to pop back to.
    root_ = std::make_shared<platform::UIViewController>();
    auto navigation = std::make_shared<platform::UINavigationController>(root_);
    window_->setRootViewController(navigation);
    auto picker = std::make_shared<QKAreaCodeViewController>(qktest::processUser());
    picker->setAreaCodeDelegate(chosen_);
    navigation->pushViewController(picker, false);
    window_->layoutIfNeeded();
    qktest::pumpUntilIdle();
    return picker;
  }

  static std::vector<std::string> names(const std::vector<std::shared_ptr<QKAreaCodeModel>>& models) {
    std::vector<std::string> out;
    for (const auto& model : models) out.push_back(model->name);
    return out;
  }

  // The current locale, China's for the test.
  qktest::ScopedOverride<std::string> locale_{
      [] { return platform::NSLocale::currentLocale()->localeIdentifier(); },
      &platform::NSLocale::setCurrentLocaleIdentifier, "zh_CN"};
  std::shared_ptr<platform::UIWindow> window_;
  std::shared_ptr<platform::UIViewController> root_;
  // The picker holds its delegate weakly, so the fixture has to keep this object alive.
  std::shared_ptr<Chosen> chosen_ = std::make_shared<Chosen>();
};

// Chinese names group under their pinyin's first letter, in the language's
// order; "台湾" is shown as "中国台湾", in the common list too.
TEST_F(QKAreaCodeViewControllerTest, GroupsTheSystemsNamesByTheirLatinLetter) {
  auto picker = showPicker();
  const auto& groups = picker->dicCode();
  // Checked first, because at() throws on a missing key.
  ASSERT_TRUE(groups.count("Z"));
  const auto z = names(groups.at("Z"));
  // The shown name starts with "zhong" once latinized, hence the Z group.
  EXPECT_NE(std::find(z.begin(), z.end(), "中国台湾"), z.end());
  EXPECT_NE(std::find(z.begin(), z.end(), "中国"), z.end());
  EXPECT_EQ(std::find(z.begin(), z.end(), "台湾"), z.end());
  ASSERT_TRUE(groups.count("R"));
  EXPECT_EQ(names(groups.at("R")).front(), "日本");  // Riben

  const auto common = names(picker->commonCode());
  ASSERT_GE(common.size(), 4u);
  EXPECT_EQ(common[0], "中国");
  // Common rows keep the file's order. Row 3 is also the one tapped in the next test.
  EXPECT_EQ(common[3], "中国台湾");
  EXPECT_TRUE(picker->commonCode()[0]->latin.empty());

  // Letters without rows keep their header but have no index title.
  const auto titles = picker->sectionIndexTitlesForTableView();
  EXPECT_EQ(std::find(titles.begin(), titles.end(), "V"), titles.end());
  EXPECT_NE(std::find(titles.begin(), titles.end(), "Z"), titles.end());
  // 'Z' is 90, and 90 - 64 is 26.
  EXPECT_EQ(picker->tableViewSectionForSectionIndexTitle("Z", 0), 26);
  EXPECT_EQ(picker->tableView()->numberOfSections(), 27);
  // Section 22 is the letter V (64 + 22 = 86), with which no pinyin syllable begins.
  EXPECT_EQ(picker->tableView()->numberOfRowsInSection(22), 0);

  const std::string path = ::testing::TempDir() + "/area-code-picker.png";
  EXPECT_EQ(platform::writeViewPNG(*window_, path, 2), std::nullopt);
}

// A chosen row hands its dialling code on and goes back.
TEST_F(QKAreaCodeViewControllerTest, ChoosingARowHandsItsCodeOnAndGoesBack) {
  auto picker = showPicker();
  ASSERT_TRUE(qktest::tapRow(*picker->tableView(), platform::NSIndexPath{0, 3}));
  // Comparing the whole vector also fails if the code is reported twice.
  EXPECT_EQ(chosen_->codes, std::vector<std::string>{"+886"});
  qktest::pumpUntilIdle();
  // The pop is animated, so the loop is pumped before this; a popped screen has no navigation
  // controller.
  EXPECT_EQ(picker->navigationController(), nullptr);
}

TEST_F(QKAreaCodeViewControllerTest, LatinizeStripsScriptAndMarks) {
  // The cases cover a change of script, a mark on a Latin letter, Greek with an accent, and empty
  // text. Pinyin keeps the space between syllables.
  const std::pair<std::string, std::string> cases[] = {
      {"中国", "zhong guo"}, {"Åland", "Aland"}, {"Ελλάδα", "Ellada"}, {"", ""}};
  for (const auto& [text, latin] : cases) EXPECT_EQ(QKAreaCodeViewController::latinize(text), latin) << text;
}

}  // namespace area_code_test
