/*
 * Checks paths, sibling ranks and the controller lookup against real hierarchies of buttons,
 * labels, cells and nested screens. The fixture shows a fresh screen in a window before each test,
 * and the tests hang their views on its root view. Since ranks depend on the order in which views
 * are added, that order is part of each expectation.
 */
#include "foundation/ui/QKViewPathHelper.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableViewCell.h"
#include "platform/ui/UIWindow.h"
#include "testing/UITestSupport.h"

namespace {

using platform::UIButton;
using platform::UIView;
using platform::UIViewController;

class QKPathTestScreen : public UIViewController {
  QK_OBJECT(QKPathTestScreen)
};
QK_CLASS(QKPathTestScreen, UIViewController);

class QKPathTestChildScreen : public UIViewController {
  QK_OBJECT(QKPathTestChildScreen)
};
QK_CLASS(QKPathTestChildScreen, UIViewController);

// A label subclass with a class name of its own, used to show that ranks compare exact names and
// not inheritance.
class QKPathTestLabel : public platform::UILabel {
  QK_OBJECT(QKPathTestLabel)
};

// Returns the view under its concrete type, while the parent holds it as a subview. The order of
// calls on one parent decides the ranks.
template <class V = UIView>
std::shared_ptr<V> addTo(UIView& parent) {
  auto view = std::make_shared<V>();
  parent.addSubview(view);
  return view;
}

class QKViewPathHelperTest : public qktest::UITest {
 protected:
  // A screen shown in a key window, as the views that users tap are.
  void SetUp() override {
    qktest::UITest::SetUp();
    // The screen has to be shown before paths are read: a screen without a next responder is
    // dropped from them.
    window = show(screen);
    root = screen->view();
  }

  std::shared_ptr<QKPathTestScreen> screen = std::make_shared<QKPathTestScreen>();
  std::shared_ptr<platform::UIWindow> window;
  std::shared_ptr<UIView> root;
};

TEST_F(QKViewPathHelperTest, PathsNameTheChainUpToTheScreenAndTheRankAmongSameClassSiblings) {
  addTo<UIButton>(*root);
  // The label between the two buttons must not count: the second button is the third subview but
  // has rank 1.
  addTo<platform::UILabel>(*root);
  auto secondButton = addTo<UIButton>(*root);

  auto firstCell = addTo<platform::UITableViewCell>(*root);
  auto secondCell = addTo<platform::UITableViewCell>(*root);

  auto container = addTo(*root);
  auto label0 = addTo<platform::UILabel>(*container);
  // Placed between two plain labels on purpose: label1 stays at rank 1, and the subclass starts
  // its own count at 0.
  auto subclassLabel = addTo<QKPathTestLabel>(*container);
  auto label1 = addTo<platform::UILabel>(*container);

  // A child screen's views stop at the child.
  auto child = std::make_shared<QKPathTestChildScreen>();
  screen->addChildViewController(child);
  root->addSubview(child->view());
  auto childButton = addTo<UIButton>(*child->view());

  // A screen shown nowhere has no next responder: it is left out.
  auto hidden = std::make_shared<QKPathTestScreen>();
  auto hiddenButton = addTo<UIButton>(*hidden->view());

  // The outer view has no next responder, so the path of its child leaves it out and begins with
  // the button.
  auto loose = std::make_shared<UIView>();
  auto looseChild = addTo<UIButton>(*loose);

  struct Case {
    const char* name;
    // Held as the base object type, since the path function accepts any object and the last rows
    // pass things that are not views.
    std::shared_ptr<platform::Object> object;
    std::string path;
  } cases[] = {
      {"second button on the root view", secondButton,
       "QKPathTestScreen.UIView.UIButton.UIButton1"},
      {"the root view itself", root, "QKPathTestScreen.UIView.UIView0"},
      {"content view of the second cell", secondCell->contentView(),
       "QKPathTestScreen.UIView.UITableViewCell.UITableViewCellContentView."
       "UITableViewCellContentView1"},
      {"content view of the first cell", firstCell->contentView(),
       "QKPathTestScreen.UIView.UITableViewCell.UITableViewCellContentView."
       "UITableViewCellContentView0"},
      {"a subclass does not count as a sibling", label1,
       "QKPathTestScreen.UIView.UIView.UILabel.UILabel1"},
      {"first label", label0, "QKPathTestScreen.UIView.UIView.UILabel.UILabel0"},
      {"the subclass among its own kind", subclassLabel,
       "QKPathTestScreen.UIView.UIView.QKPathTestLabel.QKPathTestLabel0"},
      {"inside a child screen", childButton, "QKPathTestChildScreen.UIView.UIButton.UIButton0"},
      {"on a screen shown nowhere", hiddenButton, "UIView.UIButton.UIButton0"},
      {"in a view outside any screen", looseChild, "UIButton.UIButton0"},
      {"no superview, no next responder", std::make_shared<UIView>(), "UIView-9223372036854775808"},
      {"a controller is not a view", screen, ""},
      {"a plain object is not a view", std::make_shared<platform::Object>(), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(qk_obtainViewPath(*c.object), c.path) << c.name;
}

TEST_F(QKViewPathHelperTest, SiblingIndexes) {
  auto first = addTo<UIButton>(*root);
  auto second = addTo<UIButton>(*root);
  // The cells are the third and fourth subviews, yet rank 0 and 1, because the buttons before them
  // have another class.
  auto cell0 = addTo<platform::UITableViewCell>(*root);
  auto cell1 = addTo<platform::UITableViewCell>(*root);

  EXPECT_EQ(qk_obtainIndexPathByView(*first), "0");
  EXPECT_EQ(qk_obtainIndexPathByView(*second), "1");
  EXPECT_EQ(qk_obtainIndexPathByView(UIView()), "-9223372036854775808");
  // Only the receiver form looks through a content view to its cell.
  EXPECT_EQ(qk_obtainSameSuperViewSameClassViewTreeIndexPat(*cell1->contentView()), "1");
  // Inside its own cell the content view is the first of its class, so this form gives 0 even for
  // the second cell.
  EXPECT_EQ(qk_obtainIndexPathByView(*cell1->contentView()), "0");
  EXPECT_EQ(qk_obtainSameSuperViewSameClassViewTreeIndexPat(*cell0->contentView()), "0");
  EXPECT_EQ(qk_obtainSameSuperViewSameClassViewTreeIndexPat(*second), "1");
  EXPECT_EQ(cell0->contentView()->className(), std::string("UITableViewCellContentView"));
}

TEST_F(QKViewPathHelperTest, NearestViewControllerSkipsTheNextResponder) {
  auto button = addTo<UIButton>(*root);
  auto child = std::make_shared<QKPathTestChildScreen>();
  screen->addChildViewController(child);
  root->addSubview(child->view());

  // The button's next responder is the root view; the step after that reaches the screen.
  EXPECT_EQ(qk_viewController(*button), screen);
  // A screen's root view answers the screen above it, or none at the top.
  EXPECT_EQ(qk_viewController(*child->view()), screen);
  EXPECT_EQ(qk_viewController(*root), nullptr);

  // Outside any window the chain ends without a controller.
  auto loose = std::make_shared<UIView>();
  // The middle view has no variable of its own: it lives on as a subview of loose, which must
  // therefore stay in scope for the chain to be walked.
  auto inner = addTo(*addTo(*loose));
  EXPECT_EQ(qk_viewController(*inner), nullptr);
  EXPECT_EQ(qk_viewController(UIView()), nullptr);
}

}  // namespace
