/*
 * Checks that each way of showing a sheet delivers the tapped index, that a sheet without a
 * completion keeps its delegate, and that the completion is released with its sheet.
 */
#include "foundation/ui/QKActionSheetHelper.h"

#include <gtest/gtest.h>

#include "testing/AlertTesting.h"
#include "testing/UITestSupport.h"

namespace {

using platform::UIActionSheet;

class QKActionSheetHelperTest : public qktest::UITest {
 protected:
  void SetUp() override {
    qktest::UITest::SetUp();
    root_ = controller("root");
    show(root_);
  }

  // The buttons are a cancel, a destructive and one other, with no delegate set.
  static std::shared_ptr<UIActionSheet> sheet() {
    return std::make_shared<UIActionSheet>("Pick", nullptr, "Cancel", "Delete",
                                           std::vector<std::string>{"Copy"});
  }

  std::shared_ptr<qktest::RecordingViewController> root_;
};

TEST_F(QKActionSheetHelperTest, EveryShowReportsTheDismissingIndex) {
  auto toolbar = std::make_shared<platform::UIToolbar>();
  auto tabBar = std::make_shared<platform::UITabBar>();
  auto item =
      std::make_shared<platform::UIBarButtonItem>("More", platform::UIBarButtonItemStyle::Plain);
  root_->view()->addSubview(toolbar);
  root_->view()->addSubview(tabBar);
  using Kind = UIActionSheet::SourceKind;
  // Each row pairs a show function with the source kind the sheet should then report, which
  // catches a call passed on to the wrong one.
  struct Case {
    std::function<void(const std::shared_ptr<UIActionSheet>&, QKActionSheetCompletion)> show;
    Kind kind;
  } cases[] = {
      {[&](const auto& s, auto done) { showInView(s, root_->view(), done); }, Kind::View},
      {[&](const auto& s, auto done) { showFromToolbar(s, toolbar, done); }, Kind::Toolbar},
      {[&](const auto& s, auto done) { showFromTabBar(s, tabBar, done); }, Kind::TabBar},
      {[&](const auto& s, auto done) {
         showFromRect(s, {1, 2, 3, 4}, toolbar, true, done);
       },
       Kind::Rect},
      {[&](const auto& s, auto done) { showFromBarButtonItem(s, item, true, done); },
       Kind::BarButtonItem},
  };
  for (const auto& c : cases) {
    auto s = sheet();
    std::vector<long> indexes;
    c.show(s, [&](long index) { indexes.push_back(index); });
    EXPECT_EQ(s->source().kind, c.kind);
    EXPECT_EQ(s->delegate(), s);
    ASSERT_TRUE(qktest::tapActionSheetButton(s, s->cancelButtonIndex()));
    // Cancel comes last: "Delete" is 0, "Copy" is 1 and "Cancel" is 2. Comparing the whole list
    // also proves a single call.
    EXPECT_EQ(indexes, std::vector<long>{2});
  }
}

TEST_F(QKActionSheetHelperTest, WithoutACompletionTheSheetKeepsItsDelegate) {
  auto plain = sheet();
  showInView(plain, root_->view(), nullptr);
  EXPECT_TRUE(plain->isVisible());
  EXPECT_EQ(plain->delegate(), nullptr);

  auto other = std::make_shared<platform::UIActionSheetDelegate>();
  auto delegated = sheet();
  delegated->setDelegate(other);
  // A null toolbar will do, as only the delegate is checked.
  showFromToolbar(delegated, nullptr, nullptr);
  EXPECT_EQ(delegated->delegate(), other);
}

TEST_F(QKActionSheetHelperTest, TheCompletionDiesWithTheSheet) {
  auto token = std::make_shared<int>(0);
  std::weak_ptr<int> weakToken = token;
  {
    auto s = sheet();
    showInView(s, root_->view(), [token](long) {});
    // From here the lambda's copy is the only owner, so the weak pointer shows whether the
    // completion is still alive.
    token.reset();
    EXPECT_NE(weakToken.lock(), nullptr);
    // Dismisses the sheet before the scope ends, so that being on screen does not keep it alive.
    ASSERT_TRUE(qktest::tapActionSheetButton(s, 0));
  }
  EXPECT_EQ(weakToken.lock(), nullptr);
}

}  // namespace
