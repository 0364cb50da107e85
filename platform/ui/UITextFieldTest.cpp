/*
 * Checks how a text field edits, announces its changes and draws. The fixture's delegate and
 * control-event actions append to one shared list, so a test sees the order between callbacks and
 * events as well as their presence. Tests set the delegate's allow flags to bring about refusals
 * and read the list through calls(), which empties it, so an expectation covers just what happened
 * since the last read. The caret test leaves the list aside and searches a rendered picture of the
 * field.
 */
#include "platform/ui/UITextField.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/ui/UIViewSnapshot.h"
#include "testing/UITestSupport.h"

namespace {

using platform::NSRange;
using platform::UITextField;

// Records the calls; refuses what it is told to refuse.
class Delegate : public platform::UITextFieldDelegate {
 public:
  bool textFieldShouldBeginEditing(UITextField&) override {
    calls.push_back("should begin");
    return allowBegin;
  }
  void textFieldDidBeginEditing(UITextField&) override { calls.push_back("did begin"); }
  bool textFieldShouldEndEditing(UITextField&) override {
    calls.push_back("should end");
    return allowEnd;
  }
  void textFieldDidEndEditing(UITextField&) override { calls.push_back("did end"); }
  bool textFieldShouldChangeCharactersInRangeReplacementString(UITextField&,
                                                               NSRange range,
                                                               const std::string& text) override {
    calls.push_back("change " + range.description() + " \"" + text + "\"");
    // Refuses a replacement that is exactly "!", which lets a test have one edit turned down
    // without changing a flag.
    return text != "!";
  }
  // Records nothing, so a refused clear leaves no trace in the list and an accepted one shows only
  // its event.
  bool textFieldShouldClear(UITextField&) override { return allowClear; }
  bool textFieldShouldReturn(UITextField&) override {
    calls.push_back("return");
    return true;
  }

  std::vector<std::string> calls;
  bool allowBegin = true, allowEnd = true, allowClear = true;
};

class UITextFieldTest : public qktest::UITest {
 protected:
  void SetUp() override {
    qktest::UITest::SetUp();
    // The field holds its delegate weakly; the fixture's own pointer is what keeps it alive during
    // the test.
    field->setDelegate(delegate);
    for (const auto& [event, eventName] : std::vector<std::pair<platform::UIControlEvents, std::string>>{
             {platform::UIControlEventEditingDidBegin, "event begin"},
             {platform::UIControlEventEditingChanged, "event changed"},
             {platform::UIControlEventEditingDidEnd, "event end"},
             {platform::UIControlEventEditingDidEndOnExit, "event exit"},
         }) {
      // clang 14 cannot capture a structured binding.
      std::string name = eventName;
      field->addAction([this, name](platform::UIControl&,
                                    const platform::UIEvent*) { delegate->calls.push_back(name); },
                       event);
    }
  }
  void TearDown() override {
    // Observers are registered under the fixture's address, and a handler may refer to a local of
    // a finished test body. It has to be gone before the base class tears down, which could still
    // cause a post.
    platform::NSNotificationCenter::defaultCenter().removeObserver(this);
    qktest::UITest::TearDown();
  }

  // Called on its own line, this just discards what has been recorded so far.
  std::vector<std::string> calls() { return std::exchange(delegate->calls, {}); }

  std::shared_ptr<UITextField> field =
      std::make_shared<UITextField>(platform::CGRect{0, 0, 200, 30});
  std::shared_ptr<Delegate> delegate = std::make_shared<Delegate>();
};

TEST_F(UITextFieldTest, EditingBeginsAndEndsThroughTheDelegate) {
  delegate->allowBegin = false;
  EXPECT_FALSE(field->becomeFirstResponder());
  EXPECT_FALSE(field->isEditing());
  // The refusal comes before the field takes first responder status, so neither "did begin" nor
  // the event follows.
  EXPECT_EQ(calls(), (qktest::Calls{"should begin"}));

  delegate->allowBegin = true;
  EXPECT_TRUE(field->becomeFirstResponder());
  EXPECT_TRUE(field->isEditing());
  EXPECT_TRUE(field->isFirstResponder());
  EXPECT_EQ(calls(), (qktest::Calls{"should begin", "did begin", "event begin"}));

  delegate->allowEnd = false;
  EXPECT_FALSE(field->resignFirstResponder());
  EXPECT_TRUE(field->isEditing());
  // Another field cannot take the keyboard while this one holds on to it.
  auto other = std::make_shared<UITextField>();
  // The new field has no delegate and would agree itself; it fails because the first one still
  // refuses to end.
  EXPECT_FALSE(other->becomeFirstResponder());
  // Drops the "should end" which that attempt added, so that the last expectation starts from an
  // empty list.
  calls();

  // A forced end takes no refusal.
  auto parent = std::make_shared<platform::UIView>();
  parent->addSubview(field);
  EXPECT_TRUE(parent->endEditing(true));
  EXPECT_FALSE(field->isEditing());
  // There is no "should end", although allowEnd is still false: a forced end does not ask.
  EXPECT_EQ(calls(), (qktest::Calls{"did end", "event end"}));
}

TEST_F(UITextFieldTest, TypingReplacesTheSelectionAsTheDelegateAllows) {
  field->setText("ab");
  EXPECT_FALSE(field->insertText("x"));  // not editing
  // The helper also leaves the field editing, which the direct insertText calls below depend on.
  EXPECT_TRUE(qktest::typeText(*field, "c"));
  EXPECT_EQ(field->text(), "abc");
  calls();

  field->setSelectedRange({1, 1});
  EXPECT_TRUE(field->insertText("XY"));
  EXPECT_EQ(field->text(), "aXYc");
  // The caret follows the inserted text: location 1 plus two units.
  EXPECT_EQ(field->selectedRange(), (NSRange{3, 0}));
  EXPECT_FALSE(field->insertText("!"));
  EXPECT_EQ(field->text(), "aXYc");
  // The refused "!" was asked about at the caret, {3, 0}, but has no "event changed" after it.
  EXPECT_EQ(calls(),
            (qktest::Calls{"change {1, 1} \"XY\"", "event changed", "change {3, 0} \"!\""}));

  field->selectAll();
  EXPECT_EQ(field->selectedRange(), (NSRange{0, 4}));
  EXPECT_TRUE(field->deleteBackward());
  EXPECT_EQ(field->text(), "");
  // Stops at location 0 before the delegate is asked.
  EXPECT_FALSE(field->deleteBackward());  // nothing before the caret
}

TEST_F(UITextFieldTest, RangesCountUTF16Units) {
  field->setText(
      "a\xF0\x9F\x98\x80"
      "b");  // a, an emoji of two units, b
  // 1 + 2 + 1 units, although the string has six bytes.
  EXPECT_EQ(field->selectedRange(), (NSRange{4, 0}));
  ASSERT_TRUE(field->becomeFirstResponder());
  // Set after editing begins, since becoming first responder moves the caret to the end.
  field->setSelectedRange({3, 0});
  EXPECT_TRUE(field->deleteBackward());  // the whole emoji
  EXPECT_EQ(field->text(), "ab");
  field->setSelectedRange({1, 99});
  // The text is down to two units, so only one is left after location 1.
  EXPECT_EQ(field->selectedRange(), (NSRange{1, 1}));
}

TEST_F(UITextFieldTest, ChangesArePostedAndReturnAndClearAskFirst) {
  int posted = 0;
  platform::NSNotificationCenter::defaultCenter().addObserver(
      this, platform::UITextFieldTextDidChangeNotification,
      [&](const platform::NSNotification&) { ++posted; }, field);
  field->setText("quiet");  // code changes are not announced
  ASSERT_TRUE(qktest::typeText(*field, "!?"));
  // Of the two characters typed, "!" is refused and only "?" is posted.
  EXPECT_EQ(posted, 1);
  calls();

  delegate->allowClear = false;
  EXPECT_FALSE(field->clearText());
  delegate->allowClear = true;
  EXPECT_TRUE(field->clearText());
  EXPECT_EQ(field->text(), "");
  // Only the accepted clear adds to the count.
  EXPECT_EQ(posted, 2);
  EXPECT_TRUE(field->pressReturn());
  EXPECT_EQ(calls(), (qktest::Calls{"event changed", "return", "event exit"}));
}

TEST_F(UITextFieldTest, DescribesTextPlaceholderAndSecrecy) {
  // Takes the part of the tree's first line after its first closing parenthesis, which leaves the
  // text that the field's own description adds.
  auto described = [&] {
    std::string tree = field->describeTree();
    return tree.substr(tree.find(')') + 1, tree.find('\n') - tree.find(')') - 1);
  };
  field->setPlaceholder("Name");
  EXPECT_EQ(described(), " placeholder=\"Name\"");
  ASSERT_TRUE(field->attributedPlaceholder());
  EXPECT_EQ(field->attributedPlaceholder()->string(), "Name");
  field->setText("Bob");
  field->becomeFirstResponder();
  EXPECT_EQ(described(), " text=\"Bob\" editing");
  field->setSecureTextEntry(true);
  EXPECT_EQ(described(), " text=\"***\" editing");
}

TEST_F(UITextFieldTest, SideViewsShowByTheirModes) {
  auto clear = std::make_shared<platform::UIView>(platform::CGRect{0, 0, 20, 20});
  field->setRightView(clear);
  field->setRightViewMode(platform::UITextFieldViewMode::WhileEditing);
  // Not editing yet, so the mode keeps the view out of the tree.
  EXPECT_EQ(clear->superview(), nullptr);
  field->becomeFirstResponder();
  // Beginning to edit only adds the view and asks for layout; the frame is set when layout runs.
  field->layoutIfNeeded();
  EXPECT_EQ(clear->superview(), field);
  // Flush with the right edge, 200 - 20 = 180, and centred, (30 - 20) / 2 = 5.
  EXPECT_EQ(clear->frame(), platform::CGRect(180, 5, 20, 20));
  // Without a border there is no padding, so the text gets all of the 180 points left of the view.
  EXPECT_EQ(field->textRectForBounds(field->bounds()).width(), 180);
  field->resignFirstResponder();
  EXPECT_EQ(clear->superview(), nullptr);
}

}  // namespace

namespace {

// The columns of the field's picture painted in the caret's colour.
std::vector<int> caretColumnsOf(UITextField& field) {
  auto image = platform::snapshotView(field)->cgImage();
  std::vector<int> columns;
  for (int x = 0; x < image->width(); ++x) {
    for (int y = 0; y < image->height(); ++y) {
      const uint32_t pixel = image->pixelAt(x, y);
      // Opaque, blue, with little red: the caret, not the black text.
      if ((pixel >> 24) == 0xFF && (pixel & 0xFF) > 0xC0 && ((pixel >> 16) & 0xFF) < 0x40) {
        columns.push_back(x);
        break;
      }
    }
  }
  return columns;
}

TEST_F(UITextFieldTest, TheFieldBeingEditedDrawsItsCaretAtTheInsertionPoint) {
  const auto attributes = platform::NSAttributes::text(field->font(), std::nullopt, std::nullopt);
  // Rounded in the same way as the field rounds the caret's position, so the columns can be
  // compared exactly.
  const int abWidth = static_cast<int>(std::round(platform::sizeWithAttributes("ab", attributes).width));
  const int aWidth = static_cast<int>(std::round(platform::sizeWithAttributes("a", attributes).width));
  struct Case {
    const char* name;
    std::string text;
    bool editing;
    std::optional<NSRange> selection;
    platform::NSTextAlignment alignment;
    // The x positions expected to hold the caret; empty when none should be drawn.
    std::vector<int> columns;
  };
  const Case cases[] = {
      {"not editing: no caret", "ab", false, std::nullopt, platform::NSTextAlignment::kNatural, {}},
      {"an empty field: at its start", "", true, std::nullopt, platform::NSTextAlignment::kNatural, {0}},
      {"after the text", "ab", true, std::nullopt, platform::NSTextAlignment::kNatural, {abWidth}},
      {"between the letters", "ab", true, NSRange{1, 0}, platform::NSTextAlignment::kNatural, {aWidth}},
      {"right-aligned, after the text", "ab", true, std::nullopt, platform::NSTextAlignment::kRight,
       {200 - static_cast<int>(UITextField::kCaretWidth)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new field for each case, without the fixture's delegate or actions, so no state carries
    // over. It has the same default font as the field measured above.
    field = std::make_shared<UITextField>(platform::CGRect{0, 0, 200, 30});
    field->setText(c.text);
    field->setPlaceholder("Account");
    field->setTextAlignment(c.alignment);
    if (c.editing) ASSERT_TRUE(field->becomeFirstResponder());
    // Has to follow becomeFirstResponder, which would otherwise put the caret back at the end.
    if (c.selection) field->setSelectedRange(*c.selection);
    const auto columns = caretColumnsOf(*field);
    // Stops here on a wrong count, which tells a missing or too wide caret from one in the wrong
    // place.
    ASSERT_EQ(columns.size(), c.columns.size()) << "one column, as wide as the caret";
    EXPECT_EQ(columns, c.columns);
    (void)field->resignFirstResponder();
  }
}

}  // namespace
