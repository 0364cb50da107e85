/*
 * Shows a content view inside a bordered white card placed next to an anchor rectangle. The
 * constructor fixes the content size, loading builds the card around the content, and each layout
 * pass recomputes the card's frame. The presentation controller made here supplies the anchor, so
 * its source view and rectangle matter by the time layout runs.
 */
#include "notes/note/PopoverViewController.h"

#include <algorithm>

#include "platform/graphics/UIColor.h"
#include "platform/ui/CALayer.h"
#include "platform/runtime/ClassBuilder.h"

QK_CLASS(PopoverViewController, platform::UIViewController);

namespace {
constexpr platform::CGFloat kPopoverGap = 6;
constexpr platform::CGFloat kPopoverPadding = 8;
}  // namespace

PopoverViewController::PopoverViewController(std::shared_ptr<platform::UIView> contentView,
                                             std::shared_ptr<platform::UIView>)
    : showView_(std::move(contentView)), popover_(std::make_shared<platform::UIPopoverPresentationController>()) {
  setModalPresentationStyle(platform::UIModalPresentationStyle::Popover);
  // The size is read from the member because the parameter has already been moved from. The
  // content needs its final frame before construction, as layout later gives it this size back.
  if (showView_) setPreferredContentSize(showView_->frame().size);
}

void PopoverViewController::viewDidLoad() {
  platform::UIViewController::viewDidLoad();
  view()->setBackgroundColor(platform::UIColor::clearColor());
  card_ = std::make_shared<platform::UIView>();
  card_->setBackgroundColor(platform::UIColor::whiteColor());
  card_->layer().setCornerRadius(6);
  card_->layer().setBorderWidth(1);
  card_->layer().setBorderColor(platform::UIColor::colorWithRed(0.85, 0.86, 0.88));
  view()->addSubview(card_);
  if (showView_) card_->addSubview(showView_);
}

void PopoverViewController::viewDidLayoutSubviews() {
  platform::UIViewController::viewDidLayoutSubviews();
  if (!card_ || !showView_) return;
  const auto size = preferredContentSize();
  const platform::CGSize cardSize{size.width + 2 * kPopoverPadding, size.height + 2 * kPopoverPadding};
  const auto bounds = view()->bounds();
  // Without a source view the anchor is an empty rectangle at the centre.
  platform::CGRect anchor{{bounds.size.width / 2, bounds.size.height / 2}, {0, 0}};
  if (auto source = popover_->sourceView()) anchor = source->convertRectToView(popover_->sourceRect(), view().get());
  platform::CGFloat x = anchor.origin.x + anchor.size.width / 2 - cardSize.width / 2;
  // The inner max keeps the upper limit at 4 or more, since std::clamp needs ordered limits. A
  // 216-wide card in a 200-wide view would otherwise give -20.
  x = std::clamp<platform::CGFloat>(x, 4, std::max<platform::CGFloat>(4, bounds.size.width - cardSize.width - 4));
  // Above the button when it sits low (the bar is at the bottom), else below.
  platform::CGFloat y = anchor.origin.y - kPopoverGap - cardSize.height;
  // With a card 116 high, an anchor at 700 gives y = 578, while one at 50 gives -72 and, if 40
  // high, moves the card to 96.
  if (y < 0) y = anchor.origin.y + anchor.size.height + kPopoverGap;
  card_->setFrame({{x, y}, cardSize});
  showView_->setFrame({{kPopoverPadding, kPopoverPadding}, size});
}
