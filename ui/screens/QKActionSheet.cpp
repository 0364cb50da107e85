#include "ui/screens/QKActionSheet.h"

#include <utility>

#include "platform/ui/UIApplication.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIWindow.h"

namespace {

constexpr double kGridSheetAnimationSeconds = 0.25;

}  // namespace

QKActionSheet::QKActionSheet(QKActionSheetConfig::Ptr config)
    : config_(config ? std::move(config) : QKActionSheetConfig::defaultConfig()) {
  _prepare();
}

std::shared_ptr<QKActionSheet> QKActionSheet::actionSheetWithConfig(
    QKActionSheetConfig::Ptr config) {
  return std::make_shared<QKActionSheet>(std::move(config));
}

std::shared_ptr<QKActionSheet> QKActionSheet::actionSheetWithConfigUseBlock(
    const std::function<void(QKActionSheetConfig&)>& block) {
  auto config = QKActionSheetConfig::defaultConfig();
  if (block) block(*config);
  return actionSheetWithConfig(config);
}

const std::shared_ptr<QKActionSheetContentView>& QKActionSheet::contentView() {
  if (!contentView_) {
    contentView_ = QKActionSheetContentView::make(config_);
    std::weak_ptr<QKActionSheet> weak = sharedAs<QKActionSheet>();
    contentView_->setItemTapedBlock(
        [weak](long index, const std::shared_ptr<QKActionSheetItem>& item) {
          if (auto self = weak.lock()) self->itemTaped(index, item);
        });
    contentView_->setCancelTapedBlock([weak] {
      if (auto self = weak.lock()) self->cancelTaped();
    });
  }
  return contentView_;
}

const std::shared_ptr<platform::UIView>& QKActionSheet::dismissBackgroundView() {
  if (!dismissBackgroundView_) {
    dismissBackgroundView_ = std::make_shared<platform::UIView>();
    dismissBackgroundView_->setBackgroundColor(config_->dismissBackgroundViewColor());
    dismissBackgroundView_->setAlpha(0);
    std::weak_ptr<QKActionSheet> weak = sharedAs<QKActionSheet>();
    dismissBackgroundView_->addGestureRecognizer(
        std::make_shared<platform::UITapGestureRecognizer>([weak](platform::UIGestureRecognizer&) {
          // A tap beside the sheet is the user's cancel: the caller hears of it
          // as of the cancel button, so it never waits on a sheet that is gone.
          if (auto self = weak.lock()) self->cancelTaped();
        }));
  }
  return dismissBackgroundView_;
}

std::optional<std::string> QKActionSheet::title() {
  return contentView()->title();
}

void QKActionSheet::setTitle(const std::optional<std::string>& title) {
  contentView()->setTitle(title);
}

std::optional<std::string> QKActionSheet::cancelTitle() {
  return contentView()->cancelTitle();
}

void QKActionSheet::setCancelTitle(const std::optional<std::string>& title) {
  contentView()->setCancelTitle(title);
}

std::vector<std::shared_ptr<QKActionSheetItem>> QKActionSheet::_items() {
  std::vector<std::shared_ptr<QKActionSheetItem>> items;
  auto source = dataSource_.lock();
  if (!source) return items;
  long count = source->numberOfItemsAtActionSheet(*this);
  for (long i = 0; i < count; ++i) {
    if (auto item = source->actionSheetItemAtIndex(*this, i)) items.push_back(std::move(item));
  }
  return items;
}

void QKActionSheet::placeContent(bool raised) {
  auto bounds = this->bounds();
  double top = bounds.height() - (raised ? contentView()->viewHeight() : 0);
  contentView()->setFrame({0, top, bounds.width(), contentView()->viewHeight()});
}

void QKActionSheet::show() {
  if (shown_) return;
  auto self = sharedAs<QKActionSheet>();
  if (!superview()) {
    if (auto window = platform::UIApplication::sharedApplication().keyWindow()) {
      window->addSubview(self);
    }
    addSubview(dismissBackgroundView());
    addSubview(contentView());
  }
  contentView()->setItems(_items());
  contentView()->relayoutViews();
  if (auto parent = superview()) {
    setFrame(parent->bounds());
    dismissBackgroundView()->setFrame(bounds());
  }
  contentView()->reloadData();
  shown_ = true;
  placeContent(false);
  layoutIfNeeded();
  double alpha = config_->dismissBackgroundViewAlpha();
  platform::UIView::animateWithDuration(kGridSheetAnimationSeconds, [self, alpha] {
    self->dismissBackgroundView()->setAlpha(alpha);
    self->placeContent(true);
    self->layoutIfNeeded();
  });
}

void QKActionSheet::dismiss() {
  hide(nullptr);
}

void QKActionSheet::hide(std::function<void()> then) {
  if (!shown_) return;
  shown_ = false;
  auto self = sharedAs<QKActionSheet>();
  platform::UIView::animateWithDuration(
      kGridSheetAnimationSeconds,
      [self] {
        self->dismissBackgroundView()->setAlpha(0);
        self->placeContent(false);
      },
      [self, then = std::move(then)](bool) {
        if (then) then();
        // A show during the hide keeps the sheet where it is.
        if (!self->shown_) self->removeFromSuperview();
      });
}

void QKActionSheet::itemTaped(long index, const std::shared_ptr<QKActionSheetItem>& item) {
  // A second tap while the sheet slides out would report the choice twice.
  if (!item || !shown_) return;
  auto delegate = delegate_.lock();
  if (delegate) delegate->actionSheetTapItem(*this, item, index);
  std::weak_ptr<QKActionSheet> weak = sharedAs<QKActionSheet>();
  hide([weak, item, index] {
    auto sheet = weak.lock();
    auto delegate = sheet ? sheet->delegate_.lock() : nullptr;
    if (delegate) delegate->actionSheetDidDismissedAfterTapItem(*sheet, item, index);
  });
}

bool QKActionSheet::accessibilityPerformEscape() {
  if (!shown_) return false;
  cancelTaped();
  return true;
}

void QKActionSheet::cancelTaped() {
  if (!shown_) return;
  auto delegate = delegate_.lock();
  if (delegate) delegate->didCanceledForActionSheet(*this);
  std::weak_ptr<QKActionSheet> weak = sharedAs<QKActionSheet>();
  hide([weak] {
    auto sheet = weak.lock();
    auto delegate = sheet ? sheet->delegate_.lock() : nullptr;
    if (delegate) delegate->didDismissedAfterCancelForActionSheet(*sheet);
  });
}
