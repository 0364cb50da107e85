/*
 * Drives the bar through its public calls and simulated touches, then reads the result back from
 * laid-out cells, shadow views and a recording delegate. The fixture puts a fresh bar into a shown
 * window for each test and keeps the delegate alive, since the bar holds it weakly. Because the
 * delegate is attached before the first root is set, setup calls are recorded as well; tests
 * interested in later changes clear the record first. Rows given to the helpers are cell rows, so
 * item k is at row 2k.
 */
#include "ui/screens/QKBreadcrumb.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/ui/QKImageHelper.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/CALayer.h"
#include "testing/UITestSupport.h"

namespace {

// Keeps the title of each reported item in order, so a test can check both how often the bar
// reported and with what.
class CrumbListener : public QKBreadcrumbDelegate {
 public:
  std::vector<std::string> reports;
  void breadcrumbDidChangedWithCurrentItem(QKBreadcrumb&,
                                           const std::shared_ptr<QKBreadcrumbItem>& item) override {
    // Dereferences the item unchecked: a report from an emptied bar would crash here instead of
    // passing unnoticed.
    reports.push_back(item->title.value_or("?"));
  }
};

// A new object on each call, so two crumbs with the same title are still different steps of a
// path.
std::shared_ptr<QKBreadcrumbItem> crumb(const std::string& title) {
  auto item = std::make_shared<QKBreadcrumbItem>();
  item->title = title;
  return item;
}

class QKBreadcrumbTest : public qktest::UITest {
 protected:
  void SetUp() override {
    qktest::UITest::SetUp();
    root = controller("picker");
    window = show(root);
    // The fixture's pointer is what keeps the listener alive; with the bar's weak one alone,
    // reports would stop silently.
    listener = std::make_shared<CrumbListener>();
  }

  // The default width suits short paths; tests about overflow pass 200 to push crumbs beyond an
  // edge.
  std::shared_ptr<QKBreadcrumb> makeBar(
      const std::function<void(QKBreadcrumbConfig&)>& block = nullptr,
      double width = 375) {
    auto bar = QKBreadcrumb::breadcrumbWithConfigUsingBlock(block);
    bar->setFrame({0, 64, width, 40});
    root->view()->addSubview(bar);
    bar->setDelegate(listener);
    return bar;
  }

  // The cells as the view tree shows them: "crumb:<title>" or "sep".
  static std::vector<std::string> cells(QKBreadcrumb& bar) {
    // Cells are read from the view tree, so any pending layout has to run first.
    bar.layoutIfNeeded();
    std::vector<std::string> found;
    auto& view = *bar.collectionView();
    for (long i = 0; i < view.numberOfItemsInSection(0); ++i) {
      auto cell = view.cellForItemAtIndexPath({0, i});
      if (auto c = std::dynamic_pointer_cast<QKBreadcrumbCollectionViewCell>(cell)) {
        found.push_back("crumb:" + c->titleLabel()->text());
      } else if (std::dynamic_pointer_cast<QKBreadcrumbSeparatorCollectionViewCell>(cell)) {
        found.push_back("sep");
      } else {
        // Also reached when there is no cell for the row, since casting a null pointer gives null.
        found.push_back("none");
      }
    }
    return found;
  }

  // Null for a separator's row or a row without a cell. Callers dereference the answer directly,
  // so they pass even rows that are in view.
  static std::shared_ptr<QKBreadcrumbCollectionViewCell> crumbCell(QKBreadcrumb& bar, long row) {
    bar.layoutIfNeeded();
    return std::dynamic_pointer_cast<QKBreadcrumbCollectionViewCell>(
        bar.collectionView()->cellForItemAtIndexPath({0, row}));
  }

  std::shared_ptr<qktest::RecordingViewController> root;
  std::shared_ptr<platform::UIWindow> window;
  std::shared_ptr<CrumbListener> listener;
};

using Cells = std::vector<std::string>;

TEST_F(QKBreadcrumbTest, AnEmptyBarHasNoCellsAndNoShadows) {
  auto bar = makeBar();
  EXPECT_TRUE(cells(*bar).empty());
  EXPECT_EQ(bar->currentItem(), nullptr);
  EXPECT_FALSE(bar->canGoBack());
  EXPECT_TRUE(bar->leftShadowView()->isHidden());
  EXPECT_TRUE(bar->rightShadowView()->isHidden());
}

// Three items give 2 * 3 - 1 = 5 cells.
TEST_F(QKBreadcrumbTest, NItemsMapToTwoNMinusOneCellsAndOnlyTheLastIsActive) {
  auto bar = makeBar();
  bar->rootWithItem(crumb("全部文件"));
  EXPECT_EQ(cells(*bar), (Cells{"crumb:全部文件"}));
  EXPECT_FALSE(bar->canGoBack());
  auto only = crumbCell(*bar, 0);
  EXPECT_EQ(only->titleLabel()->textColor(), bar->config()->activeColor());
  // A lone root is also the current crumb, so it takes no touches.
  EXPECT_FALSE(only->isUserInteractionEnabled());

  bar->pushItems(std::vector{crumb("项目"), crumb("设计")});
  EXPECT_EQ(cells(*bar), (Cells{"crumb:全部文件", "sep", "crumb:项目", "sep", "crumb:设计"}));
  EXPECT_TRUE(bar->canGoBack());
  EXPECT_EQ(bar->currentItem()->title, "设计");
  EXPECT_FALSE(bar->items()[0]->active);
  EXPECT_TRUE(bar->items()[2]->active);
  EXPECT_EQ(crumbCell(*bar, 0)->titleLabel()->textColor(), bar->config()->color());
  EXPECT_TRUE(crumbCell(*bar, 0)->isUserInteractionEnabled());
  // Two reports for three items: pushItems reports once for the whole batch, with its last item.
  EXPECT_EQ(listener->reports, (std::vector<std::string>{"全部文件", "设计"}));
  std::string tree = bar->describeTree();
  EXPECT_NE(tree.find("text=\"/\""), std::string::npos) << tree;
}

// With a, b and c the crumbs are at rows 0, 2 and 4 and the separators at 1 and 3.
TEST_F(QKBreadcrumbTest, TappingAnEarlierCrumbGoesBackAndTheCurrentOrASeparatorDoNothing) {
  auto bar = makeBar();
  bar->rootWithItem(crumb("a"));
  bar->pushAnItem(crumb("b"));
  bar->pushAnItem(crumb("c"));
  // Drops the three reports made while building the path, leaving just what the touches cause.
  listener->reports.clear();
  EXPECT_FALSE(bar->collectionView()->selectItemByTouch({0, 4}));  // the current crumb
  EXPECT_FALSE(bar->collectionView()->selectItemByTouch({0, 1}));  // a separator
  EXPECT_EQ(bar->items().size(), 3u);
  EXPECT_TRUE(bar->collectionView()->selectItemByTouch({0, 0}));
  // Going back to the root removes b and c in one step, hence a single report.
  EXPECT_EQ(cells(*bar), (Cells{"crumb:a"}));
  EXPECT_EQ(listener->reports, (std::vector<std::string>{"a"}));
}

TEST_F(QKBreadcrumbTest, PopsOutsideTheListChangeNothing) {
  auto bar = makeBar();
  bar->rootWithItem(crumb("a"));
  bar->pushAnItem(crumb("b"));
  bar->pushAnItem(crumb("c"));
  listener->reports.clear();
  // Index 2 is the current item itself; the rest lie past the end or below zero.
  for (long index : {2L, 3L, 100L, -1L, -100L}) {
    SCOPED_TRACE(index);
    bar->popToItemAtIndex(index);
    EXPECT_EQ(bar->items().size(), 3u);
  }
  bar->popToItem(crumb("a"));  // an equal title is not the same step
  bar->replaceItemAtIndex(3, crumb("x"));
  bar->replaceItemAtIndex(-1, crumb("x"));
  bar->replaceItemAtIndex(0, nullptr);
  EXPECT_EQ(cells(*bar), (Cells{"crumb:a", "sep", "crumb:b", "sep", "crumb:c"}));
  EXPECT_TRUE(listener->reports.empty());

  bar->replaceItemAtIndex(1, crumb("B"));
  // Item 1 is shown at row 2 * 1.
  EXPECT_EQ(cells(*bar)[2], "crumb:B");
  EXPECT_TRUE(listener->reports.empty());  // replacing reports nothing
  bar->popToRootItem();
  // Two items go but one report comes, naming the item that is current afterwards.
  EXPECT_EQ(listener->reports, (std::vector<std::string>{"a"}));
  bar->pop();  // the last one goes too, and an empty bar reports nothing
  EXPECT_TRUE(bar->items().empty());
  EXPECT_EQ(listener->reports.size(), 1u);
  bar->pop();
  EXPECT_TRUE(cells(*bar).empty());
}

// Each kind of change is tried on the disabled bar, and the cells must stay as they were; then a
// new root must still get through.
TEST_F(QKBreadcrumbTest, ADisabledBarIgnoresEveryChangeButANewRoot) {
  auto bar = makeBar();
  bar->rootWithItem(crumb("a"));
  bar->pushAnItem(crumb("b"));
  bar->setEnable(false);
  EXPECT_FALSE(bar->canGoBack());
  bar->pushAnItem(crumb("c"));
  bar->pushItems(std::vector{crumb("d")});
  bar->pop();
  bar->popToRootItem();
  bar->replaceItemAtIndex(0, crumb("x"));
  EXPECT_EQ(cells(*bar), (Cells{"crumb:a", "sep", "crumb:b"}));
  listener->reports.clear();
  bar->rootWithItem(crumb("r"));
  EXPECT_EQ(cells(*bar), (Cells{"crumb:r"}));
  EXPECT_EQ(listener->reports, (std::vector<std::string>{"r"}));
  bar->setEnable(true);
  // The element type is written out because an empty list gives the compiler nothing to deduce it
  // from.
  bar->pushItems(std::vector<std::shared_ptr<QKBreadcrumbItem>>{});  // reports the same current
  EXPECT_EQ(listener->reports, (std::vector<std::string>{"r", "r"}));
  bar->pushItems(std::nullopt);
  EXPECT_EQ(listener->reports.size(), 2u);
}

// The locked crumb needs a second one after it: as the current crumb it would refuse the touch
// anyway, and the test would prove nothing about enable.
TEST_F(QKBreadcrumbTest, ADisabledCrumbIsGreyAndCannotBeTapped) {
  auto bar = makeBar();
  auto locked = crumb("locked");
  locked->enable = false;
  bar->rootWithItem(locked);
  bar->pushAnItem(crumb("here"));
  auto cell = crumbCell(*bar, 0);
  EXPECT_EQ(cell->titleLabel()->textColor(), bar->config()->disableColor());
  EXPECT_FALSE(bar->collectionView()->selectItemByTouch({0, 0}));
  EXPECT_EQ(bar->items().size(), 2u);
}

// Both crumbs carry the same title, so the difference in width can come from widthNoLimit alone.
// The limit of 100 and the separator's 20 are the configuration's defaults.
TEST_F(QKBreadcrumbTest, LongTitlesAreCutAtTheLimitUnlessUnlimited) {
  auto bar = makeBar();
  std::string longTitle = "一个非常非常非常非常非常非常长的文件夹名称";
  bar->rootWithItem(crumb(longTitle));
  auto wide = crumb(longTitle);
  wide->widthNoLimit = true;
  bar->pushAnItem(wide);
  bar->layoutIfNeeded();
  auto& view = *bar->collectionView();
  EXPECT_EQ(view.frameForItemAtIndexPath({0, 0}).width(), 100);
  EXPECT_GT(view.frameForItemAtIndexPath({0, 2}).width(), 100);
  EXPECT_EQ(view.frameForItemAtIndexPath({0, 1}).width(), 20);
  EXPECT_EQ(crumbCell(*bar, 0)->titleLabel()->lineBreakMode(),
            platform::NSLineBreakMode::kByTruncatingMiddle);
}

TEST_F(QKBreadcrumbTest, ASeparatorImageTakesThePlaceOfTheText) {
  auto image = qk_imageWithColor(platform::UIColor::blackColor(), {8, 8});
  // Sets an image and a text together to show that the image wins. The first block answers the
  // configuration pointer, which is why the chain goes on with an arrow.
  auto bar = makeBar(
      [&](QKBreadcrumbConfig& c) { c.setSeparatorImage()(image)->setSeparatorString()(">"); });
  bar->rootWithItem(crumb("a"));
  bar->pushAnItem(crumb("b"));
  bar->layoutIfNeeded();
  auto sep = std::dynamic_pointer_cast<QKBreadcrumbSeparatorCollectionViewCell>(
      bar->collectionView()->cellForItemAtIndexPath({0, 1}));
  // The cast gives null for any other kind of cell, so stop here before the pointer is used.
  ASSERT_NE(sep, nullptr);
  EXPECT_TRUE(sep->separatorLabel()->isHidden());
  EXPECT_FALSE(sep->separatorImageView()->isHidden());
  EXPECT_EQ(sep->separatorImageView()->image(), image);
  EXPECT_FALSE(sep->isUserInteractionEnabled());
}

TEST_F(QKBreadcrumbTest, ShadowsShowWhereCrumbsLieBeyondAnEdge) {
  auto bar = makeBar(nullptr, 200);
  bar->rootWithItem(crumb("根目录"));
  // One root and eight more make nine items and 17 cells, so the newest crumb is at row 16.
  for (int i = 0; i < 8; ++i) bar->pushAnItem(crumb("文件夹" + std::to_string(i)));
  bar->layoutIfNeeded();
  auto& view = *bar->collectionView();
  // The newest crumb stands at the right edge.
  auto last = view.frameForItemAtIndexPath({0, 16});
  // Subtracting the scroll offset turns the content position into a position in the visible part,
  // whose right edge is its width.
  EXPECT_NEAR(last.maxX() - view.contentOffset().x, view.bounds().width(), 1e-6);
  EXPECT_FALSE(bar->leftShadowView()->isHidden());
  EXPECT_TRUE(bar->rightShadowView()->isHidden());
  EXPECT_EQ(bar->leftShadowView()->frame(), (platform::CGRect{0, 0, 10, 40}));
  EXPECT_EQ(bar->rightShadowView()->frame(), (platform::CGRect{190, 0, 12, 40}));
  EXPECT_EQ(bar->leftShadowView()->layer().shadowOffset(), (platform::CGSize{6, 0}));
  EXPECT_EQ(bar->rightShadowView()->layer().shadowRadius(), 3);

  // Nothing lays the bar out between this call and the checks, so the shadows have to swap through
  // the scroll callback itself.
  view.setContentOffset({0, 0});
  EXPECT_TRUE(bar->leftShadowView()->isHidden());
  EXPECT_FALSE(bar->rightShadowView()->isHidden());
}

// Eleven crumbs have ten separators of 20, which fill the width of 200 by themselves, so the path
// surely overflows and shadows would be due if they were on.
TEST_F(QKBreadcrumbTest, WithoutShadowsNoShadowViewIsEverAdded) {
  auto bar = makeBar([](QKBreadcrumbConfig& c) { c.setDisplayShaow()(false); }, 200);
  bar->rootWithItem(crumb("a"));
  for (int i = 0; i < 10; ++i) bar->pushAnItem(crumb("folder" + std::to_string(i)));
  bar->layoutIfNeeded();
  EXPECT_EQ(bar->leftShadowView(), nullptr);
  EXPECT_EQ(bar->rightShadowView(), nullptr);
  // The one subview left is the collection view.
  EXPECT_EQ(bar->subviews().size(), 1u);
}

}  // namespace
