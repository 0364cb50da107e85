#pragma once

#include <memory>
#include <vector>

#include "platform/ui/UIView.h"

namespace platform {
class UIButton;
}  // namespace platform

class QKPhotoPreviewBottomBar;
class QKPhotoPreviewBottomItem;

class QKPhotoPreviewBottomBarDelegate {
 public:
  virtual ~QKPhotoPreviewBottomBarDelegate() = default;
  virtual void bottomBarDidSelectedItem(QKPhotoPreviewBottomBar&, const std::shared_ptr<QKPhotoPreviewBottomItem>&,
                                        unsigned long /*index*/) {}
};

// The item a bar button stands for, kept with the button.
std::shared_ptr<QKPhotoPreviewBottomItem> qk_item(const platform::UIButton& button);
void setQk_item(platform::UIButton& button, const std::shared_ptr<QKPhotoPreviewBottomItem>& item);

// The previewer's bottom bar: one image button per item, in equal widths
// across its 49-point content row (a taller bar leaves the home-indicator
// area below). Main thread only.
class QKPhotoPreviewBottomBar : public platform::UIView {
  QK_OBJECT(QKPhotoPreviewBottomBar)

 public:
  using Items = std::vector<std::shared_ptr<QKPhotoPreviewBottomItem>>;

  explicit QKPhotoPreviewBottomBar(const platform::CGRect& frame = {});

  const std::shared_ptr<platform::UIView>& contentView();
  const Items& items() const { return items_; }
  const std::vector<std::shared_ptr<platform::UIButton>>& buttons() const { return buttons_; }
  QKPhotoPreviewBottomBarDelegate* delegate() const { return delegate_.lock().get(); }
  void setDelegate(const std::shared_ptr<QKPhotoPreviewBottomBarDelegate>& delegate) { delegate_ = delegate; }

  // None or empty hides the bar and keeps the old buttons.
  void reloadDataWithItems(const Items& items);
  static std::shared_ptr<platform::UIButton> _buttonWithItem(const std::shared_ptr<QKPhotoPreviewBottomItem>& item);
  void handleButtonTaped(platform::UIButton& button);

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::UIView> contentView_;
  Items items_;
  std::vector<std::shared_ptr<platform::UIButton>> buttons_;
  std::weak_ptr<QKPhotoPreviewBottomBarDelegate> delegate_;
};
