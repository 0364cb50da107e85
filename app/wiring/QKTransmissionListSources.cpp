/*
 * Installs in the transfer engine a sink that passes the record of a created file on to the file
 * service.
 */
#include "app/wiring/QKTransmissionListSources.h"

#include <memory>

#include "app/framework/QKMediator.h"
#include "files/model/QKFileServiceProtocol.h"
#include "transfer/engine/QKTransmission.h"
#include "transfer/engine/QKUploadTransmission.h"

namespace {

// An open folder shows the new file at once.
class QKUploadedFileToFileService : public QKUploadTransmission::FileCreatedSink {
 public:
  void fileCreated(const std::shared_ptr<QKFileListModel>& model) override {
    // The service is looked up at each call, not at installation, so it may be registered later;
    // without one the event is dropped.
    if (auto files = QKMediator::sharedInstance().service<QKFileServiceProtocol>()) {
      files->postNotificationWhenCreatedFileModel(model, false);
    }
  }
};

}  // namespace

void QKTransmissionListSources::installSources(QKTransmission& transmission) {
  transmission.setFileCreatedSink(std::make_shared<QKUploadedFileToFileService>());
}
