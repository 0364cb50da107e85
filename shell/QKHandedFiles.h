#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "server/api/QKUserContextClient.h"
#include "shell/QKPickedDocumentCopier.h"

// Files other programs hand to the app (its command line, a second start):
// each is checked, copied into "Documents/uploadTemp" in the background as
// picked documents are, and the upload screen opens on the copies, without
// a folder, once a user is signed in and the home screen shows. A path that
// is missing, unreadable or not a regular file gets a toast and nothing
// else; a file is only ever read. Main thread.
class QKHandedFiles : public platform::Object, public virtual QKUserContextClient {
  QK_OBJECT(QKHandedFiles)

 public:
  static constexpr const char* kUnusableFileKey = QKPickedDocumentCopier::kUnusableFileKey;

  static QKHandedFiles& sharedInstance();

  void handFiles(const std::vector<std::string>& paths);
  // Opens the upload screen on the waiting copies when the home screen (a
  // user signed in, not a guest) is the window's root; the home screen
  // calls it once it has appeared.
  void presentIfReady();

  const QKPickedDocuments& waiting() const { return waiting_; }

  // Why the path cannot be uploaded, in a few words; none for a readable
  // regular file (a link to one is followed).
  static std::optional<std::string> problemWithPath(const std::string& path);

 private:
  QKPickedDocuments waiting_;

 public:
  using QKUserContextClient::QKUserContextClient;
};
