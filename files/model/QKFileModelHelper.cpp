/*
 * Answers questions about a file record, some from its own fields and some by asking the server
 * through a ServerRequests object held by the shared helper. The freshness check runs from the
 * metadata request to the local path, then hashes on a global queue and comes back to the main
 * queue with the verdict. The list check starts one such check per record and gathers the answers
 * in a shared group without a lock, which works because the answers arrive on the main queue.
 */
#include "files/model/QKFileModelHelper.h"

#include <mutex>
#include <utility>

#include "files/model/QKFileListModel.h"
#include "files/model/QKFilePathText.h"
#include "files/model/QKPriviligeHelper.h"
#include "files/model/QKUnityLocalFilePaths.h"
#include "foundation/util/QKUtil.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/InstalledInstance.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/runtime/ClassBuilder.h"
#include "transport/ErrorInfo.h"
#include "ui/screens/QKHUDHelper.h"

QK_CLASS(QKFileModelHelper, platform::Object, QKMediatorRedirectMethodEnable);

namespace {

// Returns its own shared_ptr, so the requests object outlives the call made on it even if
// setServerRequests swaps it meanwhile.
std::shared_ptr<QKFileModelHelper::ServerRequests> currentRequests() {
  return QKFileModelHelper::sharedHelper().serverRequests();
}

std::string spaceName(const std::optional<std::string>& pathType) {
  const std::string type = pathType.value_or("");
  if (type == "ent") return QKUnity::getLocalizedString("Company space");
  if (type == "self") return QKUnity::getLocalizedString("personal documents");
  if (type == "share_in") return QKUnity::getLocalizedString("Sharing Received");
  if (type == "share_out") return QKUnity::getLocalizedString("My sharing");
  return "/";
}

}  // namespace

QKFileModelHelper& QKFileModelHelper::sharedHelper() { return platform::installedInstanceOf<QKFileModelHelper>().get(); }

std::shared_ptr<QKFileModelHelper> QKFileModelHelper::installShared(std::shared_ptr<QKFileModelHelper> made) {
  return platform::installedInstanceOf<QKFileModelHelper>().install(std::move(made));
}

std::string QKFileModelHelper::uploadTargerFilePathWithFileModel(const Record& model) {
  if (!model) return QKUnity::getLocalizedString("Select the upload location");
  // Checked before the path is looked at: a root without the upload right reads "No permission",
  // not a folder name.
  if (!QKPriviligeHelper::canUploadWithModel(model)) {
    return QKUnity::getLocalizedString("No permission");
  }
  const std::string path = model->filePath.value_or("");
  // A root has no folder name of its own, so the raw pathType serves as the key: "self" at "/"
  // shows the text for "self", while "/Projects/2023" shows "2023".
  const std::string folder = path == "/" ? QKUnity::getLocalizedString(model->pathType)
                                         : QKFilePathText::lastComponent(path);
  return QKUnity::getLocalizedString("Upload path") + ": " + folder;
}

void QKFileModelHelper::checkIsLatestWithLocalFileModel(const Record& model,
                                                        LatestCompletion completion) {
  // Guards an empty completion in one place, so the exits below can call block without a test.
  auto block = [completion = std::move(completion)](bool latest, const Record& record, const Error& error) {
    if (completion) completion(latest, record, error);
  };
  // Answered before this call returns, unlike the path through the server; callers must have their
  // state ready beforehand.
  if (!model) return block(true, nullptr, nullptr);
  std::shared_ptr<ServerRequests> requests = currentRequests();
  if (!requests) return block(true, model, nullptr);
  requests->metadata(model, [model, block](bool success, const Record& server, const Error& error) {
    // A success without a record counts as a failure too, since there is no hash to compare with.
    if (!success || !server) {
      // A check that could not ask the server says so; it never passes for
      // "latest".
      return block(false, nullptr,
                   error ? error
                         : ErrorInfo::errorInfoWithType(ErrorInfo::kNetworkErrorType, std::nullopt,
                                                        QKUnity::getLocalizedString("Network Error")));
    }
    std::optional<std::string> local = localFilePathOfDownloadedFileModel(model);
    if (!local || !platform::NSFileManager::defaultManager().fileExistsAtPath(*local)) {
      return block(false, server, nullptr);  // nothing on the device is the latest
    }
    // Hashing reads the whole file: off the main queue, answered on it.
    const std::optional<std::string> serverHash = server->filehash;
    // The worker gets the hash as its own copy and doesn't read the shared record, which it only
    // carries back to the main queue.
    platform::DispatchQueue::global().async([path = *local, serverHash, server, block] {
      const std::string hash = QKUtil::createFileHash(path);
      platform::runOnMain([hash, serverHash, server, block] {
        // A server record without a hash gives "not latest". The comparison is of exact text, so
        // both hashes must be written in the same form.
        block(serverHash && hash == *serverHash, server, nullptr);
      });
    });
  });
}

void QKFileModelHelper::checkIsLatestWithLocalFileModels(const Records& models,
                                                         LatestListCompletion completion) {
  // With no records no check would ever answer, so the completion has to be called here.
  if (models.empty()) {
    if (completion) completion(true, {}, nullptr);
    return;
  }
  struct Group {
    size_t remaining = 0;
    std::vector<std::optional<Outdated>> answers;
    Error error;
    LatestListCompletion completion;
  };
  auto group = std::make_shared<Group>();
  // Set in full before the first check starts: a null record answers inside the loop, and a count
  // raised step by step would reach zero early.
  group->remaining = models.size();
  // One slot per record keeps the list's order whatever order the answers come in: if record 3
  // answers before record 1, the result still lists 1, then 3.
  group->answers.resize(models.size());
  group->completion = std::move(completion);
  for (size_t i = 0; i < models.size(); ++i) {
    const Record local = models[i];
    checkIsLatestWithLocalFileModel(local, [group, i, local](bool latest, const Record& server, const Error& error) {
      // Keeps the error that arrives first, which need not belong to the earliest record in the
      // list.
      if (error && !group->error) group->error = error;
      // A failed check brings no server record, so its slot stays empty and only the group's error
      // tells of it.
      if (!latest && server) group->answers[i] = Outdated{local, server};
      if (--group->remaining > 0) return;
      std::vector<Outdated> outdated;
      for (const auto& answer : group->answers)
        if (answer) outdated.push_back(*answer);
      if (group->completion) group->completion(outdated.empty() && !group->error, outdated, group->error);
    });
  }
}

std::optional<std::string> QKFileModelHelper::localFilePathOfDownloadedFileModel(
    const Record& model) {
  return QKUnity::localCopyPathWithFileModel(model);
}

std::string QKFileModelHelper::directoryNameWithFileModel(const Record& model) {
  if (!model) return "";
  const std::string name = model->fileName.value_or("");
  // Works on fileName, not filePath. For a file "/Docs/a.txt" the parent "/Docs" gives "Docs";
  // "/a.txt" leaves "/", which becomes the space's name below.
  const std::string component = QKFilePathText::lastComponent(
      model->isDir ? name : QKFilePathText::deletingLastComponent(name));
  if (component == "/") return spaceName(model->pathType);
  return component;
}

void QKFileModelHelper::getODCManagedWithToast(
    bool showToast,
    std::function<void(bool success, bool managed)> completion) {
  auto block = [completion = std::move(completion)](bool success, bool managed) {
    if (completion) completion(success, managed);
  };
  std::shared_ptr<ServerRequests> requests = currentRequests();
  if (!requests) return block(false, false);
  requests->odcManaged([showToast, block](bool success, bool managed) {
    // Drops the managed flag of a failed request, so (false, true) is passed on as (false, false)
    // and shows no toast.
    if (!success) return block(false, false);
    if (showToast && managed)
      QKHUDHelper::showToastWithMessage(QKUnity::getLocalizedString("not allown encrypt"));
    block(true, managed);
  });
}

std::shared_ptr<QKFileModelHelper::ServerRequests> QKFileModelHelper::setServerRequests(
    std::shared_ptr<ServerRequests> requests) {
  std::lock_guard lock(requestsMutex_);
  // Reading the old pointer and storing the new one under one lock means two concurrent callers
  // can't both be handed the same predecessor.
  return std::exchange(serverRequests_, std::move(requests));
}

std::shared_ptr<QKFileModelHelper::ServerRequests> QKFileModelHelper::serverRequests() {
  // The lock covers just the pointer copy. Requests run after it is released, so one that calls
  // setServerRequests doesn't deadlock on this non-recursive mutex.
  std::lock_guard lock(requestsMutex_);
  return serverRequests_;
}
