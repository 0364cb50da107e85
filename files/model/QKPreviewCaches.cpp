/*
 * Empties the preview picture folder and drops the converted documents when the session's user
 * ends.
 */
#include "files/model/QKPreviewCaches.h"

#include <filesystem>
#include <system_error>

#include "foundation/util/QKUnity.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/ui/QLDocumentConverter.h"
#include "transport/QKSession.h"

// Asking for the record is enough to register it, so the result is dropped.
void QKPreviewCaches::endWithSession(const QKSession& session) {
  (void)session.userState<QKPreviewCaches>();
}

void QKPreviewCaches::userEnded() {
  const auto previews = platform::AppDirectories::home() / QKUnity::kPreviewImageCacheFolder;
  std::error_code error;
  std::filesystem::remove_all(previews, error);
  // The folder is put back empty; errors are ignored.
  std::filesystem::create_directories(previews, error);
  platform::QLDocumentConverter::removeCachedPdfs();
}
