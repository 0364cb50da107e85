/*
 * Clears the app's local files and finds a local image for a file record. Clearing works through a
 * fixed order on a background queue: group folder, given folder, then database, with the outcome
 * sent to the main queue. The image lookups prefer the thumbnail to the downloaded copy, and the
 * asynchronous one builds on the synchronous one. No state is kept here between calls.
 */
#include <memory>

#include "files/model/QKFileListModel.h"
#include "files/model/QKUnityLocalFilePaths.h"
#include "foundation/ui/QKAlertViewHelper.h"
#include "foundation/util/QKFileHelper.h"
#include "foundation/util/QKUtil.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/Dispatch.h"
#include "platform/net/ImageCache.h"
#include "platform/ui/UIAlertView.h"
#include "shell/QKUtilCaches.h"
#include "storage/QKDBHelper.h"

namespace {

using platform::DispatchQueue;

// With this value in the record a downloaded copy may take the thumbnail's place; with another,
// preViewImagePathOfFileModel answers "".
constexpr int32_t kFileStateOnDevice = 5;

// Puts up an alert view, so it has to be called on the main queue.
void showClearingFailedAlert() {
  auto alert = std::make_shared<platform::UIAlertView>(
      QKUnity::getLocalizedString("Message"),
      QKUnity::getLocalizedString("Cache cleanup failed, please try again later"), nullptr,
      QKUnity::getLocalizedString("determine"), std::vector<std::string>());
  qk_showWithCompletion(alert, nullptr);
}

}  // namespace

// A folder that does not exist counts as cleared: the database step still runs and the completion
// gets true.
void QKUtil::clearFolderFile(const std::string& folderPath,
                             bool isClearDataBase,
                             std::function<void(bool success)> completion) {
  DispatchQueue::global().async([folderPath, isClearDataBase, completion = std::move(completion)] {
    // The outcome of this removal is not part of the report, which speaks for folderPath alone.
    if (std::optional<std::string> group = getGroupRootFilePath();
        group && existFileWithFilePath(*group)) {
      removeFileWithFilePath(*group);
    }
    // Through the file helper, which never removes one of the app's own
    // standard folders.
    if (QKFileHelper::existsItemAtPath(folderPath) && !QKFileHelper::removeItemAtPath(folderPath)) {
      DispatchQueue::main().async([completion] {
        showClearingFailedAlert();
        if (completion) completion(false);
      });
      return;
    }
    // The file is looked for first, so that clearing does not create a database where there was
    // none.
    if (isClearDataBase && existFileWithFilePath(QKDBHelper::databaseFilePath())) {
      QKDBHelper::sharedDBHelper()->deleteAllData();
    }
    DispatchQueue::main().async([completion] {
      if (completion) completion(true);
    });
  });
}

int64_t QKUtil::diskCacheSizeForImageCache() {
  return static_cast<int64_t>(platform::ImageCache::sharedImageCache()->totalDiskSize());
}

void QKUtil::cleanImageCachesWithCompletion(std::function<void()> completion) {
  std::shared_ptr<platform::ImageCache> cache = platform::ImageCache::sharedImageCache();
  // Memory is emptied before this function returns; the disk part may end later, and the
  // completion waits for it.
  cache->clearMemory();
  cache->clearDiskOnCompletion(std::move(completion));
}

std::string QKUtil::preViewImagePathOfFileModel(const QKSession& session,
                                                const std::shared_ptr<QKFileListModel>& model) {
  if (!model) return "";
  // The path comes back even when no thumbnail lies there, so this flag decides whether it can be
  // used.
  bool cached = false;
  std::string thumbnail = QKUnity::localPreviewImageFilePathWithFileModel(session, model, &cached);
  if (cached) return thumbnail;
  if (model->fileState == kFileStateOnDevice) {
    return QKUnity::getLocalFilePath(model).value_or("");
  }
  return "";
}

void QKUtil::localImageFilePathWithFileModel(
    std::shared_ptr<const QKSession> session,
    const std::shared_ptr<QKFileListModel>& model,
    std::function<void(bool found, const std::optional<std::string>& path)> completion) {
  if (!completion) return;
  DispatchQueue::global().async([session = std::move(session), model, completion = std::move(completion)] {
    // Both lookups answer only paths that exist.
    std::string preview = preViewImagePathOfFileModel(*session, model);
    if (!preview.empty()) return completion(true, preview);
    // Does not depend on fileState: a copy on disk is found here even when the record is not
    // marked 5, a case the call above answers with "".
    std::optional<std::string> local = QKUnity::getLocalFilePath(model);
    completion(local.has_value(), local);
  });
}
