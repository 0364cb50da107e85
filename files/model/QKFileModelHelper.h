#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/framework/QKMediatorObject.h"
#include "platform/foundation/Object.h"

class ErrorInfo;
class QKFileListModel;

// Questions about a record that need a localised text, the device's files
// or the server. Main queue; every block runs at most once, on the main
// queue.
class QKFileModelHelper : public platform::Object, public QKMediatorRedirectMethodEnable {
  QK_OBJECT(QKFileModelHelper)

 public:
  using Record = std::shared_ptr<QKFileListModel>;
  using Records = std::vector<Record>;

  // The one the app's root made with its hooks and installed, else one
  // made on first use with none (a test that makes no object of its own).
  static QKFileModelHelper& sharedHelper();
  // Answers the one it replaced (nullptr: none was made yet).
  static std::shared_ptr<QKFileModelHelper> installShared(std::shared_ptr<QKFileModelHelper> made);

  // "Upload path: <folder>", "No permission" or "Select the upload
  // location".
  static std::string uploadTargerFilePathWithFileModel(const Record& model);

  // Whether the downloaded copy holds the server's latest content, and the
  // server's record. A failed request answers not latest, no record and its
  // error; a missing copy is not the latest, with the server's record.
  using Error = std::shared_ptr<ErrorInfo>;
  using LatestCompletion =
      std::function<void(bool isLatest, const Record& model, const Error& error)>;
  static void checkIsLatestWithLocalFileModel(const Record& model, LatestCompletion completion);
  // The same for a list, once every answer is in: yes when all are latest;
  // each outdated record with the server's newer one, in the list's order;
  // the first failure's error, when one failed.
  struct Outdated {
    Record local;
    Record latest;
  };
  using LatestListCompletion = std::function<void(bool allLatest,
                                                  const std::vector<Outdated>& outdated,
                                                  const Error& error)>;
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
  class ServerRequests {
   public:
    virtual ~ServerRequests() = default;
    // The entry's current metadata: (success, the server's record, the
    // failure's error).
    virtual void metadata(const Record& model,
                          std::function<void(bool, const Record&, const Error&)> answer) = 0;
    // Whether the user's files are under document protection:
    // (success, managed).
    virtual void odcManaged(std::function<void(bool, bool)> answer) = 0;
  };
  // Answers the requests installed before (nullptr: none).
  std::shared_ptr<ServerRequests> setServerRequests(std::shared_ptr<ServerRequests> requests);
  std::shared_ptr<ServerRequests> serverRequests();

 private:
  std::mutex requestsMutex_;
  std::shared_ptr<ServerRequests> serverRequests_;
};
