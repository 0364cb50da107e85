/*
 * Two small adapters turn questions from the file records' helpers into calls on the preview
 * helper and the caches. Installing makes one of each and hands it over by shared pointer, keeping
 * nothing here. The type questions are answered from the record alone, while the local path lookup
 * also needs the session.
 */
#include "app/wiring/QKPreviewSources.h"

#include <memory>
#include <utility>

#include "files/model/QKFileIconHelper.h"
#include "files/model/QKPriviligeHelper.h"
#include "preview/QKPreviewHelper.h"
#include "shell/QKUtilCaches.h"

namespace {

// The previews know which types their online editor opens.
class PreviewDocsEditTypeCheck final : public QKPriviligeHelper::DocsEditTypeCheck {
 public:
  bool isOneTypeOfvDocsEdit(const std::shared_ptr<QKFileListModel>& model) override {
    return QKPreviewHelper::isOneTypeOfvDocsEditWithFileModel(model);
  }
};

// The image viewer's types, and the local copies the caches keep.
class PreviewImageAnswers final : public QKFileIconHelper::ImageAnswers {
 public:
  explicit PreviewImageAnswers(std::shared_ptr<QKSession> session) : session_(std::move(session)) {}

  bool isImage(const std::shared_ptr<QKFileListModel>& model) override {
    return QKPreviewHelper::isOneTypeOfImageWithFileModel(model);
  }
  bool isImageSupportOffline(const std::shared_ptr<QKFileListModel>& model) override {
    return QKPreviewHelper::isOneTypeOfImageSupportOfflineWithFileModel(model);
  }
  // The answer arrives through completion, not as a return value, and the callback is passed on
  // without being wrapped.
  void localImagePath(
      const std::shared_ptr<QKFileListModel>& model,
      std::function<void(bool, const std::optional<std::string>&)> completion) override {
    QKUtil::localImageFilePathWithFileModel(session_, model, std::move(completion));
  }

 private:
  // Shared ownership keeps the session alive as long as these answers exist; another session needs
  // a new object.
  std::shared_ptr<QKSession> session_;
};

}  // namespace

void QKPreviewSources::installSources(QKPriviligeHelper& privileges, QKFileIconHelper& icons,
                                      std::shared_ptr<QKSession> session) {
  privileges.setDocsEditTypeCheck(std::make_shared<PreviewDocsEditTypeCheck>());
  icons.setImageAnswers(std::make_shared<PreviewImageAnswers>(std::move(session)));
}
