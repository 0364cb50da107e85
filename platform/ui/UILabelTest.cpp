/*
 * Exercises UILabel from outside: replacement of plain and attributed text, merging of the label's
 * settings, measuring, layout after a change, and the printed description. Measuring tests compare
 * sizes with each other or with the font's line height instead of fixed numbers, since glyph sizes
 * depend on the fonts at hand. The layout test puts the label in a holder view that sizes and
 * centres it, then changes the text and font and lays out from the root each time.
 */
#include "platform/ui/UILabel.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/graphics/UIGraphics.h"
#include "platform/ui/NSLayoutConstraint.h"

namespace {

using platform::CGFloat;
using platform::CGRect;
using platform::CGSize;
using platform::NSAttributedString;
using platform::NSTextAlignment;
using platform::UIColor;
using platform::UIFont;
using platform::UILabel;

// Must stay long enough to need more than two lines at a width of 200 and more than three at 150,
// because the tests below compare a limited line count with an unlimited one.
const std::string kLongText =
    "A label shows one line unless told otherwise, and wraps its text into as many lines as "
    "it is allowed when its number of lines says so.";

TEST(UILabelTest, PlainAndAttributedTextReplaceEachOther) {
  UILabel label;
  label.setText("plain");
  EXPECT_EQ(label.text(), "plain");
  EXPECT_EQ(label.attributedText()->string(), "plain");

  label.setAttributedText(NSAttributedString::make("rich"));
  EXPECT_EQ(label.text(), "rich");
  // Goes back to plain text while an attributed one is set, so the old characters must not show
  // through either getter.
  label.setText("again");
  EXPECT_EQ(label.attributedText()->string(), "again");
  // Clearing through the attributed setter must empty the plain text too, not bring back an
  // earlier string.
  label.setAttributedText(nullptr);
  EXPECT_EQ(label.text(), "");
}

// Precedence depends on order: attributes already in the text win when it is set, but a label
// setting made afterwards overwrites them. Red therefore survives the first check and gives way to
// black in the second.
TEST(UILabelTest, TheLabelsSettingsFillWhatTheAttributedTextLeavesOpen) {
  UILabel label;
  auto bigRed = UIFont::boldSystemFontOfSize(30);
  platform::NSAttributes own;
  // Only the colour is given, so the font is left open and has to come from the label, at 12
  // points.
  own.foregroundColor = UIColor::colorWithRed(1, 0, 0);
  label.setFont(UIFont::systemFontOfSize(12));
  label.setAttributedText(NSAttributedString::make("Hi", own));

  auto shown = label.attributedText()->attributesAtIndex(0);
  EXPECT_EQ(shown.foregroundColor, UIColor::colorWithRed(1, 0, 0));
  ASSERT_TRUE(shown.font);
  EXPECT_EQ(shown.font->pointSize(), 12);

  // Set afterwards, the label's settings apply to the whole text.
  label.setFont(bigRed);
  label.setTextColor(UIColor::blackColor());
  label.setTextAlignment(NSTextAlignment::kCenter);
  // Index 1 is the last character of "Hi"; reading there shows that the later settings reach past
  // the first character.
  shown = label.attributedText()->attributesAtIndex(1);
  EXPECT_EQ(shown.font->pointSize(), 30);
  EXPECT_EQ(shown.foregroundColor, UIColor::blackColor());
  ASSERT_TRUE(shown.paragraphStyle);
  EXPECT_EQ(shown.paragraphStyle->alignment, NSTextAlignment::kCenter);
}

TEST(UILabelTest, SizeThatFitsFollowsTheTextTheFontAndTheLines) {
  UILabel label;
  label.setText("Short");
  // An empty size has both sides 0, which means no limit, so this is the text's natural size.
  CGSize small = label.sizeThatFits({});
  EXPECT_GT(small.width, 0);
  // One point of slack allows for a measured height slightly under the font's nominal line height.
  EXPECT_GE(small.height, label.font()->lineHeight() - 1);

  label.setFont(UIFont::systemFontOfSize(34));
  CGSize big = label.sizeThatFits({});
  EXPECT_GT(big.width, small.width);
  EXPECT_GT(big.height, small.height);

  // One line stays one line high however narrow; any number of lines wraps.
  label.setFont(nullptr);
  // The font was just restored to the default, so the heights from here on are comparable with
  // each other but not with the 34-point ones.
  label.setText(kLongText);
  CGSize oneLine = label.sizeThatFits({200, 0});
  EXPECT_LE(oneLine.width, 200);
  label.setNumberOfLines(0);
  CGSize wrapped = label.sizeThatFits({200, 0});
  // More than twice one line's height means the text wrapped to at least three lines, which leaves
  // room for the two-line result to fall strictly between.
  EXPECT_GT(wrapped.height, 2 * oneLine.height);
  label.setNumberOfLines(2);
  CGSize two = label.sizeThatFits({200, 0});
  EXPECT_GT(two.height, oneLine.height);
  EXPECT_LT(two.height, wrapped.height);

  label.setText("");
  // Empty text measures zero in both directions; not even one line's height is kept.
  EXPECT_EQ(label.sizeThatFits({}), (CGSize{}));
}

// The origin of the bounds has to come back unchanged, while width and height shrink to the text.
TEST(UILabelTest, TextRectKeepsToTheBoundsAndRoundsUp) {
  UILabel label;
  label.setText(kLongText);
  CGRect rect = label.textRectForBounds({10, 20, 150, 1000}, 3);
  EXPECT_EQ(rect.origin, (platform::CGPoint{10, 20}));
  EXPECT_LE(rect.width(), 150);
  // Whole pixels of the screen.
  CGFloat scale = platform::graphicsMainScreenScale();
  // A height is whole in pixels when multiplying by the scale gives an integer: at scale 2, 20.5
  // points is 41 pixels and passes, while 20.3 gives 40.6 against 41 and fails.
  EXPECT_DOUBLE_EQ(rect.height() * scale, std::ceil(rect.height() * scale));
  EXPECT_LT(rect.height(), label.textRectForBounds({10, 20, 150, 1000}, 0).height());
}

// Sizes its label to fit and centres it, in its own layout.
class LabelHolder : public platform::UIView {
 public:
  // The label exists by the time this body runs, although it is declared further down, because
  // member initialisers run before the constructor body.
  LabelHolder() : UIView(CGRect{0, 0, 100, 50}) { addSubview(label); }
  // The size has to be set before the centre, since the centring should hold for the new size.
  void layoutSubviews() override {
    label->sizeToFit();
    label->setCenter({bounds().midX(), bounds().midY()});
  }
  std::shared_ptr<UILabel> label = std::make_shared<UILabel>();
};

// Whatever places a label by its text places it again when the text
// changes: its superview's layout, or constraints held by the superview or
// higher up (a cell's number centred in its content view).
TEST(UILabelTest, ANewTextSizesTheLabelAgainWhereverItsPlaceFollowsIt) {
  using platform::NSLayoutAttribute;
  using platform::NSLayoutConstraint;
  using platform::NSLayoutRelation;
  enum class Placement { kSuperviewLayout, kSuperviewConstraints, kAncestorConstraints };
  for (auto placement : {Placement::kSuperviewLayout, Placement::kSuperviewConstraints,
                         Placement::kAncestorConstraints}) {
    SCOPED_TRACE(static_cast<int>(placement));
    auto root = std::make_shared<platform::UIView>(CGRect{0, 0, 100, 50});
    auto holder = std::make_shared<LabelHolder>();
    root->addSubview(holder);
    auto label = holder->label;
    if (placement != Placement::kSuperviewLayout) {
      label->setTranslatesAutoresizingMaskIntoConstraints(false);
      // The horizontal constraint ties the label to the root in the ancestor case and to the
      // holder otherwise; the vertical one always uses the holder. Both views are 100 wide with
      // their origin at 0, so the expected centre is the same.
      auto across = placement == Placement::kAncestorConstraints ? root : std::shared_ptr<platform::UIView>(holder);
      NSLayoutConstraint::activateConstraints(
          {NSLayoutConstraint::constraintWithItem({.view1 = label,
                                                   .attribute1 = NSLayoutAttribute::CenterX,
                                                   .view2 = across,
                                                   .attribute2 = NSLayoutAttribute::CenterX}),
           NSLayoutConstraint::constraintWithItem({.view1 = label,
                                                   .attribute1 = NSLayoutAttribute::CenterY,
                                                   .view2 = holder,
                                                   .attribute2 = NSLayoutAttribute::CenterY})});
    }
    // A first complete layout with the short text gives a settled width, so the growth seen later
    // can only come from the new text.
    label->setText("1");
    root->layoutIfNeeded();
    const CGFloat narrow = label->frame().width();
    label->setText("13");
    root->layoutIfNeeded();
    EXPECT_GT(label->frame().width(), narrow);
    // The frame takes the natural width rounded up to a whole point, for example 18.2 becomes 19.
    EXPECT_EQ(label->frame().width(), std::ceil(label->sizeThatFits({}).width));
    // Half of the 100-point width, in all three placements: the label must grow to both sides, not
    // just to the right.
    EXPECT_EQ(label->center().x, 50);
    // A bigger font takes more room too.
    const CGFloat before = label->frame().height();
    label->setFont(UIFont::systemFontOfSize(40));
    root->layoutIfNeeded();
    EXPECT_GT(label->frame().height(), before);
  }
}

TEST(UILabelTest, DescribesItsTextAndLines) {
  UILabel label(CGRect{0, 0, 50, 20});
  label.setText("OK");
  label.setNumberOfLines(0);
  // The line count is printed because 0 differs from the default of 1. The tree has a single
  // entry, ending in a newline.
  EXPECT_EQ(label.describeTree(), "UILabel frame=(0 0; 50 20) text=\"OK\" lines=0\n");
}

}  // namespace
