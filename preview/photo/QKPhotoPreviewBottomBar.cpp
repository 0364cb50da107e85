#include "preview/photo/QKPhotoPreviewBottomBar.h"

#include "foundation/util/QKObjectHelper.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIButton.h"
#include "preview/photo/QKPhotoPreviewBottomItem.h"
#include "preview/photo/QKPhotoPreviewUtil.h"

using namespace platform;

QK_CLASS(QKPhotoPreviewBottomBar, platform::UIView);

namespace {
const char kItemKey[] = "QKPhotoPreviewBottomItemKey";
}  // namespace

std::shared_ptr<QKPhotoPreviewBottomItem> qk_item(const UIButton& button) {
  return qk_getAssociatedValueForKey(button, kItemKey).get<std::shared_ptr<QKPhotoPreviewBottomItem>>().value_or(nullptr);
}

void setQk_item(UIButton& button, const std::shared_ptr<QKPhotoPreviewBottomItem>& item) {
  qk_setAssociateValue(button, Value(item), kItemKey);
}

QKPhotoPreviewBottomBar::QKPhotoPreviewBottomBar(const CGRect& frame) : UIView(frame) {
  setBackgroundColor(QKPhotoPreviewUtil::commonBackgroundColor());
}

const std::shared_ptr<UIView>& QKPhotoPreviewBottomBar::contentView() {
  if (!contentView_) {
    contentView_ = std::make_shared<UIView>();
    addSubview(contentView_);
  }
  return contentView_;
}

std::shared_ptr<UIButton> QKPhotoPreviewBottomBar::_buttonWithItem(const std::shared_ptr<QKPhotoPreviewBottomItem>& item) {
  if (!item) return nullptr;
  auto button = UIButton::buttonWithType(UIButtonType::Custom);
  button->setImage(item->image, UIControlStateNormal);
  button->setImage(item->selectedImage, UIControlStateSelected);
  button->setSelected(item->selected);
  button->setEnabled(!item->disable);
  setQk_item(*button, item);
  return button;
}

void QKPhotoPreviewBottomBar::reloadDataWithItems(const Items& items) {
  if (items.empty()) {
    setHidden(true);
    return;
  }
  setHidden(false);
  items_ = items;
  while (!buttons_.empty()) {
    buttons_.back()->removeFromSuperview();
    buttons_.pop_back();
  }
  std::weak_ptr<QKPhotoPreviewBottomBar> weak = sharedAs<QKPhotoPreviewBottomBar>();
  for (size_t i = 0; i < items.size(); ++i) {
    auto button = _buttonWithItem(items[i]);
    if (!button) continue;
    button->setTag(static_cast<long>(i));
    contentView()->addSubview(button);
    button->addAction(
        [weak](UIControl& sender, const UIEvent*) {
          if (auto self = weak.lock()) self->handleButtonTaped(static_cast<UIButton&>(sender));
        },
        UIControlEventTouchUpInside);
    buttons_.push_back(button);
  }
  setNeedsLayout();
}

void QKPhotoPreviewBottomBar::handleButtonTaped(UIButton& button) {
  if (auto* d = delegate()) d->bottomBarDidSelectedItem(*this, qk_item(button), static_cast<unsigned long>(button.tag()));
}

void QKPhotoPreviewBottomBar::layoutSubviews() {
  UIView::layoutSubviews();
  const CGRect area = bounds();
  contentView()->setFrame({0, 0, area.width(), 49});
  if (buttons_.empty()) return;
  const double width = area.width() / static_cast<double>(buttons_.size());
  for (size_t i = 0; i < buttons_.size(); ++i) buttons_[i]->setFrame({width * static_cast<double>(i), 0, width, 49});
}
