#include "platform/ui/UISearchBar.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UITextField.h"

namespace platform {
namespace {

class SearchRecorder : public UISearchBarDelegate {
 public:
  void searchBarTextDidBeginEditing(UISearchBar&) override { heard.push_back("begin"); }
  void searchBarTextDidChange(UISearchBar&, const std::string& text) override { heard.push_back("text " + text); }
  void searchBarSearchButtonClicked(UISearchBar& bar) override { heard.push_back("search " + bar.text()); }
  void searchBarCancelButtonClicked(UISearchBar&) override { heard.push_back("cancel"); }
  std::vector<std::string> heard;
};

// The bar's field is typed into as any field: the delegate hears the
// editing, each change and the search key; text set in code tells nobody.
TEST(UISearchBarTest, TypingInTheFieldTellsTheDelegate) {
  auto bar = std::make_shared<UISearchBar>(CGRect{0, 0, 320, 44});
  auto recorder = std::make_shared<SearchRecorder>();
  bar->setDelegate(recorder);
  bar->setPlaceholder("Search");
  EXPECT_EQ(bar->searchTextField()->placeholder(), "Search");
  bar->setText("quiet");
  EXPECT_TRUE(recorder->heard.empty());

  auto field = bar->searchTextField();
  ASSERT_TRUE(field->becomeFirstResponder());
  field->setText("");
  EXPECT_TRUE(field->insertText("an"));
  EXPECT_TRUE(field->deleteBackward());
  field->pressReturn();
  EXPECT_EQ(recorder->heard, (std::vector<std::string>{"begin", "text an", "text a", "search a"}));

  // The cancel button comes when asked for and takes the field's room.
  bar->layoutIfNeeded();
  const CGFloat wide = field->frame().width();
  bar->setShowsCancelButton(true);
  bar->layoutIfNeeded();
  EXPECT_LT(field->frame().width(), wide);
  field->resignFirstResponder();
}

}  // namespace
}  // namespace platform
