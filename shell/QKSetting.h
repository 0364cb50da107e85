#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/config/settings/QKSettingsStore.h"
#include "app/framework/QKMediatorObject.h"
#include "platform/foundation/Object.h"

// The preferences as the app shell and its screens call them: the keys and
// reads are the settings store's (QKSettingsStore, in the configuration
// layer, where every reader below the shell finds them); this class adds the
// cache sizes and their clearing, and registers the edition twins for
// perform by name.
//
// Main thread, like its callers; the store itself is thread-safe.
class QKSetting : public platform::Object,
                  public QKMediatorRedirectMethodEnable,
                  public QKSettingsStore {
  QK_OBJECT(QKSetting)

 public:
  QKSetting() = delete;

  // Cached thumbnails and downloaded copies (QKSettingCaches.cpp): sizes in
  // bytes and clearing, done on a background queue and answered on the main
  // queue.
  using SizeCompletion = std::function<void(int64_t size)>;
  using CleanCompletion = std::function<void(bool success)>;
  static constexpr const char* kCachedImagesFolder = "Library/Caches/Images";
  static constexpr const char* kOfflineFilesFolder = "Documents/File";
  static void syncCalculateCachedFilesSizeWithCompletion(SizeCompletion completion);
  static void syncCalculateCachedFilesSizeWithCompletionVersionPrivate(SizeCompletion completion);
  static void syncCalculateCachedFilesSizeWithCompletionVersionPublic(SizeCompletion completion);
  static void syncCalculateOfflineFilesSizeWithCompletion(SizeCompletion completion);
  static void syncCalculateOfflineFilesSizeWithCompletionVersionPrivate(SizeCompletion completion);
  static void syncCalculateOfflineFilesSizeWithCompletionVersionPublic(SizeCompletion completion);
  static void syncCleanAllCachedFilesWithComplrtion(CleanCompletion completion);
  static void syncCleanAllCachedFilesWithComplrtionVersionPrivate(CleanCompletion completion);
  static void syncCleanAllCachedFilesWithComplrtionVersionPublic(CleanCompletion completion);
  static void syncCleanAllOfflineFilesWithComplrtion(CleanCompletion completion);
  static void syncCleanAllOfflineFilesWithComplrtionVersionPrivate(CleanCompletion completion);
  static void syncCleanAllOfflineFilesWithComplrtionVersionPublic(CleanCompletion completion);
};
