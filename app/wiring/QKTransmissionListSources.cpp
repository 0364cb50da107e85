#include "app/wiring/QKTransmissionListSources.h"

#include "app/framework/QKMediator.h"
#include "files/service/QKFileServiceProtocol.h"
#include "transfer/engine/QKUploadTransmission.h"

void QKTransmissionListSources::installSources() {
  QKUploadTransmission::setFileCreatedSink([](const std::shared_ptr<QKFileListModel>& model) {
    // An open folder shows the new file at once.
    if (auto files = QKMediator::sharedInstance().service<QKFileServiceProtocol>()) {
      files->postNotificationWhenCreatedFileModel(model, false);
    }
  });
}
