#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/framework/QKMediatorObject.h"
#include "platform/foundation/Object.h"

class QKFileListModel;

// Questions about a record that need a localised text, the device's files
// or the server. Main queue; every block runs at most once, on the main
// queue.
class QKFileModelHelper : public platform::Object, public QKMediatorRedirectMethodEnable {
  QK_OBJECT(QKFileModelHelper)

 public:
  using Record = std::shared_ptr<QKFileListModel>;
  using Records = std::vector<Record>;

  static QKFileModelHelper& sharedHelper();

  // "Upload path: <folder>", "No permission" or "Select the upload
  // location".
  static std::string uploadTargerFilePathWithFileModel(const Record& model);

  // Whether the downloaded copy holds the server's latest content, and the
  // server's record. An unreachable server or a missing copy counts as
  // latest.
  using LatestCompletion = std::function<void(bool isLatest, const Record& model)>;
  static void checkIsLatestWithLocalFileModel(const Record& model, LatestCompletion completion);
  // The same for a list: yes when all are latest, and the server's newer
  // records in the order their answers came.
  using LatestListCompletion =
      std::function<void(bool allLatest, const std::optional<Records>& newer)>;
  static void checkIsLatestWithLocalFileModels(const Records& models,
                                               LatestListCompletion completion);

  // Where the downloaded copy lies (Documents/File or Documents/Visions),
  // kept under its folder; none for a path that would leave it.
  static std::optional<std::string> localFilePathOfDownloadedFileModel(const Record& model);

  // The name of the folder holding the entry (of the folder itself for a
  // folder); a space's localised name for its root.
  static std::string directoryNameWithFileModel(const Record& model);

  // (success, managed); the toast "not allown encrypt" when asked and
  // managed.
  static void getODCManagedWithToast(bool showToast,
                                     std::function<void(bool success, bool managed)> completion);

  // The facade sits above this layer; it installs the two requests. Each
  // calls its block once, on the main queue.
  struct ServerRequests {
    // The entry's current metadata: (success, the server's record).
    std::function<void(const Record& model, std::function<void(bool, const Record&)>)> metadata;
    // Whether the user's files are under document protection:
    // (success, managed).
    std::function<void(std::function<void(bool, bool)>)> odcManaged;
  };
  // Answers the requests installed before.
  static ServerRequests setServerRequests(ServerRequests requests);
};
