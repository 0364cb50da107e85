/*
 * Builds an overlay from two nested views and fills the inner one with elements created on demand.
 * The element getters both create and attach, the filled elements then wait for setupConstraints,
 * which lays out those with something to show and discards empty labels and buttons.
 * prepareForReuse undoes both steps, so the same view can be filled again. Content starts fully
 * transparent and is revealed when the view enters a superview. Touches are filtered in hitTest so
 * that the overlay blocks only its own content area and controls.
 */
#include "ui/screens/QKEmptySetView.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "foundation/ui/QKViewHelper.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UIScreen.h"

using platform::CGFloat;
using platform::NSLayoutAttribute;
using platform::NSLayoutConstraint;
using platform::UIView;

namespace {

// Used when verticalSpace_ is 0, so zero means "default" and not "no gap".
constexpr CGFloat kEmptySetDefaultSpace = 11;
constexpr double kEmptySetFadeDuration = 0.25;

// Turning off the autoresizing translation matters: the constraints derived from the frame would
// otherwise conflict with those added in setupConstraints.
template <class V>
void prepareEmptySetElement(V& view) {
  view.setTranslatesAutoresizingMaskIntoConstraints(false);
  view.setBackgroundColor(platform::UIColor::clearColor());
}

// Zero lines means no limit, so with word wrapping the label grows downwards as far as its text
// needs.
std::shared_ptr<platform::UILabel> makeEmptySetLabel(const char* identifier) {
  auto label = std::make_shared<platform::UILabel>();
  prepareEmptySetElement(*label);
  label->setFont(platform::UIFont::systemFontOfSize(16));
  label->setTextColor(platform::UIColor::colorWithWhite(0.6));
  label->setTextAlignment(platform::NSTextAlignment::kCenter);
  label->setLineBreakMode(platform::NSLineBreakMode::kByWordWrapping);
  label->setNumberOfLines(0);
  label->setAccessibilityIdentifier(identifier);
  return label;
}

// A null string and an empty one both count as nothing to show.
bool hasEmptySetText(const std::shared_ptr<platform::NSAttributedString>& text) {
  return text && text->length() > 0;
}

// Writes a number for use inside a visual format string. %g drops trailing zeros, so 12.0 becomes
// "12" and 12.5 stays "12.5".
std::string formatInset(CGFloat value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

}  // namespace

QKEmptySetView::QKEmptySetView() {
  contentView_ = std::make_shared<UIView>();
  prepareEmptySetElement(*contentView_);
  contentView_->setUserInteractionEnabled(true);
  // Stays invisible until didMoveToSuperview sets the alpha to 1.
  contentView_->setAlpha(0);
  centerView_ = std::make_shared<UIView>();
  prepareEmptySetElement(*centerView_);
  centerView_->setUserInteractionEnabled(true);
  contentView_->addSubview(centerView_);
  addSubview(contentView_);
}

// Asking for the label is enough to create and attach it. Code that only wants to know whether
// there is a title must test titleLabel_ directly, as canShowTitle does.
const std::shared_ptr<platform::UILabel>& QKEmptySetView::titleLabel() {
  if (!titleLabel_) {
    titleLabel_ = makeEmptySetLabel("empty set title");
    centerView_->addSubview(titleLabel_);
  }
  return titleLabel_;
}

const std::shared_ptr<platform::UILabel>& QKEmptySetView::detailLabel() {
  if (!detailLabel_) {
    detailLabel_ = makeEmptySetLabel("empty set detail label");
    centerView_->addSubview(detailLabel_);
  }
  return detailLabel_;
}

const std::shared_ptr<platform::UIImageView>& QKEmptySetView::imageView() {
  if (!imageView_) {
    imageView_ = std::make_shared<platform::UIImageView>();
    prepareEmptySetElement(*imageView_);
    imageView_->setContentMode(platform::UIViewContentMode::ScaleAspectFit);
    imageView_->setUserInteractionEnabled(false);
    imageView_->setAccessibilityIdentifier("empty set background image");
    centerView_->addSubview(imageView_);
  }
  return imageView_;
}

const std::shared_ptr<platform::UIButton>& QKEmptySetView::button() {
  if (!button_) {
    button_ = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
    prepareEmptySetElement(*button_);
    button_->setContentHorizontalAlignment(platform::UIControlContentHorizontalAlignment::Center);
    button_->setContentVerticalAlignment(platform::UIControlContentVerticalAlignment::Center);
    button_->setAccessibilityIdentifier("empty set button");
    button_->titleLabel()->setNumberOfLines(2);
    button_->titleLabel()->setTextAlignment(platform::NSTextAlignment::kCenter);
    // The view owns the button and the button owns its action, so a strong capture here would form
    // a cycle and none of them would be freed. If the view is gone by the time of a tap, lock
    // yields null and nothing happens.
    std::weak_ptr<QKEmptySetView> weak = sharedAs<QKEmptySetView>();
    button_->addAction(
        [weak](platform::UIControl& sender, const platform::UIEvent*) {
          auto self = weak.lock();
          auto* button = dynamic_cast<platform::UIButton*>(&sender);
          if (self && button) self->didTapButton(*button);
        },
        platform::UIControlEventTouchUpInside);
    centerView_->addSubview(button_);
  }
  return button_;
}

// Replaces the earlier custom view, detaching it first so that two never share the centre view. No
// constraints are made here; setupConstraints has to run afterwards.
void QKEmptySetView::setCustomView(std::shared_ptr<UIView> view) {
  if (!view) return;
  if (customView_) customView_->removeFromSuperview();
  customView_ = std::move(view);
  customView_->setTranslatesAutoresizingMaskIntoConstraints(false);
  centerView_->addSubview(customView_);
}

void QKEmptySetView::prepareForReuse() {
  // Iterates over a copy, because each removal changes the centre view's own list.
  auto subviews = centerView_->subviews();
  for (const auto& view : subviews) view->removeFromSuperview();
  // With the pointers cleared, the next getter call makes a fresh element. Offset, spacing,
  // insets, tap gesture and button block are left as they were.
  titleLabel_.reset();
  detailLabel_.reset();
  imageView_.reset();
  button_.reset();
  customView_.reset();
  removeAllConstraints();
}

void QKEmptySetView::removeAllConstraints() {
  // setupConstraints spreads its work over these three views: insets on this view, centring on the
  // content view, element layout on the centre view. All three must be cleared before a new
  // layout.
  for (UIView* view : {static_cast<UIView*>(this), contentView_.get(), centerView_.get()}) {
    auto constraints = view->constraints();
    for (const auto& c : constraints) view->removeConstraint(c.get());
  }
}

bool QKEmptySetView::canShowTitle() const {
  return titleLabel_ && hasEmptySetText(titleLabel_->attributedText()) && titleLabel_->superview();
}

bool QKEmptySetView::canShowDetail() const {
  return detailLabel_ && hasEmptySetText(detailLabel_->attributedText()) &&
         detailLabel_->superview();
}

// A title or an image for the normal state is enough, and either one alone will do.
bool QKEmptySetView::canShowButton() const {
  if (!button_ || !button_->superview()) return false;
  return hasEmptySetText(button_->attributedTitleForState(platform::UIControlStateNormal)) ||
         button_->imageForState(platform::UIControlStateNormal) != nullptr;
}

void QKEmptySetView::didTapButton(platform::UIButton& sender) {
  if (buttonTapedBlock_) buttonTapedBlock_(sender);
}

// Works from the outside in: content view, centre view, then the custom view or the elements. It
// adds without clearing, so call removeAllConstraints or prepareForReuse before running it again.
void QKEmptySetView::setupConstraints() {
  auto self = sharedAs<UIView>();
  std::map<std::string, std::shared_ptr<UIView>> views{{"contentView", contentView_}};
  // With left 10 and right 20 this reads "H:|-10-[contentView]-20-|".
  addConstraints(NSLayoutConstraint::constraintsWithVisualFormat(
      "H:|-" + formatInset(contentInsets_.left) + "-[contentView]-" +
          formatInset(contentInsets_.right) + "-|",
      {}, views));
  addConstraints(NSLayoutConstraint::constraintsWithVisualFormat(
      "V:|-" + formatInset(contentInsets_.top) + "-[contentView]-" +
          formatInset(contentInsets_.bottom) + "-|",
      {}, views));

  auto centerX =
      equallyRelatedConstraintWithView(contentView_, centerView_, NSLayoutAttribute::CenterX);
  auto centerY =
      equallyRelatedConstraintWithView(contentView_, centerView_, NSLayoutAttribute::CenterY);
  contentView_->addConstraint(centerX);
  contentView_->addConstraint(centerY);
  // Only the width is tied to the content view. The height of the centre view comes from the
  // vertical chain of its own contents, built further down.
  contentView_->addConstraints(NSLayoutConstraint::constraintsWithVisualFormat(
      "H:|[centerView]|", {}, {{"centerView", centerView_}}));
  if (verticalOffset_ != 0 && !constraints().empty()) centerY->setConstant(verticalOffset_);

  // A custom view fills the centre view edge to edge and excludes the standard elements: the
  // return below skips their layout entirely.
  if (customView_) {
    std::map<std::string, std::shared_ptr<UIView>> custom{{"customView", customView_}};
    centerView_->addConstraints(
        NSLayoutConstraint::constraintsWithVisualFormat("H:|[customView]|", {}, custom));
    centerView_->addConstraints(
        NSLayoutConstraint::constraintsWithVisualFormat("V:|[customView]|", {}, custom));
    centerView_->addConstraint(
        equallyRelatedConstraintWithView(centerView_, customView_, NSLayoutAttribute::CenterY));
    return;
  }

  CGFloat width = frame().width();
  // The frame is still zero wide if layout runs before the view has entered a superview, so the
  // screen width stands in.
  if (width == 0) width = platform::UIScreen::mainScreen().bounds().width();
  // One sixteenth of the width, rounded to whole points: 320 gives 20, and 375 gives 23.4375, so
  // 23.
  const float padding = std::round(static_cast<float>(width) * 0.0625f);
  const std::map<std::string, CGFloat> metrics{{"padding", padding}};
  const CGFloat space = verticalSpace_ != 0 ? verticalSpace_ : kEmptySetDefaultSpace;

  std::vector<std::string> names;
  std::map<std::string, std::shared_ptr<UIView>> elements;
  // The image is centred without side padding, unlike the elements below. It is tested for being
  // attached, not for holding a picture.
  if (imageView_ && imageView_->superview() == centerView_) {
    names.push_back("imageView");
    elements["imageView"] = imageView_;
    centerView_->addConstraint(
        equallyRelatedConstraintWithView(centerView_, imageView_, NSLayoutAttribute::CenterX));
  }
  // Registers an element for the vertical chain and pads it at the sides. Priority 750 is below
  // required, so the padding can give way when space is short instead of breaking the layout. The
  // order of these calls is the order from top to bottom.
  auto stretch = [&](const char* name, const std::shared_ptr<UIView>& view) {
    names.push_back(name);
    elements[name] = view;
    centerView_->addConstraints(NSLayoutConstraint::constraintsWithVisualFormat(
        std::string("H:|-(padding@750)-[") + name + "(>=0)]-(padding@750)-|", metrics,
        {{name, view}}));
  };
  if (canShowTitle()) {
    stretch("titleLabel", titleLabel_);
  } else if (titleLabel_) {
    // An empty label must leave the centre view, since nothing would position it. Clearing the
    // pointer lets the getter make another one later.
    titleLabel_->removeFromSuperview();
    titleLabel_.reset();
  }
  if (canShowDetail()) {
    stretch("detailLabel", detailLabel_);
  } else if (detailLabel_) {
    detailLabel_->removeFromSuperview();
    detailLabel_.reset();
  }
  if (canShowButton()) {
    stretch("button", button_);
  } else if (button_) {
    button_->removeFromSuperview();
    button_.reset();
  }
  if (names.empty()) return;
  char gap[32];
  // The gap is rounded to whole points, so 11 gives "-(11@750)-".
  std::snprintf(gap, sizeof gap, "-(%.f@750)-", static_cast<double>(space));
  // Image, title and button give "V:|[imageView]-(11@750)-[titleLabel]-(11@750)-[button]|". The
  // bars at both ends tie the chain to the centre view and so give it its height.
  std::string chain = "V:|";
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) chain += gap;
    chain += "[" + names[i] + "]";
  }
  chain += "|";
  centerView_->addConstraints(NSLayoutConstraint::constraintsWithVisualFormat(chain, {}, elements));
}

std::shared_ptr<UIView> QKEmptySetView::hitTest(const platform::CGPoint& point,
                                                const platform::UIEvent* event) {
  auto hit = UIView::hitTest(point, event);
  if (!hit) return nullptr;
  // A control, or a view inside one, takes the touch.
  for (auto v = hit; v && v.get() != this; v = v->superview()) {
    if (dynamic_cast<platform::UIControl*>(v.get())) return hit;
  }
  if (hit.get() == this) return nullptr;  // the margins: to the screen beneath
  // Only these exact views match. A plain view inside the custom view is not a control and is not
  // listed here, so its touch passes through.
  if (hit == contentView_ || hit == centerView_ || hit == customView_) return hit;
  return nullptr;
}

void QKEmptySetView::didMoveToSuperview() {
  auto parent = superview();
  // This also runs on removal, when there is no parent and the frame becomes empty.
  setFrame(parent ? parent->bounds() : platform::CGRect{});
  if (fadeInOnDisplay_) {
    // Held weakly so the animation does not keep the content view alive.
    std::weak_ptr<UIView> content = contentView_;
    UIView::animateWithDuration(kEmptySetFadeDuration, [content] {
      if (auto view = content.lock()) view->setAlpha(1);
    });
  } else {
    contentView_->setAlpha(1);
  }
}
