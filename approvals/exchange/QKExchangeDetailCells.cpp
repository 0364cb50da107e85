/*
 * Builds two table rows and places their views with fixed margins: a one-line row whose title
 * gives way to the marks around it, and a titled row that grows with its content. Flags set by the
 * owner decide which views show, and placeSubViews derives the frames from those same flags. In
 * the multi-line row the content label reports its height to the row, which caches it and tells
 * its delegate. cellHeight and placeSubViews both read that cache, so the row's height and its
 * frames have to be changed together.
 */
#include "approvals/exchange/QKExchangeDetailCells.h"

#include <algorithm>

#include "foundation/ui/QKColorHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIScreen.h"

QK_CLASS(QKExchangeSingleLineCell, QKBaseTableViewCell);
QK_CLASS(QKExchangeMultiLineCell, QKBaseTableViewCell);

using platform::CGFloat;

// Single line ---------------------------------------------------------------------------------

QKExchangeSingleLineCell::QKExchangeSingleLineCell() {
  setSelectionStyle(platform::UITableViewCellSelectionStyle::None);
  iconImageView_ = std::make_shared<platform::UIImageView>();
  // Visibility is copied from the flag here because setHideIcon returns early when the value is
  // unchanged, so a default set in the header would otherwise never reach the view.
  iconImageView_->setHidden(hideIcon_);
  titleLabel_ = std::make_shared<platform::UILabel>();
  titleLabel_->setFont(platform::UIFont::systemFontOfSize(17));
  titleLabel_->setTextColor(qk_colorWithRGB(0x1B2733));
  titleLabel_->setLineBreakMode(platform::NSLineBreakMode::kByTruncatingMiddle);
  scheduleImageView_ = std::make_shared<platform::UIImageView>(platform::UIImage::imageNamed("qk_exchange_schedule"));
  scheduleImageView_->setHidden(true);
  arrowImageView_ = std::make_shared<platform::UIImageView>(platform::UIImage::imageNamed("fabushaidan_dirtion"));
  arrowImageView_->setHidden(hideArrow_);
  for (const std::shared_ptr<platform::UIView>& view : std::vector<std::shared_ptr<platform::UIView>>{
           iconImageView_, titleLabel_, scheduleImageView_, arrowImageView_}) {
    contentView()->addSubview(view);
  }
}

void QKExchangeSingleLineCell::setupCellWithIconImage(std::shared_ptr<platform::UIImage> image,
                                                      const std::string& title) {
  iconImageView_->setImage(std::move(image));
  titleLabel_->setText(title);
  setNeedsLayout();
}

void QKExchangeSingleLineCell::setHideIcon(bool hide) {
  if (hide == hideIcon_) return;
  hideIcon_ = hide;
  iconImageView_->setHidden(hide);
  setNeedsLayout();
}

void QKExchangeSingleLineCell::setHideArrow(bool hide) {
  if (hide == hideArrow_) return;
  hideArrow_ = hide;
  arrowImageView_->setHidden(hide);
  setNeedsLayout();
}

void QKExchangeSingleLineCell::setIsScheduled(bool scheduled) {
  if (scheduled == isScheduled_) return;
  isScheduled_ = scheduled;
  scheduleImageView_->setHidden(!scheduled);
}

void QKExchangeSingleLineCell::placeSubViews() {
  // The arrow is the last view the constructor makes, so once it exists the other three do too.
  if (!arrowImageView_) return;
  const auto bounds = contentView()->bounds();
  const CGFloat height = bounds.height();
  iconImageView_->setFrame({15, (height - 26) / 2, 26, 26});
  // With the icon shown the title starts at 56: the 15 margin, the 26 wide icon and a 15 gap.
  const CGFloat left = hideIcon_ ? 15 : 56;
  // 44 keeps the 15 margin, the 13 wide arrow and a 16 gap free on the right.
  const CGFloat right = bounds.width() - (hideArrow_ ? 15 : 44);
  // The schedule mark's 13 gap and 16 width are taken off before the title is sized, so a long
  // title cannot push the mark into the arrow. At width 375 with icon, arrow and mark shown: 331 -
  // 56 - 29 = 246. The clamp to 0 keeps a very narrow row from giving a negative width.
  const CGFloat room = std::max<CGFloat>(0, right - left - (isScheduled_ ? 13 + 16 : 0));
  // A short title keeps its natural width rather than filling the room, which lets the schedule
  // mark sit right after the text; a longer one is cut in the middle.
  const CGFloat width = std::min(room, titleLabel_->sizeThatFits({bounds.width(), 20}).width);
  titleLabel_->setFrame({left, (height - 20) / 2, width, 20});
  scheduleImageView_->setFrame({left + width + 13, (height - 16) / 2, 16, 16});
  arrowImageView_->setFrame({bounds.width() - 15 - 13, (height - 15) / 2, 13, 15});
}

// Multi line ----------------------------------------------------------------------------------

QKExchangeMultiLineCell::QKExchangeMultiLineCell() {
  setSelectionStyle(platform::UITableViewCellSelectionStyle::None);
  titleLabel_ = std::make_shared<platform::UILabel>();
  titleLabel_->setFont(platform::UIFont::systemFontOfSize(16));
  titleLabel_->setTextColor(qk_colorWithRGB(0x637282));
  statusImageView_ = std::make_shared<platform::UIImageView>();
  statusImageView_->setHidden(hideStatusIcon_);
  contentLabel_ = std::make_shared<QKExpandedLabel>();
  contentLabel_->setDefaultLines(4);
  // Gives the label a width before updateSubviewsSize first runs: the screen less 15 on each side,
  // 345 on a 375 wide screen. The height of 20 matches the starting contentHeightCache_.
  contentLabel_->setFrame({0, 0, platform::UIScreen::mainScreen().bounds().width() - 30, 20});
  // The tap handler captures the shared holder, not the function inside it. The setup methods can
  // therefore replace the function later without adding a second handler, and the button does not
  // keep the row alive through this capture. A tap while the holder is empty does nothing.
  auto button = [](const std::string& title, const std::shared_ptr<Action>& action) {
    auto made = platform::UIButton::buttonWithType(platform::UIButtonType::System);
    made->setTitle(title, platform::UIControlStateNormal);
    made->titleLabel()->setFont(platform::UIFont::systemFontOfSize(16));
    made->setTitleColor(qk_colorWithRGB(0x0A64FA), platform::UIControlStateNormal);
    made->addAction(
        [action](platform::UIControl& control, const platform::UIEvent*) {
          if (*action) (*action)(static_cast<platform::UIButton&>(control));
        },
        platform::UIControlEventTouchUpInside);
    return made;
  };
  retryButton_ = button(QKUnity::getLocalizedString("exchangeSave"), retryAction_);
  retryButton_->setHidden(true);
  actionButton_ = button(QKUnity::getLocalizedString("exchangeRetry"), actionAction_);
  for (const std::shared_ptr<platform::UIView>& view : std::vector<std::shared_ptr<platform::UIView>>{
           titleLabel_, statusImageView_, contentLabel_, retryButton_, actionButton_}) {
    contentView()->addSubview(view);
  }
}

// The delegate is set before the text so that a height the label reports while taking the text
// reaches expandedLabel. It can't move to the constructor, where no shared pointer owns the row
// yet.
void QKExchangeMultiLineCell::setupCellWithTitle(const std::string& title, const std::string& content) {
  // The label reports to the row once the row is owned.
  contentLabel_->setDelegate(sharedAs<QKExchangeMultiLineCell>());
  titleLabel_->setText(title);
  contentLabel_->setText(content);
  setNeedsLayout();
}

// Replaces the function in the holder that the tap handler already reads, so repeated calls leave
// one action, the latest. An empty action turns taps into no-ops.
void QKExchangeMultiLineCell::setupActionWithTitle(const std::string& title, Action action) {
  actionButton_->setTitle(title, platform::UIControlStateNormal);
  *actionAction_ = std::move(action);
}

void QKExchangeMultiLineCell::setupRetryButtonActionWithTitle(const std::string& title, Action action) {
  retryButton_->setTitle(title, platform::UIControlStateNormal);
  *retryAction_ = std::move(action);
}

void QKExchangeMultiLineCell::setHideStatusIcon(bool hide) {
  if (hide == hideStatusIcon_) return;
  hideStatusIcon_ = hide;
  statusImageView_->setHidden(hide);
  setNeedsLayout();
}

void QKExchangeMultiLineCell::setHideActionButton(bool hide) {
  if (hide == hideActionButton_) return;
  hideActionButton_ = hide;
  actionButton_->setHidden(hide);
  setNeedsLayout();
}

void QKExchangeMultiLineCell::setShowRetryButton(bool show) {
  if (show == showRetryButton_) return;
  showRetryButton_ = show;
  retryButton_->setHidden(!show);
  setNeedsLayout();
}

const std::shared_ptr<platform::UIImage>& QKExchangeMultiLineCell::statusIcon() const {
  return statusImageView_->image();
}

void QKExchangeMultiLineCell::setStatusIcon(std::shared_ptr<platform::UIImage> image) {
  statusImageView_->setImage(std::move(image));
}

void QKExchangeMultiLineCell::updateSubviewsSize() {
  // Uses the screen's width, not the row's, so it can run before the row is in a table. With the
  // state icon shown and no retry button, a 375 wide screen gives 375 - 15 - 18 - 15 = 327.
  const CGFloat width =
      platform::UIScreen::mainScreen().bounds().width() - 15 - (hideStatusIcon_ ? 0 : 18) - 15 -
      (showRetryButton_ ? 12 + retryButton_->sizeThatFits({200, 20}).width + 15 : 0);
  // Lines are measured at the width the text is set at: callers size first.
  auto frame = contentLabel_->frame();
  // Only the width changes here; the position and height are left for placeSubViews.
  contentLabel_->setFrame({frame.origin.x, frame.origin.y, std::max<CGFloat>(0, width), frame.height()});
}

// 32 is the space above the content: 8 margin, 20 title and 4 gap. With content of 20 and the
// action button shown the row is 32 + 20 + 8 + 28 = 88, and 60 without the button. Changes to the
// offsets in placeSubViews must be matched here.
double QKExchangeMultiLineCell::cellHeight() const {
  return 32 + contentHeightCache_ + 8 + (hideActionButton_ ? 0 : 28);
}

void QKExchangeMultiLineCell::expandedLabel(QKExpandedLabel&, double height) {
  if (height == contentHeightCache_) return;
  // Stored before the delegate is told, so a delegate that calls cellHeight from the callback gets
  // the new height.
  contentHeightCache_ = height;
  if (auto delegate = delegate_.lock()) delegate->exchangeMultiLineCellWillChangeContentHeight(*this);
}

void QKExchangeMultiLineCell::placeSubViews() {
  // The action button is made last in the constructor, so this one test covers the other views.
  if (!actionButton_) return;
  const auto bounds = contentView()->bounds();
  const CGFloat width = bounds.width();
  titleLabel_->setFrame({15, 8, std::max<CGFloat>(0, width - 30), 20});
  statusImageView_->setFrame({15, 8 + 20 + 6, 14, 14});
  const CGFloat left = 15 + (hideStatusIcon_ ? 0 : 18);
  const CGFloat buttonWidth = showRetryButton_ ? retryButton_->sizeThatFits({200, 20}).width : 0;
  const CGFloat contentWidth =
      std::max<CGFloat>(0, width - left - 15 - (showRetryButton_ ? 12 + buttonWidth : 0));
  contentLabel_->setFrame({left, 8 + 20 + 4, contentWidth, contentHeightCache_});
  // Centred on the content's height: content of 80 puts the 20 high button at 32 + 30 = 62, and
  // content of 20 puts it level with the text at 32.
  retryButton_->setFrame({left + contentWidth + 12, 8 + 20 + 4 + (contentHeightCache_ - 20) / 2, buttonWidth, 20});
  actionButton_->setFrame({15, 8 + 20 + 4 + contentHeightCache_ + 4, actionButton_->sizeThatFits({width, 20}).width, 20});
}
