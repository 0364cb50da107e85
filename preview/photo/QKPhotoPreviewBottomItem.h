#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Object.h"

namespace platform {
class UIImage;
}  // namespace platform

// One action of the previewer's bottom bar, as a photo hands it out. A
// plain record; the bar shows neither title nor tag.
class QKPhotoPreviewBottomItem : public platform::Object {
  QK_OBJECT(QKPhotoPreviewBottomItem)

 public:
  using Image = std::shared_ptr<platform::UIImage>;

  QKPhotoPreviewBottomItem() = default;
  // No selected image: the normal one.
  QKPhotoPreviewBottomItem(Image image, Image selectedImage, std::optional<std::string> title);
  static std::shared_ptr<QKPhotoPreviewBottomItem> itemWithImage(Image image, Image selectedImage,
                                                                 std::optional<std::string> title);

  Image image;
  Image selectedImage;
  bool selected = false;
  bool isSelected() const { return selected; }
  bool disable = false;
  bool isDisable() const { return disable; }
  std::optional<std::string> title;
  int64_t tag = 0;
};
