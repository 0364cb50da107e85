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
#include "server/requests/QKNewSeverApi.h"
#include "server/requests/QKRequestPath.h"
#include "transport/ErrorInfo.h"
#include "transport/HttpResponse.h"
#include "transport/QKHttpClient.h"

class QKComment;
class QKCommentUser;
class QKCommonUseCreateRecentInfoParams;
class QKCommonUseFavoriteFolder;
class QKCommonUseRecentInfo;
class QKConfigResponse;
class QKDcModel;
class QKFileListModel;
class QKLoginModel;
class QKMorvelQrcodeResultResponse;
class QKNewSeverApi;
class QKSpaceNode;
class SessionResponse;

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

  // Comments and mentions. The listed comments stay dictionaries for the
  // comment feature, which maps them.
  // The created comment as the reply has it; a reply that is no comment
  // is a failure.
  void createComment(
      const std::shared_ptr<QKComment>& comment,
      const File& forFileModel,
      std::function<void(bool, const Error&, const std::shared_ptr<QKComment>&)> withCompletion);
  using CommentPageCompletion = std::function<void(bool,
                                                   const Error&,
                                                   int64_t pageNumber,
                                                   bool mayComment,
                                                   int64_t total,
                                                   const std::optional<std::vector<Json>>&)>;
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
                         const std::optional<std::vector<Json>>&)> completion);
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
  void pinglunCreate(const QKNewSeverApi::CommentPost& post, Result result, Failure failure);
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
  void gongGaoDelete(const Text& noticeId, Result result, Failure failure);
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
  // How QKRolePrivilegeHelper asks for the privileges (installSources()).
  static void requestRolePrivilegesForHelper(
      std::function<void(const std::optional<Json>& privileges)> done);

 private:
  mutable std::mutex mutex_;
  std::optional<std::string> sessionid_;
  std::optional<std::string> hostUrl_;
  std::optional<std::string> fileHostUrl_;
  std::optional<std::string> userid_;
  std::optional<std::string> csrfString_;
  std::optional<std::string> loginErrorMessage_;
};
