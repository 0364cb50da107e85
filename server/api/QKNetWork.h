#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/config/settings/QKSettingsStore.h"
#include "app/framework/QKMediatorObject.h"
#include "files/model/QKUtilPreviewAddress.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Object.h"
#include "platform/ui/UIAlertView.h"
#include "server/api/QKNetWorkCompletion.h"
#include "server/api/QKNetWorkRecords.h"
#include "server/requests/QKFileRef.h"
#include "server/requests/QKNewSeverApi.h"
#include "server/requests/QKNewSeverApiQueries.h"
#include "server/requests/QKRequestPath.h"
#include "transport/ErrorInfo.h"
#include "transport/HttpResponse.h"
#include "transport/QKHttpClient.h"
#include "transport/QKSession.h"

class AccountInfoResponse;
class DBUserInfo;
class DeliveryResponse;
class Entry;
class FolderInfoResponse;
class Folder_Info;
class QKApproval;
class QKApprovalPolicy;
class QKApprover;
class QKAuthoriseModel;
class QKComment;
class QKCommentUser;
class QKCommonUseCreateRecentInfoParams;
class QKCommonUseFavoriteFolder;
class QKCommonUseRecentInfo;
class QKConfigResponse;
class QKLoginModel;
class QKLoginUserState;
class QKServerConfig;
class QKDcModel;
class QKDelivery;
class QKDeliveryPrecondition;
class QKDeliveryRule;
class QKDeliverySecurity;
class QKDeliveryStatus;
class QKDeviceRegistedResponse;
class QKDomainNode;
class QKEnterpriseServerAddressResponse;
class QKExchangeFileList;
class QKExtractModel;
class QKFileExchange;
class QKFileExchangeTask;
class QKFileListModel;
class QKFileTemplete;
class QKFileTempleteCategory;
class QKLoginModel;
class QKMoreLoginConfigResponse;
class QKMorvelQrcodeResultResponse;
class QKNewSeverApi;
class QKPackageModel;
class QKReplyMakers;
class QKSearchResultItem;
class QKSearchResultResponse;
class QKSpaceNode;
class RevisionResponse;
class SessionResponse;
namespace platform {
class ALAsset;
class NSURL;
class UIImage;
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
  // The user default where earlier versions mirrored the CSRF text in the
  // clear; only removed now (dispose, the local session's clearing).
  static constexpr const char* kCsrfStringDefaultsKey = QKSettingsStore::kMirroredCsrfStringKey;
  // The observed key of the CSRF text.
  static constexpr const char* kCsrfStringKey = "csrfString";
  // The toast of the connectivity gate (a localised-text key).
  static constexpr const char* kNotReachableMessageKey = HttpResponse::kNotReachableMessageKey;
  // The Info value of the build that holds the address of the app's page in
  // the app store.
  static constexpr const char* kAppStorePageInfoKey = "QKAppStorePageURL";

  // A facade on a session of its own.
  QKNetWork();
  // A facade on the session given, over the preferences' one store.
  explicit QKNetWork(std::shared_ptr<QKSession> session);
  // A facade on the session and over the preferences given: the app's
  // composition root makes all three. The store outlives the facade.
  QKNetWork(std::shared_ptr<QKSession> session, QKSettingsStore& settings);

  // The one facade of the process: the one the composition root made
  // (makeShardstance), or, in a process without one (a test), one on a
  // session of its own, made thread-safely on first use.
  static std::shared_ptr<QKNetWork> shardstance();
  // Makes the process's facade on the session given, unless a facade was
  // made before; answers the process's facade. The composition root's, at
  // launch.
  static std::shared_ptr<QKNetWork> makeShardstance(std::shared_ptr<QKSession> session,
                                                    QKSettingsStore& settings);

  // Session fields ------------------------------------------------------
  // All none until written; each reads and writes the session (session()),
  // where the layers below read them.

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
  // Takes the stored server address (QKServerAddressSetting) as the
  // session's, so that later requests go there; the session id stays.
  void isSetSeverInfo();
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
  // The session: its fields, which the accessors above forward to, and its
  // lifetime, whose generation dispose() ends.
  QKSession& session() const { return *session_; }
  // The same, to hand to what the facade's callers make (request objects,
  // clients, the services' own requests).
  const std::shared_ptr<QKSession>& signedIn() const { return session_; }
  // The session's login record, and what else is kept of its user.
  QKLoginModel& loginRecord() const;
  QKLoginUserState& userState() const;
  // The preferences the facade reads and writes (the stored login, the
  // last user, the enterprise's sign-on).
  QKSettingsStore& settings() const { return settings_; }
  // The makers of the replies of the layers above (QKReplyMakers.h), which
  // their owners install at launch through the wiring. Every request object
  // the facade makes holds them; who else makes one from the facade's
  // fields hands them on. Any thread.
  const std::shared_ptr<QKReplyMakers>& replyMakers() const { return replyMakers_; }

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
    QKNetWorkCompletion::now(session(), completion, std::forward<V>(emptyAnswer)...);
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

  // Listing, metadata, search, grants, audit log, file operations, upload
  // checks and versions (QKNetWorkListing*.cpp) ------------------------------
  // Every completion is called exactly once, on the main queue; a nil one is
  // not called. A missing argument completes at once with NO (or nil)
  // without a request. The operations marked "gate" ask isConnectionAvailable()
  // first and, offline, answer nil (or NO) without sending.
  // The reply makers of folder statistics, versions, search hits and
  // templates, into the registry given. Called once, by the app's wiring at
  // launch, with the facade's.
  static void installListingSources(QKReplyMakers& makers);
  using FileRecord = std::shared_ptr<QKFileListModel>;
  using FileRecords = std::vector<FileRecord>;
  using OptionalText = std::optional<std::string>;
  using EntryCompletion = std::function<void(const std::shared_ptr<EntryResponse>&)>;
  using ResponseCompletion = std::function<void(const std::shared_ptr<HttpResponse>&)>;
  using SuccessCompletion = QKNetWorkRecords::SuccessCompletion;
  using ModelCompletion = std::function<void(const FileRecord&)>;
  // (success, error, model).
  using FlagModelCompletion =
      std::function<void(bool, const std::shared_ptr<ErrorInfo>&, const FileRecord&)>;
  // (success, model, error).
  using FlagModelErrorCompletion =
      std::function<void(bool, const FileRecord&, const std::shared_ptr<ErrorInfo>&)>;

  // A page of a folder's listing: the folder, whether deleted items come
  // too, the content type, "with_seed", "list", "limit", "offset", "sort"
  // and "orderby"; the request layer's record, which the facade hands on.
  using FolderListing = QKNewSeverApi::MetadataListing;
  // Gate. The folder by its path (the URL path), every listing key as given.
  void metaDatawithPathTypeWithPath(const FolderListing& listing, EntryCompletion result);
  // Gate. The node by its neid under "root".
  void metaDatawithPathTypeNeid(const FolderListing& listing, EntryCompletion result);
  // Gate. The changes below the path after the cursor.
  void deltaWithCursor(const OptionalText& cursor,
                       const OptionalText& pathType,
                       const OptionalText& path,
                       const OptionalText& from,
                       std::function<void(const std::shared_ptr<DeltaResponse>&)> result);
  // The file service's listing of a model's folder: (YES, reply) for a reply
  // without an error, else (NO, the reply or none).
  using MetadataRequest = QKNetWorkRecords::MetadataRequest;
  void requestMetadataWithFileModel(
      const MetadataRequest& request,
      std::function<void(bool, const std::shared_ptr<EntryResponse>&)> completion);
  // The limit-1 look-ups: a new model of the item's own entry; the given
  // model is never changed. By path (list YES):
  void requestMetaDataForFileModel(const FileRecord& fileModel, ModelCompletion completion);
  // The folder holding the model's path, in the same space.
  void requestParentMetadataWithFileModel(const FileRecord& fileModel,
                                          FlagModelCompletion completion);
  // By neid (list NO):
  void requestMetaDataOfFileModel(const FileRecord& fileModel, FlagModelErrorCompletion completion);
  void requestMetadataWithLocalFileModel(const FileRecord& fileModel,
                                         FlagModelCompletion completion);
  void requestMetadataWithNeid(const OptionalText& neid, ModelCompletion completion);
  // Gate. Waits for the path's limit-1 listing by running the calling
  // thread's run loop in steps of 0.1 s (on the main thread the main queue
  // keeps turning meanwhile); none when nothing came.
  std::shared_ptr<EntryResponse> metaDataWithPathSync(const OptionalText& pathType,
                                                      const OptionalText& path,
                                                      const OptionalText& from,
                                                      const OptionalText& prefixNeid);
  // Whether the server reports the file as deleted: its entry's deleted
  // flag, or the reply "source not found" or "specified path not found".
  // Offline, another error or no reply leave it unknown: NO.
  bool isFileDeleted(const OptionalText& path,
                     const OptionalText& pathType,
                     const OptionalText& from,
                     const OptionalText& prefixNeid);
  // Blocking (off the main queue; none on it): every entry directly in the
  // folder, none for an error reply.
  std::optional<std::vector<std::shared_ptr<Entry>>> syncRequestAllSubEntriesWithFilePathType(
      const QKFileRef& folder);
  // Blocking: the folder's statistics; none for an error reply.
  std::shared_ptr<Folder_Info> getFolder(const QKFileRef& folder);
  // Sets the model's securityLevel from a reply without an error; the
  // completion gets the reply's error (none on success).
  void requestFileInfo(const FileRecord& fileModel,
                       std::function<void(const std::shared_ptr<ErrorInfo>&)> completion);
  // (success, reply, statistics).
  void requestFolderInfoWithFileModel(
      const FileRecord& fileModel,
      std::function<void(bool,
                         const std::shared_ptr<FolderInfoResponse>&,
                         const std::shared_ptr<Folder_Info>&)> completion);
  // (done, error, exists): (YES, none, YES) when the server answers without
  // an error (and does not say "exist" false); (YES, the error, NO) for a
  // not-found reply; any other error fails the check: (NO, the error, NO).
  using ExistenceCompletion = std::function<void(bool, const std::shared_ptr<ErrorInfo>&, bool)>;
  void requestFileIsExistedWithFileModel(const FileRecord& fileModel,
                                         ExistenceCompletion completion);
  // The name joined to the parent's path; an empty name, one holding "/" or
  // naming "." or "..", or no parent: (NO, none, NO).
  void requestFileIsExistedWithFileName(const OptionalText& name,
                                        const FileRecord& parentFileModel,
                                        ExistenceCompletion completion);
  // A full address a web page handed over, with the session cookie.
  void pathInfo(const std::string& url, ResponseCompletion result);
  // The file of a notice address: (model, none), or (none, the error).
  void fileModelWithURL(
      const std::string& url,
      std::function<void(const FileRecord&, const std::shared_ptr<ErrorInfo>&)> completion);

  // The metadata of many files at once, one limit-1 look-up each, in
  // parallel. Refreshes the given models in place: (YES, none) when all
  // ended, (NO, none) at once for none.
  void requestAndUpdateMetaDataOfFileModels(const FileRecords& fileModels,
                                            SuccessCompletion completion);
  // Updated copies, in the order the look-ups ended; none at once for none.
  using ModelsCompletion = std::function<void(const std::optional<FileRecords>&)>;
  void requestSyncFileModels(const FileRecords& fileModels, ModelsCompletion completion);
  void requestSyncFileModel(const FileRecord& fileModel, ModelCompletion completion);
  // Copies in the input order with their deletion marks brought up to date.
  void requestSyncDeleteStateWithFileModels(const FileRecords& fileModels,
                                            ModelsCompletion completion);
  // The comment counts and online-editing flags of a page, merged on the
  // main queue into the page's models: (none, the array) merged; (the error,
  // the array) unmerged. Only the private deployment has the merge; the
  // public cloud answers (none, the array) at once.
  using ExtraMetaCompletion =
      std::function<void(const std::shared_ptr<ErrorInfo>&, const FileRecords&)>;
  void reqExtraMetaWithDataArray(const FileRecords& dataArray, ExtraMetaCompletion result);
  void reqExtraMetaWithDataArrayVersionPrivate(const FileRecords& dataArray,
                                               ExtraMetaCompletion result);
  // The same for search hits (their virus flags), in both editions.
  using SearchHits = std::vector<std::shared_ptr<QKSearchResultItem>>;
  using ExtraSearchMetaCompletion =
      std::function<void(const std::shared_ptr<ErrorInfo>&, const SearchHits&)>;
  void reqExtraMetaWithResultArray(const SearchHits& resultArray, ExtraSearchMetaCompletion result);
  void reqExtraMetaWithResultArrayVersionPrivate(const SearchHits& resultArray,
                                                 ExtraSearchMetaCompletion result);
  // Pair completion: the items as the request layer sends them.
  void extraMetaDataNeidArray(const std::vector<std::string>& items,
                              ResponseCompletion result,
                              std::function<void(const std::shared_ptr<ErrorInfo>&)> failure);

  // The private deployment's full-text search below a folder: (YES when no
  // error, the response); (NO, none) at once for no folder.
  using SearchCompletion =
      std::function<void(bool, const std::shared_ptr<QKSearchResultResponse>&)>;
  void requestFTSSearchWithKeyword(const OptionalText& keyword,
                                   const FileRecord& fileModel,
                                   int64_t offset,
                                   int64_t limit,
                                   bool needFTS,
                                   SearchCompletion completion);
  // The public cloud's: (NO, none) at once without keyword, path or type.
  using PublicSearch = QKNetWorkRecords::PublicSearch;
  void requestFTSSearchWithKeyword(const PublicSearch& search, SearchCompletion completion);
  // Gate. The older name search: the folder, the order key and the keyword.
  using TitleSearch = QKNewSeverApi::TitleSearch;
  void searchWithPathType(const TitleSearch& search, EntryCompletion result);

  // A folder's grants: (YES, none, the grants) or (NO, the error, none).
  // Only the private deployment has them; the public cloud answers NO.
  using GrantList = std::vector<std::shared_ptr<QKAuthoriseModel>>;
  using GrantsCompletion =
      std::function<void(bool, const std::shared_ptr<ErrorInfo>&, const std::optional<GrantList>&)>;
  void listAuthWithFileModel(const FileRecord& fileModel,
                             const OptionalText& teamId,
                             const OptionalText& agentType,
                             bool includeParent,
                             bool includeProfile,
                             GrantsCompletion completion);
  void listAuthWithFileModelVersionPrivate(const FileRecord& fileModel,
                                           const OptionalText& teamId,
                                           const OptionalText& agentType,
                                           bool includeParent,
                                           bool includeProfile,
                                           GrantsCompletion completion);
  // Saves the grants to add or change and removes those to delete.
  void batchCreateAuthWithFileModel(const FileRecord& fileModel,
                                    const GrantList& authModels,
                                    const GrantList& deleteAuthModels,
                                    SuccessCompletion completion);
  void batchCreateAuthWithFileModelVersionPrivate(const FileRecord& fileModel,
                                                  const GrantList& authModels,
                                                  const GrantList& deleteAuthModels,
                                                  SuccessCompletion completion);
  void batchCreateAuthWithFileModel(const FileRecord& fileModel,
                                    const GrantList& authModels,
                                    SuccessCompletion completion);
  void batchCreateAuthWithFileModelVersionPrivate(const FileRecord& fileModel,
                                                  const GrantList& authModels,
                                                  SuccessCompletion completion);
  // The older pass-through forms: the reply unchanged.
  void listPrivilegeOffset(const OptionalText& offset,
                           const OptionalText& limit,
                           ResponseCompletion result);
  void userTeamSearch(const OptionalText& keyword,
                      const OptionalText& numEachPage,
                      const OptionalText& pageNum,
                      const OptionalText& type,
                      ResponseCompletion result);

  // Audit records: (YES, none) or (NO, the error).
  void recordLoggingWithFileModel(const FileRecord& fileModel,
                                  unsigned action,
                                  SuccessCompletion completion);
  void recordBatchLoggingWithCategory(unsigned category,
                                      unsigned action,
                                      unsigned pathTypeCode,
                                      const std::vector<std::string>& entryStrings,
                                      SuccessCompletion completion);

  // A new folder at the file's path under its parent: the reply unchanged.
  using FolderUnderParent = QKNewSeverApi::FolderUnderParent;
  void newFolderWithPathType(const FolderUnderParent& folder, EntryCompletion result);
  // The public cloud's: a new folder at the file's path, in the data centre
  // given (none for an empty id): the reply unchanged. Named apart from the
  // one above, whose record a braced argument could also make.
  using FolderInDataCenter = QKNewSeverApi::FolderInDataCenter;
  void newFolderWithPathTypeNeidDcId(const FolderInDataCenter& folder, EntryCompletion result);
  // Batch copy and move into a folder: (YES, none) only when every item
  // went; the first failure the server lists otherwise; (NO, none) at once
  // for no items or no destination.
  void copyFileModels(const FileRecords& fileModels,
                      const FileRecord& dirFileModel,
                      SuccessCompletion completion);
  void moveFileModels(const FileRecords& fileModels,
                      const FileRecord& dirFileModel,
                      bool ignoreShare,
                      SuccessCompletion completion);
  // One entry moved (or renamed): the source's path, path type, from,
  // neid, nsid and prefix; the destination's the same but its neid.
  using EntryMove = QKNewSeverApi::FileMove;
  // Gate. One entry moved (or renamed) to the destination path.
  void moveWithSrcPathType(const EntryMove& move, EntryCompletion result);
  // Gate.
  void deleteFilePathType(const OptionalText& pathType,
                          const OptionalText& path,
                          const OptionalText& from,
                          const OptionalText& prefixNeid,
                          bool ignoreShare,
                          EntryCompletion result);

  // A transfer for the transfer engine, which sits above the facade: what
  // the two requests below hand to the sink its manager installs.
  using TransferRequest = QKNetWorkRecords::TransferRequest;
  static constexpr const char* kPhotoLibraryPathPrefix = QKNetWorkRecords::kPhotoLibraryPathPrefix;
  // The transfer engine's queue, installed by QKTransferManager::installSources().
  // Any thread.
  class TransferQueue {
   public:
    virtual ~TransferQueue() = default;
    // Queues the request and answers the new task's id.
    virtual OptionalText queueTransfer(const TransferRequest& request) = 0;
    // Queues the download of the original file of a preview; the new
    // task's id, "" when none was queued.
    virtual std::string queueOriginalImage(const QKFileListModel& file) = 0;
  };
  // Answers the queue installed before; without one nothing is queued.
  std::shared_ptr<TransferQueue> setTransferQueue(std::shared_ptr<TransferQueue> queue);
  // A download of the remote entry to the local path; the task id, none
  // while no transfer engine is installed. The user operation is not used.
  using DownloadRequest = QKNetWorkRecords::DownloadRequest;
  OptionalText downloadFile(const DownloadRequest& request);
  // An upload of the local file (or photo-library item) into the remote path.
  OptionalText uploadFile(const OptionalText& localPath,
                          const OptionalText& remotePath,
                          const OptionalText& remotePathType,
                          const OptionalText& remoteFrom,
                          const OptionalText& prefixNeid,
                          const OptionalText& revision);

  // Upload checks. The private deployment's: one request per file type (one
  // with the empty type without types); (YES, none) unless one answers an
  // error other than "approve destination no permitted", whose last
  // arriving error it then reports.
  struct CloudSpaceCheck {
    int64_t fileSize = 0;
    QKFileRef target{};  // path, pathType, from, prefixNeid, nsid
    std::vector<std::string> fileTypes{};
  };
  void checkCloudSpaceWithFileSize(const CloudSpaceCheck& check, SuccessCompletion completion);
  // The public cloud's: (the reply, permitted).
  using UploadCheckCompletion = std::function<void(const std::shared_ptr<EntryResponse>&, bool)>;
  void checkCloudSpaceWithFileSize(int64_t fileSize,
                                   const OptionalText& path,
                                   const OptionalText& pathType,
                                   const OptionalText& from,
                                   const OptionalText& prefixNeid,
                                   UploadCheckCompletion completion);
  void authUpload(const OptionalText& path,
                  const OptionalText& pathType,
                  const OptionalText& from,
                  const OptionalText& prefixNeid,
                  int64_t size,
                  EntryCompletion result);
  // Photo-library assets: one check of the sum of their stored sizes (an
  // asset without stored data counts 0): (the reply, permitted); (none, NO)
  // at once for no assets.
  void checkUploadAssets(const std::vector<std::shared_ptr<platform::ALAsset>>& assets,
                         const OptionalText& path,
                         const OptionalText& pathType,
                         UploadCheckCompletion completion);
  // A picked image, redrawn to 1224 x 1632 and written as PNG into
  // Documents/image under the base of the name given (a name of "", "." or
  // ".." is refused), replacing an older file there; then the check of its
  // size: (the reply, permitted, the written file's path); (none, NO, none)
  // for no image or a refused name, or when the file cannot be written.
  using PhotoUploadCheckCompletion =
      std::function<void(const std::shared_ptr<EntryResponse>&, bool, const OptionalText&)>;
  void checkUploadWithPhotoImage(const std::shared_ptr<platform::UIImage>& image,
                                 const OptionalText& photoName,
                                 const OptionalText& path,
                                 const OptionalText& pathType,
                                 PhotoUploadCheckCompletion completion);

  // Versions: a page of them (the response unchanged).
  using RevisionCompletion = std::function<void(const std::shared_ptr<RevisionResponse>&)>;
  void listRevisionsWithFileModel(const FileRecord& fileModel,
                                  int64_t pageIndex,
                                  int64_t pageSize,
                                  RevisionCompletion completion);
  // Gate. The older list: the file and the limit of revisions, if any.
  using RevisionListing = QKNewSeverApi::RevisionListing;
  void revisionList(const RevisionListing& listing, RevisionCompletion result);
  // Gate. Makes the revision the current version.
  using FileRevision = QKNewSeverApi::FileRevision;
  void restore(const FileRevision& revision, EntryCompletion result);
  // A version's milestone note; the comment is not sent.
  using VersionUpdate = QKNewSeverApi::VersionUpdate;
  void updateVersion(const VersionUpdate& update, ResponseCompletion completion);
  // Templates: (YES, none, the categories) or (NO, the error, none).
  using TempleteCategories = std::vector<std::shared_ptr<QKFileTempleteCategory>>;
  void listFileTempleteInfosWithRegionId(
      const OptionalText& regionId,
      std::function<void(bool,
                         const std::shared_ptr<ErrorInfo>&,
                         const std::optional<TempleteCategories>&)> completion);
  // A new file of the template named into the folder; the name as given but
  // refused when empty, holding "/" or naming "." or "..".
  void createFileWithName(const OptionalText& name,
                          const std::shared_ptr<QKFileTemplete>& templete,
                          const FileRecord& targetFileModel,
                          FlagModelCompletion completion);
  // File references: (YES, the short address, none) or (NO, none, the error).
  void fileRefCreate(
      const OptionalText& neid,
      const OptionalText& nsid,
      std::function<void(bool, const OptionalText&, const std::shared_ptr<ErrorInfo>&)> completion);
  // The file a reference code points to.
  void fileRefCode(const OptionalText& code, FlagModelErrorCompletion completion);

  // Preview addresses --------------------------------------------------------

  // The address of the server's preview image of a file at a size in
  // pixels, on the session's server: the file model's address
  // (QKUtil::previewImageAddress), "" where the running edition has none.
  static std::string previewImage(const QKPreviewImageParts& parts);
  // The full address with an empty nsid, no thumbnail flag and the
  // revision included.
  static std::string previewImageVersionPrivate(const QKPreviewImageParts& parts);
  // The "/v2/preview_router" address on the session's server: the file's
  // identifiers, "rev" only with uploadRev, "S" when there is a CSRF text
  // (never kept in the preferences), the size for an
  // image path and the document markers otherwise, "preview_agent" "thumb"
  // for a thumbnail. "" when no address can be made (no server address).
  static std::string previewImage(const QKPreviewImageParts& parts,
                                  const std::string& nsid,
                                  bool isThumbImage,
                                  bool uploadRev);
  // The same two addresses on this facade's session (the class forms above
  // are the process facade's).
  std::string previewImageAddress(const QKPreviewImageParts& parts) const;
  std::string previewRouterAddress(const QKPreviewImageParts& parts,
                                   const std::string& nsid,
                                   bool isThumbImage,
                                   bool uploadRev) const;

  // Favourites, recents, comments, messages, launch and statistics -------
  // None asks the connectivity gate: offline, the request layer's "1006"
  // reply arrives through the completion. Every completion runs once, on
  // the main queue (at once for a refused argument, which sends nothing);
  // an empty one is not called. Flags lead; the order after them is each
  // operation's own.
  using Error = std::shared_ptr<ErrorInfo>;
  using File = std::shared_ptr<QKFileListModel>;
  using Files = std::vector<File>;
  using Folder = std::shared_ptr<QKCommonUseFavoriteFolder>;
  using RecentInfo = std::shared_ptr<QKCommonUseRecentInfo>;
  using RecentInfos = std::vector<RecentInfo>;
  using CommentUsers = std::vector<std::shared_ptr<QKCommentUser>>;
  using Result = QKHttpClient::Completion;
  using Failure = QKHttpClient::Failure;
  using FlagCompletion = std::function<void(bool, const Error&)>;
  using FileCompletion = std::function<void(bool, const File&, const Error&)>;
  using ContentCompletion = std::function<void(bool, const Error&, const std::optional<Json>&)>;
  using PageCompletion =
      std::function<void(bool, const Error&, bool hasMore, const std::optional<Files>&)>;
  using UserPageCompletion =
      std::function<void(bool, const Error&, int64_t total, const std::optional<CommentUsers>&)>;
  // Posted on the main queue after a single favourite is added or removed;
  // the object is the changed file record.
  static constexpr const char* kCollectionOfFileChangeNotification =
      "QKCollectionOfFileChangeNotification";

  // Favourites. An add writes the new bookmark id into the records, a
  // removal clears it, so that every screen showing a record sees it.
  // Works on a copy of the record and hands the copy back; anything but a
  // file record is refused.
  void collectFileModel(const platform::ObjectPtr& model, FileCompletion completion);
  void collectFileModels(const Files& models, FlagCompletion completion);
  void cancelCollectFileModel(const platform::ObjectPtr& model, FileCompletion completion);
  // The private deployment's twin; the public cloud has none and answers NO.
  void cancelCollectFileModels(const Files& models, FileCompletion completion);
  void cancelCollectFileModelsVersionPrivate(const Files& models, FileCompletion completion);
  void deleteBookmarksWithFileModels(const Files& models, ContentCompletion completion);
  void deleteFavoriteFromAllFoldersWithFileModel(const File& model, FlagCompletion completion);
  void collectFileModel(
      const File& model,
      const Folder& toFavoriteFolder,
      std::function<void(bool, const Error&, const std::optional<std::string>&)> completion);
  void getBookMarkListPageIndex(
      int64_t pageIndex,
      int64_t pageNumber,
      std::function<void(bool, const Error&, const std::shared_ptr<HttpResponse>&)> completion);
  // Pages count from 0.
  void listBookmarksWithFavoritFolder(const Folder& folder,
                                      int64_t pageIndex,
                                      int64_t limit,
                                      PageCompletion completion);
  void listFavoriteFoldersWitCompletion(
      std::function<void(bool, const Error&, const std::optional<std::vector<Folder>>&)>
          completion);
  void createFavoriteFolderWithName(const std::optional<std::string>& name,
                                    FlagCompletion completion);
  void updateFavoriteFolder(const Folder& folder,
                            const std::optional<std::string>& withName,
                            FlagCompletion completion);
  void deleteFavoriteFolder(const Folder& folder, FlagCompletion completion);

  // Recent records of the signed-in user (QKLoginModel's account and user).
  void listRecentInfosWithCompletion(
      std::function<void(bool, const Error&, const std::optional<RecentInfos>&)> completion);
  // Marks the records' files with their favourite state, matched on its own
  // queue; never fails towards the caller: on any failure the records come
  // back as they were. Without a file neid, at once on the calling thread.
  void extraMetaDataRecentInfoArray(const RecentInfos& infos,
                                    std::function<void(const RecentInfos&)> result);
  // Pages count from 0.
  void listPictureFileModelsWithRencentInfo(const RecentInfo& info,
                                            int64_t pageIndex,
                                            int64_t limit,
                                            PageCompletion completion);
  void deleteRecentInfo(const RecentInfo& info, ContentCompletion withCompletion);
  void deleteRecentInfos(const RecentInfos& infos, ContentCompletion withCompletion);
  void createRecentInfoWithParams(const std::shared_ptr<QKCommonUseCreateRecentInfoParams>& params,
                                  FlagCompletion completion);

  // Comments and mentions, as comment records.
  // The created comment as the reply has it; a reply that is no comment
  // is a failure.
  void createComment(
      const std::shared_ptr<QKComment>& comment,
      const File& forFileModel,
      std::function<void(bool, const Error&, const std::shared_ptr<QKComment>&)> withCompletion);
  using Comments = std::vector<std::shared_ptr<QKComment>>;
  using CommentPageCompletion = std::function<void(bool,
                                                   const Error&,
                                                   int64_t pageNumber,
                                                   bool mayComment,
                                                   int64_t total,
                                                   const std::optional<Comments>&)>;
  void requestCommentsWithFileModel(const platform::ObjectPtr& model,
                                    int64_t pageIndex,
                                    int64_t pageSize,
                                    CommentPageCompletion completion);
  void requestMyCommentsWithPageIndex(
      int64_t pageIndex,
      int64_t pageSize,
      std::function<void(bool,
                         const Error&,
                         int64_t pageIndex,
                         int64_t total,
                         const std::optional<Comments>&)> completion);
  void deleteCommentWithCommentId(
      const std::optional<std::string>& commentId,
      const std::optional<std::string>& fileNeid,
      std::function<void(bool, const std::shared_ptr<HttpResponse>&)> completion);
  // Pages count from 0.
  void listCommentAuthsWithFileModel(const File& model,
                                     const std::optional<std::string>& querryString,
                                     int64_t pageIndex,
                                     int64_t pageSize,
                                     UserPageCompletion completion);
  void userListCheckWhetherAuth(const std::optional<std::string>& userIds,
                                const std::optional<std::string>& neid,
                                const std::optional<std::string>& nsid,
                                Result result,
                                Failure failure);
  // Scope 0 users, 1 teams, 2 both.
  void searchUserOfTeamWithKeywords(const std::optional<std::string>& keywords,
                                    int64_t pageIndex,
                                    int64_t pageSize,
                                    int64_t type,
                                    UserPageCompletion completion);
  void allUserOfTeamWithPageIndex(int64_t pageIndex,
                                  int64_t pageSize,
                                  const std::optional<std::string>& keywords,
                                  UserPageCompletion completion);

  // The older result-and-failure family: the result block gets every
  // completed request's response (an error reply among them), the failure
  // block a failed request's error; exactly one of them runs.
  using Text = std::optional<std::string>;
  // The file, the text, the mentioned user ids joined by ",", and the
  // comment replied to with its author's name.
  using CommentPost = QKNewSeverApi::CommentPost;
  void pinglunCreate(const CommentPost& post, Result result, Failure failure);
  // Pages count from 1 (a page below 1 is the first).
  void pingLun(const Text& neid, long pageNumner, long pageSize, Result result, Failure failure);
  void replyPingLun(const Text& neid,
                    const Text& commentId,
                    long pageNumner,
                    long pageSize,
                    Result result,
                    Failure failure);
  void pingLunTotalNumber(const Text& neid, Result result, Failure failure);
  void pingLunListPageSize(long pageSize, long number, Result result, Failure failure);
  void pingLunDelete(const Text& commentId, const Text& neid, Result result, Failure failure);
  void pingLunClear(Result result, Failure failure);
  void pingLunReadCommentId(const Text& commentId, Result result, Failure failure);
  void pingLunGetRedPoint(Result result, Failure failure);
  void pingLunGetRecoveryComment(const Text& neid, Result result, Failure failure);
  void commentBatchUpdate(const Text& latestId, Result result, Failure failure);
  void membersOfFileID(const Text& fileID,
                       long pageSize,
                       long pageIndex,
                       Result result,
                       Failure failure);
  void memberWithKeyword(const Text& keyword,
                         const Text& fileID,
                         long pageSize,
                         long pageIndex,
                         Result result,
                         Failure failure);
  void gongGaoCreate(const Text& title, const Text& body, Result result, Failure failure);
  void gongGaoUpdate(const Text& noticeId, Result result, Failure failure);
  void gongGaoTop(const Text& noticeId, const Text& top_index, Result result, Failure failure);
  void gongGaoViewed(const Text& noticeId, Result result, Failure failure);
  // `offset` is a page index from 0.
  void gongGaoList(long limit,
                   long offset,
                   const Text& orderby,
                   const Text& sort,
                   Result result,
                   Failure failure);
  void gongGaoPull(long limit,
                   long offset,
                   const Text& orderby,
                   const Text& sort,
                   Result result,
                   Failure failure);
  void noticeBatchModify(const Text& latestId, Result result, Failure failure);
  void setMessageStatus(const Text& logId, Result result, Failure failure);
  void dongTaiListPageNumber(long pageNumber, long pageSize, Result result, Failure failure);
  void dongTaiClear(const Text& uid, Result result, Failure failure);
  void msgList(const Text& limit, const Text& offset, Result result);
  void msgUnreadResult(Result result);
  void bookmarkCreate(const Text& neid, Result result, Failure failure);
  // Pages count from 1.
  void bookmarkListPageIndex(long pageIndex, long pageSize, Result result, Failure failure);
  void bookmarkDelete(const std::vector<std::string>& ids, Result result, Failure failure);

  // Launch, version and statistics.
  // (version path, tenant alias, configuration file, error).
  void requestVersionUpdateConfigWithCompletion(
      std::function<void(const Text&, const Text&, const Text&, const Error&)> completion);
  void requestCountDown(Result completion);
  // (success, error, the launch image's name, the countdown).
  void requestCountDownLaunchImageWithCompletion(
      std::function<void(bool, const Error&, const Text&, const std::optional<Json>&)> completion);
  void customLaunchShowSys(const Text& sys,
                           const Text& feature,
                           const Text& language,
                           const Text& resolution,
                           Result completion);
  void customLaunchCachesSys(const Text& sys,
                             const Text& feature,
                             const Text& language,
                             const Text& resolution,
                             Result completion);
  // Blocks the calling thread up to 6 s.
  std::shared_ptr<QKMorvelQrcodeResultResponse> morvelQrcodeConfigs();
  // One click-tracking record to the collector. Only over HTTPS: a
  // collector on any other scheme gets nothing, and the completion an
  // invalid-parameter reply. Carries no session cookie and no CSRF pair.
  void action(const Text& userInfo,
              const Text& featureInfo,
              const Text& deviceInfo,
              Result completion);

  // Server switches and user capabilities (QKNetWorkSwitches.cpp) -------------
  // None of these is kept here: each goes to its caller, except the two
  // editing switches (QKLoginModel) and the tenant's classification switch
  // (QKTenantCapability), written on the main queue. No message of their
  // own; only the user configuration retries. Every block is called once, on
  // the main queue; the blocking forms answer their failure value at once on
  // the main thread, which never waits for a reply.

  // The watermark of the console's configuration: (success, error, the
  // watermark feature is on, downloads carry a watermark, its text). A reply
  // that is not a JSON list fails with no error; absent entries read NO and
  // the empty text; a later entry of a name overrides an earlier one.
  using WaterMarkCompletion = std::function<void(bool success,
                                                 const std::shared_ptr<ErrorInfo>& error,
                                                 bool waterMarkEnabled,
                                                 bool downloadWaterMark,
                                                 const std::optional<std::string>& waterMarkText)>;
  void waterMarkServerInfoWithCompletion(WaterMarkCompletion completion);
  // The same five, then the EOD switch, which is always on.
  using WaterMarkAndEODCompletion =
      std::function<void(bool success,
                         const std::shared_ptr<ErrorInfo>& error,
                         bool waterMarkEnabled,
                         bool downloadWaterMark,
                         const std::optional<std::string>& waterMarkText,
                         bool eodOpened)>;
  void waterMarkAndEODStatusOfServerWithCompletion(WaterMarkAndEODCompletion completion);
  // Blocking: the space nodes of "custom_nodes_sort" in the server's order;
  // none on any failure.
  std::optional<std::vector<std::shared_ptr<QKSpaceNode>>> syncCustomNodeSortInfo();
  // Blocking: "is_open_approve"; NO on any failure.
  bool syncRequestApproveEnable();
  // The signed-in user's role privileges: the reply's "userPrivileges" list,
  // none when the reply fails or holds no list.
  using RolePrivilegesCompletion = std::function<void(const std::optional<Json>& privileges)>;
  void requestRolePrivilegesWithCompletion(RolePrivilegesCompletion completion);
  // Blocking: the whole reply object when its "userPrivileges" is a list.
  std::optional<Json> syncRequestRolePrivileges();
  // The user information's local-editing and document-limit switches into
  // QKLoginModel; a failed request changes nothing. The request runs off
  // the main queue; the switches are written on it, then `done` is called
  // (when given).
  void refreshvDocsPrivilege(std::function<void()> done = nullptr);
  // The account's data-centre-zone switch: the response unchanged.
  void functionSetDczSwitchAccountId(
      const std::optional<std::string>& accountId,
      std::function<void(const std::shared_ptr<HttpResponse>&)> completion);
  // The user's configuration (type 1 for QKLoginModel's account), asked
  // again at once after a failure until the attempts are spent: the
  // response of the last attempt; none, and nothing sent, for 0 attempts.
  using UserConfigCompletion = std::function<void(const std::shared_ptr<QKConfigResponse>&)>;
  void requestUserConfigWithRetryTimes(long retryTimes, UserConfigCompletion completion);
  // The tenant's switches: writes QKTenantCapability's securityLevelEnable
  // ("security_classification_switch", NO on failure), then hands on the
  // reply's error (none on success).
  using ErrorCompletion = std::function<void(const std::shared_ptr<ErrorInfo>& error)>;
  void requestTenantCapabilities(const std::string& tenant,
                                 const std::string& currentUser,
                                 ErrorCompletion completion);
  // Whether the user may act on every one of the files: one check per space
  // the files lie in, all of which must answer "success"; (NO, the first
  // error) when one fails. No files: NO with a message of its own, nothing
  // sent.
  using AllowedCompletion =
      std::function<void(bool allowed, const std::shared_ptr<ErrorInfo>& error)>;
  static constexpr const char* kNoFileToCheckMessage = "No file to check.";
  void currentUser(const QKLoginModel& user,
                   const std::vector<std::shared_ptr<QKFileListModel>>& files,
                   AllowedCompletion completion);
  // Offline document control: (success, error, managed).
  using ODCManagedCompletion =
      std::function<void(bool success, const std::shared_ptr<ErrorInfo>& error, bool managed)>;
  // The user's own state.
  void userODCManagedWithCompletion(ODCManagedCompletion completion);
  // The files' state, their neids sent as a JSON list of texts; no files:
  // (NO, none, NO) at once.
  void userODCManagedWithFileModels(const std::vector<std::shared_ptr<QKFileListModel>>& files,
                                    ODCManagedCompletion completion);
  // One file; (NO, none, NO) at once for none.
  void userODCManagedWithFileModel(const std::shared_ptr<QKFileListModel>& file,
                                   ODCManagedCompletion completion);
  // The data-loss-prevention check of a download of the files, their neids
  // sent as a JSON list of texts: (succeeded, the reply). A refusal's reply
  // carries the server's "message" and "extra_info" (with its "warnType") in
  // its responseObject; a reply with neither is one the server never gave.
  // No files: (NO, the missing-parameter reply) at once, nothing sent.
  using DLPStateCompletion =
      std::function<void(bool succeeded, const std::shared_ptr<HttpResponse>& reply)>;
  void checkDLPStateWithFileModels(const std::vector<std::shared_ptr<QKFileListModel>>& files,
                                   DLPStateCompletion completion);
  // The account's data centres (QKLoginModel's account and user), after the
  // connectivity gate: (success, error, the list).
  using DataCenterListCompletion =
      std::function<void(bool success,
                         const std::shared_ptr<ErrorInfo>& error,
                         const std::optional<std::vector<std::shared_ptr<QKDcModel>>>& list)>;
  void requestDataCenterListWithCompletion(DataCenterListCompletion completion);
  // The same list for the ids given, after the gate: the response unchanged,
  // none when the gate answers no.
  void getDcListWithAccountId(const std::optional<std::string>& accountId,
                              const std::optional<std::string>& uid,
                              std::function<void(const std::shared_ptr<SessionResponse>&)> result);
  // How QKRolePrivilegeHelper asks for the privileges (QKNetWorkFileModelSources).
  static void requestRolePrivilegesForHelper(
      std::function<void(const std::optional<Json>& privileges)> done);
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
  // Queues the download of the original file with the transfer engine's
  // queue (setTransferQueue); answers the new transfer's task id, "" without
  // one.
  std::string downloadOriginalImage(const FileModel& file);

  // Archives. A creating operation answers exactly one of (task id, result,
  // error); a task that ends without a result answers an error.
  using TaskId = std::optional<std::string>;
  using PackageListingResult = QKNetWorkRecords::PackageListingResult;
  using ListingRef = QKNetWorkRecords::ListingRef;
  using ExtractRange = QKNetWorkRecords::ExtractRange;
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

  // Logins and the session they establish (QKNetWorkLogin.cpp,
  // QKNetWorkSessionSetup.cpp), verification codes and passwords
  // (QKNetWorkCodes.cpp) ------------------------------------------------------
  // Called on the main thread; every block once, on the main queue. One
  // login at a time: a login asked for while another runs is refused with
  // QKNewSeverApi::kLoginInProgressCode and changes nothing.

  // The login types of the entry; 4 and every value above 8 are refused.
  enum : long {
    kLoginTypeAccount = 0,
    kLoginTypeSMSCode = 1,
    kLoginTypeEnterprise = 2,
    kLoginTypeSecondCode = 3,
    kLoginTypeGuest = 5,
    kLoginTypeOffline = 6,
    kLoginTypeReconnection = 7,
    kLoginTypeEntSSO = 8,
  };
  // The user defaults the session establishment writes for the offline
  // login and the next start.
  static constexpr const char* kUserRoleKey = QKSettingsStore::kLastUserRoleKey;
  static constexpr const char* kUserDisablePersonalSpaceKey =
      QKSettingsStore::kLastUserDisablePersonalSpaceKey;
  static constexpr const char* kAppOfflineCheckKey = QKSettingsStore::kAppOfflineCheckKey;
  static constexpr const char* kLastUserIdKey = QKSettingsStore::kLastUserIdKey;
  static constexpr const char* kLastUserNameKey = QKSettingsStore::kLastUserNameKey;
  // The localised texts of the enterprise login's own refusals, whose type
  // and code are kEntLoginOffCode.
  static constexpr const char* kEntLoginOffCode = "entLoginOff";
  static constexpr const char* kEntLoginOffMessageKey = "Go to Settings open ent login tip";
  static constexpr const char* kNoAuthServerMessageKey =
      "Please set the authentication service address!";
  // The statistics event of every login.
  static constexpr const char* kLoginStatisticsAction = "ios登陆";
  static constexpr const char* kLoginStatisticsCategory = "登陆";
  static constexpr const char* kLoginStatisticsContent = "点击按钮/自动登录";
  // The services a login registers the user with, looked up by name.
  static constexpr const char* kTransmissionServiceProtocol = "QKTransmissionServiceProtocol";
  static constexpr const char* kNotificationServiceProtocol = "QKNotificationServiceProtocol";

  // What the settings store keeps of the stored login and the enterprise's
  // login server, as the logins read it (QKSettingsStore); the password in
  // the clear, from the keychain.
  struct LoginSettings {
    std::optional<std::string> loginUserName{};
    std::string loginUserPassword{};
    long loginType = kLoginTypeSecondCode;
    bool canAutoLogin = false;
    bool enterpriseAuthenticated = false;
    std::string enterpriseCode{};
    std::string enterpriseAuthenticateServerAddress{};
  };

  using LoginCompletion = QKNetWorkCompletion::LoginCompletion;
  using LoginEntryCompletion = QKNetWorkCompletion::LoginEntryCompletion;
  using SessionResult = std::function<void(const std::shared_ptr<SessionResponse>&)>;

  // Signs in by the type's flow and reports (success, the login key, the
  // password and the type as given, the reply). Success: the reply has no
  // error after the session establishment; a reply asking for a second
  // verification (needAuth) counts as success and establishes nothing.
  void loginWithLoginKey(const std::optional<std::string>& loginKey,
                         const std::optional<std::string>& password,
                         long loginType,
                         bool autoLogin,
                         LoginEntryCompletion completion);
  // Types 0 and 1: POST "/user/login_new". rememberPassword is not used.
  void normalLoginWithLoginKey(const std::optional<std::string>& loginKey,
                               const std::optional<std::string>& password,
                               long loginType,
                               bool autoLogin,
                               bool rememberPassword,
                               LoginCompletion completion);
  // Type 2: the enterprise's authentication server, named by the settings
  // or looked up by the enterprise code.
  void entLoginWithLoginKey(const std::optional<std::string>& loginKey,
                            const std::optional<std::string>& password,
                            bool autoLogin,
                            bool rememberPassword,
                            LoginCompletion completion);
  // Type 3: the second-verification code; an empty code fails at once.
  void requestAuthLoginWithLoginKey(const std::optional<std::string>& loginKey,
                                    const std::optional<std::string>& code,
                                    LoginCompletion completion);
  // Type 5: nothing sent; the device is the user.
  void guestLoginWithLoginKey(const std::optional<std::string>& loginKey,
                              long loginType,
                              LoginCompletion completion);
  // Type 6: nothing sent; the last user comes back from the stored values.
  // A password given must match the last login's verifier.
  void offlineLoginWithLoginKey(const std::optional<std::string>& loginKey,
                                const std::optional<std::string>& password,
                                long loginType,
                                bool autoLogin,
                                bool rememberPassword,
                                LoginCompletion completion);
  // Type 7: the stored session is confirmed (GET "/user/info/get").
  void reconnectionLoginWithLoginKey(const std::optional<std::string>& loginKey,
                                     const std::optional<std::string>& password,
                                     long loginType,
                                     bool autoLogin,
                                     bool rememberPassword,
                                     LoginCompletion completion);
  // Type 8: the session id the sign-on page produced.
  void entSSOLogin(const std::optional<std::string>& sessionId,
                   long loginType,
                   LoginCompletion completion);
  // After the connectivity gate: the offline state, then the reconnection
  // with the stored account; the user state once it succeeds.
  void autoLogin();
  // Blocking (off the main thread): the stored account's login and its
  // session; none when nothing is stored or nothing was sent.
  std::shared_ptr<SessionResponse> syncRequestAutoLogin(bool autoLogin);
  std::shared_ptr<SessionResponse> syncLoginWithLoginKey(const std::optional<std::string>& loginKey,
                                                         const std::optional<std::string>& password,
                                                         long loginType,
                                                         const std::optional<std::string>& captcha,
                                                         const std::optional<std::string>& UUID);

  // The session establishment of an accepted login reply: the session
  // fields, the login record, the stored values, the user's row, the
  // statistics event, the push and transfer registrations and the
  // background requests (region, account state, user configuration). The
  // block gets the reply to report: the login reply, or the failed reply of
  // the confirming user information, after which the session is rolled
  // back (no session id, isLogin "0", no row). An error reply or one that
  // asks for a second verification comes back untouched.
  struct LoginAttempt {
    std::optional<std::string> loginKey{};
    std::optional<std::string> password{};
    long loginType = kLoginTypeAccount;
    bool autoLogin = false;
    // The generation of the facade's session the login began in: once it
    // has ended (a logout, dispose), the login establishes and reports
    // nothing. Each login gives it; none (0) is never current.
    QKSession::Generation generation = 0;
  };
  void handleLoginSessionResponse(const std::shared_ptr<SessionResponse>& response,
                                  const LoginAttempt& attempt,
                                  SessionResult completion);
  // Blocking (off the main thread), the same.
  std::shared_ptr<SessionResponse> handleLoginSessionResponse(
      const std::shared_ptr<SessionResponse>& response, const LoginAttempt& attempt);
  // The user's row in UserLoginInfo, keyed by the user id: the password's
  // salted verifier only; none keeps the verifier stored.
  static void saveUserInfo(const std::string& userId,
                           const std::optional<std::string>& name,
                           const std::optional<std::string>& password,
                           const std::string& lastLoginTime,
                           const std::string& role);
  // After the connectivity gate (none offline).
  void getUserSessionInfoResult(SessionResult result);
  void getUserInfoByUserInformationResult(SessionResult result);
  // Blocking (off the main thread); none offline.
  std::shared_ptr<SessionResponse> getUserInfoByUserId(const std::string& userId);
  void getAccountInfoResult(
      std::function<void(const std::shared_ptr<AccountInfoResponse>&)> result);

  // Codes: (success, the response); a refused argument answers (NO, none)
  // at once and sends nothing.
  using CodeCompletion = std::function<void(bool, const std::shared_ptr<HttpResponse>&)>;
  void sendMobileCodeWithNumber(const std::optional<std::string>& number,
                                long codeOperation,
                                CodeCompletion completion);
  void sendEmailCodeWithEmailAddress(const std::optional<std::string>& email,
                                     long codeOperation,
                                     CodeCompletion completion);
  void checkMobile(const std::optional<std::string>& number,
                   const std::optional<std::string>& code,
                   long codeOperation,
                   CodeCompletion completion);
  void checkEmail(const std::optional<std::string>& email,
                  const std::optional<std::string>& code,
                  long codeOperation,
                  CodeCompletion completion);
  void modifyPasswordWithOriginPassword(const std::optional<std::string>& originPassword,
                                        const std::optional<std::string>& newPassword,
                                        const std::optional<std::string>& token,
                                        CodeCompletion completion);
  void userCaptcheSend(const std::optional<std::string>& userName,
                       const std::optional<std::string>& vantorToken,
                       QKHttpClient::Completion completion);
  void userOfflineCheck(const std::optional<std::string>& uid,
                        const std::optional<std::string>& deviceId,
                        QKHttpClient::Completion completion);

  // Private-edition login, single sign-on and two-factor ----------------------
  // (QKNetWorkPrivateLogin.cpp, QKNetWorkEnterpriseLogin.cpp,
  // QKNetWorkTwoFactor.cpp). Every block is called once, on the main queue;
  // the blocking forms answer their failure value at once on the main thread.
  // The login's stored account: plain user defaults, except the password,
  // which is kept in the keychain only.
  static constexpr const char* kUserNameDefaultsKey = QKSettingsStore::kLoginUserNameKey;
  static constexpr const char* kUserIdDefaultsKey = QKSettingsStore::kLoginUserIdKey;
  static constexpr const char* kRoleDefaultsKey = QKSettingsStore::kLoginUserRoleKey;
  static constexpr const char* kDomainLoginDefaultsKey = QKSettingsStore::kDomainLoginKey;
  static constexpr const char* kDomainTimeSidDefaultsKey = QKSettingsStore::kDomainTimeSidKey;
  // The session the login service resumes at launch.
  static constexpr const char* kAutoLoginSessionDefaultsKey = QKSettingsStore::kAutoLoginSessionKey;
  // Where earlier versions kept the obscured password; read once, moved to
  // the keychain and removed.
  static constexpr const char* kLegacyPasswordDefaultsKey = QKSettingsStore::kLoginUserPasswordKey;
  static constexpr const char* kLoginPasswordService = "QKLoginUserPassword";
  // The error code of a client the server no longer accepts.
  static constexpr const char* kOutdatedClientCode = "login:agent is out of date";
  // The enterprise sign-on settings of the address look-up.
  static constexpr const char* kEnterpriseAddressDefaultsKey =
      QKSettingsStore::kEnterpriseAuthenticateServerAddressKey;
  static constexpr const char* kSSOLoginTypeDefaultsKey = QKSettingsStore::kSSOLoginTypeKey;
  static constexpr const char* kEntSSONameDefaultsKey = QKSettingsStore::kEntSSONameKey;
  static constexpr const char* kEntSSOUrlDefaultsKey = QKSettingsStore::kEntSSOUrlKey;

  using SessionLoginCompletion =
      std::function<void(bool success, const std::shared_ptr<ErrorInfo>& error,
                         const std::shared_ptr<SessionResponse>& response)>;
  using SessionReplyCompletion = std::function<void(const std::shared_ptr<SessionResponse>&)>;
  using LogoutCompletion =
      std::function<void(bool success, const std::shared_ptr<ErrorInfo>& error)>;

  // The account and password login of the private edition, the password
  // RSA-encrypted under the server's key: (YES, none, the user-information
  // reply) once the session is set up; (NO, the error, the reply) when the
  // server refuses, or accepted but the user cannot be read, in which case
  // the new session is dropped again; (NO, none, the reply) when the server
  // asks for a second verification ("captcha" "true"), which sets no
  // session. A second login while one runs is refused.
  void loginWithUserName(const std::optional<std::string>& userName,
                         const std::optional<std::string>& password, bool domainLogin,
                         const std::optional<std::string>& domainTimeSid,
                         SessionLoginCompletion completion);
  // Blocking: the same login with "email:" or "mobile:" before the account;
  // YES when logged in. A refusal shows the server's message (the outdated
  // client's alert opens the store page); savePassword is not used.
  [[nodiscard]] bool loginWithUserName(const std::optional<std::string>& userName,
                                       const std::optional<std::string>& password,
                                       bool domainLogin,
                                       const std::optional<std::string>& domainTimeSid,
                                       bool autoLogin, bool savePassword);
  // Resumes a stored session: the user-information reply, with its error
  // when the session is not accepted (or offline), in which case the facade
  // holds no session id afterwards. The stored account stays as it is.
  void LoginWithSessionId(const std::optional<std::string>& sessionId,
                          SessionReplyCompletion completion);
  // The second verification's code, which completes the private edition's
  // login: (YES, none, the user-information reply) once the session is set
  // up, as a domain login that brings no password; (NO, the error, the
  // reply) when the code is refused, the facade's session untouched.
  void userCaptcheVerify(const std::optional<std::string>& userName,
                         const std::optional<std::string>& vantorToken,
                         const std::optional<std::string>& captcha,
                         SessionLoginCompletion completion);
  // Blocking: the session every private login shares, on the session id of
  // the login: the user's record, row and stored account, then the
  // background requests. Answers the user-information reply; with its error
  // nothing else happened.
  std::shared_ptr<SessionResponse> _handleReceicedSessionResponse(
      const std::shared_ptr<SessionResponse>& response, const std::optional<std::string>& userName,
      const std::optional<std::string>& password, bool domainLogin,
      const std::optional<std::string>& domainTimeSid, const std::optional<std::string>& sessionId);
  // The user's row of the app database, keyed by the user id; a row without
  // a password keeps the verifier it had.
  void _saveUserInfo(const DBUserInfo& user);
  // The stored account of the next automatic login; a record without a
  // password keeps the stored one of the same user, and drops another
  // user's.
  void _saveLoginedUser(const QKLoginModel& user, bool domainLogin,
                        const std::optional<std::string>& domainTimeSid);
  // Ends the server session; whatever the reply (or none), nothing of the
  // session stays on the device: the session items, the CSRF text, the
  // shared cookies, the stored password and the server's key, and this
  // facade's session fields.
  void logoutWithCompletion(LogoutCompletion completion);
  // What every logout removes locally (also without a server).
  void clearLocalSession();
  // Blocking (6 s): the server's "public_key", none on any failure.
  std::optional<std::string> syncRequestPasswordPublicKey();
  // Blocking (6 s): whether directory accounts may sign in; NO on failure.
  bool getDomainLoginEnabled();
  // Blocking (6 s): the directory domains; none on failure.
  std::optional<std::vector<std::shared_ptr<QKDomainNode>>> getDomainList();
  // The password of the stored account, from the keychain; a value earlier
  // versions left in the user defaults is moved there first.
  static std::optional<std::string> loginUserPassword();
  // No value or "" removes it.
  static void setLoginUserPassword(const std::optional<std::string>& password);
  // What a private session tells the server configuration above this layer:
  // whether the user's personal space is on, after which the space nodes are
  // loaded again. Installed by QKServerConfigHelper::installSources();
  // answers the sink it replaces.
  class SelfSpaceSink {
   public:
    virtual ~SelfSpaceSink() = default;
    virtual void tellSelfSpace(bool selfSpaceEnable) = 0;
  };
  std::shared_ptr<SelfSpaceSink> setSelfSpaceSink(std::shared_ptr<SelfSpaceSink> sink);
  // The server domain a user configuration names, read by its owner above
  // this layer; without a reader the configuration names none. Installed by
  // QKServerConfigHelper::installSources(); answers the reader it replaces.
  class ConfigDomainReader {
   public:
    virtual ~ConfigDomainReader() = default;
    virtual std::optional<std::string> configDomain(const QKServerConfig& config) = 0;
  };
  std::shared_ptr<ConfigDomainReader> setConfigDomainReader(
      std::shared_ptr<ConfigDomainReader> reader);
  std::shared_ptr<ConfigDomainReader> configDomainReader() const {
    return configDomainReader_.load();
  }
  // The push device token, known to the push handling above this layer,
  // which sets it (QKPush::installSources()); the device's registration
  // sends it, and every request object the facade makes takes it for the
  // push registration. Answers the source it replaces.
  std::shared_ptr<QKNewSeverApi::DeviceTokenSource> setDeviceTokenSource(
      std::shared_ptr<QKNewSeverApi::DeviceTokenSource> source);
  // What the transport reads of the device and the configuration, which
  // live above this layer: the composition root sets the configuration's
  // when it wires the app (QKAppWiring). Every client the facade makes, its
  // request objects' and its transfers' take it; the other makers of
  // request objects hand on this one. Answers the one it replaces.
  std::shared_ptr<QKHttpClient::Environment> setTransportEnvironment(
      std::shared_ptr<QKHttpClient::Environment> environment);
  std::shared_ptr<QKHttpClient::Environment> transportEnvironment() const {
    return transportEnvironment_.load();
  }

 private:
  // The hooks above: any thread.
  std::atomic<std::shared_ptr<TransferQueue>> transferQueue_;
  std::atomic<std::shared_ptr<SelfSpaceSink>> selfSpaceSink_;
  std::atomic<std::shared_ptr<ConfigDomainReader>> configDomainReader_;
  std::atomic<std::shared_ptr<QKNewSeverApi::DeviceTokenSource>> deviceTokenSource_;
  std::atomic<std::shared_ptr<QKHttpClient::Environment>> transportEnvironment_;
  void tellSelfSpace(bool selfSpaceEnable);

 public:
  // The signed token another app hands over; its session is set up as a
  // login of this type.
  // The enterprise secret only signs and is never sent.
  static constexpr long kSSOTokenLoginType = 4;
  // The lower-case hex MD5 of the five pairs in key order, "&"-joined.
  static std::string ssoAuthorizeSign(const std::optional<std::string>& token,
                                      const std::optional<std::string>& corpId,
                                      const std::optional<std::string>& corpSecrt,
                                      const std::optional<std::string>& timeStamp,
                                      const std::optional<std::string>& userName);
  // The same login from an opened app address carrying "corpid",
  // "corpsecrt", "timestamp", "token" and "username". Every field is
  // checked before anything is sent: a missing one, or a time stamp (seconds
  // or milliseconds since 1970) more than kSSOTokenMaxAge away from now,
  // fails with kSSOURLRefusedCode. The secret of the setting
  // kSSOCorpSecretDefaultsKey signs when it is set, else the address's. The
  // address is neither logged nor kept.
  static constexpr const char* kSSOCorpSecretDefaultsKey = QKSettingsStore::kSSOCorpSecretKey;
  static constexpr const char* kSSOURLRefusedCode = "sso url refused";
  static constexpr long kSSOTokenMaxAge = 300;
  void ssoAuthorizeLoginWithURL(const std::string& url,
                                QKNetWorkCompletion::LoginCompletion completion);
  // The outside app's one-time code for a sign-in configuration: as the
  // password login, with the user as the server names it.
  void ssoLoginWithToken(const std::optional<std::string>& code,
                         const std::optional<std::string>& configId,
                         SessionLoginCompletion completion);
  // Where and how the enterprise signs in; its four settings are stored
  // only from a reply without error.
  void entServerAddressWithEnterpriseCode(
      const std::optional<std::string>& enterpriseCode,
      std::function<void(const std::shared_ptr<QKEnterpriseServerAddressResponse>&)> completion);
  void requestMoreLoginConfigWithEnterpriseCode(
      const std::optional<std::string>& enterpriseCode,
      std::function<void(const std::shared_ptr<QKMoreLoginConfigResponse>&)> completion);

  // Two-factor device and QR-code login: the request layer's response
  // unchanged. The login and confirm requests send the union key's answer
  // to the challenge for the signed-in user; the scan notice sends the
  // challenge as scanned.
  using DeviceRegistedCompletion =
      std::function<void(const std::shared_ptr<QKDeviceRegistedResponse>&)>;
  void tfa_register(const std::optional<std::string>& deviceId,
                    const std::optional<std::string>& token, const std::string& device_sys,
                    ResponseCompletion result);
  void requestTFARegisterWithCompletion(ResponseCompletion completion);
  // At most `retryTimes` requests, one after the other while they fail:
  // the last reply; none, and nothing sent, for 0.
  void requestTFARegisterWithRetryTimes(long retryTimes, ResponseCompletion completion);
  void auth_registered(const std::string& deviceId, const std::string& device_sys,
                       DeviceRegistedCompletion result);
  void requestAuthAlreadyRegisterStateWithCompletion(DeviceRegistedCompletion completion);
  std::shared_ptr<QKDeviceRegistedResponse> syncRequestAuthAlreadyRegisterState();
  void tfa_unregister(const std::string& deviceId, const std::string& device_sys,
                      ResponseCompletion result);
  void requestTFAUnregisterWithCompletion(ResponseCompletion completion);
  void tfa_qrcodeLogin(const std::string& challenge, const std::string& sid,
                       ResponseCompletion result);
  void requestTFALoginWithChallenge(const std::optional<std::string>& challenge,
                                    const std::optional<std::string>& sid,
                                    ResponseCompletion completion);
  void requestTFALoginCancelWithChallenge(const std::optional<std::string>& challenge,
                                          const std::optional<std::string>& sid,
                                          ResponseCompletion completion);
  void tfa_LoginConfirm(const std::string& challenge, const std::string& sid,
                        const std::string& option, ResponseCompletion result);
  void tfa_scanNotify(const std::string& challenge, const std::string& sid,
                      ResponseCompletion result);

 private:
  // The session the facade was made on, which it hands to every request
  // object and client it makes; the facade keeps no copy of its fields.
  const std::shared_ptr<QKSession> session_;
  QKSettingsStore& settings_;
  const std::shared_ptr<QKReplyMakers> replyMakers_;
  mutable std::mutex mutex_;
  std::optional<std::string> loginErrorMessage_;
};
