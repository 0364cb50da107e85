/*
 * Checks how a table makes, frames and reuses its section header views. The fixture's data source,
 * also the delegate, dequeues a header by identifier whenever the table asks for one, so a layout
 * drives the whole path from factory or pool to the view on show. Reloads send the views back
 * through the pool, and a counting subclass records each return.
 */
#include "platform/ui/UITableViewHeaderFooterView.h"

#include <gtest/gtest.h>

#include "platform/ui/UITableView.h"
#include "testing/UITestSupport.h"

namespace {

using platform::UITableView;
using platform::UITableViewHeaderFooterView;

// Counts how often the pool hands it out again; a view fresh from the factory starts at 0.
class CountingHeader : public UITableViewHeaderFooterView {
 public:
  using UITableViewHeaderFooterView::UITableViewHeaderFooterView;
  void prepareForReuse() override {
    UITableViewHeaderFooterView::prepareForReuse();
    ++reused;
  }
  int reused = 0;
};

// Two sections, each with a header from the table's reuse pool.
class Sections : public platform::UITableViewDataSource, public platform::UITableViewDelegate {
 public:
  long numberOfSectionsInTableView(UITableView&) override { return 2; }
  long tableViewNumberOfRowsInSection(UITableView&, long) override { return 1; }
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
      UITableView&,
      const platform::NSIndexPath&) override {
    return std::make_shared<platform::UITableViewCell>();
  }
  std::shared_ptr<platform::UIView> tableViewViewForHeaderInSection(UITableView& table,
                                                                    long) override {
    // Null for an identifier with neither a kept view nor a factory, which the section then shows
    // as no header view.
    return table.dequeueReusableHeaderFooterViewWithIdentifier(identifier);
  }
  platform::CGFloat tableViewHeightForHeaderInSection(UITableView&, long) override { return 40; }

  // Open to the tests, so that one can switch to an unregistered identifier before a reload.
  std::string identifier = "header";
};

class UITableViewHeaderFooterViewTest : public qktest::UITest {
 protected:
  void SetUp() override {
    qktest::UITest::SetUp();
    // Registered before the layout below, which already asks for the headers.
    table->registerClassForHeaderFooterViewReuseIdentifier<CountingHeader>("header");
    table->setDataSource(sections);
    table->setDelegate(sections);
    table->layoutIfNeeded();
  }

  std::shared_ptr<CountingHeader> header(long section) {
    // Null both when no header is on show and when it is of another class.
    return std::dynamic_pointer_cast<CountingHeader>(table->headerViewForSection(section));
  }

  // The table holds its data source and delegate weakly, so the fixture has to own them.
  std::shared_ptr<Sections> sections = std::make_shared<Sections>();
  std::shared_ptr<UITableView> table =
      std::make_shared<UITableView>(platform::CGRect(0, 0, 320, 480));
};

TEST_F(UITableViewHeaderFooterViewTest, RegisteredViewsAreMadeWithTheirIdentifierAndFillTheirRow) {
  auto first = header(0), second = header(1);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->reuseIdentifier(), "header");
  // The first section takes 40 for its header and 44 for its row, so the second starts at 84.
  EXPECT_EQ(second->frame(), platform::CGRect(0, 84, 320, 40));
  second->layoutIfNeeded();
  EXPECT_EQ(second->contentView()->frame(), platform::CGRect(0, 0, 320, 40));
}

TEST_F(UITableViewHeaderFooterViewTest, AReloadHandsTheSameViewsOutAgain) {
  // Holding both views keeps them alive over the reload, so equal pointers afterwards do mean the
  // same views.
  auto first = header(0), second = header(1);
  table->reloadData();
  table->layoutIfNeeded();
  auto again = std::vector{header(0), header(1)};
  // Which section gets which view back is left open.
  EXPECT_TRUE((again == std::vector{first, second}) || (again == std::vector{second, first}));
  EXPECT_EQ(first->reused + second->reused, 2);
}

TEST_F(UITableViewHeaderFooterViewTest, AnUnknownIdentifierGivesNoView) {
  sections->identifier = "other";
  table->reloadData();
  table->layoutIfNeeded();
  EXPECT_EQ(table->headerViewForSection(0), nullptr);
  EXPECT_EQ(table->dequeueReusableHeaderFooterViewWithIdentifier("other"), nullptr);
}

}  // namespace
