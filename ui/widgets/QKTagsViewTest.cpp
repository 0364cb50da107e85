/*
 * Checks how wrapped chips are placed and measured, that an equal frame causes no work, and how
 * tag items are split and coloured. The view tests put a style 1 view into a shown window, reload
 * it and force a layout before reading frames. The item tests need no window and so do without the
 * fixture.
 */
#include "ui/widgets/QKTagsView.h"

#include <cmath>

#include <gtest/gtest.h>

#include "platform/runtime/KeyValueObserving.h"
#include "testing/UITestSupport.h"

using platform::CGRect;

namespace {

class QKTagsViewTest : public qktest::UITest {
 protected:
  std::shared_ptr<QKTagsView> wrapped(double width) {
    // The height starts at 0, so any height seen later comes from the layout.
    auto view = std::make_shared<QKTagsView>(CGRect{0, 0, width, 0}, 1);
    window->rootViewController()->view()->addSubview(view);
    return view;
  }
  static QKTagsView::Tags tags(std::vector<std::string> names) {
    // The names must not be empty: tagItemsWithTags answers nothing for an empty list, and there
    // would be no value to dereference.
    return *QKTagItem::tagItemsWithTags(names);
  }

  std::shared_ptr<platform::UIWindow> window = show(controller("root"));
};

TEST_F(QKTagsViewTest, OneAndTwoLinesOfChips) {
  auto two = tags({"contract", "budget"});
  double chip = std::max(20.0, std::ceil(two[0]->displaySize().height));
  ASSERT_EQ(chip, 25);  // the 12-point system font
  // Exactly the room for both chips and the gap between them. One point less sends the second chip
  // to a new line, and the height goes from 25 to 25 + 5 + 25 = 55.
  double wide = std::ceil(two[0]->displaySize().width) + 5 + std::ceil(two[1]->displaySize().width);
  EXPECT_EQ(QKTagsView::boundingRectWithTags(two, wide).size.height, 25);
  EXPECT_EQ(QKTagsView::boundingRectWithTags(two, wide - 1).size.height, 55);

  auto view = wrapped(wide - 1);
  view->reloadWithTags(two);
  view->layoutIfNeeded();
  EXPECT_EQ(view->frame().height(), 55);
  EXPECT_EQ(view->tagLabels()[1]->frame().origin, (platform::CGPoint{0, 30}));
  EXPECT_EQ(view->subviews().size(), 2u);
  view->reloadWithTags(std::nullopt);
  EXPECT_TRUE(view->subviews().empty());
}

TEST_F(QKTagsViewTest, ATagWiderThanTheLineTakesALineOfItsOwn) {
  auto view = wrapped(80);
  view->reloadWithTags(tags({"ab", "a tag whose name runs on and on"}));
  view->layoutIfNeeded();
  // The long tag is cut to the full 80, which is more than "ab" left over, so it starts the second
  // line at 25 + 5 = 30.
  auto second = view->tagLabels()[1]->frame();
  EXPECT_EQ(second.minX(), 0);
  EXPECT_EQ(second.width(), 80);
  EXPECT_EQ(second.minY(), 30);
}

// Counts the frames announced.
class FrameWatcher : public platform::KeyValueObserver {
 public:
  int heard = 0;
  void observeValueForKeyPath(const std::string&,
                              platform::Object&,
                              const platform::KeyValueChange&,
                              void*) override {
    ++heard;
  }
};

// Counts the layout passes and hands each on to the real layout, so the view behaves as usual.
class CountingTagsView : public QKTagsView {
 public:
  using QKTagsView::QKTagsView;
  int layouts = 0;
  void layoutSubviews() override {
    ++layouts;
    QKTagsView::layoutSubviews();
  }
};

TEST_F(QKTagsViewTest, AnEqualFrameIsIgnored) {
  auto view = std::make_shared<CountingTagsView>(CGRect{0, 0, 200, 0}, 1);
  window->rootViewController()->view()->addSubview(view);
  view->reloadWithTags(tags({"contract", "budget"}));
  // The layout that gives the view its height asks for one more.
  window->layoutIfNeeded();
  window->layoutIfNeeded();
  const CGRect laidOut = view->frame();
  ASSERT_EQ(laidOut.height(), 25);
  auto watcher = std::make_shared<FrameWatcher>();
  platform::addObserver(*view, watcher, "frame", platform::KeyValueObservingOptions::New);
  // The watcher and this count both start after the layout has settled, so whatever they pick up
  // comes from the calls below.
  const int layouts = view->layouts;

  view->setFrame(laidOut);
  // Through the upcast too: the override is the view's setFrame.
  static_cast<platform::UIView&>(*view).setFrame(laidOut);
  // Runs a layout if one was asked for; without this, an unwanted request would go unnoticed by
  // the count.
  window->layoutIfNeeded();
  EXPECT_EQ(watcher->heard, 0);
  EXPECT_EQ(view->layouts, layouts);

  view->setFrame({10, 0, 200, 25});
  EXPECT_EQ(watcher->heard, 1);
  view->setFrame({10, 0, 120, 25});
  window->layoutIfNeeded();
  // Whether both chips fit in 120 depends on the measured text. If they wrap, the layout changes
  // the height from 25 and so announces a third frame of its own.
  EXPECT_EQ(watcher->heard, 2 + (view->frame().height() != 25 ? 1 : 0));
  EXPECT_GT(view->layouts, layouts);
  platform::removeObserver(*view, *watcher, "frame");
}

TEST(QKTagItemTest, ServerMarksColourTheirSpansAndOtherMarkupStaysText) {
  auto item = QKTagItem::tagItemWithTag("<b>plan</b> <mark>2024</mark>");
  auto text = item->displayTag();
  ASSERT_TRUE(text);
  EXPECT_EQ(text->string(), "<b>plan</b> 2024");
  // The unmarked part, "<b>plan</b> " with its space, is 12 characters long, so index 12 is the
  // first digit inside the mark.
  auto marked = text->attributesAtIndex(12).foregroundColor;
  ASSERT_TRUE(marked);
  EXPECT_NEAR(marked->blue() * 255, 241, 1e-9);
  EXPECT_NE(text->attributesAtIndex(0).foregroundColor, marked);
}

TEST(QKTagItemTest, TagStringsSplitAtTheFourPerEmSpace) {
  // The escape takes exactly four hex digits, so the b after it stays a letter. The two separators
  // side by side enclose an empty piece, which makes three items.
  auto items = QKTagItem::tagItemsWithTagString("a\u2005\u2005b");
  ASSERT_TRUE(items);
  ASSERT_EQ(items->size(), 3u);
  EXPECT_EQ((*items)[1]->tagName, "");
  EXPECT_EQ((*items)[1]->displaySize(), (platform::CGSize{15, 10}));
  EXPECT_FALSE((*items)[1]->displayTag());
  EXPECT_FALSE(QKTagItem::tagItemsWithTagString(""));
  EXPECT_FALSE(QKTagItem::tagItemsWithTags(std::vector<std::string>{}));
  EXPECT_EQ(QKTagsView::boundingRectWithTags(std::nullopt, 200), CGRect{});
}

}  // namespace
