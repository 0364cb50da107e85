/*
 * Serves the photo previewer as a shared object with two answers. When the previewer closes, the
 * server files among the photos shown are recorded as recently used. When it asks for the view
 * that belongs to the current photo, the photo's file is looked up in fileModels and
 * imageModelIndexBlock is asked for the view at that index.
 */
#include "preview/photo/QKPreviewHandler.h"

#include <mutex>

#include "app/framework/QKMediator.h"
#include "commonuse/model/QKRecentServiceProtocol.h"
#include "files/model/QKFileListModel.h"
#include "foundation/util/QKUnity.h"
#include "platform/runtime/ClassBuilder.h"
#include "preview/photo/QKPhotoPreviewViewController.h"
#include "preview/photo/QKPreviewHistoryImageDataSource.h"
#include "preview/photo/QKPreviewImageDataSource.h"

using namespace platform;

QK_CLASS(QKPreviewHandler, platform::Object);

std::shared_ptr<QKPreviewHandler> QKPreviewHandler::sharedInstance() {
  static std::shared_ptr<QKPreviewHandler> shared;
  static std::once_flag once;
  std::call_once(once, [] { shared = std::make_shared<QKPreviewHandler>(); });
  return shared;
}

void QKPreviewHandler::viewDidDismissAtPhotoPreviewViewController(QKPhotoPreviewViewController& previewer) {
  const auto shown = previewer.previewedPhotos();
  if (shown.empty()) return;
  std::vector<std::shared_ptr<QKFileListModel>> files;
  for (const auto& photo : shown) {
    // Local copies are not recent use of a server file.
    std::shared_ptr<QKFileListModel> file;
    // A photo of neither kind leaves file null and is skipped; the others keep the order in which
    // they were shown.
    if (auto server = std::dynamic_pointer_cast<QKPreviewImageDataSource>(photo)) file = server->fileModel();
    if (auto revision = std::dynamic_pointer_cast<QKPreviewHistoryImageDataSource>(photo)) file = revision->fileModel();
    if (file) files.push_back(file);
  }
  // Without a registered service nothing is recorded.
  if (auto recents = QKMediator::sharedInstance().service<QKRecentServiceProtocol>())
    recents->recordWithFileModels(files);
}

std::shared_ptr<UIView> QKPreviewHandler::photoPreviewViewController(QKPhotoPreviewViewController& previewer,
                                                                     const std::shared_ptr<QKPhotoPreviewPhoto>&,
                                                                     unsigned long) {
  std::shared_ptr<UIView> answer;
  if (previewer.previewedPhotos().empty()) return answer;
  auto current = std::dynamic_pointer_cast<QKPhotoPreviewFileSource>(previewer.currentDisplayPhoto());
  // Null when the photo has no file behind it; no entry can then match, and the answer stays null.
  const auto shownFile = current ? current->fileModel() : nullptr;
  for (size_t i = 0; i < fileModels.size(); ++i) {
    const auto& file = fileModels[i];
    // Files are compared by pointer, so an equal record held in another object does not match.
    if (!file || file != shownFile || !QKUnity::isImageType(file->fileName.value_or(""))) continue;
    if (!imageModelIndexBlock) continue;
    // The reply counts only while the callback runs.
    auto reply = std::make_shared<std::pair<bool, std::shared_ptr<UIView>>>(true, nullptr);
    // The index counts all entries of fileModels, null ones and other file types included: an
    // image after two documents is asked for as 2.
    imageModelIndexBlock(static_cast<long>(i), [reply](const std::shared_ptr<UIView>& view) {
      if (reply->first) reply->second = view;
    });
    reply->first = false;
    // If the same file is listed twice, the last view given wins.
    if (reply->second) answer = reply->second;
  }
  return answer;
}
