#pragma once

#include <memory>

class QKFileIconHelper;
class QKPriviligeHelper;
class QKSession;

// What the file records' helpers read from the previews above them: which
// types open in the online document editor, which records are images the
// viewer shows (offline too), and where an image's local copy is, among
// the caches of the session given (the signed-in user's).
class QKPreviewSources {
 public:
  QKPreviewSources() = delete;

  static void installSources(QKPriviligeHelper& privileges, QKFileIconHelper& icons,
                             std::shared_ptr<QKSession> session);
};
