#pragma once

#include <memory>

#include "platform/foundation/Value.h"
#include "platform/ui/UIButton.h"

class QCheckBox;

class QCheckBoxDelegate {
 public:
  virtual ~QCheckBoxDelegate() = default;
  virtual void didSelectedCheckBox(QCheckBox&, bool /*checked*/) {}
};

// The older check box: a 25-point image with the title 30 points to its
// right; reports changes to a delegate (not retained) and carries a free
// user-info value. Main thread only.
class QCheckBox : public platform::UIButton {
  QK_OBJECT(QCheckBox)

 public:
  explicit QCheckBox(const std::shared_ptr<QCheckBoxDelegate>& delegate);

  bool checked() const { return checked_; }
  // Tells the delegate when the state changed.
  void setChecked(bool checked) { setChecked(checked, true); }
  void setChecked(bool checked, bool needCallBack);
  const platform::Value& userInfo() const { return userInfo_; }
  void setUserInfo(platform::Value info) { userInfo_ = std::move(info); }
  QCheckBoxDelegate* delegate() const { return delegate_.lock().get(); }

  void checkboxBtnChecked();

  platform::CGRect imageRectForContentRect(const platform::CGRect& contentRect) const override;
  platform::CGRect titleRectForContentRect(const platform::CGRect& contentRect) const override;

 private:
  void notify();

  bool checked_ = false;
  std::weak_ptr<QCheckBoxDelegate> delegate_;
  platform::Value userInfo_;
};
