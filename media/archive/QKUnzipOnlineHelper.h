#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/foundation/Object.h"
#include "server/api/QKNetWorkRecords.h"
#include "server/api/QKUserContextClient.h"
#include "transport/ErrorInfo.h"

class QKExtractModel;
class QKFileListModel;
class QKPackageModel;

// What an archive screen hears of the server's archive tasks, on the main
// thread. Every operation has an empty default: a delegate answers only
// those it cares for.
class QKUnzipOnlineHelperDelegate {
 public:
  using Entries = std::vector<std::shared_ptr<QKExtractModel>>;
  using ErrorRef = std::shared_ptr<ErrorInfo>;
  virtual ~QKUnzipOnlineHelperDelegate() = default;
  virtual void unzipHelperDidGeneratePackageModel(const std::shared_ptr<QKPackageModel>&) {}
  // Entries are none on an error.
  virtual void unzipHelperDidFinishExtraction(const std::optional<Entries>&,
                                              const std::optional<std::string>& /*parentPath*/,
                                              const ErrorRef&) {}
  // Both numbers none on an error.
  virtual void unzipHelperDidFinishOnlineUnzip(const ErrorRef&,
                                               std::optional<int64_t> /*numberOfSuccess*/,
                                               std::optional<int64_t> /*numberOfFailure*/) {}
  virtual void unzipHelperReadyToDownloadFiles() {}
  virtual void unzipHelperFailedToDownloadFiles(const ErrorRef&) {}
  virtual void unzipHelperDidReceivedPreviewError(const ErrorRef&) {}
  virtual void unzipHelperDidReceivedPreviewType(const std::optional<std::string>&) {}
  virtual void unzipHelperDidReceivedPreviewUrl(const std::string&) {}
};

// Drives the server's archive tasks for one archive screen: creates each
// task through the facade, follows a task that runs on the server by asking
// its status every second on the global queue, then fetches its result.
// Entry previews take two further address look-ups, retried while the
// server converts. Passwords are encrypted off the main thread before they
// leave; none is logged or kept. Start operations and callbacks are on the
// main thread; the task map is guarded by its lock.
class QKUnzipOnlineHelper : public platform::Object, public virtual QKUserContextClient {
  QK_OBJECT(QKUnzipOnlineHelper)

 public:
  using Entries = QKUnzipOnlineHelperDelegate::Entries;
  using ErrorRef = QKUnzipOnlineHelperDelegate::ErrorRef;
  using FileModel = std::shared_ptr<QKFileListModel>;
  using Package = std::shared_ptr<QKPackageModel>;
  using Password = std::optional<std::string>;

  enum TaskType : long { kListing = 0, kOnlineUnzip = 1, kUnzipForDownload = 2, kPreview = 3 };
  static constexpr double kPollInterval = 1.0;
  static constexpr double kPreviewRetryInterval = 3.0;
  static constexpr int64_t kMaxPreviewRetries = 6;
  static constexpr const char* kInvalidResponseCode = "-10001";
  static constexpr const char* kInvalidResponseMessage = "Invalid response format";
  static constexpr const char* kPreviewFailedCode = "-10002";
  static constexpr const char* kPreviewFailedMessage = "Preview failed";
  static constexpr const char* kForeignAddressCode = "-10004";
  static constexpr const char* kForeignAddressMessage = "The address is not of the current server.";

  explicit QKUnzipOnlineHelper(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(std::move(context)) {}
  explicit QKUnzipOnlineHelper(std::shared_ptr<const QKUserContext> context,
                               const std::shared_ptr<QKUnzipOnlineHelperDelegate>& delegate);
  // initWithDelegate:
  static std::shared_ptr<QKUnzipOnlineHelper> initWithDelegate(
      std::shared_ptr<const QKUserContext> context,
      const std::shared_ptr<QKUnzipOnlineHelperDelegate>& delegate);

  void extractFilesInPackage(const FileModel& package,
                             const Password& password,
                             QKNetWorkRecords::ExtractRange range,
                             const std::string& parentPath);
  void requestPreviewFile(const std::shared_ptr<QKExtractModel>& entry, const Package& package,
                          const FileModel& originalFileModel, const Password& password);
  void onlineUnzipFiles(const Entries& files, const Package& package, const FileModel& folder,
                        const Password& password);
  void prepareToDownloadExtracts(const Entries& files, const Package& package,
                                 const FileModel& originalFileModel, const Password& password);

  // The steps.
  void autoRefreshTaskInfo(const std::string& taskId, long taskType, double timeInterval);
  long refreshTaskStatus(const std::string& taskId, long taskType);
  static long unzipTaskStatus(long status);
  void getTaskResponseWithTaskId(const std::string& taskId, long taskType);
  void extractFilesWithTaskId(const std::string& taskId);
  void onlineUnzipWithTaskId(const std::string& taskId);
  void unzipAndDownloadWithTaskId(const std::string& taskId);
  void requestPreviewUrlWithTaskId(const std::string& taskId);
  void requestPreviewStatUrlWithIntermedateUrlString(const std::string& url);
  void requestPreviewFinalUrlWithIntermedateUrlString(const std::string& url);
  void retryRequestFinalUrlWithIntermedateUrlString(const std::string& url, double timeInterval);
  void addTaskMappingWithTask(const std::string& taskId, const std::string& path);
  std::optional<std::string> removeFromTasksMappingWithTaskId(const std::string& taskId);

  std::shared_ptr<QKUnzipOnlineHelperDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<QKUnzipOnlineHelperDelegate>& d) { delegate_ = d; }
  int64_t previewRetryCount() const { return previewRetryCount_; }
  std::map<std::string, std::string> tasksMappingDict() const;

  static ErrorRef invalidResponseError();

 private:
  // Encrypts on the global queue (the first call fetches the server's key)
  // and goes on on the main queue with the encrypted text, none for none.
  void withEncryptedPassword(const Password& password, std::function<void(Password)> next);
  void reportListing(const QKNetWorkRecords::ListingRef& listing,
                     const std::optional<std::string>& path,
                     const ErrorRef& error);
  // A poll that ended neither running nor done: the kind's own failure.
  void reportLostTask(const std::string& taskId, long taskType);
  void previewFrom(const std::optional<Json>& result);
  // A GET of an address a reply handed out, only to the session's origin.
  void getStepAddress(const std::string& url, std::function<void(const std::optional<Json>&)> reply);

  std::weak_ptr<QKUnzipOnlineHelperDelegate> delegate_;
  std::map<std::string, std::string> tasksMappingDict_;
  mutable std::mutex taskMappingLock_;
  int64_t previewRetryCount_ = 0;
};
