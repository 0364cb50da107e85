#pragma once

#include <functional>
#include <memory>

#include "app/framework/QKMServiceProtocol.h"
#include "files/model/QKFileListModel.h"
#include "preview/QKPreviewRequest.h"
#include "preview/QKPreviewResponse.h"

// The preview dispatch, reached through the mediator by this name. Every
// lookup makes a new service; it keeps no state.
class QKPreviewServiceProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKPreviewServiceProtocol)

 public:
  using Completion = std::function<void(const std::shared_ptr<QKPreviewResponse>& response)>;
  using File = std::shared_ptr<QKFileListModel>;

  // Runs the pre-checks and opens the file's viewer; the completion (may be
  // empty) hears at most once, on the main queue, whether that worked.
  virtual void previewFileWithRequest(const std::shared_ptr<QKPreviewRequest>& request,
                                      Completion completion) = 0;
  // The type predicates, as QKPreviewHelper answers them.
  virtual bool isOneTypeOfImageWithFileModel(const File& file) = 0;
  virtual bool isOneTypeOfImageSupportOnlineWithFileModel(const File&) { return false; }
  virtual bool isOneTypeOfImageSupportOfflineWithFileModel(const File&) { return false; }
  virtual bool isOneTypeOfVantorNoteWithFileModel(const File&) { return false; }
  virtual bool isOneTypeOfCADWithFileModel(const File&) { return false; }
  virtual bool isOneTypeOfVideoWithFileModel(const File&) { return false; }
  virtual bool isOneTypeOfVideoSupportOnlineWithFileModel(const File&) { return false; }
  virtual bool isOneTypeOfVideoSupportOfflineWithFileModel(const File&) { return false; }
  virtual bool isOneTypeOfAudioWithFileModel(const File&) { return false; }
  virtual bool isOneTypeOfAudioSupportOnlineWithFileModel(const File&) { return false; }
  virtual bool isOneTypeOfAudioSupportOfflineWithFileModel(const File&) { return false; }
  virtual bool isOneTypeOfMediaWithFileModel(const File&) { return false; }
  virtual bool isOneTypeOfMediaSupportOnlineWithFileModel(const File&) { return false; }
  virtual bool isOneTypeOfMediaSupportOfflineWithFileModel(const File&) { return false; }
  virtual bool isOneTypeOfPDFWithFileModel(const File&) { return false; }
  virtual bool isOneTypeOfOfficeWithFileModel(const File&) { return false; }
  virtual bool isOneTypeOfWPSWithFileModel(const File&) { return false; }
  virtual bool isOneTypeOfOtherSupportOnlineWithFileModel(const File&) { return false; }
  virtual bool isOneTypeOfOtherSupportOfflineWithFileModel(const File&) { return false; }
  virtual bool isOneTypeOfTxtWithFileModel(const File&) { return false; }
  virtual bool isOneTypeOfFileSupportWaterMarkWithFileModel(const File&) { return false; }
  virtual bool isOneTypeOfvDocsEditWithFileModel(const File&) { return false; }
};
