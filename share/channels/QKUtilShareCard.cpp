/*
 * Turns a link and a file record into one picture. The file record decides the icon and the title,
 * while the link decides whether a password line goes below them. The parts are gathered here and
 * qk_imageWithIcon() does the drawing. Nothing is kept between calls, so a changed record shows in
 * the next picture.
 */
#include "share/channels/QKUtilShareCard.h"

#include "files/model/QKFileIconHelper.h"
#include "files/model/QKFileListModel.h"
#include "foundation/ui/QKImageHelper.h"
#include "foundation/util/QKUtil.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "links/model/QKDelivery.h"
#include "platform/graphics/UIImage.h"

std::string QKUtil::shareIconNameForFileModel(const std::shared_ptr<QKFileListModel>& fileModel) {
  if (!fileModel) return "58x58";
  const std::string name = QKFileIconHelper::localFileIconNameWithFileModel(fileModel);
  return name == "default" ? "pic_80" : name;
}

std::shared_ptr<platform::UIImage> QKUtil::shareImageForMiniProgramWithDelivery(
    const std::shared_ptr<QKDelivery>& delivery,
    const std::shared_ptr<QKFileListModel>& fileModel) {
  if (!delivery) return nullptr;
  std::string title;
  const std::string iconName = shareIconNameForFileModel(fileModel);
  if (fileModel) {
    if (fileModel->isDir) {
      const std::string count = fileModel->totalFile.value_or("");
      // The parsed number only picks the lookup key, and the stored text itself fills %@: "1"
      // takes "Totally %@ file", "12" takes "Totally %@ files".
      title = QKUnity::stringWithObjectFormat(
          QKUnity::getLocalizedString(qk_longLongValue(count) == 1 ? "Totally %@ file" : "Totally %@ files"), count);
    } else {
      title = QKUnity::getLocalizedString("Size") + ":  " +
              resultSizeForBytes(qk_longLongValue(fileModel->fileSize.value_or("")));
    }
  } else {
    title = QKUnity::getLocalizedString("A large number of documents, heart Preview");
  }
  std::optional<std::string> subtitle;
  // The flag alone is not enough: password is dereferenced below, so the emptiness test has to
  // come first. Otherwise the subtitle stays nullopt.
  if (delivery->hasPassword && !qk_isEmptyWithString(delivery->password)) {
    subtitle = QKUnity::getLocalizedString("password") + ": " + *delivery->password;
  }
  return qk_imageWithIcon(platform::UIImage::imageNamed(iconName), title, subtitle);
}
