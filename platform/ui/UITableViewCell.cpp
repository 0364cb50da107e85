/*
 * Draws and lays out one table row from its style, accessory, backgrounds and two state flags,
 * selected and highlighted. Labels and the image view come into being when first asked for, and
 * each such creation asks for a layout. The flags feed updateBackgrounds, which attaches or
 * detaches the background views, while drawRect paints the plain colours when no selected
 * background view is set. layoutSubviews then works from the outside in: backgrounds, accessory,
 * content view, image, text.
 */
#include "platform/ui/UITableViewCell.h"

#include <algorithm>

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/ControlColors.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableViewCellContentView.h"

namespace platform {

QK_CLASS(UITableViewCell, UIView);

namespace {

// Used left of the content, between image and text, right of the text, and right of the accessory.
constexpr CGFloat kMargin = 15;
// The room a drawn accessory (disclosure arrow, check mark) takes at the right.
constexpr CGFloat kAccessoryWidth = 33;

}  // namespace

// The size is a starting value, 320 by 44, until a frame is set. The content view is a child from
// the start, so backgrounds inserted later at index 0 land behind it.
UITableViewCell::UITableViewCell(UITableViewCellStyle style, std::string reuseIdentifier)
    : UIView(CGRect{0, 0, 320, 44}),
      style_(style),
      reuseIdentifier_(std::move(reuseIdentifier)),
      contentView_(std::make_shared<UITableViewCellContentView>()) {
  contentView_->setFrame(bounds());
  addSubview(contentView_);
}

// Makes the label on the first call, so a call has a lasting effect. The layout code tests the
// member itself, as calling this there would give a label to cells that have none.
const std::shared_ptr<UILabel>& UITableViewCell::textLabel() {
  if (!textLabel_) {
    textLabel_ = std::make_shared<UILabel>();
    contentView_->addSubview(textLabel_);
    setNeedsLayout();
  }
  return textLabel_;
}

const std::shared_ptr<UILabel>& UITableViewCell::detailTextLabel() {
  // With the default style nothing is made and the reference returned holds a null pointer, so
  // callers must test it.
  if (!detailTextLabel_ && style_ != UITableViewCellStyle::Default) {
    detailTextLabel_ = std::make_shared<UILabel>();
    if (style_ == UITableViewCellStyle::Value1) {
      detailTextLabel_->setTextColor(UIColor::colorWithWhite(0.56));
      detailTextLabel_->setTextAlignment(NSTextAlignment::kRight);
    }
    contentView_->addSubview(detailTextLabel_);
    setNeedsLayout();
  }
  return detailTextLabel_;
}

const std::shared_ptr<UIImageView>& UITableViewCell::imageView() {
  if (!imageView_) {
    imageView_ = std::make_shared<UIImageView>();
    // Index 0 keeps the image behind labels and app views already in the content view.
    contentView_->insertSubview(imageView_, 0);
    setNeedsLayout();
  }
  return imageView_;
}

void UITableViewCell::setAccessoryView(std::shared_ptr<UIView> view) {
  // The old view must go before the member is overwritten, or it would stay in the cell with
  // nothing left to remove it by. Null just takes the accessory away.
  if (accessoryView_) accessoryView_->removeFromSuperview();
  accessoryView_ = std::move(view);
  // A child of the cell, not of the content view, which is narrowed to make room for it.
  if (accessoryView_) addSubview(accessoryView_);
  setNeedsLayout();
}

void UITableViewCell::setBackgroundView(std::shared_ptr<UIView> view) {
  if (backgroundView_) backgroundView_->removeFromSuperview();
  backgroundView_ = std::move(view);
  updateBackgrounds();
}

void UITableViewCell::setSelectedBackgroundView(std::shared_ptr<UIView> view) {
  if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
  selectedBackgroundView_ = std::move(view);
  // The new view is not attached here unless the cell is selected or highlighted; until then the
  // cell merely holds it.
  updateBackgrounds();
}

void UITableViewCell::updateBackgrounds() {
  // Behind the content view: the background, over it the selected one.
  bool showSelected = (selected_ || highlighted_) && selectedBackgroundView_ &&
                      selectionStyle_ != UITableViewCellSelectionStyle::None;
  // Laid out again when a background came or went (or the state changed,
  // above), not for the same state set again: a cell whose layout sets its
  // selection would else lay itself out at every frame.
  bool changed = false;
  // Whether the view has a superview serves as the record of whether it is showing, so no separate
  // flag has to be kept in step.
  if (selectedBackgroundView_) {
    if (showSelected && !selectedBackgroundView_->superview()) {
      insertSubview(selectedBackgroundView_, 0);
      changed = true;
    }
    if (!showSelected && selectedBackgroundView_->superview()) {
      selectedBackgroundView_->removeFromSuperview();
      changed = true;
    }
  }
  if (backgroundView_ && backgroundView_->superview().get() != this) {
    insertSubview(backgroundView_, 0);
    changed = true;
  }
  if (changed) setNeedsLayout();
}

// Ignores the animated flag: the new state holds at once. The old value has to be compared before
// it is overwritten, as that comparison is what limits layouts to real changes.
void UITableViewCell::setSelected(bool selected, bool) {
  if (selected_ != selected) setNeedsLayout();
  selected_ = selected;
  updateBackgrounds();
}

// Highlighting is separate from selection. Either flag brings the selected look, so ending a
// highlight on a selected cell leaves that look in place.
void UITableViewCell::setHighlighted(bool highlighted, bool) {
  if (highlighted_ != highlighted) setNeedsLayout();
  highlighted_ = highlighted;
  updateBackgrounds();
}

// Clears the flags directly, so overrides of setSelected and setHighlighted do not run. Text,
// image, accessory and selection style stay as they were; whoever fills the cell again must set
// those that differ from row to row.
void UITableViewCell::prepareForReuse() {
  selected_ = false;
  highlighted_ = false;
  updateBackgrounds();
  setNeedsLayout();
}

void UITableViewCell::drawRect(const CGRect&) const {
  auto context = UIGraphicsGetCurrentContext();
  if (!context) return;
  const CGRect area = bounds();
  if (!backgroundColor()) {
    context->setFillColor(UIColor::whiteColor());
    context->fillRect(area);
  }
  // Painted after the white, or it would be covered. A selected background view takes the place of
  // this fill.
  if ((selected_ || highlighted_) && selectionStyle_ != UITableViewCellSelectionStyle::None &&
      !selectedBackgroundView_) {
    context->setFillColor(controlcolors::cellSelection());
    context->fillRect(area);
  }
}

void UITableViewCell::drawOverSubviews(const CGRect&) const {
  auto context = UIGraphicsGetCurrentContext();
  if (!context) return;
  const CGRect area = bounds();
  if (!accessoryView_ && accessoryType_ == UITableViewCellAccessoryType::DisclosureIndicator) {
    // The tip of the arrow. In a 320 by 44 cell it is at (300, 22), and the strokes run from (295,
    // 16) to the tip and on to (295, 28).
    const CGFloat x = area.maxX() - kMargin - 5, y = area.midY();
    context->setStrokeColor(controlcolors::disclosure());
    context->setLineWidth(2);
    context->setLineCap(CGLineCap::kRound);
    context->beginPath();
    context->moveToPoint(x - 5, y - 6);
    context->addLineToPoint(x, y);
    context->addLineToPoint(x - 5, y + 6);
    context->strokePath();
  }
}

// The order matters: the accessory fixes the width of the content view, whose bounds then place
// the image, and what is left goes to the text.
void UITableViewCell::layoutSubviews() {
  CGRect b = bounds();
  if (backgroundView_) backgroundView_->setFrame(b);
  if (selectedBackgroundView_) selectedBackgroundView_->setFrame(b);

  CGFloat contentWidth = b.width();
  if (accessoryView_) {
    CGSize size = accessoryView_->frame().size;
    // Keeps its own size, centred in height. In a cell 320 wide, an accessory 50 wide starts at
    // 255, and the content ends 10 points before it, at 245.
    accessoryView_->setFrame(
        {b.maxX() - kMargin - size.width, b.midY() - size.height / 2, size.width, size.height});
    contentWidth = accessoryView_->frame().minX() - (kMargin - 5);
  } else if (accessoryType_ != UITableViewCellAccessoryType::None) {
    contentWidth -= kAccessoryWidth;
  }
  // A very narrow cell would otherwise give a negative width.
  contentView_->setFrame({b.minX(), b.minY(), std::max<CGFloat>(0, contentWidth), b.height()});

  // From here on coordinates are the content view's own, since the image and labels are its
  // children.
  CGRect c = contentView_->bounds();
  CGFloat x = kMargin;
  // An image view without an image takes no room. With an image 40 wide the text starts at 15 + 40
  // + 15 = 70.
  if (imageView_ && imageView_->image()) {
    CGSize size = imageView_->image()->size();
    imageView_->setFrame({x, c.midY() - size.height / 2, size.width, size.height});
    x += size.width + kMargin;
  }
  CGFloat width = std::max<CGFloat>(0, c.width() - x - kMargin);
  // An empty detail counts as none, so the title then gets the full height through the last
  // branch.
  bool hasDetail = detailTextLabel_ && !detailTextLabel_->text().empty();
  if (style_ == UITableViewCellStyle::Subtitle && hasDetail) {
    CGFloat h1 = textLabel_ ? textLabel_->sizeThatFits({width, 0}).height : 0;
    CGFloat h2 = detailTextLabel_->sizeThatFits({width, 0}).height;
    // Centres the two lines as one block: heights of 20 and 14 in a 44 point row put the title at
    // 5 and the detail at 25.
    CGFloat top = c.midY() - (h1 + h2) / 2;
    if (textLabel_) textLabel_->setFrame({x, top, width, h1});
    detailTextLabel_->setFrame({x, top + h1, width, h2});
  } else if ((style_ == UITableViewCellStyle::Value1 || style_ == UITableViewCellStyle::Value2) &&
             hasDetail) {
    // The detail is measured first and the title gets the rest, less a gap of 6. With 290 points
    // to share, a detail 60 wide leaves the title 224.
    CGSize detail = detailTextLabel_->sizeThatFits({width, 0});
    detail.width = std::min(detail.width, width);
    detailTextLabel_->setFrame(
        {x + width - detail.width, c.midY() - detail.height / 2, detail.width, detail.height});
    if (textLabel_) {
      textLabel_->setFrame(
          {x, c.minY(), std::max<CGFloat>(0, width - detail.width - 6), c.height()});
    }
  } else if (textLabel_) {
    textLabel_->setFrame({x, c.minY(), width, c.height()});
  }
}

// Each part begins with a space so that it can be appended to other text. The accessory number is
// left out when a custom view stands in for it.
std::string UITableViewCell::describeSelf() const {
  std::string out;
  if (accessoryType_ != UITableViewCellAccessoryType::None && !accessoryView_) {
    out += " accessory=" + std::to_string(static_cast<int>(accessoryType_));
  }
  if (selected_) out += " selected";
  if (highlighted_) out += " highlighted";
  return out;
}

}  // namespace platform
