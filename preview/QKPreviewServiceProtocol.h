#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "app/framework/QKMServiceProtocol.h"
#include "files/model/QKFileListModel.h"
#include "platform/foundation/Object.h"
#include "transport/ErrorInfo.h"

namespace platform {
class UIImage;
class UIView;
}  // namespace platform

// A request to open one file in its viewer.
class QKPreviewRequest : public platform::Object {
  QK_OBJECT(QKPreviewRequest)

 public:
  explicit QKPreviewRequest(std::shared_ptr<QKFileListModel> file)
      : previewFileModel(std::move(file)) {}

  std::shared_ptr<QKFileListModel> previewFileModel;
  // The folder the viewer treats as the file's parent; none at the top of
  // the shared-in space.
  std::shared_ptr<QKFileListModel> parentFileModel;
  // -1: the preview mode decides.
  long functionBits = -1;
  // The neighbouring records, to slide through pictures.
  std::vector<std::shared_ptr<QKFileListModel>> fileModels;
  // Where the picture viewer zooms in from (and back to), and the picture
  // shown while the file loads.
  std::shared_ptr<platform::UIView> defaultReferenceView;
  std::shared_ptr<platform::UIImage> defaultReferenceImage;
  // Called as the viewer slides to the record at an index of fileModels:
  // the list brings that row into view and hands back the view to zoom
  // back to (none when the row is not on screen).
  using ReferenceViewBlock = std::function<void(const std::shared_ptr<platform::UIView>& view)>;
  using ImageSlidingIndexBlock = std::function<void(long index, const ReferenceViewBlock& block)>;
  ImageSlidingIndexBlock imageSlidingIndexBlock;
  static constexpr long kNormalMode = 0;
  static constexpr long kDocsEditingMode = 3;
  static constexpr long kWpsEditingMode = 5;
  // 0 normal, 1 local file, 2 revision, 3 online editing in the document
  // editor, 4 text editing, 5 the office suite's online editing.
  long previewMode = kNormalMode;
  // The viewer may offer editing.
  bool editable = false;
};

class QKPreviewResponse : public platform::Object {
  QK_OBJECT(QKPreviewResponse)

 public:
  bool isSucceed = false;
  // Its message is the text to show when the preview failed.
  std::shared_ptr<ErrorInfo> error;
};

// The preview dispatch, reached through the mediator by this name.
class QKPreviewServiceProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKPreviewServiceProtocol)

 public:
  using Completion = std::function<void(const std::shared_ptr<QKPreviewResponse>& response)>;

  // Runs the pre-checks and opens the file's viewer; the completion tells
  // whether that worked.
  virtual void previewFileWithRequest(const std::shared_ptr<QKPreviewRequest>& request,
                                      Completion completion) = 0;
  virtual bool isOneTypeOfImageWithFileModel(const std::shared_ptr<QKFileListModel>& file) = 0;
};
