#include "preview/photo/QKPhotoPreviewBottomItem.h"

#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"

QK_CLASS(QKPhotoPreviewBottomItem, platform::Object);

QKPhotoPreviewBottomItem::QKPhotoPreviewBottomItem(Image normal, Image selectedOne, std::optional<std::string> text)
    : image(normal), selectedImage(selectedOne ? selectedOne : normal), title(std::move(text)) {}

std::shared_ptr<QKPhotoPreviewBottomItem> QKPhotoPreviewBottomItem::itemWithImage(Image image, Image selectedImage,
                                                                                  std::optional<std::string> title) {
  return std::make_shared<QKPhotoPreviewBottomItem>(std::move(image), std::move(selectedImage), std::move(title));
}
