/*
 * Builds, measures and fills the three kinds of row in a comment list: a chat bubble, a flat
 * comment with a reply bar, and a reply under an unfolded comment. In each kind a static height
 * function measures the words against the screen width, updateCellWithObj stores the record, fills
 * the controls and calls placeSubViews, and prepareForReuse lets the record go. Heights and frames
 * are worked out separately from the same margins, so a number changed in one has to change in the
 * other. Touches run the other way: a control or recogniser calls a handler, which passes them to
 * a callback if one is set.
 */
#include "comments/QKCommentTableViewCell.h"

#include <algorithm>

#include "comments/model/QKComment.h"
#include "comments/model/QKCommentItemModel.h"
#include "comments/model/QKUnityMentions.h"
#include "foundation/util/QKUnity.h"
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

// Each pair repeats the inheritance declared in the header. The reply row descends straight from
// the base cell, not from the comment row, so it has its own longPressBlock and none of the
// comment row's other callbacks.
QK_CLASS(QKCommentTableViewCell, QKBaseTableViewCell);
QK_CLASS(QKCommentTableViewCellVersionPrivate, QKCommentTableViewCell);
QK_CLASS(QKCommentTableViewCellVersionPublic, QKCommentTableViewCell);
QK_CLASS(QKReplyTableViewCell, QKBaseTableViewCell);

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
  // Setting stop ends the walk after one step, so a long name costs no more than a short one. The
  // character may span several bytes, which is why it is taken as a view and not as name[0]. A
  // name that yields no character gives an empty string.
  qk_enumerateCharactersUsingBlock(name, [&](std::string_view c, size_t, bool& stop) {
    first = std::string(c);
    stop = true;
  });
  return first;
}

// A comment without a user counts as someone else's and so goes on the left.
bool isOwn(const QKComment& comment) {
  return comment.currentUser && qk_isSignedInUserId(comment.currentUser->userId);
}

// Shared by the height and the layout of the bubble row, so both see the same line breaks. A
// comment without text measures as zero, which still gives a row of the minimum height.
platform::CGSize textSize(QKComment& comment) {
  auto text = comment.attributedContent();
  if (!text) return {0, 0};
  const double width = platform::UIScreen::mainScreen().bounds().width() - kTextInset;
  return qk_sizeConstrainedToSize(*text, {width, 0}, font(15), 0);
}

// The flat row's counterpart of isOwn: currentUid may hold different kinds of value, so it is
// turned into a string before it is compared. A row without a user is not the signed-in user's.
bool isOwnRow(const QKCommentItemModel& row) {
  return row.commentUser && qk_isSignedInUserId(qk_safeStringWithAnyValue(row.commentUser->currentUid));
}

// In the flat row the avatar's letter is taken from this result too, so the user's own rows show
// the first letter of the translated "Me", not of their name. The bubble row takes its letter from
// the real name.
std::string displayedName(const QKCommentItemModel& row) {
  if (isOwnRow(row)) return QKUnity::getLocalizedString(std::string("Me"));
  return row.commentUser ? row.commentUser->userName.value_or("") : std::string();
}

// A row without content or words goes through the same formatting with an empty string. Callers
// dereference the result at once, so it has to be an object even when there is nothing to show.
std::shared_ptr<platform::NSAttributedString> wordsOf(const QKCommentItemModel& row) {
  const std::string words = row.content ? row.content->words.value_or("") : std::string();
  return QKUnity::commentAttributedContentWithContent(words);
}

// The time may arrive as text or as a number, and each goes to its own dateFormat overload. Any
// other kind, or a value that dateFormat gives no result for, shows as an empty time.
std::string timeOf(const QKCommentItemModel& row) {
  if (row.createTime.is_string()) return QKUnity::dateFormat(row.createTime.get<std::string>()).value_or("");
  if (row.createTime.is_number()) return QKUnity::dateFormat(row.createTime.get<double>()).value_or("");
  return "";
}

std::shared_ptr<platform::UIButton> textButton(const char* image, double fontSize, uint32_t color) {
  auto button = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
  button->setImage(platform::UIImage::imageNamed(image), platform::UIControlStateNormal);
  button->titleLabel()->setFont(font(fontSize));
  button->setTitleColor(qk_colorWithRGB(color), platform::UIControlStateNormal);
  button->setContentHorizontalAlignment(platform::UIControlContentHorizontalAlignment::Left);
  return button;
}

}  // namespace

QKCommentTableViewCellVersionPrivate::QKCommentTableViewCellVersionPrivate(
    platform::UITableViewCellStyle style,
    std::string reuseIdentifier)
    : QKCommentTableViewCell(style, std::move(reuseIdentifier)) {
  prepare();
}

// Runs once, from the constructor: fonts, colours, recognisers and the view tree are set here and
// outlive reuse. Whatever depends on the comment belongs in updateCellWithObj.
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
  // UIKit image views ignore touches by default, and the avatar and the bubble are both image
  // views. Without this setting on each, the recognisers added below would get no touches.
  avatarImageView_->setUserInteractionEnabled(true);
  bubble_->setUserInteractionEnabled(true);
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
  // The lambdas hold a plain pointer on purpose: a shared_ptr to the row would close a cycle from
  // row to button to action and back, and the row would never be freed.
  sendFailedButton_->addAction(
      [cell](platform::UIControl&, const platform::UIEvent*) { cell->didSendFailedButtonTaped(); },
      platform::UIControlEventTouchUpInside);
  avatarLongPress_ = std::make_shared<platform::UILongPressGestureRecognizer>(
      [cell](platform::UIGestureRecognizer& gesture) { cell->avatarImageViewLongPressed(gesture); });
  avatarImageView_->addGestureRecognizer(avatarLongPress_);
  bubbleLongPress_ = std::make_shared<platform::UILongPressGestureRecognizer>(
      [cell](platform::UIGestureRecognizer& gesture) { cell->contentBubbleImageViewLongPressed(gesture); });
  bubble_->addGestureRecognizer(bubbleLongPress_);
  // The tap count is set through the concrete type, since the member that keeps the recogniser is
  // a pointer to the base type.
  auto doubleTap = std::make_shared<platform::UITapGestureRecognizer>(
      [cell](platform::UIGestureRecognizer& gesture) { cell->contentBubbleImageViewDoubleTaped(gesture); });
  doubleTap->setNumberOfTapsRequired(2);
  bubbleDoubleTap_ = doubleTap;
  bubble_->addGestureRecognizer(bubbleDoubleTap_);

  const auto& content = contentView();
  content->addSubview(avatarImageView_);
  content->addSubview(nameLabel_);
  content->addSubview(createTimeLabel_);
  content->addSubview(bubble_);
  // The words sit inside the bubble, so contentLabel_ is framed in the bubble's coordinates and
  // moves with it. The other views here are framed in the content view's.
  bubble_->addSubview(contentLabel_);
  content->addSubview(sendFailedButton_);
  content->addSubview(sendingIndicatorView_);
  sendingIndicatorView_->setHidesWhenStopped(true);
}

platform::CGFloat QKCommentTableViewCellVersionPrivate::heightForCellWithObj(
    const platform::ObjectPtr& object) {
  auto comment = std::dynamic_pointer_cast<QKComment>(object);
  if (!comment) return 0;
  // The 72 is 42 above the bubble, 10 below it, and 20 shared above and below the text inside it.
  // The floor of 92 leaves room for the avatar, which runs from 38 to 82. Text 18 high gives 90
  // and is raised to 92; text 54 high gives 126.
  return std::max(textSize(*comment).height + 72, 92.0);
}

void QKCommentTableViewCellVersionPrivate::updateCellWithObj(const platform::ObjectPtr& object) {
  auto comment = std::dynamic_pointer_cast<QKComment>(object);
  if (!comment) return;
  // Stored before placeSubViews runs, because the layout measures the text of comment_ and not of
  // the argument.
  comment_ = comment;
  createTimeLabel_->setText(comment->createTime ? qk_readableString(*comment->createTime) : "");
  const auto& user = comment->currentUser;
  const std::string author = user && user->userName ? *user->userName : std::string();
  // The radius of 22 is half of kAvatar, which makes the picture a circle; the two change
  // together. Without a user the letter is empty and no background colour is passed.
  qk_setImageWithText(avatarImageView_,
                      {.text = firstCharacter(author),
                       .font = font(26),
                       .cornerRadius = 22,
                       .size = kAvatar,
                       .backgroundColor = user ? std::optional<UIColor>(user->color) : std::nullopt,
                       .frontColor = UIColor::whiteColor()});
  setSendState(comment->sendState);
  const bool own = isOwn(*comment);
  // Has to come before placeSubViews, which reads cellType_ to choose the side.
  setCellType(own ? kOwnComment : kOtherComment);
  nameLabel_->setText(own ? QKUnity::getLocalizedString(std::string("Me")) : author);
  contentLabel_->setAttributedText(comment->attributedContent());
  placeSubViews();
}

// Hides the marks so that a recycled row doesn't show the last comment's sending or failed state.
// The labels keep their old text until the next updateCellWithObj overwrites them.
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
  // Both marks are cleared first, so a change from sending to failed can't leave the spinner
  // turning beside the failed mark. A state that is neither of the two shows no mark.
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
  // An unknown type is stored but keeps the present bubble picture and alignment; placeSubViews
  // then lays it out on the left, as it does everything but kOwnComment. This method moves nothing
  // itself, so a new type needs a layout pass before the row changes sides.
  if (type != kOwnComment && type != kOtherComment) return;
  auto bubble = platform::UIImage::imageNamed(type == kOwnComment ? "my_comment" : "other_comment");
  // The caps keep the bubble's corners in shape: 24 points from the left and 30 from the top are
  // drawn unstretched, and the picture grows beyond them to fit any text. A missing image clears
  // the bubble.
  bubble_->setImage(bubble ? bubble->stretchableImageWithLeftCapWidth(24, 30) : nullptr);
  nameLabel_->setTextAlignment(type == kOwnComment ? platform::NSTextAlignment::kRight
                                                   : platform::NSTextAlignment::kLeft);
}

void QKCommentTableViewCellVersionPrivate::placeSubViews() {
  const CGRect bounds = contentView()->bounds();
  const double width = bounds.width();
  const bool own = cellType_ == kOwnComment;
  // The floors at zero here and below keep sizes from going negative while the content view is
  // narrower or lower than the margins, for example before it has been given a size.
  createTimeLabel_->setFrame({10, 0, std::max(0.0, width - 20), kTimeHeight});
  const double nameTop = kTimeHeight;
  // Both frames stop 68 short of the avatar's edge of the row, which clears the picture (10 + 44)
  // and leaves a gap of 14. setCellType aligns the name to that same side.
  nameLabel_->setFrame(own ? CGRect{10, nameTop, std::max(0.0, width - 78), kNameHeight}
                           : CGRect{68, nameTop, std::max(0.0, width - 78), kNameHeight});
  const double nameBottom = nameTop + kNameHeight;
  avatarImageView_->setFrame(
      {own ? width - 10 - kAvatar : 10, nameBottom - 2, kAvatar, kAvatar});
  // The bubble takes its width from the text, 64 from its side and at
  // least 50 from the other.
  platform::CGSize text = comment_ ? textSize(*comment_) : platform::CGSize{0, 0};
  // The 25 is the text's side margins, 10 + 15, and 114 is 64 + 50. In a row 375 wide, text 100.3
  // wide gives a bubble of 101 + 25 = 126, which starts at 185 for an own comment and at 64 for
  // another's. Long text stops at 261, which leaves 236 for the words: the same 375 - 139 that
  // textSize measures with.
  const double bubbleWidth = std::min(std::ceil(text.width) + 25, std::max(0.0, width - 114));
  const double bubbleTop = nameBottom + 2;
  const double bubbleHeight = std::max(0.0, bounds.height() - 10 - bubbleTop);
  const double bubbleLeft = own ? width - 64 - bubbleWidth : 64;
  bubble_->setFrame({bubbleLeft, bubbleTop, bubbleWidth, bubbleHeight});
  // Text taller than the bubble is cut to its height, so the centring below can't give a negative
  // offset.
  const double textHeight = std::min(std::ceil(text.height), bubbleHeight);
  // The wider margin of 15 is on the side that faces the avatar, so the label starts at 10 in an
  // own bubble and at 15 in another's.
  contentLabel_->setFrame({own ? 10.0 : 15.0, (bubbleHeight - textHeight) / 2,
                           std::max(0.0, bubbleWidth - 25), textHeight});
  // The mark is 20 high, so taking off 10 centres it on the bubble. It stands 10 from the bubble's
  // inner edge: for an own bubble that starts at 185 it covers 155 to 175.
  const double markY = bubbleTop + bubbleHeight / 2 - 10;
  sendFailedButton_->setFrame(
      {own ? bubbleLeft - 10 - 20 : bubbleLeft + bubbleWidth + 10, markY, 20, 20});
  // The spinner is centred on the failed mark's frame, so that frame must be set first. They can
  // share the spot because setSendState shows at most one of them.
  const double spinner = platform::UIActivityIndicatorView::kSize;
  sendingIndicatorView_->setFrame({sendFailedButton_->frame().midX() - spinner / 2,
                                   sendFailedButton_->frame().midY() - spinner / 2, spinner,
                                   spinner});
}

// The public cloud's row -----------------------------------------------------------

QKCommentTableViewCellVersionPublic::QKCommentTableViewCellVersionPublic(
    platform::UITableViewCellStyle style,
    std::string reuseIdentifier)
    : QKCommentTableViewCell(style, std::move(reuseIdentifier)) {
  setBackgroundColor(UIColor::whiteColor());
  auto selected = std::make_shared<platform::UIView>();
  selected->setBackgroundColor(qk_colorWithRGB(0xF8F8F8));
  setSelectedBackgroundView(selected);
  // Half of the 30 by 30 frame given in placeSubViews, so the label is a circle once it is clipped
  // to its bounds.
  avatarLabel_->layer().setCornerRadius(15);
  avatarLabel_->setClipsToBounds(true);
  avatarLabel_->setTextColor(UIColor::whiteColor());
  avatarLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
  nameLabel_->setFont(font(10));
  nameLabel_->setTextColor(qk_colorWithRGB(0x282E3D));
  createTimeLabel_->setFont(font(10));
  createTimeLabel_->setTextColor(qk_colorWithRGB(0x929CA9));
  contentLabel_->setFont(font(15));
  contentLabel_->setTextColor(qk_colorWithRGB(0x282E3D));
  contentLabel_->setNumberOfLines(0);
  contentLabel_->setLineBreakMode(platform::NSLineBreakMode::kByCharWrapping);
  replayButton_ = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
  replayButton_->setImage(platform::UIImage::imageNamed("comment_reply"), platform::UIControlStateNormal);
  sendFailedButton_ = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
  sendFailedButton_->setImage(platform::UIImage::imageNamed("comment_send_error"),
                              platform::UIControlStateNormal);
  sendFailedButton_->setHidden(true);
  replyNumButton_ = textButton("arrows_right", 15, 0x2C7DF1);
  replyNumButton_->setBackgroundColor(qk_colorWithRGB(0xF8F8F8));
  sendingIndicatorView_->setHidesWhenStopped(true);

  auto* cell = this;  // the row owns its controls
  sendFailedButton_->addAction(
      [cell](platform::UIControl&, const platform::UIEvent*) { cell->didSendFailedButtonTaped(); },
      platform::UIControlEventTouchUpInside);
  replayButton_->addAction([cell](platform::UIControl&, const platform::UIEvent*) { cell->didReplayButtonTaped(); },
                           platform::UIControlEventTouchUpInside);
  replyNumButton_->addAction([cell](platform::UIControl&, const platform::UIEvent*) { cell->didUnfoldReplay(); },
                             platform::UIControlEventTouchUpInside);
  longPress_ = std::make_shared<platform::UILongPressGestureRecognizer>(
      [cell](platform::UIGestureRecognizer& gesture) { cell->didLongPressedWithGesture(gesture); });
  addGestureRecognizer(longPress_);
  // The list is typed as plain views so that labels, buttons and the spinner can go through one
  // loop.
  for (const auto& view : std::vector<std::shared_ptr<platform::UIView>>{
           avatarLabel_, nameLabel_, createTimeLabel_, replayButton_, contentLabel_,
           sendFailedButton_, sendingIndicatorView_, replyNumButton_}) {
    contentView()->addSubview(view);
  }
}

platform::CGFloat QKCommentTableViewCellVersionPublic::heightForCellWithObj(
    const platform::ObjectPtr& object) {
  auto row = std::dynamic_pointer_cast<QKCommentItemModel>(object);
  if (!row) return 0;
  // The 50 matches the width of contentLabel_ in placeSubViews: 10 on the left, and on the right
  // the failed mark's 20 with 10 on either side of it. The column is kept free even when no mark
  // shows, so the words don't wrap anew when the send state changes.
  const double width = platform::UIScreen::mainScreen().bounds().width() - 50;
  const double text = qk_heightConstrainedToSize(*wordsOf(*row), {width, 0}, 0);
  // Must stay the exact opposite of the test that hides replyNumButton_ in updateCellWithObj, or
  // the row would leave a gap or cut the bar off.
  const bool bar = row->replyCount() != 0 && !row->isPackComment;
  // The words start at 46, so a row without the bar has 14 left under them. With it, the bar
  // starts 4 below the words and is 50 high, which leaves 10: text 36 high gives a row of 146 with
  // the bar from 86 to 136.
  return text + 60 + (bar ? 50 : 0);
}

void QKCommentTableViewCellVersionPublic::updateCellWithObj(const platform::ObjectPtr& object) {
  auto row = std::dynamic_pointer_cast<QKCommentItemModel>(object);
  if (!row) return;
  commentModel_ = row;
  updateViewWithCommentSendType(row->commentSendType);
  const std::string name = displayedName(*row);
  // Hides the reply button on the user's own comments.
  replayButton_->setHidden(isOwnRow(*row));
  setAvatarLabelBackgroundColor();
  avatarLabel_->setText(firstCharacter(name));
  nameLabel_->setText(name);
  createTimeLabel_->setText(timeOf(*row));
  contentLabel_->setAttributedText(wordsOf(*row));
  // The translation is looked up with its placeholder still in it, and the count is filled in
  // afterwards; filling it first would make a different key for each number. Only a count of 1
  // takes the singular.
  replyNumButton_->setTitle(
      qk_commentFormat(QKUnity::getLocalizedString(
                           std::string(row->replyCount() == 1 ? "%@ response in total" : "%@ responses in total")),
                       {std::to_string(row->replyCount())}),
      platform::UIControlStateNormal);
  replyNumButton_->setHidden(row->replyCount() == 0 || row->isPackComment);
  placeSubViews();
}

// A user without a colour, or with one that getColor can't turn into a colour, gets the default.
// The colour is set on both the view and its layer. Before the first update, and after reuse,
// there is no model and the present colour stays.
void QKCommentTableViewCellVersionPublic::setAvatarLabelBackgroundColor() {
  if (!commentModel_) return;
  const auto& user = commentModel_->commentUser;
  auto color = QKUnity::getColor(user ? user->photoColor.value_or("") : std::string());
  avatarLabel_->setBackgroundColor(color.value_or(QKCommentUser::defaultColor()));
  avatarLabel_->layer().setBackgroundColor(color.value_or(QKCommentUser::defaultColor()));
}

void QKCommentTableViewCellVersionPublic::setHighlighted(bool highlighted, bool animated) {
  QKCommentTableViewCell::setHighlighted(highlighted, animated);
  // UIKit cells may change the background of their subviews while highlighted or selected, which
  // would wipe out the coloured circle. The colour is therefore put back after the base class has
  // done its work, here and in setSelected.
  setAvatarLabelBackgroundColor();
}

void QKCommentTableViewCellVersionPublic::setSelected(bool selected, bool animated) {
  QKCommentTableViewCell::setSelected(selected, animated);
  setAvatarLabelBackgroundColor();
}

void QKCommentTableViewCellVersionPublic::prepareForReuse() {
  QKCommentTableViewCell::prepareForReuse();
  updateViewWithCommentSendType(0);
  commentModel_ = nullptr;
}

// The flat row's version of setSendState. It keeps no copy of the state, which stays in the
// model's commentSendType, so a later change to the model shows only after another update.
void QKCommentTableViewCellVersionPublic::updateViewWithCommentSendType(int32_t type) {
  sendFailedButton_->setHidden(true);
  sendingIndicatorView_->stopAnimating();
  sendingIndicatorView_->setHidden(true);
  if (type == QKComment::kSending) {
    sendingIndicatorView_->setHidden(false);
    sendingIndicatorView_->startAnimating();
  } else if (type == QKComment::kFailed) {
    sendFailedButton_->setHidden(false);
  }
}

void QKCommentTableViewCellVersionPublic::placeSubViews() {
  const CGRect bounds = contentView()->bounds();
  const double width = bounds.width();
  avatarLabel_->setFrame({10, 10, 30, 30});
  // Framed first because the name, time, words, bar and spinner take their right edge or centre
  // from it. It is centred on the whole row's height, including the reply bar.
  sendFailedButton_->setFrame({width - 30, bounds.height() / 2 - 10, 20, 20});
  const double right = sendFailedButton_->frame().minX() - 10;
  nameLabel_->setFrame({50, 10, std::max(0.0, right - 50), 12});
  createTimeLabel_->setFrame({50, 24, std::max(0.0, right - 50), 12});
  replayButton_->setFrame({width - 32, 10, 22, 22});
  const double textTop = 36 + 10;
  // Measured afresh on each layout, with the content view's width where the row height used the
  // screen's. The two agree as long as the row is as wide as the screen.
  const double text =
      commentModel_ ? qk_heightConstrainedToSize(*wordsOf(*commentModel_), {width - 50, 0}, 0) : 0;
  contentLabel_->setFrame({10, textTop, std::max(0.0, right - 10), std::ceil(text)});
  replyNumButton_->setFrame({10, textTop + std::ceil(text) + 4,
                             std::max(0.0, sendFailedButton_->frame().maxX() - 10), 50});
  const double spinner = platform::UIActivityIndicatorView::kSize;
  sendingIndicatorView_->setFrame({sendFailedButton_->frame().midX() - spinner / 2,
                                   sendFailedButton_->frame().midY() - spinner / 2, spinner, spinner});
}

// The reply row ------------------------------------------------------------------

QKReplyTableViewCell::QKReplyTableViewCell(platform::UITableViewCellStyle style,
                                           std::string reuseIdentifier)
    : QKBaseTableViewCell(style, std::move(reuseIdentifier)) {
  setBackgroundColor(UIColor::whiteColor());
  auto selected = std::make_shared<platform::UIView>();
  selected->setBackgroundColor(qk_colorWithRGB(0xF8F8F8));
  setSelectedBackgroundView(selected);
  backgGrayView_->setBackgroundColor(qk_colorWithRGB(0xF8F8F8));
  backLineView_->setBackgroundColor(qk_colorWithRGB(0xD3D7DD));
  for (const auto& label : {nameLabel_, replyNameLable_}) {
    label->setFont(font(15));
    label->setTextColor(qk_colorWithRGB(0x67707C));
  }
  for (const auto& label : {replyStringLabel_, colonLable_}) {
    label->setFont(font(15));
    label->setTextColor(UIColor::blackColor());
  }
  replyStringLabel_->setText(QKUnity::getLocalizedString(std::string("Reply")));
  colonLable_->setText(":");
  createTimeLabel_->setFont(font(12));
  createTimeLabel_->setTextColor(qk_colorWithRGB(0x929CA9));
  contentLabel_->setFont(font(15));
  contentLabel_->setTextColor(qk_colorWithRGB(0x282E3D));
  // The same limit of 10 is passed to both height measurements of this row. A longer reply is cut
  // off here, and the three numbers have to stay equal.
  contentLabel_->setNumberOfLines(10);
  contentLabel_->setLineBreakMode(platform::NSLineBreakMode::kByCharWrapping);
  packReplyButton_ = textButton("arrows_up", 15, 0x2C7DF1);
  auto* cell = this;  // the row owns its controls
  packReplyButton_->addAction([cell](platform::UIControl&, const platform::UIEvent*) { cell->didPackUpComment(); },
                              platform::UIControlEventTouchUpInside);
  longPress_ = std::make_shared<platform::UILongPressGestureRecognizer>(
      [cell](platform::UIGestureRecognizer& gesture) { cell->didLongPressedWithGesture(gesture); });
  addGestureRecognizer(longPress_);
  // Later subviews are drawn in front, so the grey block has to be first in the list or it would
  // cover the text.
  for (const auto& view : std::vector<std::shared_ptr<platform::UIView>>{
           backgGrayView_, nameLabel_, createTimeLabel_, contentLabel_, packReplyButton_,
           backLineView_, replyStringLabel_, replyNameLable_, colonLable_}) {
    contentView()->addSubview(view);
  }
}

platform::CGFloat QKReplyTableViewCell::heightForCellWithObj(const platform::ObjectPtr& object) {
  auto row = std::dynamic_pointer_cast<QKCommentItemModel>(object);
  if (!row) return 0;
  const double width = platform::UIScreen::mainScreen().bounds().width() - 70;
  const double text = qk_heightConstrainedToSize(*wordsOf(*row), {width, 0}, 10);
  // The words start at 49, which leaves 13 under them in an ordinary row. The last reply's extra
  // 45 makes room below the grey block for the fold button.
  return text + 44 + 10 + (row->isLastComment ? 45 : 0) + 8;
}

void QKReplyTableViewCell::updateCellWithObj(const platform::ObjectPtr& object) {
  auto row = std::dynamic_pointer_cast<QKCommentItemModel>(object);
  if (!row) return;
  commentModel_ = row;
  const bool own = row->commentUser &&
                   qk_isSignedInUserId(qk_safeStringWithAnyValue(row->commentUser->currentUid));
  nameLabel_->setText(own ? QKUnity::getLocalizedString(std::string("Me"))
                          : (row->commentUser ? row->commentUser->userName.value_or("") : ""));
  // The kind is tested first, so get<std::string>() runs only on a string. "(null)" is the text
  // that Foundation's formatting gives for a missing object and is treated as no name. The cleaned
  // value is written back into the shared model, so other holders of the row see it as well, and
  // the read below always finds a string.
  if (!row->reply_name.is_string() || row->reply_name.get<std::string>().empty() ||
      row->reply_name.get<std::string>() == "(null)") {
    row->reply_name = "";
  }
  replyNameLable_->setText(row->reply_name.get<std::string>());
  createTimeLabel_->setText(timeOf(*row));
  contentLabel_->setAttributedText(wordsOf(*row));
  packReplyButton_->setTitle(QKUnity::getLocalizedString(std::string("Collapse reply")),
                             platform::UIControlStateNormal);
  packReplyButton_->setHidden(!row->isLastComment);
  placeSubViews();
}

void QKReplyTableViewCell::prepareForReuse() {
  QKBaseTableViewCell::prepareForReuse();
  commentModel_ = nullptr;
}

void QKReplyTableViewCell::placeSubViews() {
  const double width = contentView()->bounds().width();
  // Gives a label its natural width, rounded up so the last letter isn't clipped, but never more
  // than the cap.
  auto fit = [](const std::shared_ptr<platform::UILabel>& label, double most) {
    return std::min(most, std::ceil(label->sizeThatFits({most, 20}).width));
  };
  // The line reads name, "Reply", name, colon, and each label starts from the right edge of the
  // one before, so they must be framed in this order. Widths of 50, 40 and 60 put them at 32, 84
  // and 126, with the colon at 186. With all three at their caps the colon ends at 364.
  const double nameWidth = fit(nameLabel_, 120);
  nameLabel_->setFrame({32, 11, nameWidth, 20});
  const double replyWidth = fit(replyStringLabel_, 80);
  replyStringLabel_->setFrame({nameLabel_->frame().maxX() + 2, 11, replyWidth, 20});
  const double toWidth = fit(replyNameLable_, 120);
  replyNameLable_->setFrame({replyStringLabel_->frame().maxX() + 2, 11, toWidth, 20});
  colonLable_->setFrame({replyNameLable_->frame().maxX(), 11, 8, 20});
  createTimeLabel_->setFrame({32, 33, std::max(0.0, width - 84), 14});
  const double text = commentModel_
                          ? std::ceil(qk_heightConstrainedToSize(*wordsOf(*commentModel_),
                                                                 {width - 70, 0}, 10))
                          : 0;
  contentLabel_->setFrame({32, 49, std::max(0.0, width - 72), text});
}

void QKReplyTableViewCell::layoutSubviews() {
  QKBaseTableViewCell::layoutSubviews();
  const auto bounds = contentView()->bounds();
  const bool last = commentModel_ && commentModel_->isLastComment;
  // Starts at 0 and fills an ordinary row to its full height, so the blocks of neighbouring
  // replies meet without a gap. In the last row it stops 46 short: with text 18 high the row is
  // 125, the block ends at 79 and the fold button covers 94 to 114.
  backgGrayView_->setFrame({20, 0, std::max(0.0, bounds.width() - 40),
                            std::max(0.0, bounds.height() - (last ? 46 : 0))});
  backLineView_->setHidden(last);
  if (!last) {
    backLineView_->setFrame({32, bounds.height() - 1, std::max(0.0, bounds.width() - 64), 1});
  }
  // Depends on the grey block's frame set above and on contentLabel_'s frame from placeSubViews.
  packReplyButton_->setFrame({contentLabel_->frame().minX() + 2, backgGrayView_->frame().maxY() + 15,
                              160, 20});
}

// Handlers --------------------------------------------------------------------------

namespace {
// A long press reports began, changed and ended in turn. Letting only the first through gives one
// callback per press, while the finger is still down.
bool commentGestureBegan(const platform::UIGestureRecognizer& gesture) {
  return gesture.state() == platform::UIGestureRecognizerState::Began;
}
}  // namespace

void QKCommentTableViewCellVersionPrivate::didSendFailedButtonTaped() {
  // Calling an empty std::function throws, so each handler tests its callback first; a callback
  // the list hasn't set makes the touch do nothing.
  if (sendFailedButtonTapedBlock) sendFailedButtonTapedBlock();
}

void QKCommentTableViewCellVersionPrivate::avatarImageViewLongPressed(platform::UIGestureRecognizer& gesture) {
  if (commentGestureBegan(gesture) && avatarLongPressBlock) avatarLongPressBlock(gesture);
}

void QKCommentTableViewCellVersionPrivate::contentBubbleImageViewLongPressed(platform::UIGestureRecognizer& gesture) {
  if (commentGestureBegan(gesture) && longPressBlock) longPressBlock(gesture);
}

void QKCommentTableViewCellVersionPrivate::contentBubbleImageViewDoubleTaped(platform::UIGestureRecognizer& gesture) {
  // A tap has no lasting phase: UIKit reports a recognised one as ended, so the test for began
  // used by the long presses would not fit here.
  if (gesture.state() == platform::UIGestureRecognizerState::Ended && contentDoubleTapedBlock) contentDoubleTapedBlock();
}

void QKCommentTableViewCellVersionPublic::didLongPressedWithGesture(platform::UIGestureRecognizer& gesture) {
  if (commentGestureBegan(gesture) && longPressBlock) longPressBlock(gesture);
}

void QKCommentTableViewCellVersionPublic::didSendFailedButtonTaped() {
  if (sendFailedButtonTapedBlock) sendFailedButtonTapedBlock();
}

void QKCommentTableViewCellVersionPublic::didReplayButtonTaped() {
  if (replayButtonTapedBlock) replayButtonTapedBlock();
}

void QKCommentTableViewCellVersionPublic::didUnfoldReplay() {
  if (replayNumButtonTapedBlock) replayNumButtonTapedBlock();
}

void QKReplyTableViewCell::didLongPressedWithGesture(platform::UIGestureRecognizer& gesture) {
  if (commentGestureBegan(gesture) && longPressBlock) longPressBlock(gesture);
}

void QKReplyTableViewCell::didPackUpComment() {
  if (packUpCommentButtonTapedBlock) packUpCommentButtonTapedBlock();
}
