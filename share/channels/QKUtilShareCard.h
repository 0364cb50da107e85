#pragma once

#include <memory>
#include <string>

class QKDelivery;
class QKFileListModel;
namespace platform {
class UIImage;
}  // namespace platform

// The pictures a shared link is sent with (QKUtilShareCard.cpp). Main thread.
namespace QKUtil {

// The bundle image named for the file (QKFileIconHelper; "pic_80" for
// "default"), "58x58" without a record.
std::string shareIconNameForFileModel(const std::shared_ptr<QKFileListModel>& fileModel);

// The card a link is shared with to a mini program (qk_imageWithIcon()):
// the file's icon over "Totally %@ files" of a folder or "Size:  <size>" of
// a file, or the image "58x58" over "A large number of documents, heart
// Preview" without a record; below, "password: <password>" when the link
// has a non-empty one. Nothing for no link.
std::shared_ptr<platform::UIImage> shareImageForMiniProgramWithDelivery(
    const std::shared_ptr<QKDelivery>& delivery,
    const std::shared_ptr<QKFileListModel>& fileModel);

}  // namespace QKUtil
