#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/framework/QKMediatorObject.h"
#include "files/model/QKUtilPreviewAddress.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Object.h"
#include "platform/ui/UIAlertView.h"
#include "server/api/QKNetWorkCompletion.h"
#include "server/requests/QKFileRef.h"
#include "server/requests/QKNewSeverApiQueries.h"
#include "server/requests/QKRequestPath.h"
#include "transport/HttpResponse.h"
#include "transport/QKHttpClient.h"

class QKNewSeverApi;
class DeliveryResponse;
class Entry;
class QKApproval;
class QKApprovalPolicy;
class QKApprover;
class QKDelivery;
class QKDeliveryPrecondition;
class QKDeliveryRule;
class QKDeliverySecurity;
class QKDeliveryStatus;
class QKExchangeFileList;
class QKExtractModel;
class QKFileExchange;
class QKFileExchangeTask;
class QKFileListModel;
class QKPackageModel;
namespace platform {
class NSURL;
}  // namespace platform

// The server facade: the one door through which features reach the server.
// It keeps the session fields, decides per call whether the network may be
// used, makes a new request object of the request layer for each call from
// the session fields as they stand, and hands every outcome to the caller's
// block exactly once, on the main queue (QKNetWorkCompletion.h). Plain
// names with edition twins reach the twin of the configured edition through
// the module framework; where the running edition has no twin the plain name
// still answers its block once, with the empty answer.
//
// The session fields may be read and written from any thread; a reader gets
// whatever value is current when it asks.
class QKNetWork : public platform::Object,
                  public QKMediatorRedirectMethodEnable,
                  public platform::UIAlertViewDelegate {
  QK_OBJECT(QKNetWork)

 public:
  // The user default that mirrors the CSRF text across launches.
  static constexpr const char* kCsrfStringDefaultsKey = "KCsrfString";
  // The observed key of the CSRF text.
  static constexpr const char* kCsrfStringKey = "csrfString";
  // The toast of the connectivity gate (a localised-text key).
  static constexpr const char* kNotReachableMessageKey = HttpResponse::kNotReachableMessageKey;
  // The Info value of the build that holds the address of the app's page in
  // the app store.
  static constexpr const char* kAppStorePageInfoKey = "QKAppStorePageURL";

  // The one facade of the process, made thread-safely on first use.
  static std::shared_ptr<QKNetWork> shardstance();

  // Session fields ------------------------------------------------------
  // All none until written.

  // The session id every request carries; a login writes it, dispose()
  // clears it.
  std::optional<std::string> sessionid() const;
  void setSessionid(std::optional<std::string> sessionid);
  // The server address exactly as it was given; none until one is set.
  std::optional<std::string> hostUrl() const;
  void setHostUrl(std::optional<std::string> hostUrl);
  // The session's file server (block transfers and file contents), as given;
  // none until one is set.
  std::optional<std::string> fileHostUrl() const;
  void setFileHostUrl(std::optional<std::string> fileHostUrl);
  // The logged-in user's id.
  std::optional<std::string> userid() const;
  void setUserid(std::optional<std::string> userid);
  // Takes the stored server address (QKSetting's settingServerAddress) as
  // the session's, so that later requests go there; the session id stays.
  // Nothing changes while no reader is installed.
  void isSetSeverInfo();
  // The preference store belongs to the app shell, a layer above this one:
  // the shell's sources give the reader of the stored server address. Any
  // thread.
  using ServerAddressReader = std::string (*)();
  static void setServerAddressReader(ServerAddressReader reader);
  // What the layers below read from the facade: the session's host for the
  // agreement pages and the password key, the hosts the session's cookies
  // may go to and the CSRF text for the transport, the file host a region
  // move hands out, which becomes this facade's, and the file lists'
  // preview addresses. Called once, by the app's wiring at launch.
  static void installSources();
  // The private-deployment edition's CSRF text ("S"). Its observers (key
  // kCsrfStringKey) hear every setting, on the setting thread, after the
  // value is in place.
  std::optional<std::string> csrfString() const;
  void setCsrfString(std::optional<std::string> csrfString);
  // The server's message of the last refused private-edition blocking login.
  std::optional<std::string> getLoginError() const;
  void setLoginErrorMessage(std::optional<std::string> message);
  // Logout: clears every field of the session (its id, the user id, the
  // CSRF text and the file host), so that nothing of the previous user goes
  // to the next one's requests. The server address stays.
  void dispose();

  // The outdated-client alert of the blocking login: any button opens the
  // app's page in the app store (kAppStorePageInfoKey). Main thread.
  void alertViewClickedButtonAtIndex(const std::shared_ptr<platform::UIAlertView>& alertView,
                                     long buttonIndex) override;

  // Connectivity and request objects ---------------------------------------

  // The gate of the older operations: online answers yes and does nothing
  // else; offline shows the toast kNotReachableMessageKey (on the main queue)
  // and answers no. Any thread.
  bool isConnectionAvailable();
  // The older operations' first step, in one line:
  //   if (!passesGate(completion, nullptr)) return;
  // offline, the block gets the empty answer given (once, on the main
  // queue) and nothing is sent.
  template <class... A, class... V>
  bool passesGate(const std::function<void(A...)>& completion, V&&... emptyAnswer) {
    if (isConnectionAvailable()) return true;
    QKNetWorkCompletion::now(completion, std::forward<V>(emptyAnswer)...);
    return false;
  }
  // A new request object on the session's host, file host and session id as
  // they stand now; the caller owns it for one call.
  std::shared_ptr<QKNewSeverApi> getNewSeverApi() const;
  // A new client of the session's host and session id for the path under
  // "/v<version>", not yet sent ("GET" or "POST"). The path is the request
  // frame's, so that a caller's text (a file name) cannot lead it to another
  // endpoint: none for a refused path.
  std::shared_ptr<QKHttpClient> httpClientWithRequestMethod(
      const std::string& method,
      int32_t apiVersion,
      const QKRequestPath& requestPath,
      const std::optional<Json>& requestParams) const;

  // Requests to a full address outside the API paths (task and router
  // addresses the server handed out), the response unchanged to the block.
  // The address is used as it stands; the session goes only to a session
  // origin.
  void requestWithUrlString(const std::string& url,
                            const std::string& method,
                            QKHttpClient::Completion completion) const;
  // A GET with the parameters as the query. Here and in POST every value
  // goes as a text: null as "", a number as its decimal text, a flag as "1"
  // or "0", a dictionary as its JSON text.
  void GET(const std::string& url,
           const std::optional<Json>& params,
           QKHttpClient::Completion completion) const;
  // A POST with the parameters as the form body.
  void POST(const std::string& url,
            const std::optional<Json>& params,
            QKHttpClient::Completion completion) const;
  // The plain address form: user agent and cookie header only, no body.
  void normalRequestWithUrlString(const std::string& url,
                                  const std::string& method,
                                  QKHttpClient::Completion completion) const;

  // Preview addresses --------------------------------------------------------

  // The address of the server's preview image of a file at a size in
  // pixels. Served by the edition twin; "" where the running edition has
  // none. The file model's preview-address maker (installSources()).
  static std::string previewImage(const QKPreviewImageParts& parts);
  // The full address with an empty nsid, no thumbnail flag and the
  // revision included.
  static std::string previewImageVersionPrivate(const QKPreviewImageParts& parts);
  // The "/v2/preview_router" address on the session's server: the file's
  // identifiers, "rev" only with uploadRev, "S" when there is a CSRF text
  // (which is also stored under kCsrfStringDefaultsKey), the size for an
  // image path and the document markers otherwise, "preview_agent" "thumb"
  // for a thumbnail. "" when no address can be made (no server address).
  static std::string previewImage(const QKPreviewImageParts& parts,
                                  const std::string& nsid,
                                  bool isThumbImage,
                                  bool uploadRev);

  // Share links, approvals, exchange, previews and archives ------------------
  // (QKNetWorkLinks.cpp, QKNetWorkApprovals.cpp, QKNetWorkPreviews.cpp.)
  using ErrorRef = std::shared_ptr<ErrorInfo>;
  using FileModel = std::shared_ptr<QKFileListModel>;
  using FileModels = std::vector<FileModel>;
  using DeliveryRef = std::shared_ptr<QKDelivery>;
  using Deliveries = std::vector<DeliveryRef>;
  using ResponseBlock = std::function<void(const std::shared_ptr<HttpResponse>&)>;

  // The public edition's new link and the save of an existing one.
  void createAnDelivery(const DeliveryRef& delivery,
                        std::function<void(bool, DeliveryRef, const ErrorRef&)> completion);
  void updateTheDelivery(const DeliveryRef& delivery,
                         std::function<void(bool, DeliveryRef, const ErrorRef&)> completion);
  void deliveryRuleWithFileModel(
      const FileModel& file,
      bool security,
      std::function<void(bool, const ErrorRef&, std::shared_ptr<QKDeliveryRule>)> completion);
  void securityInfoOfDelivery(
      const DeliveryRef& delivery,
      std::function<void(bool, std::shared_ptr<QKDeliverySecurity>, const ErrorRef&)> completion);
  // The private edition's save of a new or an existing link (by its code
  // and id) of the file.
  void createAnDelivery(const DeliveryRef& delivery,
                        const FileModel& file,
                        std::function<void(bool, const ErrorRef&, DeliveryRef)> completion);
  void preconditionOfDeliveryForFileModel(
      const FileModel& file,
      bool isCreate,
      std::function<void(bool, std::shared_ptr<QKDeliveryPrecondition>, const ErrorRef&)>
          completion);

  void deliveryListOfFileModel(const FileModel& file,
                               std::function<void(bool, Deliveries, const ErrorRef&)> completion);
  // Exists exactly when the server answers without an error.
  void existDeliveryWithFileModel(const FileModel& file,
                                  std::function<void(bool, const ErrorRef&, bool)> completion);
  void deliveryInfoWithDeliveryId(
      const std::optional<std::string>& deliveryId,
      std::function<void(bool, const ErrorRef&, DeliveryRef)> completion);
  void statusOfDeliveryForFileModel(
      const FileModel& file,
      std::function<void(bool, std::shared_ptr<QKDeliveryStatus>, const ErrorRef&)> completion);
  // `offset` counts links, not pages; without a limit 20.
  void deliveryHistoryListOfFileModel(
      const FileModel& file,
      unsigned long offset,
      unsigned long limit,
      std::function<void(bool, Deliveries, const ErrorRef&)> completion);
  void deliveryHistoryListOfFileModel(
      const FileModel& file,
      unsigned long offset,
      std::function<void(bool, Deliveries, const ErrorRef&)> completion);
  void latestDeliveryHistoryForFileModel(
      const FileModel& file,
      std::function<void(bool, DeliveryRef, const ErrorRef&)> completion);
  void deleteDeliveries(const Deliveries& deliveries,
                        std::function<void(bool, const ErrorRef&)> completion);
  void deleteOneDelevery(const DeliveryRef& delivery,
                         std::function<void(bool, const ErrorRef&)> completion);
  // The private edition's deletion by codes: exactly one of the blocks,
  // `sucess` only for status 200 with no error in the reply.
  void batchDeleteDelivery(const std::optional<std::vector<std::string>>& codes,
                           std::function<void()> sucess,
                           std::function<void()> fail);
  // Blocking, off the main queue: the entries behind a link's metadata
  // address; none on any failure.
  std::optional<std::vector<std::shared_ptr<Entry>>> deliveryEntriesWithMetaURL(
      const std::string& metaURL);
  // The first generation's create (behind the connectivity gate) and lookup.
  void createDeliveryPathType(const QKFileRef& file,
                              const std::optional<std::string>& expired,
                              const std::optional<std::string>& description,
                              const std::optional<std::string>& mode,
                              const std::optional<std::string>& password,
                              std::function<void(const std::shared_ptr<DeliveryResponse>&)> result);
  void getDeliveryInfo(const std::string& path,
                       const std::optional<std::string>& pathType,
                       const std::optional<std::string>& from,
                       const std::optional<std::string>& prefixNeid,
                       std::function<void(const std::shared_ptr<DeliveryResponse>&)> result);

  // Approvals. The action codes of the different-approvals checks.
  static constexpr long kDownloadActionType = 4;
  static constexpr long kDeleteActionType = 64;
  void approvalExistForFileModel(
      const FileModel& file,
      std::function<void(bool, bool, std::shared_ptr<QKApprovalPolicy>, const ErrorRef&)>
          completion);
  // (answered, error, different): only the server's own refusal reads as
  // different approvals; a request that got no answer is not answered.
  void hasDifferentDownloadApprovalsWithFileModels(
      const FileModels& files,
      std::function<void(bool, const ErrorRef&, bool)> completion);
  void hasDifferentDeleteApprovalsWithFileModels(
      const FileModels& files,
      std::function<void(bool, const ErrorRef&, bool)> completion);
  void approversOfApprovalPolicy(
      const std::shared_ptr<QKApprovalPolicy>& policy,
      long taskType,
      std::function<void(bool, const ErrorRef&, std::vector<std::shared_ptr<QKApprover>>)>
          completion);
  void createAnDownloadApprovalForFileModels(const FileModels& files,
                                             const std::optional<std::string>& applyDescription,
                                             std::function<void(bool, const ErrorRef&)> completion);
  void createAnDeleteApprovalForFileModels(const FileModels& files,
                                           const std::optional<std::string>& applyDescription,
                                           std::function<void(bool, const ErrorRef&)> completion);
  using ApprovalRef = std::shared_ptr<QKApproval>;
  void createAnUploadApprovalFroFileModel(
      const FileModel& folder,
      std::function<void(bool, const ErrorRef&, ApprovalRef)> completion);
  void approvalDetailInfoWithApproval(
      const ApprovalRef& approval,
      std::function<void(bool, const ErrorRef&, ApprovalRef)> completion);
  // (success, error, the snapshot folder, its files).
  void uploadedFileModelsOfApproval(
      const ApprovalRef& approval,
      std::function<void(bool, const ErrorRef&, FileModel, FileModels)> completion);
  // A listing that fails fails the whole detail.
  void uploadApprovalDetailInfoWithApproval(
      const ApprovalRef& approval,
      std::function<void(bool, const ErrorRef&, ApprovalRef, FileModels)> completion);
  void commitTheApproval(const ApprovalRef& approval,
                         std::function<void(bool, const ErrorRef&)> completion);
  // 2 when approvals run in a third-party system, else 1.
  void getApprovalKind(std::function<void(long, const ErrorRef&)> completion);

  // Exchange space.
  using ExchangeTasks = std::vector<std::shared_ptr<QKFileExchangeTask>>;
  void exchangeTasksList(
      const QKExchangeTaskQuery& query,
      std::function<void(const std::shared_ptr<HttpResponse>&, ExchangeTasks)> completion);
  void exchangeTask(unsigned long type,
                    const std::optional<std::string>& serialNumber,
                    std::function<void(const std::shared_ptr<HttpResponse>&,
                                       std::shared_ptr<QKFileExchangeTask>)> completion);
  void metadataPage(const std::optional<std::string>& neid,
                    const std::optional<std::string>& nsid,
                    const std::optional<std::string>& page,
                    const std::optional<std::string>& pageSize,
                    std::function<void(const std::shared_ptr<HttpResponse>&,
                                       std::shared_ptr<QKExchangeFileList>)> completion);
  // (timer, timer cancel, manual, the channels, error).
  void expandedMenusWithPath(
      const std::optional<std::string>& path,
      const std::optional<std::string>& neid,
      const std::optional<std::string>& nsid,
      const std::optional<std::string>& type,
      std::function<void(bool, bool, bool, std::shared_ptr<QKFileExchange>, const ErrorRef&)>
          completion);
  void exchangeLaunchWithSendId(const std::optional<std::string>& sendId,
                                const std::optional<std::string>& neid,
                                const std::optional<std::string>& nsid,
                                const std::optional<std::string>& receiver,
                                const std::optional<std::string>& approveDesc,
                                ResponseBlock completion);
  void exchangeLaunchBatch(const std::optional<std::string>& sendId,
                           const FileModels& fileModels,
                           const std::optional<std::string>& receiver,
                           const std::optional<std::string>& approveDesc,
                           ResponseBlock completion);
  void exchangeTimerCancel(const std::optional<std::string>& sendId,
                           const std::optional<std::string>& nsid,
                           const std::optional<std::string>& neid,
                           ResponseBlock completion);
  void exchangeTasksBatchDelete(const std::optional<std::string>& type,
                                const ExchangeTasks& exchangeTasks,
                                ResponseBlock completion);
  void exchangeTaskSendRetry(const std::optional<std::string>& taskId,
                             const std::optional<std::string>& accountId,
                             ResponseBlock completion);
  void exchangeRuleReceivesList(const std::optional<std::string>& member, ResponseBlock completion);

  // Preview addresses (send nothing). They carry no session id and no CSRF
  // text: a viewer sends the session's cookies, and only to the session's
  // hosts (QKShareCookie).
  static std::string URLStringForPreviewImageWithFileModel(
      const FileModel& file,
      bool uploadRev,
      const std::optional<std::string>& width,
      const std::optional<std::string>& height);
  static std::string URLStringForPreviewFileWithFileModel(const FileModel& file, bool uploadRev);
  // The document or PDF address of the parts (width and height unused),
  // "rev" always; served by the edition twin, "" where there is none.
  static std::string previewPDF(const QKPreviewImageParts& parts);
  static std::string previewPDFVersionPrivate(const QKPreviewImageParts& parts);
  // The older direct renderings; "" for a type previewFile does not know.
  static std::string previewFile(const std::string& path, const std::optional<std::string>& hash);
  static std::string previewImage(const std::string& path,
                                  const std::optional<std::string>& hash,
                                  const std::optional<std::string>& rev,
                                  const std::optional<std::string>& width,
                                  const std::optional<std::string>& height);
  static std::string previewStreamJs(const std::optional<std::string>& stream);
  static std::string previewStreamJsForCADFile(const std::optional<std::string>& argument);
  static std::string preview3DFile(const std::optional<std::string>& path,
                                   const std::optional<std::string>& pathType,
                                   const std::optional<std::string>& from,
                                   const std::optional<std::string>& prefixNeid,
                                   const std::optional<std::string>& neid,
                                   const std::optional<Json>& fileSize);

  // (converting, address, preview type, error): the server's router, then
  // the preview file, then its state; "success" gives the address to load,
  // any other state converting.
  using RouterCompletion = std::function<
      void(bool, std::optional<std::string>, std::optional<std::string>, const ErrorRef&)>;
  void onlinePreviewRouterWithFileModel(const FileModel& file,
                                        long previewMode,
                                        const std::optional<std::string>& previewTyple,
                                        RouterCompletion completion);
  // Mode kPreviewModeVersion asks for the file's own version.
  static constexpr long kPreviewModeVersion = 2;
  void _previewRouterWithFileModel(const FileModel& file,
                                   long previewMode,
                                   ResponseBlock completion);
  // (state address, preview type, error).
  void _previewFile(
      const std::string& url,
      std::function<void(std::optional<std::string>, std::optional<std::string>, const ErrorRef&)>
          completion);
  // (result, address, error).
  void _previewStat(
      const std::string& url,
      std::function<void(std::optional<std::string>, std::optional<std::string>, const ErrorRef&)>
          completion);
  using MovieCompletion =
      std::function<void(bool, std::shared_ptr<platform::NSURL>, const ErrorRef&)>;
  void requestPreviewMovieOnlineWithFileMole(const FileModel& file, MovieCompletion completion);
  void requestPreviewMovieOnlineWithFileMoleVersionPrivate(const FileModel& file,
                                                           MovieCompletion completion);
  void wpsOnlineEditingURLWithFileNeid(
      const std::optional<std::string>& neid,
      std::function<void(std::shared_ptr<platform::NSURL>, const ErrorRef&)> completion);
  void checkFileSizeByWpsPreview(const FileModel& file,
                                 std::function<void(bool, const ErrorRef&)> completion);
  // The bytes at the address. The session's id goes only to a session host.
  void downloadImageWith(const std::string& url,
                         QKHttpClient::Progress progress,
                         QKHttpClient::RawSuccess success,
                         QKHttpClient::RawFailure failure);
  void downloadImageWithVersionPrivate(const std::string& url,
                                       QKHttpClient::Progress progress,
                                       QKHttpClient::RawSuccess success,
                                       QKHttpClient::RawFailure failure);
  // Queues the download of the original file with the transfer engine,
  // which installs the queuing (setOriginalImageDownloader); answers the
  // new transfer's task id, "" without one.
  std::string downloadOriginalImage(const FileModel& file);
  using OriginalImageDownloader = std::function<std::string(const QKFileListModel&)>;
  static void setOriginalImageDownloader(OriginalImageDownloader downloader);

  // Archives. A creating operation answers exactly one of (task id, result,
  // error); a task that ends without a result answers an error.
  using TaskId = std::optional<std::string>;
  struct PackageListingResult {
    std::shared_ptr<QKPackageModel> packageModel;
    std::vector<std::shared_ptr<QKExtractModel>> extracts;
  };
  using ListingRef = std::shared_ptr<PackageListingResult>;
  struct ExtractRange {
    int64_t location = 0;
    int64_t length = 0;
  };
  void extractFilesInPackage(const FileModel& package,
                             const std::optional<std::string>& password,
                             ExtractRange range,
                             const std::optional<std::string>& parentPath,
                             std::function<void(TaskId, ListingRef, const ErrorRef&)> completion);
  void extractFilesWithTaskId(const TaskId& taskId,
                              std::function<void(ListingRef, const ErrorRef&)> completion);
  // The preview result: {"previewIntermedateUrl": the intermediate address};
  // none when the reply has no address.
  void previewExtract(const std::shared_ptr<QKExtractModel>& entry,
                      const std::shared_ptr<QKPackageModel>& package,
                      const FileModel& original,
                      const std::optional<std::string>& password,
                      std::function<void(TaskId, std::optional<Json>, const ErrorRef&)> completion);
  void previewExtractWithTaskId(
      const TaskId& taskId,
      std::function<void(std::optional<Json>, const ErrorRef&)> completion);
  // An empty selection unpacks the whole archive. The result:
  // {"onlineUnzipSuccessCount", "onlineUnzipFailedCount"}.
  void onlineUnzipFiles(
      const std::vector<std::shared_ptr<QKExtractModel>>& files,
      const std::shared_ptr<QKPackageModel>& package,
      const FileModel& folder,
      const std::optional<std::string>& password,
      std::function<void(TaskId, std::optional<Json>, const ErrorRef&)> completion);
  void onlineUnzipWithTaskId(const TaskId& taskId,
                             std::function<void(std::optional<Json>, const ErrorRef&)> completion);
  // The result: the server's reply as it is.
  void unzipAndDownloadFiles(
      const std::vector<std::shared_ptr<QKExtractModel>>& files,
      const std::shared_ptr<QKPackageModel>& package,
      const FileModel& original,
      const std::optional<std::string>& password,
      std::function<void(TaskId, std::optional<Json>, const ErrorRef&)> completion);
  void unzipAndDownloadFilesWithTaskId(
      const TaskId& taskId,
      std::function<void(std::optional<Json>, const ErrorRef&)> completion);
  // Blocking, off the main queue: 1 running, 2 ended (or unreadable, with
  // the error), 0 unknown.
  static constexpr long kUnzipTaskUnknown = 0;
  static constexpr long kUnzipTaskRunning = 1;
  static constexpr long kUnzipTaskEnded = 2;
  long requestUnzipTaskStatus(const TaskId& taskId, ErrorRef* error);
  // The listing address of an archive. A password never goes into it: it
  // stays in memory with the address and syncRequestSubfilesInPackage adds
  // it to the form when it posts there.
  std::string generatePackageMetaUrlStringWithFileModel(const FileModel& package,
                                                        const std::optional<std::string>& password);
  // Blocking, off the main queue.
  std::shared_ptr<HttpResponse> syncRequestSubfilesInPackageWithUrlString(
      const std::string& url,
      const std::optional<Json>& params);
  void pkgRouter(const std::optional<std::string>& neid,
                 const std::optional<std::string>& pathType,
                 ResponseBlock completion);
  void pkgTaskCreate(const QKPackageTask& task, ResponseBlock completion);

 private:
  mutable std::mutex mutex_;
  std::optional<std::string> sessionid_;
  std::optional<std::string> hostUrl_;
  std::optional<std::string> fileHostUrl_;
  std::optional<std::string> userid_;
  std::optional<std::string> csrfString_;
  std::optional<std::string> loginErrorMessage_;
};
