/*
 * Shows one notice over the key window and removes itself again after a fade. The constructor only
 * styles the views; build() connects and stacks them on the first showNotice(), because its
 * handlers need a weak pointer to an object that is already shared. showNotice() then fills in the
 * texts and asks for a layout, and layoutSubviews() sizes everything from the parent's bounds.
 * dismiss() leaves the view at alpha 0 and out of its parent, from where the same instance can be
 * shown again.
 */
#include "messages/QKAnnouncementView.h"

#include <algorithm>
#include <cmath>

#include "foundation/ui/QKColorHelper.h"
#include "foundation/ui/QKImageHelper.h"
#include "foundation/ui/QKStringDrawingHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "messages/QKAnnouncementHTML.h"
#include "messages/model/notice/QKNoticeModels.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/CALayer.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIWindow.h"

QK_CLASS(QKAnnouncementView, platform::UIView);

namespace announcement_view {
namespace {

// The plus turned a quarter of pi about its centre: a cross.
std::shared_ptr<platform::UIImage> turnedQuarterOfPi(const std::shared_ptr<platform::UIImage>& image) {
  if (!image) return image;
  const auto size = image->size();
  auto turned = platform::UIGraphicsImageWithDrawing(size, false, image->scale(), [&](platform::CGContext& context) {
    // Moves the origin to the centre, rotates, and moves it back, so the image turns in place and
    // not about its corner. The canvas keeps its size: in a 20 by 20 image the arm tip at (20, 10)
    // lands near (17, 17), still inside.
    context.translateCTM(size.width / 2, size.height / 2);
    context.rotateCTM(M_PI / 4);
    context.translateCTM(-size.width / 2, -size.height / 2);
    image->drawInRect({0, 0, size.width, size.height});
  });
  // If drawing fails the button gets the unturned image instead of none.
  return turned ? turned : image;
}

}  // namespace
}  // namespace announcement_view

QKAnnouncementView::QKAnnouncementView() {
  dismissBackgroundView_->setBackgroundColor(platform::UIColor::colorWithWhite(0, 0.4));
  contentView_->setBackgroundColor(platform::UIColor::whiteColor());
  contentView_->layer().setCornerRadius(4);
  contentView_->setClipsToBounds(true);
  titleLabel_->setTextColor(qk_colorWithRGB(0x282E3D));
  titleLabel_->setFont(platform::UIFont::systemFontOfSize(20));
  titleLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
  lineView_->setBackgroundColor(qk_colorWithRGB(0xC6CDD7, 0.4));
  announcementTitleLabel_->setNumberOfLines(0);
  announcementTitleLabel_->setTextColor(qk_colorWithRGB(0x282E3D));
  announcementTitleLabel_->setFont(platform::UIFont::systemFontOfSize(17));
  announcementContentTextView_->setEditable(false);
  announcementContentTextView_->setSelectable(false);
  announcementContentTextView_->setTextContainerInset({});
  announcementContentTextView_->setTextColor(qk_colorWithRGB(0x929CA9));
  announcementContentTextView_->setFont(platform::UIFont::systemFontOfSize(14));
  closeButton_->setImage(announcement_view::turnedQuarterOfPi(platform::UIImage::imageNamed("file_add_gengduo")),
                         platform::UIControlStateNormal);
  closeButton_->setBackgroundImage(qk_imageWithColor(platform::UIColor::colorWithWhite(0, 0.6)),
                                   platform::UIControlStateNormal);
  closeButton_->setBackgroundImage(qk_imageWithColor(platform::UIColor::colorWithWhite(0, 0.7)),
                                   platform::UIControlStateHighlighted);
  // Half the side, 17.5, makes the square button a circle. The clipping below is needed too, as
  // the background images are plain rectangles.
  closeButton_->layer().setCornerRadius(kCloseButtonSide / 2);
  closeButton_->setClipsToBounds(true);
}

void QKAnnouncementView::build() {
  if (built_) return;
  built_ = true;
  // The view owns the recognizer and the button, which keep these closures. A strong pointer in
  // them would form a cycle and the view would not be freed.
  std::weak_ptr<QKAnnouncementView> weak = sharedAs<QKAnnouncementView>();
  dismissBackgroundView_->addGestureRecognizer(
      std::make_shared<platform::UITapGestureRecognizer>([weak](platform::UIGestureRecognizer&) {
        if (auto self = weak.lock()) self->dismiss();
      }));
  closeButton_->addAction(
      [weak](platform::UIControl&, const platform::UIEvent*) {
        if (auto self = weak.lock()) self->dismiss();
      },
      platform::UIControlEventTouchUpInside, "dismiss");
  // Later subviews lie on top, so the card covers the background and a tap on it does not reach
  // the background's recognizer.
  addSubview(dismissBackgroundView_);
  addSubview(closeButton_);
  addSubview(contentView_);
  contentView_->addSubview(titleLabel_);
  contentView_->addSubview(lineView_);
  contentView_->addSubview(announcementTitleLabel_);
  contentView_->addSubview(announcementContentTextView_);
}

void QKAnnouncementView::showNotice(const std::shared_ptr<QKNoticeModels>& notice) {
  if (!notice) return;
  build();
  noticeModel_ = notice;
  // A view that is already up keeps its place and just gets the new texts. Without a key window it
  // stays without a parent, and layoutSubviews() then returns early.
  if (!superview()) {
    if (auto window = platform::UIApplication::sharedApplication().keyWindow()) window->addSubview(sharedAs<QKAnnouncementView>());
  }
  titleLabel_->setText(QKUnity::getLocalizedString(std::string("announcement")));
  announcementTitleLabel_->setText(notice->title);
  // The body is the server's markup: only its allowed part is read.
  announcementContentTextView_->setAttributedText(qk_toHTMLAttributeString(qk_announcementSafeBody(notice->body)));
  // An earlier dismiss() leaves the alpha at 0, so it is restored here. The layout is requested
  // anew because the title's height depends on the text just set.
  setAlpha(1);
  setNeedsLayout();
  layoutIfNeeded();
}

// Returning false reports the gesture as not handled, which is the answer when no notice is up.
bool QKAnnouncementView::accessibilityPerformEscape() {
  // Fading out already: its alpha is 0 from the start of the fade.
  if (!superview() || alpha() < 0.01) return false;
  dismiss();
  return true;
}

// Fades for a quarter of a second, then calls completion and after that leaves the parent, so
// completion still finds the view in place. Completion runs even if the view is gone by then or
// the animation was cut short.
void QKAnnouncementView::dismiss(std::function<void()> completion) {
  std::weak_ptr<QKAnnouncementView> weak = sharedAs<QKAnnouncementView>();
  platform::UIView::animateWithDuration(
      0.25, [weak] { if (auto self = weak.lock()) self->setAlpha(0); },
      [weak, completion](bool) {
        if (completion) completion();
        if (auto self = weak.lock()) self->removeFromSuperview();
      });
}

void QKAnnouncementView::layoutSubviews() {
  platform::UIView::layoutSubviews();
  auto parent = superview();
  if (!parent) return;
  // The view takes the parent's size itself, so bounds are read after this line.
  setFrame(parent->bounds());
  const auto bounds = this->bounds();
  dismissBackgroundView_->setFrame(bounds);
  // In a parent of 375 by 667 the card is 262.5 by 341.25 and starts at (56.25, 162.875).
  const platform::CGFloat cardWidth = 0.7 * bounds.width();
  const platform::CGFloat cardHeight = 1.3 * cardWidth;
  const platform::CGRect card{(bounds.width() - cardWidth) / 2, (bounds.height() - cardHeight) / 2, cardWidth,
                              cardHeight};
  contentView_->setFrame(card);
  closeButton_->setBounds({0, 0, kCloseButtonSide, kCloseButtonSide});
  // Adding half the side to the centre leaves a gap of 30 between the card and the top edge of the
  // button.
  closeButton_->setCenter({card.midX(), card.maxY() + 30 + kCloseButtonSide / 2});
  titleLabel_->setFrame({0, 0, cardWidth, 44});
  lineView_->setFrame({0, 44, cardWidth, 0.5});
  const platform::CGFloat textWidth = std::max<platform::CGFloat>(0, cardWidth - 20);
  // The font has to stay the one set on the label in the constructor, or the measured height would
  // not fit the drawn text.
  const platform::CGFloat titleHeight =
      qk_sizeWithFont(announcementTitleLabel_->text(), platform::UIFont::systemFontOfSize(17),
                      {0.7 * platform::UIScreen::mainScreen().bounds().width() - 20, kMaximumTitleHeight})
          .height;
  announcementTitleLabel_->setFrame({10, 44.5 + 20, textWidth, titleHeight});
  // The 44.5 is the heading plus the thin line under it. With a title 50 high the body starts at
  // 134.5 and, on a card 341.25 high, gets 186.75, keeping 20 free below. On a very small card the
  // height stops at 0 instead of going negative.
  const platform::CGFloat textTop = 44.5 + 20 + titleHeight + 20;
  announcementContentTextView_->setFrame({10, textTop, textWidth, std::max<platform::CGFloat>(0, cardHeight - textTop - 20)});
}
