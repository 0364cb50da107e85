// The sizes and clearing of cached thumbnails and downloaded copies that the
// settings screen shows.

#include <memory>
#include <string>
#include <utility>

#include "app/framework/QKMEdition.h"
#include "app/framework/QKMediator.h"
#include "foundation/util/QKFileHelper.h"
#include "platform/foundation/AppDirectories.h"
#include "shell/QKSetting.h"
#include "shell/QKUtilCaches.h"
#include "transfer/engine/QKTransmissionServiceProtocol.h"

namespace {

// The folder constants are relative to the app's home directory; for example "Documents/File"
// becomes that path below home.
std::string homePath(const char* relative) {
  return (platform::AppDirectories::home() / relative).string();
}

// A folder that is not there answers 0.
void folderSize(const char* relative, std::function<void(int64_t)> done) {
  // The helper reports the size as a double; the cast to whole bytes drops any fraction. An empty
  // callback is tolerated, and the size is then discarded.
  QKFileHelper::sizeOfDirectoryAtPath(
      homePath(relative), [done = std::move(done)](double size, const auto&) {
        if (done) done(static_cast<int64_t>(size));
      });
}

}  // namespace

void QKSetting::syncCalculateCachedFilesSizeWithCompletion(SizeCompletion completion) {
  // Both edition variants are handed over and qkm_callEdition chooses between them. The other
  // general methods below work in the same way.
  qkm_callEdition(&syncCalculateCachedFilesSizeWithCompletionVersionPrivate,
                  &syncCalculateCachedFilesSizeWithCompletionVersionPublic, std::move(completion));
}

void QKSetting::syncCalculateCachedFilesSizeWithCompletionVersionPrivate(
    SizeCompletion completion) {
  folderSize(kCachedImagesFolder, std::move(completion));
}

void QKSetting::syncCalculateCachedFilesSizeWithCompletionVersionPublic(SizeCompletion completion) {
  // The public edition adds the image cache's disk size to the folder's, where the private edition
  // reports the folder alone: 1000 bytes in the folder and 500 in the image cache give 1500 here
  // and 1000 there. The image cache is measured when the folder size arrives, not when the call is
  // made.
  folderSize(kCachedImagesFolder, [completion = std::move(completion)](int64_t size) {
    if (completion) completion(size + QKUtil::diskCacheSizeForImageCache());
  });
}

void QKSetting::syncCalculateOfflineFilesSizeWithCompletion(SizeCompletion completion) {
  qkm_callEdition(&syncCalculateOfflineFilesSizeWithCompletionVersionPrivate,
                  &syncCalculateOfflineFilesSizeWithCompletionVersionPublic,
                  std::move(completion));
}

void QKSetting::syncCalculateOfflineFilesSizeWithCompletionVersionPrivate(
    SizeCompletion completion) {
  folderSize(kOfflineFilesFolder, std::move(completion));
}

void QKSetting::syncCalculateOfflineFilesSizeWithCompletionVersionPublic(
    SizeCompletion completion) {
  folderSize(kOfflineFilesFolder, std::move(completion));
}

void QKSetting::syncCleanAllCachedFilesWithComplrtion(CleanCompletion completion) {
  qkm_callEdition(&syncCleanAllCachedFilesWithComplrtionVersionPrivate,
                  &syncCleanAllCachedFilesWithComplrtionVersionPublic, std::move(completion));
}

void QKSetting::syncCleanAllCachedFilesWithComplrtionVersionPrivate(CleanCompletion completion) {
  // Two steps in sequence: the folder is cleared after the image cache reports that it is done.
  // That first step passes no result on, so the success the caller receives is that of the folder
  // step. The lambda is mutable because it moves the completion out of its own capture, which
  // makes it good for a single run.
  QKUtil::cleanImageCachesWithCompletion([completion = std::move(completion)]() mutable {
    QKUtil::clearFolderFile(homePath(kCachedImagesFolder), false, std::move(completion));
  });
}

void QKSetting::syncCleanAllCachedFilesWithComplrtionVersionPublic(CleanCompletion completion) {
  syncCleanAllCachedFilesWithComplrtionVersionPrivate(std::move(completion));
}

void QKSetting::syncCleanAllOfflineFilesWithComplrtion(CleanCompletion completion) {
  qkm_callEdition(&syncCleanAllOfflineFilesWithComplrtionVersionPrivate,
                  &syncCleanAllOfflineFilesWithComplrtionVersionPublic, std::move(completion));
}

void QKSetting::syncCleanAllOfflineFilesWithComplrtionVersionPrivate(CleanCompletion completion) {
  // The transfer list forgets its downloads before their copies go.
  if (auto transfers = QKMediator::sharedInstance().service<QKTransmissionServiceProtocol>()) {
    transfers->removeAllDownloadedFileModels();
  }
  // Runs whether or not a transfer service was found, so the copies are cleared even when there is
  // no transfer list to update.
  QKUtil::clearFolderFile(homePath(kOfflineFilesFolder), false, std::move(completion));
}

void QKSetting::syncCleanAllOfflineFilesWithComplrtionVersionPublic(CleanCompletion completion) {
  syncCleanAllOfflineFilesWithComplrtionVersionPrivate(std::move(completion));
}
