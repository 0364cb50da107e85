#pragma once

class QKFileIconHelper;
class QKPriviligeHelper;

// What the file records' helpers read from the previews above them: which
// types open in the online document editor, which records are images the
// viewer shows (offline too), and where an image's local copy is.
class QKPreviewSources {
 public:
  QKPreviewSources() = delete;

  static void installSources(QKPriviligeHelper& privileges, QKFileIconHelper& icons);
};
