#include "ui/screens/QCheckBox.h"

#include "platform/runtime/ClassBuilder.h"

using namespace platform;

QK_CLASS(QCheckBox, UIButton);

QCheckBox::QCheckBox(const std::shared_ptr<QCheckBoxDelegate>& delegate)
    : UIButton(CGRect{}), delegate_(delegate) {
  // The button lives as long as its own actions, so they may hold it raw.
  addAction([this](UIControl&, const UIEvent*) { checkboxBtnChecked(); },
            UIControlEventTouchUpInside);
}

void QCheckBox::notify() {
  if (auto* d = delegate()) d->didSelectedCheckBox(*this, isSelected());
}

void QCheckBox::checkboxBtnChecked() {
  setSelected(!isSelected());
  checked_ = isSelected();
  notify();
}

void QCheckBox::setChecked(bool checked, bool needCallBack) {
  if (checked == checked_) return;
  checked_ = checked;
  setSelected(checked);
  if (needCallBack) notify();
}

CGRect QCheckBox::imageRectForContentRect(const CGRect& contentRect) const {
  return {0, (contentRect.height() - 25) / 2, 25, 25};
}

CGRect QCheckBox::titleRectForContentRect(const CGRect& contentRect) const {
  return {30, 0, contentRect.width() - 30, contentRect.height()};
}
