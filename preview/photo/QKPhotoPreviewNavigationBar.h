#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/UIView.h"

namespace platform {
class UIButton;
class UILabel;
}  // namespace platform

class QKPhotoPreviewPhoto;

// The dark title bar of the previewer: a close arrow and the centred
// position ("3 of 12"), in a 44-point row at its bottom.
class QKPhotoPreviewNavigationBar : public platform::UIView {
  QK_OBJECT(QKPhotoPreviewNavigationBar)

 public:
  explicit QKPhotoPreviewNavigationBar(const platform::CGRect& frame = {});

  std::function<void()> closeButtonTapedBlock;
  const std::shared_ptr<platform::UIButton>& closeButton();
  const std::shared_ptr<platform::UILabel>& titleLabel();
  std::string title() const;
  void setTitle(std::string title);
  // Shows nothing of the photo.
  void reloadDataWithPhoto(const std::shared_ptr<QKPhotoPreviewPhoto>&) {}
  void handleCloseButtonTaped();

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::UIButton> closeButton_;
  std::shared_ptr<platform::UILabel> titleLabel_;
};
