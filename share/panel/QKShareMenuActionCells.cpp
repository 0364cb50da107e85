/*
 * Builds, fills and lays out the title, tips, description and cancel rows, on top of a small
 * shared base cell. prepare() creates the subviews, updateCellWithAction() copies an action's
 * values into them, and layoutSubviews() computes the frames from the content view's bounds. The
 * latter two use the subviews unchecked, so prepare() must have run first. Rows are reused, so an
 * update has to overwrite what the previous action left behind. An action of another kind fails
 * the cast and leaves the row as it was.
 */
#include "share/panel/QKShareMenuActionCells.h"

#include <algorithm>

#include "app/config/QKUtilNetworkLanguage.h"
#include "foundation/ui/QKStringDrawingHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/ui/CALayer.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIScreen.h"
#include "share/panel/QKShareMenuAction.h"
#include "share/panel/QKShareMenuColors.h"

using platform::CGRect;
using platform::NSTextAlignment;
using platform::UIColor;
using platform::UILabel;

QKShareMenuActionTableViewCell::QKShareMenuActionTableViewCell(platform::UITableViewCellStyle style,
                                                               std::string reuseIdentifier)
    : UITableViewCell(style, std::move(reuseIdentifier)) {}

// The height is the action's own, so a row's height is changed in actionMenuHeight() and not in
// its cell.
double QKShareMenuActionTableViewCell::heightForCellWithAction(const QKShareMenuAction& action) {
  return action.actionMenuHeight();
}

// The overrides here call this first and then add their own views. The tips and cancel rows later
// cover this grey with their own background.
void QKShareMenuActionTableViewCell::prepare() {
  setBackgroundColor(shareMenuRGB(248, 248, 248));
}

void QKShareMenuActionTableViewCell::prepareForReuse() {
  UITableViewCell::prepareForReuse();
  // A recycled cell must not report to the delegate of its former use, so the delegate has to be
  // set again after dequeuing. Texts and colours stay until the next update replaces them.
  delegate_.reset();
}

// Title row.

void QKShareMenuActionTitleCell::prepare() {
  QKShareMenuActionTableViewCell::prepare();
  setSelectionStyle(platform::UITableViewCellSelectionStyle::None);
  titleLabel_ = std::make_shared<UILabel>();
  titleLabel_->setTextAlignment(NSTextAlignment::kRight);
  // The border is a view of its own because the subtitle label spans all the room right of the
  // title, while the border must fit only the text.
  badgeFrameView_ = std::make_shared<platform::UIView>();
  badgeFrameView_->setUserInteractionEnabled(false);
  badgeFrameView_->layer().setBorderWidth(0.5);
  badgeFrameView_->layer().setCornerRadius(3);
  badgeFrameView_->setHidden(true);
  subtitleLabel_ = std::make_shared<platform::RichTextLabel>();
  subtitleLabel_->setTextAlignment(NSTextAlignment::kCenter);
  subtitleLabel_->setFont(platform::UIFont::systemFontOfSize(12));
  // sizeThatFits() counts this inset in, which is why layoutSubviews() subtracts it again to find
  // the glyphs' size.
  subtitleLabel_->setTextContainerInset({3, 3, 3, 3});
  contentView()->addSubview(titleLabel_);
  // Added before the subtitle so that the frame lies beneath the text.
  contentView()->addSubview(badgeFrameView_);
  contentView()->addSubview(subtitleLabel_);
}

void QKShareMenuActionTitleCell::updateCellWithAction(const std::shared_ptr<QKShareMenuAction>& action) {
  auto title = std::dynamic_pointer_cast<QKShareMenuTitleAction>(action);
  if (!title) return;
  titleLabel_->setText(title->title.value_or(""));
  titleLabel_->setTextColor(title->titleColor);
  const std::string subtitle = title->subtitle.value_or("");
  subtitleLabel_->setAttributedText(qk_toAttributeString(subtitle)->mutableCopy());
  subtitleLabel_->setTextColor(title->subtitleColor);
  badgeFrameView_->layer().setBorderColor(title->subtitleColor);
  // A missing subtitle was turned into an empty one above, so both hide the frame. It is set on
  // each update because a reused row may come from either state.
  badgeFrameView_->setHidden(subtitle.empty());
  setNeedsLayout();
  // Lays out at once, not on the next pass, so the badge already fits the new text when this
  // returns.
  layoutIfNeeded();
}

void QKShareMenuActionTitleCell::layoutSubviews() {
  QKShareMenuActionTableViewCell::layoutSubviews();
  const CGRect bounds = contentView()->bounds();
  const auto titleSize = titleLabel_->sizeThatFits(bounds.size);
  const double titleWidth = std::min(titleSize.width, bounds.size.width);
  // In a row 375 wide, a title of 75 starts at 150. The subtitle's area then starts at 150 + 75 +
  // 10 = 235 and is 140 wide. A title that fills the row pushes that start past the edge, and the
  // width is held at 0.
  titleLabel_->setFrame({(bounds.size.width - titleWidth) / 2, 0, titleWidth, bounds.size.height});
  const double left = titleLabel_->frame().origin.x + titleWidth + 10;
  const double width = std::max(0.0, bounds.size.width - left);
  subtitleLabel_->setFrame({left, 0, width, bounds.size.height});
  // The frame hugs the glyphs, centred in the area like the text.
  const auto inset = subtitleLabel_->textContainerInset();
  auto textSize = subtitleLabel_->sizeThatFits({width, bounds.size.height});
  textSize.width = std::min(width, textSize.width - inset.left - inset.right);
  textSize.height -= inset.top + inset.bottom;
  // With the area at 235, 140 wide, and glyphs of 40 by 14 in a row 44 high, the frame starts at x
  // = 235 + 50 - 2 = 283 and y = 15 - 2 = 13, and measures 44 by 18.
  badgeFrameView_->setFrame({left + (width - textSize.width) / 2 - 2,
                             (bounds.size.height - textSize.height) / 2 - 2, textSize.width + 4,
                             textSize.height + 4});
}

// Tips row.

void QKShareMenuActionTipsCell::prepare() {
  QKShareMenuActionTableViewCell::prepare();
  centerView_ = std::make_shared<platform::UIView>();
  tipImageView_ = std::make_shared<platform::UIImageView>();
  tipImageView_->setContentMode(platform::UIViewContentMode::ScaleAspectFit);
  messageLabel_ = std::make_shared<UILabel>();
  messageLabel_->setFont(platform::UIFont::systemFontOfSize(16));
  messageLabel_->setTextAlignment(NSTextAlignment::kCenter);
  messageLabel_->setLineBreakMode(platform::NSLineBreakMode::kByWordWrapping);
  messageLabel_->setNumberOfLines(3);
  // Shown only until the first update, which sets the message even when the action has none.
  messageLabel_->setText(QKUnity::getLocalizedString(
      std::string("Links only available for company members before real-name authentication")));
  centerView_->addSubview(tipImageView_);
  centerView_->addSubview(messageLabel_);
  contentView()->addSubview(centerView_);
}

void QKShareMenuActionTipsCell::setMessageType(int64_t type) {
  struct Kind {
    const char* icon;
    UIColor background;
    UIColor message;
  };
  // Indexed by the message type, so the order matters. Kinds 0 and 3 share an icon and differ in
  // colours.
  static const Kind kKinds[] = {
      {"qk_delivery_tip_success", shareMenuRGB(217, 237, 247), shareMenuRGB(58, 135, 173)},
      {"qk_delivery_tip_warning", shareMenuRGB(255, 241, 220), shareMenuRGB(255, 171, 39)},
      {"qk_delivery_tip_failed", shareMenuRGB(242, 222, 222), shareMenuRGB(185, 74, 72)},
      {"qk_delivery_tip_success", shareMenuRGB(223, 240, 216), shareMenuRGB(70, 136, 71)},
  };
  messageType_ = type;
  // The type is already stored, but icon and colours keep what the row showed before. The caller
  // still replaces the text.
  if (type < 0 || type >= static_cast<int64_t>(std::size(kKinds))) return;
  const Kind& kind = kKinds[type];
  tipImageView_->setImage(platform::UIImage::imageNamed(kind.icon));
  contentView()->setBackgroundColor(kind.background);
  messageLabel_->setTextColor(kind.message);
}

void QKShareMenuActionTipsCell::updateCellWithAction(const std::shared_ptr<QKShareMenuAction>& action) {
  auto tips = std::dynamic_pointer_cast<QKShareMenuTipsAction>(action);
  if (!tips) return;
  setMessageType(tips->messageType);
  messageLabel_->setText(tips->message.value_or(""));
  setNeedsLayout();
}

void QKShareMenuActionTipsCell::layoutSubviews() {
  QKShareMenuActionTableViewCell::layoutSubviews();
  const CGRect bounds = contentView()->bounds();
  constexpr double kIcon = 17;
  constexpr double kGap = 10;
  // English and the other languages: icon at the left, the message centred
  // in the rest; the Chinese and Japanese texts form one centred group.
  if (QKUtil::currentSystemLanguage() == 1) {
    centerView_->setFrame(bounds);
    tipImageView_->setFrame({kGap, (bounds.size.height - kIcon) / 2, kIcon, kIcon});
    const double left = kGap + kIcon + kGap;
    // In a row 375 wide the message starts at 10 + 17 + 10 = 37 and is 375 - 37 - 10 = 328 wide.
    messageLabel_->setFrame({left, 0, std::max(0.0, bounds.size.width - left - kGap), bounds.size.height});
    return;
  }
  // The text is measured within the room the icon leaves, 348 of 375. A text 100 wide makes a
  // group of 127 that starts at 124. A text needing all the room makes the group fill the row from
  // 0.
  const double room = std::max(0.0, bounds.size.width - kIcon - kGap);
  const double textWidth = std::min(room, messageLabel_->sizeThatFits({room, bounds.size.height}).width);
  const double groupWidth = kIcon + kGap + textWidth;
  centerView_->setFrame({(bounds.size.width - groupWidth) / 2, 0, groupWidth, bounds.size.height});
  // Both frames are relative to centerView_, so moving the group moves icon and text together.
  tipImageView_->setFrame({0, (bounds.size.height - kIcon) / 2, kIcon, kIcon});
  messageLabel_->setFrame({kIcon + kGap, 0, textWidth, bounds.size.height});
}

// Description row.

void QKShareMenuActionDescriptionCell::prepare() {
  QKShareMenuActionTableViewCell::prepare();
  titleLabel_ = std::make_shared<UILabel>();
  titleLabel_->setTextColor(shareMenuRGB(40, 46, 61));
  subTitleLabel_ = std::make_shared<UILabel>();
  subTitleLabel_->setTextAlignment(NSTextAlignment::kCenter);
  subTitleLabel_->setTextColor(shareMenuRGB(146, 156, 169));
  contentView()->addSubview(titleLabel_);
  contentView()->addSubview(subTitleLabel_);
}

void QKShareMenuActionDescriptionCell::updateCellWithAction(
    const std::shared_ptr<QKShareMenuAction>& action) {
  auto description = std::dynamic_pointer_cast<QKShareMenuDescriptionAction>(action);
  if (!description) return;
  titleLabel_->setText(description->title.value_or(""));
  // The plain text is set even when a styled one follows, so a reused row can't keep the styled
  // summary of its previous action.
  subTitleLabel_->setText(description->subTitle.value_or(""));
  if (description->subAttributedTitle) subTitleLabel_->setAttributedText(description->subAttributedTitle);
  // After the text, so that the colours cover an attributed sub-title too.
  const bool enabled = description->isEnable();
  // Set in both states, since a row that was disabled may be reused for an enabled action. The
  // action's canTapToDismissMenu() follows the same flag.
  setUserInteractionEnabled(enabled);
  titleLabel_->setTextColor(enabled ? description->titleColor : description->titleDisableColor);
  subTitleLabel_->setTextColor(enabled ? description->subTitleColor : description->subTitleDisableColor);
  setAccessoryType(enabled ? platform::UITableViewCellAccessoryType::DisclosureIndicator
                           : platform::UITableViewCellAccessoryType::None);
  setNeedsLayout();
}

void QKShareMenuActionDescriptionCell::layoutSubviews() {
  QKShareMenuActionTableViewCell::layoutSubviews();
  const CGRect bounds = contentView()->bounds();
  // The title never shrinks; the summary gives way.
  const double titleWidth =
      titleLabel_->text().empty() ? 0 : titleLabel_->sizeThatFits(bounds.size).width;
  // In a row 375 wide a title of 80 puts the summary at 95 with a width of 375 - 10 - 95 = 270. A
  // title that leaves no room reduces the summary to width 0.
  titleLabel_->setFrame({15, 0, titleWidth, bounds.size.height});
  const double left = 15 + titleWidth;
  subTitleLabel_->setFrame({left, 0, std::max(0.0, bounds.size.width - 10 - left), bounds.size.height});
}

// Cancel row.

void QKShareMenuActionCancelCell::prepare() {
  QKShareMenuActionTableViewCell::prepare();
  nameLabel_ = std::make_shared<UILabel>();
  // The label fills the whole content view, so its white hides the base cell's grey.
  nameLabel_->setBackgroundColor(UIColor::whiteColor());
  nameLabel_->setTextAlignment(NSTextAlignment::kCenter);
  contentView()->addSubview(nameLabel_);
}

void QKShareMenuActionCancelCell::updateCellWithAction(const std::shared_ptr<QKShareMenuAction>& action) {
  auto cancel = std::dynamic_pointer_cast<QKShareMenuCancelAction>(action);
  if (!cancel) return;
  // Kept because setHighlighted() needs the action's two colours long after this call. The title's
  // colour is set there and not here, so the label keeps its default until the first highlight
  // change.
  cancelAction_ = cancel;
  nameLabel_->setText(cancel->title.value_or(""));
  nameLabel_->setFont(cancel->titleFont);
}

void QKShareMenuActionCancelCell::setHighlighted(bool highlighted, bool animated) {
  QKShareMenuActionTableViewCell::setHighlighted(highlighted, animated);
  // A highlight change may come before the row is prepared or filled, when there is no label or no
  // colour to apply.
  if (!cancelAction_ || !nameLabel_) return;
  nameLabel_->setTextColor(highlighted ? cancelAction_->titleHighlightColor : cancelAction_->titleColor);
}

void QKShareMenuActionCancelCell::layoutSubviews() {
  QKShareMenuActionTableViewCell::layoutSubviews();
  nameLabel_->setFrame(contentView()->bounds());
}
