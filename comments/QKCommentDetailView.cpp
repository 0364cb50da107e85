/*
 * Puts one comment's words on an overlay in the key window and fades it in and out.
 * viewWihtComment builds the view and then runs initWithComment, which makes the label and the tap
 * recognizer that the other methods rely on. show attaches the view, sets the words and animates
 * alpha to 1. A finished tap, dismiss and the accessibility escape share one way out: a fade to 0,
 * after which the view leaves its superview. The animation blocks hold the view weakly, so a fade
 * still running does not keep it alive.
 */
#include "comments/QKCommentDetailView.h"

#include "comments/model/QKComment.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/ui/QKLabelCopyHelper.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIWindow.h"

QK_CLASS(QKCommentDetailView, platform::UIView);

std::shared_ptr<QKCommentDetailView> QKCommentDetailView::viewWihtComment(
    std::shared_ptr<QKComment> comment) {
  auto view = std::make_shared<QKCommentDetailView>();
  // Kept out of the constructor because sharedAs, which the setup calls, needs a shared_ptr that
  // already owns the view.
  view->initWithComment(std::move(comment));
  return view;
}

void QKCommentDetailView::initWithComment(std::shared_ptr<QKComment> comment) {
  comment_ = std::move(comment);
  const auto screen = platform::UIScreen::mainScreen().bounds();
  contentLabel_ = std::make_shared<platform::UILabel>(
      platform::CGRect{10, 10, screen.width() - 20, screen.height() - 20});
  contentLabel_->setTextColor(qk_colorWithRGB(0x282E3D));
  contentLabel_->setFont(platform::UIFont::systemFontOfSize(24));
  contentLabel_->setNumberOfLines(0);
  contentLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
  qk_setIsCopyable(*contentLabel_, true);
  // The view owns tap_ and tap_ owns this handler, so a strong pointer here would make a cycle and
  // the view would never be freed.
  std::weak_ptr<QKCommentDetailView> weak = sharedAs<QKCommentDetailView>();
  tap_ = std::make_shared<platform::UITapGestureRecognizer>([weak](platform::UIGestureRecognizer& g) {
    if (auto view = weak.lock()) view->backgroundViewTaped(g);
  });
  addGestureRecognizer(tap_);
}

void QKCommentDetailView::show() {
  setBackgroundColor(platform::UIColor::whiteColor());
  _addToKeyWindow();
  _reloadData();
  _showAnimationWithCompletion(nullptr);
}

void QKCommentDetailView::dismiss() { _dismissWithCompletion(nullptr); }

void QKCommentDetailView::_addToKeyWindow() {
  if (superview()) return;
  auto window = platform::UIApplication::sharedApplication().keyWindow();
  if (!window) return;
  // Alpha drops to 0 before the view joins the window, so that the fade starts from nothing. A
  // view that already has a superview returned above and keeps its present alpha.
  setAlpha(0);
  setFrame(platform::UIScreen::mainScreen().bounds());
  window->addSubview(sharedAs<QKCommentDetailView>());
  addSubview(contentLabel_);
}

void QKCommentDetailView::_removeFromKeyWindow() {
  if (superview()) removeFromSuperview();
}

void QKCommentDetailView::_reloadData() {
  // The plain words: the mentions are not coloured here.
  contentLabel_->setText(comment_ && comment_->content ? comment_->content->words.value_or("")
                                                       : std::string());
}

void QKCommentDetailView::_showAnimationWithCompletion(std::function<void()> completion) {
  std::weak_ptr<QKCommentDetailView> weak = sharedAs<QKCommentDetailView>();
  platform::UIView::animateWithDuration(
      0.25,
      [weak] {
        if (auto view = weak.lock()) view->setAlpha(1);
      },
      [completion](bool) {
        if (completion) completion();
      });
}

void QKCommentDetailView::_hideAnimationWithCompletion(std::function<void()> completion) {
  std::weak_ptr<QKCommentDetailView> weak = sharedAs<QKCommentDetailView>();
  platform::UIView::animateWithDuration(
      0.25,
      [weak] {
        if (auto view = weak.lock()) view->setAlpha(0);
      },
      [completion](bool) {
        if (completion) completion();
      });
}

void QKCommentDetailView::_dismissWithCompletion(std::function<void()> completion) {
  std::weak_ptr<QKCommentDetailView> weak = sharedAs<QKCommentDetailView>();
  // The view is detached only once the fade has ended. The caller's completion runs first, while
  // the view is still in its superview.
  _hideAnimationWithCompletion([weak, completion] {
    if (completion) completion();
    if (auto view = weak.lock()) view->_removeFromKeyWindow();
  });
}

bool QKCommentDetailView::accessibilityPerformEscape() {
  // Fading out already: its alpha is 0 from the start of the fade.
  if (!superview() || alpha() < 0.01) return false;
  dismiss();
  return true;
}

void QKCommentDetailView::backgroundViewTaped(platform::UIGestureRecognizer& gesture) {
  if (gesture.state() == platform::UIGestureRecognizerState::Ended) dismiss();
}

void QKCommentDetailView::layoutSubviews() {
  platform::UIView::layoutSubviews();
  const auto screen = platform::UIScreen::mainScreen().bounds();
  setFrame({0, 0, screen.width(), screen.height()});
  // A margin of 10 on each side: a screen 320 wide gives a label 300 wide, as in initWithComment.
  contentLabel_->setFrame({10, 10, screen.width() - 20, screen.height() - 20});
}
