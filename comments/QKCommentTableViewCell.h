#pragma once

#include <functional>
#include <memory>

#include "platform/ui/UIButton.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIProgressView.h"
#include "ui/screens/QKBaseTableViewCell.h"

class QKComment;
class QKCommentItemModel;

// A comment row: the callbacks the list sets each time it fills a row. The
// rows send nothing and change no record. Main thread only.
class QKCommentTableViewCell : public QKBaseTableViewCell {
  QK_OBJECT(QKCommentTableViewCell)

 public:
  using GestureBlock = std::function<void(platform::UIGestureRecognizer&)>;
  using Block = std::function<void()>;

  using QKBaseTableViewCell::QKBaseTableViewCell;

  GestureBlock longPressBlock;
  Block sendFailedButtonTapedBlock;
  Block replayButtonTapedBlock;
};

// The private deployment's row: a chat bubble, on the right for the
// signed-in user's own comments, on the left for everyone else's, under a
// centred time line, with the author's letter picture beside it and the
// sending or failed mark on its inner side.
class QKCommentTableViewCellVersionPrivate : public QKCommentTableViewCell {
  QK_OBJECT(QKCommentTableViewCellVersionPrivate)

 public:
  static constexpr int64_t kOwnComment = 1;
  static constexpr int64_t kOtherComment = 0;

  explicit QKCommentTableViewCellVersionPrivate(
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string reuseIdentifier = {});

  static std::string reuseIdentifier() { return reuseIdentifierFor<QKCommentTableViewCellVersionPrivate>(); }
  // max(text height + 72, 92); 0 for anything but a comment.
  static platform::CGFloat heightForCellWithObj(const platform::ObjectPtr& object);
  // Heights are measured on each request: nothing is kept.
  static void resetCache() {}

  // Anything but a comment leaves the row as it was.
  void updateCellWithObj(const platform::ObjectPtr& object) override;
  void prepareForReuse() override;

  const std::shared_ptr<QKComment>& comment() const { return comment_; }
  int64_t sendState() const { return sendState_; }
  void setSendState(int64_t state);
  int64_t cellType() const { return cellType_; }
  void setCellType(int64_t type);

  GestureBlock avatarLongPressBlock;
  Block contentDoubleTapedBlock;

  const std::shared_ptr<platform::UIImageView>& avatarImageView() const { return avatarImageView_; }
  const std::shared_ptr<platform::UILabel>& createTimeLabel() const { return createTimeLabel_; }
  const std::shared_ptr<platform::UILabel>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<platform::UIImageView>& contentBubbleImageView() const { return bubble_; }
  const std::shared_ptr<platform::UILabel>& contentLabel() const { return contentLabel_; }
  const std::shared_ptr<platform::UIButton>& sendFailedButton() const { return sendFailedButton_; }
  const std::shared_ptr<platform::UIActivityIndicatorView>& sendingIndicatorView() const {
    return sendingIndicatorView_;
  }
  const std::shared_ptr<platform::UIGestureRecognizer>& bubbleLongPress() const { return bubbleLongPress_; }
  const std::shared_ptr<platform::UIGestureRecognizer>& bubbleDoubleTap() const { return bubbleDoubleTap_; }
  const std::shared_ptr<platform::UIGestureRecognizer>& avatarLongPress() const { return avatarLongPress_; }

 protected:
  void placeSubViews() override;

 private:
  // The controls' and recognisers' handlers: each calls its callback.
  void didSendFailedButtonTaped();
  void avatarImageViewLongPressed(platform::UIGestureRecognizer& gesture);
  void contentBubbleImageViewLongPressed(platform::UIGestureRecognizer& gesture);
  void contentBubbleImageViewDoubleTaped(platform::UIGestureRecognizer& gesture);

  void prepare();
  void resetSendingState();

  std::shared_ptr<QKComment> comment_;
  int64_t sendState_ = 0;
  int64_t cellType_ = kOtherComment;
  std::shared_ptr<platform::UIImageView> avatarImageView_ = std::make_shared<platform::UIImageView>();
  std::shared_ptr<platform::UILabel> createTimeLabel_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UILabel> nameLabel_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UIImageView> bubble_ = std::make_shared<platform::UIImageView>();
  std::shared_ptr<platform::UILabel> contentLabel_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UIButton> sendFailedButton_;
  std::shared_ptr<platform::UIActivityIndicatorView> sendingIndicatorView_ =
      std::make_shared<platform::UIActivityIndicatorView>();
  std::shared_ptr<platform::UIGestureRecognizer> bubbleLongPress_;
  std::shared_ptr<platform::UIGestureRecognizer> bubbleDoubleTap_;
  std::shared_ptr<platform::UIGestureRecognizer> avatarLongPress_;
};

// The public cloud's row: the author's initial on their colour, name and
// time, a reply button on others' comments, the words, and under them the
// bar that counts the replies and unfolds them.
class QKCommentTableViewCellVersionPublic : public QKCommentTableViewCell {
  QK_OBJECT(QKCommentTableViewCellVersionPublic)

 public:
  explicit QKCommentTableViewCellVersionPublic(
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string reuseIdentifier = {});

  static std::string reuseIdentifier() { return reuseIdentifierFor<QKCommentTableViewCellVersionPublic>(); }
  // Text height + 60, + 50 for the reply bar; 0 for anything but a row.
  static platform::CGFloat heightForCellWithObj(const platform::ObjectPtr& object);
  static void resetCache() {}

  void updateCellWithObj(const platform::ObjectPtr& object) override;
  void prepareForReuse() override;
  void setHighlighted(bool highlighted, bool animated) override;
  void setSelected(bool selected, bool animated) override;

  const std::shared_ptr<QKCommentItemModel>& commentModel() const { return commentModel_; }
  Block replayNumButtonTapedBlock;

  const std::shared_ptr<platform::UILabel>& avatarLabel() const { return avatarLabel_; }
  const std::shared_ptr<platform::UILabel>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<platform::UILabel>& contentLabel() const { return contentLabel_; }
  const std::shared_ptr<platform::UIButton>& replayButton() const { return replayButton_; }
  const std::shared_ptr<platform::UIButton>& replyNumButton() const { return replyNumButton_; }
  const std::shared_ptr<platform::UIButton>& sendFailedButton() const { return sendFailedButton_; }
  const std::shared_ptr<platform::UIGestureRecognizer>& longPress() const { return longPress_; }

 protected:
  void placeSubViews() override;

 private:
  // The controls' and recognisers' handlers: each calls its callback.
  void didLongPressedWithGesture(platform::UIGestureRecognizer& gesture);
  void didSendFailedButtonTaped();
  void didReplayButtonTaped();
  void didUnfoldReplay();

  void updateViewWithCommentSendType(int32_t type);
  void setAvatarLabelBackgroundColor();

  std::shared_ptr<QKCommentItemModel> commentModel_;
  std::shared_ptr<platform::UILabel> avatarLabel_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UILabel> nameLabel_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UILabel> createTimeLabel_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UILabel> contentLabel_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UIButton> sendFailedButton_;
  std::shared_ptr<platform::UIButton> replayButton_;
  std::shared_ptr<platform::UIActivityIndicatorView> sendingIndicatorView_ =
      std::make_shared<platform::UIActivityIndicatorView>();
  std::shared_ptr<platform::UIButton> replyNumButton_;
  std::shared_ptr<platform::UIGestureRecognizer> longPress_;
};

// A reply under its unfolded comment: a grey block joins a thread's
// replies, a line parts them, and the last carries the fold button.
class QKReplyTableViewCell : public QKBaseTableViewCell {
  QK_OBJECT(QKReplyTableViewCell)

 public:
  using GestureBlock = QKCommentTableViewCell::GestureBlock;
  using Block = QKCommentTableViewCell::Block;

  explicit QKReplyTableViewCell(
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string reuseIdentifier = {});

  static std::string reuseIdentifier() { return reuseIdentifierFor<QKReplyTableViewCell>(); }
  // Text (at most 10 lines) + 62, or + 107 for the last reply.
  static platform::CGFloat heightForCellWithObj(const platform::ObjectPtr& object);
  static void resetCache() {}

  void updateCellWithObj(const platform::ObjectPtr& object) override;
  void prepareForReuse() override;
  // A reply never looks highlighted or selected.
  void setHighlighted(bool, bool) override {}
  void setSelected(bool, bool) override {}
  void layoutSubviews() override;

  const std::shared_ptr<QKCommentItemModel>& commentModel() const { return commentModel_; }
  GestureBlock longPressBlock;
  Block packUpCommentButtonTapedBlock;

  const std::shared_ptr<platform::UILabel>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<platform::UILabel>& replyNameLable() const { return replyNameLable_; }
  const std::shared_ptr<platform::UIButton>& packReplyButton() const { return packReplyButton_; }
  const std::shared_ptr<platform::UIView>& backLineView() const { return backLineView_; }
  const std::shared_ptr<platform::UIGestureRecognizer>& longPress() const { return longPress_; }

 protected:
  void placeSubViews() override;

 private:
  // The fold button's and the recogniser's handlers.
  void didLongPressedWithGesture(platform::UIGestureRecognizer& gesture);
  void didPackUpComment();

  std::shared_ptr<QKCommentItemModel> commentModel_;
  std::shared_ptr<platform::UIView> backgGrayView_ = std::make_shared<platform::UIView>();
  std::shared_ptr<platform::UILabel> nameLabel_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UILabel> createTimeLabel_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UILabel> contentLabel_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UIButton> packReplyButton_;
  std::shared_ptr<platform::UIView> backLineView_ = std::make_shared<platform::UIView>();
  std::shared_ptr<platform::UILabel> replyStringLabel_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UILabel> replyNameLable_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UILabel> colonLable_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UIGestureRecognizer> longPress_;
};
