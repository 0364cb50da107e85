#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "files/model/QKFileListModel.h"
#include "platform/foundation/Object.h"

namespace platform {
class UIImage;
class UIView;
}  // namespace platform

// A request to open one file in its viewer: which file, from which list, in
// which preview mode, with which functions on the viewer's bottom bar. The
// viewer keeps it for its whole life. Main thread only.
class QKPreviewRequest : public platform::Object {
  QK_OBJECT(QKPreviewRequest)

 public:
  // Preview modes.
  static constexpr long kNormalMode = 0;
  static constexpr long kLocalFileMode = 1;
  static constexpr long kRevisionMode = 2;
  static constexpr long kDocsEditingMode = 3;
  static constexpr long kTextEditingMode = 4;
  static constexpr long kWpsEditingMode = 5;
  // Function bits of the viewer's bottom bar.
  static constexpr long kDownloadFunction = 1;
  static constexpr long kRedownloadFunction = 2;
  static constexpr long kCollectFunction = 4;
  static constexpr long kCommentFunction = 8;
  static constexpr long kShareFunction = 16;
  static constexpr long kOpenInFunction = 32;
  static constexpr long kSetCurrentVersionFunction = 64;
  static constexpr long kOnlineEditingFunction = 128;

  explicit QKPreviewRequest(std::shared_ptr<QKFileListModel> file) : fileModel(std::move(file)) {}
  static std::shared_ptr<QKPreviewRequest> previewRequestWithPreviewFileModel(
      std::shared_ptr<QKFileListModel> file) {
    return std::make_shared<QKPreviewRequest>(std::move(file));
  }

  std::shared_ptr<QKFileListModel> fileModel;
  // The folder that holds it; none when the caller does not know it (at
  // the top of the shared-in space).
  std::shared_ptr<QKFileListModel> parentFileModel;
  // 0 normal, 1 local file, 2 revision, 3 online editing in the document
  // editor, 4 text editing, 5 the office suite's online editing.
  long previewMode = kNormalMode;
  // The stored bits unchanged, or for a negative value the mode's default:
  // 189 in mode 0, 34 in mode 1, 65 in mode 2, 61 in modes 3 and 5; any
  // other mode answers the negative value itself (every bit set).
  long previewFunctions() const;
  void setPreviewFunctions(long functions) { previewFunctions_ = functions; }
  // The file comes from the exchange space.
  bool fromExchange = false;
  // The neighbouring records, to slide through pictures.
  std::vector<std::shared_ptr<QKFileListModel>> fileModels;
  // Where the picture viewer zooms in from (and back to), and the picture
  // shown while the file loads.
  std::shared_ptr<platform::UIView> defaultReferenceView;
  std::shared_ptr<platform::UIImage> defaultReferenceImage;
  // The opened note or text file may be edited.
  bool editable = false;
  bool isEditable() const { return editable; }
  // Called as the viewer slides to the record at an index of fileModels:
  // the list brings that row into view and hands back the view to zoom
  // back to (none when the row is not on screen).
  using ReferenceViewBlock = std::function<void(const std::shared_ptr<platform::UIView>& view)>;
  using ImageSlidingIndexBlock = std::function<void(long index, const ReferenceViewBlock& block)>;
  ImageSlidingIndexBlock imageSlidingIndexBlock;

 private:
  long previewFunctions_ = -1;
};
