#include "comments/QKCommentTableViewCell.h"

#include <algorithm>

#include "comments/model/QKComment.h"
#include "foundation/ui/QKAttributedStringHelper.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/values/QKDateHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UILongPressGestureRecognizer.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "ui/screens/QKImageViewHelper.h"

QK_CLASS(QKCommentTableViewCell, QKBaseTableViewCell);
QK_CLASS(QKCommentTableViewCellVersionPrivate, QKCommentTableViewCell);

namespace {

using platform::CGRect;
using platform::UIColor;

constexpr double kAvatar = 44;
constexpr double kTimeHeight = 30;
constexpr double kNameHeight = 10;
// The bubble's text is measured this much narrower than the screen:
// 10 + 44 + 10 + 15 + 10 + 50.
constexpr double kTextInset = 139;

std::shared_ptr<platform::UIFont> font(double size) {
  return platform::UIFont::systemFontOfSize(size);
}

// The first character of the name as a person sees it.
std::string firstCharacter(const std::string& name) {
  std::string first;
  qk_enumerateCharactersUsingBlock(name, [&](std::string_view c, size_t, bool& stop) {
    first = std::string(c);
    stop = true;
  });
  return first;
}

bool isOwn(const QKComment& comment) {
  return comment.currentUser && qk_isSignedInUserId(comment.currentUser->userId);
}

platform::CGSize textSize(QKComment& comment) {
  auto text = comment.attributedContent();
  if (!text) return {0, 0};
  const double width = platform::UIScreen::mainScreen().bounds().width() - kTextInset;
  return qk_sizeConstrainedToSize(*text, {width, 0}, font(15), 0);
}

}  // namespace

QKCommentTableViewCellVersionPrivate::QKCommentTableViewCellVersionPrivate(
    platform::UITableViewCellStyle style,
    std::string reuseIdentifier)
    : QKCommentTableViewCell(style, std::move(reuseIdentifier)) {
  prepare();
}

void QKCommentTableViewCellVersionPrivate::prepare() {
  setBackgroundColor(UIColor::whiteColor());
  auto selected = std::make_shared<platform::UIView>();
  selected->setBackgroundColor(UIColor::whiteColor());
  setSelectedBackgroundView(selected);

  createTimeLabel_->setFont(font(10));
  createTimeLabel_->setTextColor(qk_colorWithRGB(0x929CA9));
  createTimeLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
  nameLabel_->setFont(font(10));
  nameLabel_->setTextColor(qk_colorWithRGB(0x929CA9));
  nameLabel_->setNumberOfLines(1);
  avatarImageView_->setContentMode(platform::UIViewContentMode::ScaleAspectFill);
  avatarImageView_->setBackgroundColor(UIColor::clearColor());
  avatarImageView_->setUserInteractionEnabled(true);
  bubble_->setUserInteractionEnabled(true);
  bubble_->layer().setCornerRadius(8);
  contentLabel_->setFont(font(15));
  contentLabel_->setTextColor(qk_colorWithRGB(0x282E3D));
  contentLabel_->setNumberOfLines(0);
  contentLabel_->setLineBreakMode(platform::NSLineBreakMode::kByCharWrapping);
  sendFailedButton_ = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
  sendFailedButton_->setImage(platform::UIImage::imageNamed("comment_send_error"),
                              platform::UIControlStateNormal);
  sendFailedButton_->setContentMode(platform::UIViewContentMode::ScaleToFill);
  sendFailedButton_->setHidden(true);

  // The row owns its controls and recognisers, which die with it.
  auto* cell = this;
  sendFailedButton_->addAction(
      [cell](platform::UIControl&, const platform::UIEvent*) {
        if (cell->sendFailedButtonTapedBlock) cell->sendFailedButtonTapedBlock();
      },
      platform::UIControlEventTouchUpInside);
  using State = platform::UIGestureRecognizerState;
  avatarLongPress_ = std::make_shared<platform::UILongPressGestureRecognizer>(
      [cell](platform::UIGestureRecognizer& gesture) {
        if (gesture.state() == State::Began && cell->avatarLongPressBlock)
          cell->avatarLongPressBlock(gesture);
      });
  avatarImageView_->addGestureRecognizer(avatarLongPress_);
  bubbleLongPress_ = std::make_shared<platform::UILongPressGestureRecognizer>(
      [cell](platform::UIGestureRecognizer& gesture) {
        if (gesture.state() == State::Began && cell->longPressBlock)
          cell->longPressBlock(gesture);
      });
  bubble_->addGestureRecognizer(bubbleLongPress_);
  auto doubleTap = std::make_shared<platform::UITapGestureRecognizer>(
      [cell](platform::UIGestureRecognizer& gesture) {
        if (gesture.state() == State::Ended && cell->contentDoubleTapedBlock)
          cell->contentDoubleTapedBlock();
      });
  doubleTap->setNumberOfTapsRequired(2);
  bubbleDoubleTap_ = doubleTap;
  bubble_->addGestureRecognizer(bubbleDoubleTap_);

  const auto& content = contentView();
  content->addSubview(avatarImageView_);
  content->addSubview(nameLabel_);
  content->addSubview(createTimeLabel_);
  content->addSubview(bubble_);
  bubble_->addSubview(contentLabel_);
  content->addSubview(sendFailedButton_);
  content->addSubview(sendingIndicatorView_);
  sendingIndicatorView_->setHidesWhenStopped(true);
}

platform::CGFloat QKCommentTableViewCellVersionPrivate::heightForCellWithObj(
    const platform::ObjectPtr& object) {
  auto comment = std::dynamic_pointer_cast<QKComment>(object);
  if (!comment) return 0;
  return std::max(textSize(*comment).height + 72, 92.0);
}

void QKCommentTableViewCellVersionPrivate::updateCellWithObj(const platform::ObjectPtr& object) {
  auto comment = std::dynamic_pointer_cast<QKComment>(object);
  if (!comment) return;
  comment_ = comment;
  createTimeLabel_->setText(comment->createTime ? qk_readableString(*comment->createTime) : "");
  const auto& user = comment->currentUser;
  const std::string author = user && user->userName ? *user->userName : std::string();
  qk_setImageWithText(avatarImageView_, firstCharacter(author), font(26), 22, kAvatar,
                      user ? std::optional<UIColor>(user->color) : std::nullopt,
                      UIColor::whiteColor());
  setSendState(comment->sendState);
  const bool own = isOwn(*comment);
  setCellType(own ? kOwnComment : kOtherComment);
  nameLabel_->setText(own ? QKUnity::getLocalizedString(std::string("Me")) : author);
  contentLabel_->setAttributedText(comment->attributedContent());
  placeSubViews();
}

void QKCommentTableViewCellVersionPrivate::prepareForReuse() {
  QKCommentTableViewCell::prepareForReuse();
  resetSendingState();
  comment_ = nullptr;
}

void QKCommentTableViewCellVersionPrivate::resetSendingState() {
  sendFailedButton_->setHidden(true);
  sendingIndicatorView_->stopAnimating();
  sendingIndicatorView_->setHidden(true);
}

void QKCommentTableViewCellVersionPrivate::setSendState(int64_t state) {
  sendState_ = state;
  resetSendingState();
  if (state == QKComment::kSending) {
    sendingIndicatorView_->setHidden(false);
    sendingIndicatorView_->startAnimating();
  } else if (state == QKComment::kFailed) {
    sendFailedButton_->setHidden(false);
  }
}

void QKCommentTableViewCellVersionPrivate::setCellType(int64_t type) {
  cellType_ = type;
  if (type == kOwnComment) {
    bubble_->setBackgroundColor(qk_colorWithRGB(0xD6E6FD));
    bubble_->layer().setBorderWidth(0);
    nameLabel_->setTextAlignment(platform::NSTextAlignment::kRight);
  } else if (type == kOtherComment) {
    bubble_->setBackgroundColor(qk_colorWithRGB(0xF8F8F8));
    bubble_->layer().setBorderWidth(0.5);
    bubble_->layer().setBorderColor(qk_colorWithRGB(0xC6CDD7));
    nameLabel_->setTextAlignment(platform::NSTextAlignment::kLeft);
  }
}

void QKCommentTableViewCellVersionPrivate::placeSubViews() {
  const CGRect bounds = contentView()->bounds();
  const double width = bounds.width();
  const bool own = cellType_ == kOwnComment;
  createTimeLabel_->setFrame({10, 0, std::max(0.0, width - 20), kTimeHeight});
  const double nameTop = kTimeHeight;
  nameLabel_->setFrame(own ? CGRect{10, nameTop, std::max(0.0, width - 78), kNameHeight}
                           : CGRect{68, nameTop, std::max(0.0, width - 78), kNameHeight});
  const double nameBottom = nameTop + kNameHeight;
  avatarImageView_->setFrame(
      {own ? width - 10 - kAvatar : 10, nameBottom - 2, kAvatar, kAvatar});
  // The bubble takes its width from the text, 64 from its side and at
  // least 50 from the other.
  platform::CGSize text = comment_ ? textSize(*comment_) : platform::CGSize{0, 0};
  const double bubbleWidth = std::min(std::ceil(text.width) + 25, std::max(0.0, width - 114));
  const double bubbleTop = nameBottom + 2;
  const double bubbleHeight = std::max(0.0, bounds.height() - 10 - bubbleTop);
  const double bubbleLeft = own ? width - 64 - bubbleWidth : 64;
  bubble_->setFrame({bubbleLeft, bubbleTop, bubbleWidth, bubbleHeight});
  const double textHeight = std::min(std::ceil(text.height), bubbleHeight);
  contentLabel_->setFrame({own ? 10.0 : 15.0, (bubbleHeight - textHeight) / 2,
                           std::max(0.0, bubbleWidth - 25), textHeight});
  const double markY = bubbleTop + bubbleHeight / 2 - 10;
  sendFailedButton_->setFrame(
      {own ? bubbleLeft - 10 - 20 : bubbleLeft + bubbleWidth + 10, markY, 20, 20});
  const double spinner = platform::UIActivityIndicatorView::kSize;
  sendingIndicatorView_->setFrame({sendFailedButton_->frame().midX() - spinner / 2,
                                   sendFailedButton_->frame().midY() - spinner / 2, spinner,
                                   spinner});
}
