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
  std::weak_ptr<QKCommentDetailView> weak = sharedAs<QKCommentDetailView>();
  tap_ = std::make_shared<platform::UITapGestureRecognizer>([weak](platform::UIGestureRecognizer& g) {
    auto view = weak.lock();
    if (view && g.state() == platform::UIGestureRecognizerState::Ended) view->dismiss();
  });
  addGestureRecognizer(tap_);
}

void QKCommentDetailView::show() {
  setBackgroundColor(platform::UIColor::whiteColor());
  if (!superview()) {
    auto window = platform::UIApplication::sharedApplication().keyWindow();
    if (!window) return;
    setAlpha(0);
    setFrame(platform::UIScreen::mainScreen().bounds());
    window->addSubview(sharedAs<QKCommentDetailView>());
    addSubview(contentLabel_);
  }
  // The plain words: the mentions are not coloured here.
  contentLabel_->setText(comment_ && comment_->content ? comment_->content->words.value_or("")
                                                       : std::string());
  std::weak_ptr<QKCommentDetailView> weak = sharedAs<QKCommentDetailView>();
  platform::UIView::animateWithDuration(0.25, [weak] {
    if (auto view = weak.lock()) view->setAlpha(1);
  });
}

void QKCommentDetailView::dismiss() {
  std::weak_ptr<QKCommentDetailView> weak = sharedAs<QKCommentDetailView>();
  platform::UIView::animateWithDuration(
      0.25,
      [weak] {
        if (auto view = weak.lock()) view->setAlpha(0);
      },
      [weak](bool) {
        if (auto view = weak.lock(); view && view->superview()) view->removeFromSuperview();
      });
}

void QKCommentDetailView::layoutSubviews() {
  platform::UIView::layoutSubviews();
  const auto screen = platform::UIScreen::mainScreen().bounds();
  setFrame({0, 0, screen.width(), screen.height()});
  contentLabel_->setFrame({10, 10, screen.width() - 20, screen.height() - 20});
}
