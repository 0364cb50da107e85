#pragma once

#include <functional>
#include <memory>

#include "platform/ui/UILabel.h"
#include "platform/ui/UIView.h"

class QKComment;

// A comment's words alone, large and copyable, on a white overlay over the
// whole key window; one tap anywhere closes it. Main thread only.
class QKCommentDetailView : public platform::UIView {
  QK_OBJECT(QKCommentDetailView)

 public:
  static std::shared_ptr<QKCommentDetailView> viewWihtComment(std::shared_ptr<QKComment> comment);

  const std::shared_ptr<QKComment>& comment() const { return comment_; }
  const std::shared_ptr<platform::UILabel>& contentLabel() const { return contentLabel_; }
  const std::shared_ptr<platform::UIGestureRecognizer>& backgroundTap() const { return tap_; }

  // Without a key window nothing is shown; shown already, it is not added
  // twice but fades in again with the words set anew.
  void show();
  void dismiss();
  // Escape is a tap on the view: it fades out.
  bool accessibilityPerformEscape() override;

  void layoutSubviews() override;

 private:
  void _reloadData();
  void _addToKeyWindow();
  void _removeFromKeyWindow();
  void _dismissWithCompletion(std::function<void()> completion);
  void _showAnimationWithCompletion(std::function<void()> completion);
  void _hideAnimationWithCompletion(std::function<void()> completion);
  void backgroundViewTaped(platform::UIGestureRecognizer& gesture);

  void initWithComment(std::shared_ptr<QKComment> comment);

  std::shared_ptr<QKComment> comment_;
  std::shared_ptr<platform::UILabel> contentLabel_;
  std::shared_ptr<platform::UIGestureRecognizer> tap_;
};
