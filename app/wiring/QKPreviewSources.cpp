#include "app/wiring/QKPreviewSources.h"

#include "files/model/QKFileIconHelper.h"
#include "files/model/QKPriviligeHelper.h"
#include "preview/QKPreviewHelper.h"
#include "shell/QKUtilCaches.h"

void QKPreviewSources::installSources() {
  QKPriviligeHelper::setDocsEditTypeCheck(&QKPreviewHelper::isOneTypeOfvDocsEditWithFileModel);
  QKFileIconHelper::setImageAnswers(
      {.isImage = &QKPreviewHelper::isOneTypeOfImageWithFileModel,
       .isImageSupportOffline = &QKPreviewHelper::isOneTypeOfImageSupportOfflineWithFileModel,
       .localImagePath = [](const std::shared_ptr<QKFileListModel>& model,
                            std::function<void(bool, const std::optional<std::string>&)> completion) {
         QKUtil::localImageFilePathWithFileModel(model, std::move(completion));
       }});
}
