#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/JsonFwd.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/Object.h"
#include "server/requests/QKFileRef.h"
#include "server/requests/QKNewSeverApiQueries.h"
#include "server/requests/QKRequestPath.h"
#include "server/requests/QKSessionResponses.h"
#include "server/requests/QKShareLinkResponses.h"
#include "transport/Entry.h"
#include "transport/ErrorInfo.h"
#include "transport/HttpResponse.h"
#include "transport/QKHttpClient.h"
#include "transport/QKSession.h"
#include "transport/QKTypedResponses.h"
#include "transport/QKUserListResponse.h"

class QKReplyMakers;

// The request class of the service's REST API: made per call from the
// server's base address, the file host's and the session id; each endpoint
// method builds its text parameters and path, makes one QKHttpClient and
// sends it. This is the frame the endpoint methods share: the fields, the
// path and parameter rules, the generic requests to a full address, the
// path descriptors of batch operations, the reply parsers and the two error
// builders. Used for one call on one thread; holds no lock.
class QKNewSeverApi : public platform::Object {
  QK_OBJECT(QKNewSeverApi)

 public:
  // The root segment of every file path on the server.
  static constexpr const char* kRootSegment = "datahalvex";
  static constexpr int32_t kAPIVersion = 2;

  QKNewSeverApi();
  // `signedIn` is the session the object's requests are sent in, handed by
  // its maker (the facade): its CSRF text, its user and login record, the
  // file host a region move writes. None: a request of no session.
  // `environment` is what its clients read of the device and the
  // configuration, handed by the maker as well (QKHttpClient::Environment).
  static std::shared_ptr<QKNewSeverApi> initWithServer(
      std::optional<std::string> host,
      std::optional<std::string> fileHost,
      std::optional<std::string> session,
      std::shared_ptr<QKSession> signedIn = nullptr,
      std::shared_ptr<QKHttpClient::Environment> environment = nullptr);
  static std::shared_ptr<QKNewSeverApi> initWithServer(std::optional<std::string> host,
                                                       std::optional<std::string> fileHost);

  const std::optional<std::string>& host() const { return host_; }
  void setHost(std::optional<std::string> host) { host_ = std::move(host); }
  const std::optional<std::string>& fileHost() const { return fileHost_; }
  void setFileHost(std::optional<std::string> fileHost) { fileHost_ = std::move(fileHost); }
  const std::optional<std::string>& sessionid() const { return sessionid_; }
  void setSessionid(std::optional<std::string> sessionid) { sessionid_ = std::move(sessionid); }
  const std::shared_ptr<QKSession>& signedIn() const { return signedIn_; }
  const std::shared_ptr<QKHttpClient::Environment>& environment() const { return environment_; }
  // The makers of the replies of the layers above (QKReplyMakers.h), handed
  // by the object's maker: the facade hands its own. Without any (none
  // given, or nullptr) every such reply is the response itself.
  void setReplyMakers(std::shared_ptr<QKReplyMakers> makers);
  // Never null.
  const std::shared_ptr<QKReplyMakers>& replyMakers() const { return replyMakers_; }

  // Every client of an endpoint is made here, from a path the frame built
  // (QKRequestPath.h): none for a path that a caller's text refused, so
  // that no text can make a request reach another endpoint. The sends
  // (QKRequestSends.h) answer a missing client with invalidParameterResponse.
  // Whom the client is for: the server, the session id it carries (none for
  // a request without one), the session and the transport's environment.
  struct EndpointContext {
    std::string host{};
    std::optional<std::string> sessionId{};
    std::shared_ptr<QKSession> signedIn{};
    std::shared_ptr<QKHttpClient::Environment> environment{};
  };
  static std::shared_ptr<QKHttpClient> endpointClient(const EndpointContext& context,
                                                      const QKRequestPath& path,
                                                      const std::string& method,
                                                      const std::optional<Json>& params,
                                                      int32_t version = kAPIVersion);
  // This object's session id, session and environment, on the host given.
  EndpointContext contextOn(std::string host) const;
  // A client of this object's host and session for an endpoint.
  std::shared_ptr<QKHttpClient> clientWithPath(const QKRequestPath& path,
                                               const std::string& method,
                                               const std::optional<Json>& params,
                                               int32_t version = kAPIVersion) const;
  // The same on the file host.
  std::shared_ptr<QKHttpClient> fileClientWithPath(const QKRequestPath& path,
                                                   const std::string& method,
                                                   const std::optional<Json>& params,
                                                   int32_t version = kAPIVersion) const;
  // The same on another host (the region host of the transfers).
  std::shared_ptr<QKHttpClient> clientOnHost(const std::string& host,
                                             const QKRequestPath& path,
                                             const std::string& method,
                                             const std::optional<Json>& params,
                                             int32_t version = kAPIVersion) const;
  // What a request refused before it was sent answers: type "error", code
  // "invalid parameter", the parameter's name as the message.
  static constexpr const char* kInvalidParameterCode = "invalid parameter";
  static std::shared_ptr<ErrorInfo> invalidParameterError(const std::string& name);
  static std::shared_ptr<HttpResponse> invalidParameterResponse(const std::string& name);
  // The repeated-pairs form of a list: one one-pair dictionary per item
  // under the key (which ends in "[]"), in list order.
  static Json repeatedPairs(const std::string& key, const std::vector<std::string>& items);
  // The one-pair form: the items joined by ",".
  static std::string joinedValue(const std::vector<std::string>& items);

  // Requests to a full address that the server handed out: used as it
  // stands, version 0, no path; they carry the session only to a session
  // origin.
  void requestWithUrlString(const std::string& url,
                            const std::string& method,
                            QKHttpClient::Completion completion) const;
  void normalRequestWithUrlString(const std::string& url,
                                  const std::string& method,
                                  QKHttpClient::Completion completion) const;
  void GET(const std::string& url, const std::optional<Json>& params,
           QKHttpClient::Completion completion) const;
  void POST(const std::string& url, const std::optional<Json>& params,
            QKHttpClient::Completion completion) const;
  // Blocks a background calling thread until the reply is there.
  std::shared_ptr<HttpResponse> syncPOST(const std::string& url,
                                         const std::optional<Json>& params) const;

  // One descriptor per path: "path", "path_type" ("self" without a list),
  // "from", "prefix_neid", "neid" ("" without a list), "root" and, with a
  // list of revisions, "rev". A list shorter than the paths reads "" (and
  // "self") past its end.
  static Json dictofWithPathType(const std::optional<std::vector<std::string>>& pathTypes,
                                 const std::vector<std::string>& paths,
                                 const std::optional<std::vector<std::string>>& froms,
                                 const std::optional<std::vector<std::string>>& prefixNeids,
                                 const std::optional<std::vector<std::string>>& neids,
                                 const std::optional<std::vector<std::string>>& revs);

  // Reply parsers; nothing for an argument of another kind.
  static std::shared_ptr<Entry> getEntry(const std::optional<Json>& reply);
  static std::shared_ptr<Entry> getEntryFromSearchResult(const std::optional<Json>& reply);
  static std::shared_ptr<DeltaResponse> getDeltaResponse(const std::optional<Json>& reply);
  // The records below belong to the layers above, which install their
  // makers (QKReplyMakers.h) under these names; each parser hands the maker
  // of the registry given a response carrying the reply (or the item), and
  // gives what it makes, that response itself without a maker.
  static constexpr const char* kShareEntryRecord = "ShareEntry";
  static constexpr const char* kFolderInfoRecord = "Folder_Info";
  static constexpr const char* kRevisionRecord = "Revision";
  // The older privilege entry of a path, from a list.
  static std::shared_ptr<HttpResponse> getShareEntry(const std::optional<Json>& reply,
                                                     const QKReplyMakers& makers);
  // The user record (kUserInfoRecord) of a non-error dictionary.
  static std::shared_ptr<HttpResponse> getDelta(const std::optional<Json>& reply,
                                                const QKReplyMakers& makers);
  // The folder statistics of a non-error dictionary.
  static std::shared_ptr<HttpResponse> folderInfo(const std::optional<Json>& reply,
                                                  const QKReplyMakers& makers);
  // One version per item of a list, in order; none for anything else.
  static std::vector<std::shared_ptr<HttpResponse>> getRevisions(const std::optional<Json>& reply,
                                                                 const QKReplyMakers& makers);
  static std::shared_ptr<ErrorInfo> getErrorInfo(const std::optional<Json>& reply);
  static std::vector<std::shared_ptr<ErrorInfo>> getErrorInfoArr(const std::optional<Json>& reply);
  static std::shared_ptr<VersionResponse> getVersionResponse(const HttpResponse& response);

  // Type "QKNewSeverApi", code "-10001", "Invalid response format".
  static std::shared_ptr<ErrorInfo> invalidResponseFormatError();
  // The server's error when the error's user information is one, else a
  // "networkeError" with the error's code and description.
  static std::shared_ptr<ErrorInfo> getErrorHttpResponse(const platform::Error& error,
                                                         const std::optional<Json>& userInfo);


  // Transfer requests -------------------------------------------------------
  // (QKNewSeverApiTransfer.cpp.) Builders return the prepared URL request
  // and send nothing; the transfer engine runs them on its own sessions.
  // "serverPath" is the region host. Texts absent are std::nullopt.
  using Text = std::optional<std::string>;
  static constexpr const char* kRegionAddressChangedNotification = "KRegionAddressChanged";
  // The Info.plist key of the word shared with the server that signs an
  // unauthorised download ("checksign").
  static constexpr const char* kDownloadSignWordInfoKey = "QKDownloadSignWord";

  std::shared_ptr<platform::NSURLRequest> getRegionGetRequest() const;
  // The URL as given, not re-encoded, with both range headers; the
  // session's cookie when it is one of its origins.
  std::shared_ptr<platform::NSURLRequest> requestForDownloadFileWithURL(const std::string& url,
                                                                        int64_t fileOffset,
                                                                        int64_t fileSize) const;
  // A file's content from an offset on: "path" of the file is the URL
  // path, its "rev", "from", "path_type", "prefix_neid" and "neid" the
  // location (getFileWithFileName sends no neid).
  struct FileDownload {
    QKFileRef file{};
    Text rev{};
    int64_t fileOffset = 0;
    int64_t size = 0;
  };
  std::shared_ptr<platform::NSURLRequest> getdownloadFileRequest(
      const FileDownload& download) const;
  // With the flag also "op", "timestamp" and "checksign"; nothing when the
  // signing word or the user id is missing.
  std::shared_ptr<platform::NSURLRequest> getdownloadFileRequest(const FileDownload& download,
                                                                 bool isUnauthorizedDownload) const;
  std::shared_ptr<platform::NSURLRequest> getDownloadFilePermissionRequest(
      const std::string& path, const Text& rev, const Text& from, const Text& pathType,
      const Text& prefixNeid, const Text& neid) const;
  std::shared_ptr<platform::NSURLRequest> getPackerDownloadFileRequest(const Json& opInfo,
                                                                       const std::string& path) const;
  // One "hashes[]" for a text, one per text item of a list, none otherwise.
  std::shared_ptr<platform::NSURLRequest> getQueryHashRequest(const Json& hashes,
                                                              const std::string& serverPath) const;
  // Nothing when the upload id or the hash is missing.
  std::shared_ptr<platform::NSURLRequest> getUploadDataRequest(
      const Text& uploadId, const Text& hash, const std::optional<std::vector<uint8_t>>& chunkData,
      const std::string& serverPath) const;
  std::shared_ptr<platform::NSURLRequest> getUploadDataRequest(const Text& uploadId,
                                                               const Text& hash,
                                                               const std::string& serverPath) const;
  // A chunked upload's commit: "path" of the file is the URL path, its
  // "path_type", "from" and "prefix_neid" pairs of the form; the hashes in
  // order, "serverPath" the region host.
  struct ChunkCommit {
    QKFileRef file{};
    int64_t fileSize = 0;
    bool isOverwrite = false;
    Text parentRev{};
    std::vector<std::string> hashArr{};
    std::string serverPath{};
  };
  // "op_type" when not empty.
  std::shared_ptr<platform::NSURLRequest> getCommitReuest(const ChunkCommit& commit,
                                                          const Text& opType) const;
  // A whole file: "path" of the file is the URL path, its "path_type" and
  // "from" pairs of the query; its prefix is not sent.
  struct FilePut {
    QKFileRef file{};
    std::optional<std::vector<uint8_t>> fileContent{};
    Text rev{};
  };
  std::shared_ptr<platform::NSURLRequest> getPutFileRequest(const FilePut& put) const;

  using RegionCompletion = std::function<void(const std::shared_ptr<RegionResponse>&)>;
  using EntryCompletion = std::function<void(const std::shared_ptr<EntryResponse>&)>;
  using CommitCompletion = std::function<void(const std::shared_ptr<CommitResponse>&)>;
  void regionGet(RegionCompletion completion) const;
  void regionGetHost(const std::string& host, RegionCompletion completion) const;
  // The older authorisation: only the keys given; the region check runs
  // before the block.
  void authUpload(const std::string& path, const Text& pathType, const Text& from,
                  const Text& prefixNeid, int64_t size, EntryCompletion result) const;
  // The newer one: every key, empty when absent; no region check. "path"
  // of the file is the URL path, its "path_type", "from", "prefix_neid"
  // and "nsid" pairs.
  struct UploadAuthorisation {
    QKFileRef file{};
    int64_t size = 0;
    Text fileType{};
  };
  void authUpload(const UploadAuthorisation& upload, EntryCompletion result) const;
  // Blocks a background calling thread.
  std::shared_ptr<CommitResponse> queryHash(const Json& hashes, const std::string& serverPath) const;
  void queryHash(const Json& hashes, const std::string& serverPath, CommitCompletion result) const;
  // One block of a chunked upload, to the region host "serverPath".
  struct BlockUpload {
    Text uploadId{};
    Text hash{};
    std::optional<std::vector<uint8_t>> chunkData{};
    std::string serverPath{};
  };
  // Nothing, and nothing sent, when the upload id, the hash or the block is
  // missing.
  std::shared_ptr<QKHttpClient> uploadWithUploadId(const BlockUpload& block,
                                                   QKHttpClient::Progress progress,
                                                   QKHttpClient::RawSuccess success,
                                                   QKHttpClient::RawFailure failure) const;
  void commitWithFileName(const ChunkCommit& commit, CommitCompletion result) const;
  void putFileWithFileName(const FilePut& put, EntryCompletion result) const;
  // "from", "prefix_neid", "rev" and "path_type" only with a revision.
  std::shared_ptr<QKHttpClient> getFileWithFileName(const FileDownload& download,
                                                    QKHttpClient::RawSuccess success,
                                                    QKHttpClient::RawFailure failure) const;
  // Yes and no error when the file may be previewed online.
  void checkFileSizeWithNeid(const Text& neid, const Text& nsid, const Text& revision,
                             std::function<void(bool, const std::shared_ptr<ErrorInfo>&)> completion) const;
  // Blocks a background calling thread.
  std::shared_ptr<VersionResponse> versionUpdateWithHost(const std::string& host,
                                                         const std::string& url) const;
  std::shared_ptr<QKHttpClient> downloadVantorhalvexApp(const std::string& host,
                                                        const std::string& url,
                                                        QKHttpClient::Progress progress,
                                                        QKHttpClient::RawSuccess success,
                                                        QKHttpClient::RawFailure failure) const;
  // Commit replies: nothing for anything but a dictionary.
  static std::shared_ptr<CommitResponse> parseCommit(const std::optional<Json>& reply);
  // The older keys "uploadId", "entry", "neededBlock"; nothing for an error.
  static std::shared_ptr<CommitResponse> getCommitResponse(const std::optional<Json>& reply);
  // A non-empty text "region" becomes the file host of the object's session
  // (QKSession::fileHost()) and is posted as "KRegionAddressChanged".
  void checkRegionAddress(const std::optional<Json>& reply) const;
  // The user of the object's session: whom a signed download and the
  // union-key framework's challenge answer are for. None while nobody is
  // signed in.
  std::optional<std::string> currentUserId() const;

  // Bookmarks and favourite folders ------------------------------------------
  // (QKNewSeverApiBookmarks.cpp.) These hand the reply over as it is; the
  // common-use lists below come as their owner makes them.
  using ResponseCompletion = QKHttpClient::Completion;
  // "offset" is (page index - 1) x page size, a page index below 1 read as 1.
  void bookmarkListPageIndex(int64_t pageIndex, int64_t pageSize, ResponseCompletion result,
                             QKHttpClient::Failure failure) const;
  void bookmarkCreate(const Text& neid, ResponseCompletion result,
                      QKHttpClient::Failure failure) const;
  // One "ids[]" pair per id, in order.
  void bookmarkDelete(const std::vector<std::string>& ids, ResponseCompletion result,
                      QKHttpClient::Failure failure) const;
  void createFavoriteFolderWithName(const Text& name, ResponseCompletion completion) const;
  void updateFavoriteFolderWithFavoriteId(const Text& favoriteId, const Text& name,
                                          ResponseCompletion completion) const;
  void deleteFavoriteFolderWithFavoriteId(const Text& favoriteId,
                                          ResponseCompletion completion) const;
  // "name" only when the server is to create the folder.
  void createBookmarkWithFavoriteId(const Text& favoriteId, const Text& neid,
                                    bool createFavoriteFolder, const Text& favoriteFolderName,
                                    ResponseCompletion completion) const;
  void deleteFavoriteFromAllFoldersWithFileModelNeid(const Text& neid,
                                                     ResponseCompletion completion) const;
  // The private edition's: "/user/bookmark".
  void createBookMarksWithJsonString(const Text& json, ResponseCompletion completion) const;
  void deleteBookMarkWithBookMarkIds(const std::vector<std::string>& ids,
                                     ResponseCompletion completion) const;
  void listBookMarkWithBookMarkType(int64_t type, int64_t pageIndex, int64_t pageNumber,
                                    const Text& orderBy, const Text& sort,
                                    ResponseCompletion completion) const;
  // The common-use lists: replies made by the common-use layer's makers
  // (QKReplyMakers.h).
  void listFavoriteFoldersWithCompletion(ResponseCompletion completion) const;
  void listBookmarkWithFavoriteId(const Text& favoriteId, int64_t offset, int64_t limit,
                                  ResponseCompletion completion) const;
  // Recent records: "_" is the current time in whole seconds, so that no
  // cache answers for the server.
  static constexpr int64_t kRecentShareLinkType = 7;
  void listRecentInfoWithAccountAId(const Text& accountId, const Text& userId,
                                    ResponseCompletion completion) const;
  void listPictureFileModelsWithRecentInfoId(const Text& recentInfoId, const Text& accountId,
                                             const Text& userId, int64_t offset, int64_t limit,
                                             ResponseCompletion completion) const;
  // A share link (type 7) carries its address and description, every other
  // type its neids joined into one "neids[]", none for no neids.
  struct RecentInfoCreation {
    Text accountId{};
    Text userId{};
    std::vector<std::string> neids{};
    Text nsid{};
    int64_t recentInfoType = 0;
    Text deliveryURL{};
    Text deliveryDescription{};
  };
  void createRecentInfoWithAccountAId(const RecentInfoCreation& info,
                                      ResponseCompletion completion) const;
  // One "ids[]" of the joined ids when the list is given.
  void deleteRecentInfosWithAccountAId(const Text& accountId, const Text& userId,
                                       const std::optional<std::vector<std::string>>& recentIds,
                                       ResponseCompletion completion) const;

  // Session side: login and session (QKNewSeverApiSession.cpp). ----------
  // Synchronous forms block a background calling thread; asynchronous
  // replies and their handling run on the main queue. A login that
  // succeeds adopts the reply's session as this object's sessionid.
  using SessionCompletion = std::function<void(const std::shared_ptr<SessionResponse>&)>;
  using EnterpriseAddressCompletion =
      std::function<void(const std::shared_ptr<QKEnterpriseServerAddressResponse>&)>;
  using MoreLoginConfigCompletion =
      std::function<void(const std::shared_ptr<QKMoreLoginConfigResponse>&)>;
  static constexpr double kShortConfigurationTimeout = 6;
  static constexpr const char* kEnterpriseLoginPath = "oauth/callback?source=ios";

  std::shared_ptr<SessionResponse> loginWithUserName(const std::string& userName,
                                                     const std::string& password);
  void loginWithUserName(const std::string& userName, const std::string& password,
                         SessionCompletion resp);
  // The enterprise's own login server: only over https, with the
  // certificate checked; any other address sends nothing.
  std::shared_ptr<SessionResponse> entLoginWithUserName(const std::string& userName,
                                                        const std::string& password);
  void entLoginWithLoginKey(const std::optional<std::string>& loginKey,
                            const std::optional<std::string>& password,
                            SessionCompletion completion);
  std::shared_ptr<SessionResponse> syncEntLoginWithLoginKey(
      const std::optional<std::string>& loginKey, const std::optional<std::string>& password);
  // The login by login key; "auto_login" goes only in the blocking form.
  struct LoginKeyLogin {
    Text loginKey{};
    Text password{};
    long loginType = 0;
    bool autoLogin = false;
    Text captcha{};
    Text UUID{};
  };
  void loginWithLoginKey(const LoginKeyLogin& login, SessionCompletion completion);
  std::shared_ptr<SessionResponse> syncNormalLoginWithLoginKey(const LoginKeyLogin& login);
  void entAuthorizeLoginWithLoginKey(const std::optional<std::string>& loginKey,
                                     const std::optional<std::string>& password,
                                     const std::optional<std::string>& enterpriseCode,
                                     SessionCompletion completion);
  void ssoAuthorizeLoginWithToken(const std::optional<std::string>& token,
                                  const std::optional<std::string>& corpId,
                                  const std::optional<std::string>& userName,
                                  const std::optional<std::string>& timeStamp,
                                  const std::optional<std::string>& sign,
                                  SessionCompletion completion);
  void authLoginWithCode(const std::string& code, SessionCompletion completion);
  // The private edition's domain login: drops every "S" cookie first and
  // takes the reply's over. One at a time per server: a second one to the
  // server while the first runs is refused with kLoginInProgressCode; one to
  // another server goes ahead.
  static constexpr const char* kLoginInProgressCode = "login in progress";
  std::shared_ptr<SessionResponse> loginWithUserName(const std::optional<std::string>& userName,
                                                     const std::optional<std::string>& password,
                                                     bool domainLogin,
                                                     const std::optional<std::string>& domainTimeSid);
  void loginWithUserName(const std::optional<std::string>& userName,
                         const std::optional<std::string>& password, bool domainLogin,
                         const std::optional<std::string>& domainTimeSid,
                         SessionCompletion completion);
  void logoutWithAccountId(const std::string& accountId, const std::string& userId,
                           const std::string& userName, QKHttpClient::Completion completion);
  void entServerAddressWithEnterpriseCode(const std::optional<std::string>& enterpriseCode,
                                          EnterpriseAddressCompletion completion);
  std::shared_ptr<QKEnterpriseServerAddressResponse> syncEntServerAddressWithEnterpriseCode(
      const std::optional<std::string>& enterpriseCode);
  void requestMoreLoginConfigWithEnterpriseCode(const std::optional<std::string>& enterpriseCode,
                                                MoreLoginConfigCompletion completion);
  std::shared_ptr<HttpResponse> syncRequestPublicKey();

  // Tests see (and may adjust) every session-side client before it is sent.
  using ClientObserver = std::function<void(QKHttpClient&)>;
  static ClientObserver setClientObserverForTesting(ClientObserver observer);

  // Second factor, verification codes and passwords
  // (QKNewSeverApiVerification.cpp).
  using DeviceRegistedCompletion =
      std::function<void(const std::shared_ptr<QKDeviceRegistedResponse>&)>;
  void tfa_register(const std::optional<std::string>& deviceId,
                    const std::optional<std::string>& token, const std::string& device_sys,
                    QKHttpClient::Completion result);
  void auth_registered(const std::string& deviceId, const std::string& device_sys,
                       DeviceRegistedCompletion result);
  std::shared_ptr<QKDeviceRegistedResponse> syncAuthRegisterd(
      const std::optional<std::string>& deviceId, const std::optional<std::string>& deviceSys);
  void tfa_unregister(const std::string& deviceId, const std::string& device_sys,
                      QKHttpClient::Completion result);
  // The three below send the framework's response to the challenge; the
  // first and the last answer an error without one, sending nothing.
  void tfa_qrcodeLogin(const std::string& challenge, const std::string& sid,
                       QKHttpClient::Completion result);
  void tfaQRCodeLoginWithChallenge(const std::optional<std::string>& challenge,
                                   const std::optional<std::string>& sid,
                                   const std::optional<std::string>& option,
                                   QKHttpClient::Completion completion);
  void tfa_LoginConfirm(const std::string& challenge, const std::string& sid,
                        const std::string& option, QKHttpClient::Completion result);
  // Sends the challenge as it came.
  void tfa_scanNotify(const std::string& challenge, const std::string& sid,
                      QKHttpClient::Completion result);
  void sendMobileCodeWithNumber(const std::optional<std::string>& number,
                                const std::optional<std::string>& smsType, long codeOperation,
                                QKHttpClient::Completion completion);
  void sendEmailCodeWithEmailAddress(const std::optional<std::string>& email, long codeOperation,
                                     QKHttpClient::Completion completion);
  void checkEmailOrMobileWithKey(const std::optional<std::string>& key,
                                 const std::optional<std::string>& code, long codeOperation,
                                 QKHttpClient::Completion completion);
  void userCaptcheSend(const std::optional<std::string>& userName,
                       const std::optional<std::string>& vantorToken,
                       QKHttpClient::Completion completion);
  // Completes a login: drops and takes over "S" like the domain login, and
  // is refused while another login runs.
  void userCaptcheVerify(const std::optional<std::string>& userName,
                         const std::optional<std::string>& vantorToken,
                         const std::optional<std::string>& captcha, SessionCompletion completion);
  void modifyPasswordWithUser(const std::string& user, const std::string& password,
                              const std::string& oldPassword, SessionCompletion result);
  void modifyPasswordWithToken(const std::optional<std::string>& token,
                               const std::optional<std::string>& oldPassword,
                               const std::optional<std::string>& password,
                               QKHttpClient::Completion completion);

  // Account, configuration and tenant (QKNewSeverApiAccount.cpp).
  static constexpr double kLaunchImageTimeout = 1;
  using DataCenterListCompletion =
      std::function<void(const std::shared_ptr<QKDataCenterListResponse>&)>;
  using AccountInfoCompletion = std::function<void(const std::shared_ptr<AccountInfoResponse>&)>;
  using ConfigCompletion = std::function<void(const std::shared_ptr<QKConfigResponse>&)>;
  void getUserSessionInfoResult(SessionCompletion result);
  void getUserInfoByUserInformationResult(SessionCompletion result);
  std::shared_ptr<SessionResponse> getUserInfoByUserName();
  std::shared_ptr<SessionResponse> getUserInfoByUserId(const std::string& userId);
  void getDcListWithAccountId(const std::optional<std::string>& accountId,
                              const std::optional<std::string>& uid, SessionCompletion result);
  void getDataCenterListWithAccountId(const std::optional<std::string>& accountId,
                                      const std::optional<std::string>& userId,
                                      DataCenterListCompletion completion);
  // True exactly when "disable_personal_space" is the text "true".
  bool syncRequestDisablePersonalSpace();
  std::shared_ptr<HttpResponse> syncRequestPersonalConfigure();
  void getAccountInforesult(AccountInfoCompletion result);
  void functionSetDczSwitchAccountId(const std::optional<std::string>& accountId,
                                     QKHttpClient::Completion completion);
  void getConfigWithType(long configType, const std::optional<std::string>& configId,
                         const std::optional<std::string>& configName,
                         ConfigCompletion completion);
  // The name comes from the number: 1 "custom_nodes_sort", 2
  // "recycle_validity_number", 3 "is_open_approve" (synchronous form only).
  void serverConfigInfoWithConfigType(long configType, const std::optional<std::string>& configId,
                                      long configName, QKHttpClient::Completion completion);
  std::shared_ptr<HttpResponse> syncServerConfigInfoWithConfigType(
      long configType, const std::optional<std::string>& configId, long configName);
  void requestConfigWithParams(const Json& params, QKHttpClient::Completion completion);
  std::shared_ptr<HttpResponse> syncRequestRolePrivilegesWithUserId(
      const std::optional<std::string>& userId);
  void requestRolePrivilegesWithUserId(const std::optional<std::string>& userId,
                                       QKHttpClient::Completion completion);
  std::shared_ptr<QKDomainConfigResponse> syncRequestDomainConfig();
  std::shared_ptr<QKDomainListResponse> syncRequestDomainList();
  void requestTenantCapabilities(const std::string& tenant, const std::string& currentUser,
                                 QKHttpClient::Completion completion);
  void currentUser(const std::string& user, const std::string& tenant, const std::string& neids,
                   const std::optional<std::string>& space, QKHttpClient::Completion completion);
  void requestCountDown(QKHttpClient::Completion completion);
  void customLaunchShowSys(const std::optional<std::string>& sys,
                           const std::optional<std::string>& feature,
                           const std::optional<std::string>& language,
                           const std::optional<std::string>& resolution,
                           QKHttpClient::Completion completion);
  void customLaunchCachesSys(const std::optional<std::string>& sys,
                             const std::optional<std::string>& feature,
                             const std::optional<std::string>& language,
                             const std::optional<std::string>& resolution,
                             QKHttpClient::Completion completion);
  void userOfflineCheck(const std::optional<std::string>& uid,
                        const std::optional<std::string>& deviceId,
                        QKHttpClient::Completion completion);
  std::shared_ptr<QKMorvelQrcodeResultResponse> morvelQrcodeConfigs();
  // Completes a login: takes the reply's "S" over; refused while another
  // login runs.
  void morvelQrcodeCallback(const std::string& configId, const std::optional<std::string>& code,
                            SessionCompletion completion);
  // The user and account records and the naming style belong to the
  // account layer, which installs their makers (QKReplyMakers.h) under
  // these names.
  static constexpr const char* kUserInfoRecord = "QKUserInfo";
  static constexpr const char* kAccountInfoRecord = "AccountInfo";
  static constexpr const char* kStyleModelRecord = "QKStyleModel";
  // The record made from a reply dictionary whose "type" is not "error";
  // the maker gets a response carrying the dictionary. Nothing otherwise.
  static std::shared_ptr<HttpResponse> getUserInfo(const Json& dataDic,
                                                   const QKReplyMakers& makers);
  // The account maker also takes the domains from the same dictionary.
  static std::shared_ptr<HttpResponse> parseAccountInfo(const Json& dataDic,
                                                        const QKReplyMakers& makers);
  // Hands the naming-style items of configuration 0 to the style maker as
  // one dictionary of name and value; a failure changes nothing.
  static constexpr const char* kCompanySpaceNameItem = "custom_company_space_zh_name";
  static constexpr const char* kMySpaceNameItem = "custom_my_space_zh_name";
  static constexpr const char* kDefaultSelectedNodeItem = "custom_default_selected_node";
  void setPersonStyle();

  // Push, statistics and audit log (QKNewSeverApiReports.cpp).
  // The signed-in user: the session's login record (QKSession), none when
  // no one is signed in.
  using LoginRecord = QKSession::LoginRecord;
  // The push device token, which the push handling above this layer knows;
  // the request object's maker hands its source on (QKNetWork). Answers the
  // source set before.
  class DeviceTokenSource {
   public:
    virtual ~DeviceTokenSource() = default;
    // None until known.
    virtual std::optional<std::string> deviceToken() = 0;
  };
  std::shared_ptr<DeviceTokenSource> setDeviceTokenSource(
      std::shared_ptr<DeviceTokenSource> source);
  // What this object's source answers now; none without one.
  std::optional<std::string> deviceToken() const;
  // The settings of the two collection endpoints outside the server API:
  // the beacon's absolute address (ending in "st.gif") and the click
  // collector's base address. Empty: nothing is sent.
  static void setStatisticsBeaconAddress(std::string address);
  static void setClickCollectorAddress(std::string address);
  static std::string clickCollectorAddress();
  using PushCompletion =
      std::function<void(const std::shared_ptr<const platform::NSHTTPURLResponse>&)>;
  void registerPush(PushCompletion completion);
  void unRegisterPush(PushCompletion completion);
  Json paramsForRegisterPush() const;
  // Fire and forget; nothing without a signed-in user id.
  void recordAction(const std::string& action,
                    const std::string& category,
                    const std::string& content) const;
  void action(const std::optional<std::string>& userInfo,
              const std::optional<std::string>& featureInfo,
              const std::optional<std::string>& deviceInfo, QKHttpClient::Completion completion);
  // "pathType" from a path type: 1 "ent", 2 "self", 3 "share_out", 4 "share_in", else 0.
  static unsigned pathTypeCode(const std::string& pathType);
  // An audit record of an action on a file: "neid" and "nsid" of the file,
  // every key sent, absent texts empty.
  struct AuditRecord {
    unsigned category = 0;
    unsigned actionCode = 0;
    unsigned pathTypeCode = 0;
    Text entityParam1{};
    Text entityParam2{};
    Text entityParam3{};
    QKFileRef file{};
  };
  void recordLoggingWithCategory(const AuditRecord& record, QKHttpClient::Completion completion);
  // The entities joined into one "entityStr1[]", none for none.
  struct AuditBatch {
    unsigned category = 0;
    unsigned actionCode = 0;
    unsigned pathTypeCode = 0;
    std::vector<std::string> entityStrings{};
    QKFileRef file{};
  };
  void recordBatchLoggingWithCategory(const AuditBatch& batch, QKHttpClient::Completion completion);

  // Comments (QKNewSeverApiComments.cpp): `result` gets every completed
  // request's response, `failure` only a transport failure's error.
  using CommentFailure = std::function<void(const std::shared_ptr<ErrorInfo>&)>;
  // Pages count from 1; a page below 1 is the first.
  void pingLun(const std::optional<std::string>& neid, long pageNumner, long pageSize,
               QKHttpClient::Completion result, CommentFailure failure);
  // Pages like the comments themselves ("offset" steps by the page size).
  void replyPingLun(const std::optional<std::string>& neid,
                    const std::optional<std::string>& commentId, long pageNumner, long pageSize,
                    QKHttpClient::Completion result, CommentFailure failure);
  // Asks for a full page of the users who may be mentioned.
  void memberWithKeyword(const std::optional<std::string>& keyword,
                         const std::optional<std::string>& fileID, long pageSize, long pageIndex,
                         QKHttpClient::Completion result, CommentFailure failure);
  void pingLunTotalNumber(const Text& neid, QKHttpClient::Completion result, CommentFailure failure);
  // "page_num" the first argument, "num_each_page" the second.
  void pingLunListPageSize(long pageNumber, long numEachPage, QKHttpClient::Completion result,
                           CommentFailure failure);
  // "a_list": the mentioned user ids joined by ",".
  struct CommentPost {
    std::string neid{};
    Text content{};
    Text userList{};
    Text replyComment{};
    Text reply_name{};
  };
  void pinglunCreate(const CommentPost& post,
                     QKHttpClient::Completion result,
                     CommentFailure failure);
  void pingLunDelete(const Text& commentId, const Text& neid, QKHttpClient::Completion result,
                     CommentFailure failure);
  void pingLunClear(QKHttpClient::Completion result, CommentFailure failure);
  void pingLunReadCommentId(const Text& commentId, QKHttpClient::Completion result,
                            CommentFailure failure);
  void pingLunGetRedPoint(QKHttpClient::Completion result, CommentFailure failure);
  void pingLunGetRecoveryComment(const std::string& neid, QKHttpClient::Completion result,
                                 CommentFailure failure);
  void commentBatchUpdate(const Text& latestId, QKHttpClient::Completion result,
                          CommentFailure failure);
  // The private edition's comments; the replies are in QKCommentResponses.h.
  // An empty key input sends nothing and answers nothing at once.
  using CommentCreateCompletion =
      std::function<void(const std::shared_ptr<class QKCommentCreateResponse>&)>;
  using CommentListCompletion =
      std::function<void(const std::shared_ptr<class QKCommentListResponse>&)>;
  using MyCommentListCompletion =
      std::function<void(const std::shared_ptr<class QKMyCommentListResponse>&)>;
  using CommentAuthCompletion =
      std::function<void(const std::shared_ptr<class QKCommentAuthResponse>&)>;
  // `commentType` 1 for a reply, 2 for a new comment; `atUsers` the
  // mentioned ids joined by ",". Every key is sent, empty when absent: the
  // file's "path_type", "neid" and "nsid" among them.
  struct CommentCreation {
    QKFileRef file{};
    long commentType = 0;
    Text commentIcon{};
    Text atUsers{};
    Text words{};
    Text replyCommentId{};
  };
  void createCommentWithFilePathType(const CommentCreation& comment,
                                     CommentCreateCompletion completion);
  void listCommentsWithNeid(const Text& neid, long pageIndex, long pageSize,
                            CommentListCompletion completion);
  void listMyCommentsWithPageIndex(long pageIndex, long pageSize, bool needTotal,
                                   MyCommentListCompletion completion);
  // Needs both the neid and the space id.
  void listCommentAuthWithNeid(const Text& neid, const Text& nsid, const Text& querryString,
                               long offset, long limit, CommentAuthCompletion completion);
  // The running edition's twin of the two below.
  void deleteCommentWithCommentId(const Text& commentId, const Text& fileNeid,
                                  QKHttpClient::Completion completion);
  void deleteCommentWithCommentIdVersionPrivate(const Text& commentId, const Text& fileNeid,
                                                QKHttpClient::Completion completion);
  void deleteCommentWithCommentIdVersionPublic(const Text& commentId, const Text& fileNeid,
                                               QKHttpClient::Completion completion);

  // Metadata, listings and search (QKNewSeverApiListing.cpp). -------------
  // Every request goes to the server host. Replies of the layers above
  // (folder statistics, search hits) come as their owner's maker makes them
  // (QKReplyMakers.h). The synchronous forms block a background thread.
  using DeltaCompletion = std::function<void(const std::shared_ptr<DeltaResponse>&)>;
  // A page of a folder's listing, as the three listings and the built one
  // below take it: the folder's "path_type", "path", "neid", "from" and
  // "prefix_neid", whether deleted items come too ("include_deleted"), the
  // content type ("content_type"), "with_seed", "list", "limit", "offset",
  // "sort" and "orderby".
  struct MetadataListing {
    QKFileRef file{};
    bool isIncludeDel = false;
    Text strType{};
    bool withSeed = false;
    bool list = false;
    int64_t limit = 0;
    Text offset{};
    Text sortBy{};
    Text orderBy{};
  };
  // The Files tab's listing: the folder in the URL path, "content_type"
  // always, "neid" when given.
  void metaDatawithPathTypeWithPathWithNeid(const MetadataListing& listing,
                                            EntryCompletion result) const;
  // Under "root", the path as a key; "content_type" only when not empty and
  // a "from" of "null" left out.
  void metaDatawithPathTypeWithPathNeid(const MetadataListing& listing,
                                        EntryCompletion result) const;
  // As the one above, by neid alone: no "path".
  void metaDatawithPathType(const MetadataListing& listing, EntryCompletion result) const;
  // Every key sent, absent ones empty; an empty path lists the bare path.
  struct FileMetadataListing {
    QKFileRef file{};
    Text contentType{};
    bool includeDeletedFiles = false;
    bool listSubFiles = false;
    int64_t offset = 0;
    int64_t limit = 0;
    Text sortName{};
    Text orderByName{};
  };
  void fileMetadataWithPath(const FileMetadataListing& listing, EntryCompletion completion) const;
  // A whole folder in one page of up to 100,000 children; nothing when the
  // reply carries an error.
  struct SubEntriesListing {
    QKFileRef file{};
    bool includeDeletedFile = false;
    Text contentType{};
    bool seed = false;
    bool list = false;
    Text sortBy{};
    Text orderBy{};
  };
  std::shared_ptr<EntryResponse> syncRequestSubEntriesWithFilePathType(
      const SubEntriesListing& listing) const;
  // Built, not sent; no "sort" or "orderby".
  std::shared_ptr<platform::NSURLRequest> getmetaDataRequest(const MetadataListing& listing) const;
  // Absent ids go as empty values; the file's "neid", "nsid", "path_type",
  // and "prefix_neid" and "from" when given.
  struct FileInfoQuery {
    QKFileRef file{};
    Text currentUserId{};
    Text tenantId{};
  };
  void requestFileInfoWithNeid(const FileInfoQuery& query, ResponseCompletion completion) const;
  // "path_type" "self" when absent; the reply made as a FolderInfoResponse.
  void getFolderInfo(const Text& path, const Text& pathType, const Text& from,
                     const Text& prefixNeid, ResponseCompletion result) const;
  // The FolderInfoResponse; nothing when the reply carries an error.
  std::shared_ptr<HttpResponse> getFolder(const Text& path, const Text& pathType,
                                          const Text& from, const Text& prefixNeid,
                                          const Text& neid) const;
  void requestFolderInfoWithFilePath(const Text& path, const Text& pathType, const Text& from,
                                     const Text& prefixNeid, const Text& neid,
                                     ResponseCompletion completion) const;
  void deltaWithCursor(const Text& cursor, const Text& pathType, const Text& path,
                       const Text& from, DeltaCompletion result) const;
  // The folder's "path_type", "from" and "prefix_neid", its path in the URL
  // path; "orderby" "name" when absent; no "query" without a search text.
  struct TitleSearch {
    QKFileRef file{};
    Text orderBy{};
    Text content{};
  };
  void searchWithPathType(const TitleSearch& search, EntryCompletion result) const;
  // The older full-text search: negative sizes and times are left out, a
  // time is sent without its fraction. The folder's "path", "neid",
  // "path_type", "prefix_neid" and "from". The reply made as a
  // QKSearchResultResponse.
  struct KeywordSearch {
    Text keyword{};
    QKFileRef file{};
    int64_t offset = 0;
    bool withFTS = false;
    Text creator{};
    int64_t sizeStart = -1;
    int64_t sizeEnd = -1;
    double timeStart = -1;
    double timeEnd = -1;
    Text type{};
    Text language{};
  };
  void ftsSearchWithKeyword(const KeywordSearch& search, ResponseCompletion completion) const;
  // The newer one; dates are seconds since 1970. The folder's path goes into
  // the URL path, its "path_type" and "prefix_neid" as keys.
  struct FullTextQuery {
    Text query{};
    QKFileRef file{};
    Text prefixNsid{};
    int64_t limit = -1;
    Text contentType{};
    Text type{};
    std::optional<double> startDate{};
    std::optional<double> endDate{};
    int64_t minSize = -1;
    int64_t maxSize = -1;
    Text creator{};
    bool includeDesc = false;
    bool includeLabel = false;
    int64_t nextIndex = 0;
    bool exactableSeach = false;
    bool exactSeachPath = false;
    bool includeContent = false;
    bool fuzzySearch = false;
    bool fullHalvexSearch = false;
  };
  void ftsSearchWithQuerry(const FullTextQuery& query, ResponseCompletion completion) const;
  // The running edition's twin of the two below; nothing runs without an
  // edition.
  void extraMetaDataNeidArray(const std::vector<std::string>& neids,
                              ResponseCompletion result,
                              QKHttpClient::Failure failure) const;
  // The neids as "[" + joined by "," + "]".
  void extraMetaDataNeidArrayVersionPublic(const std::vector<std::string>& neids,
                                           ResponseCompletion result,
                                           QKHttpClient::Failure failure) const;
  void extraMetaDataNeidArrayVersionPrivate(const std::vector<std::string>& neids,
                                            ResponseCompletion result,
                                            QKHttpClient::Failure failure) const;
  void checkFileExistedWithFilePath(const Text& path, const Text& prefixNeid, const Text& nsid,
                                    const Text& from, const Text& neid,
                                    ResponseCompletion completion) const;
  // A full address as it stands.
  void pathInfo(const std::string& url, ResponseCompletion result) const;
  void fileModelWithURL(const std::string& url, ResponseCompletion completion) const;


  // File operations and versions (QKNewSeverApiFileOps.cpp). ---------------
  // Every request a POST to the server host but the two version lists.
  // Version and template replies come as their owner's maker makes them
  // (QKReplyMakers.h).
  using BatchCompletion = std::function<void(const std::shared_ptr<BatchResponse>&)>;
  // "path_type" empty when absent.
  void deleteFilePathType(const Text& pathType, const Text& path, const Text& from,
                          const Text& prefixNeid, bool ignoreShare, EntryCompletion result) const;
  // "path_type" "self" when absent.
  void unDeleteFolderPathType(const Text& pathType, const Text& path, const Text& from,
                              const Text& prefixNeid, EntryCompletion result) const;
  // One descriptor per path, without revisions.
  void batchPurgeWithPathType(const std::optional<std::vector<std::string>>& pathTypes,
                              const std::vector<std::string>& paths,
                              const std::optional<std::vector<std::string>>& froms,
                              const std::optional<std::vector<std::string>>& prefixNeids,
                              const std::optional<std::vector<std::string>>& neids,
                              BatchCompletion result) const;
  // A file at a revision (the restore below and the leak check of a
  // file): what of the file goes is each request's own.
  struct FileRevision {
    QKFileRef file{};
    Text rev{};
  };
  // The file's path in the URL path, "path_type" ("self" when absent),
  // "from", "prefix_neid" and "rev", "nsid" only when not empty.
  void restore(const FileRevision& revision, EntryCompletion result) const;
  // "milestone" "1" or "0"; the comment is kept by no server and not sent.
  struct VersionUpdate {
    Text rev{};
    Text neid{};
    Text op{};
    bool milestone = false;
    Text milestoneDesc{};
    Text comment{};
  };
  void updateVersion(const VersionUpdate& update, ResponseCompletion completion) const;
  // "rev_limit" only for a limit given as a non-empty text; the file's
  // "path_type" ("self" when absent), "from", "prefix_neid" and "neid".
  struct RevisionListing {
    QKFileRef file{};
    std::optional<Json> limit{};
  };
  void revisionList(const RevisionListing& listing, ResponseCompletion result) const;
  // The file's "neid" and "nsid", "uid" and "account_id", each when not
  // empty.
  struct RevisionPage {
    QKFileRef file{};
    Text userId{};
    Text accountId{};
    int64_t pageIndex = 0;
    int64_t pageSize = 0;
  };
  void listFileRevisionsWithPath(const RevisionPage& page, ResponseCompletion completion) const;
  // The public-cloud edition's folder creation; the path trimmed of blanks
  // and line breaks at both ends. The folder's "path_type", "from", its
  // "prefix_neid" when given and "neid"; "dc_id" when not empty.
  struct FolderInDataCenter {
    QKFileRef file{};
    Text dcId{};
  };
  void newFolderWithPathTypeNeidDcId(const FolderInDataCenter& folder,
                                     EntryCompletion result) const;
  // The private deployment's: the folder's "path_type", "from",
  // "prefix_neid" and "nsid" and the "pid", each when not empty; also
  // "targetPath" and "is_update" "false".
  struct FolderUnderParent {
    QKFileRef file{};
    Text pid{};
  };
  void newFolderWithPathTypePidNsid(const FolderUnderParent& folder, EntryCompletion result) const;
  void fileTempleteInfosWitlRegionId(const Text& regionId, ResponseCompletion completion) const;
  void createFileFromTempleteWithTempleteId(const Text& templateId, const Text& targetFolderNeid,
                                            const Text& filePath, const Text& regionId,
                                            ResponseCompletion completion) const;
  // Also how the private deployment renames. Every key sent, absent ones
  // empty: the source's path, path type, from, neid, nsid and prefix; the
  // destination's the same but its neid.
  struct FileMove {
    QKFileRef source{};
    QKFileRef destination{};
    bool ignoreShare = false;
  };
  void moveWithSrcPathType(const FileMove& move, EntryCompletion result) const;
  // The caller's JSON text as it is.
  void batchCopyWithJson(const Text& json, ResponseCompletion completion) const;
  void batchMoveWithJson(const Text& json, ResponseCompletion completion) const;


  // Previews, media and packages (QKNewSeverApiPreview.cpp). ---------------
  // A method whose key input is empty sends nothing and answers at once
  // with kMissingParameterCode.
  static constexpr const char* kMissingParameterCode = "-10002";
  static std::shared_ptr<ErrorInfo> missingParameterError(const std::string& key);
  // A response that carries only that error.
  static std::shared_ptr<HttpResponse> missingParameterResponse(const std::string& key);
  using URLCompletion = std::function<void(const std::shared_ptr<platform::NSURL>&)>;
  using EditingURLCompletion = std::function<void(const std::shared_ptr<platform::NSURL>&,
                                                  const std::shared_ptr<ErrorInfo>&)>;
  using ODCCompletion = std::function<void(const std::shared_ptr<QKUserODCManageResponse>&)>;
  // An archive task's creation: (task id, result, error). A finished task
  // ("status" 0 or 2) gives its result, a running one (1 or 3) its id; any
  // other status is the invalid-format error.
  using PackageTaskCompletion = std::function<void(
      const std::optional<Json>&, const std::optional<Json>&, const std::shared_ptr<ErrorInfo>&)>;
  // An archive task's poll: (result, error).
  using PackageResultCompletion =
      std::function<void(const std::optional<Json>&, const std::shared_ptr<ErrorInfo>&)>;

  void previewRouterWithNeid(const Text& neid, const Text& pathType, const Text& prefixNeid,
                             const Text& from, const Text& rev,
                             ResponseCompletion completion) const;
  // A video's state and stream: the file's "path", "path_type" and "neid"
  // ("from" and "prifix_neid" only for the state), "rev" the version, every
  // key empty when absent.
  struct VideoFile {
    QKFileRef file{};
    Text fileVersion{};
    Text type{};
    Text root{};
  };
  void videoStateWithFilePath(const VideoFile& video, ResponseCompletion completion) const;
  // The first redirect's target; nothing when the server does not redirect.
  void videoResourceURLWithFilePath(const VideoFile& video, URLCompletion completion) const;
  void getMediaPreviewStateWithFileNeid(const Text& neid, const Text& nsid, const Text& fileHash,
                                        const Text& fileRev, ResponseCompletion completion) const;
  // The editing page from the reply's "url" (nothing when missing or
  // empty) beside the reply's error.
  void wpsOnlineEditingURLWithFileNeid(const Text& neid, const Text& username,
                                       EditingURLCompletion completion) const;
  // The file's path in the URL path, its "prefix_neid", "path_type",
  // "from", "neid" and the trimmed "rev" each when not empty.
  void checkSingleFileDLPStateWithFileName(const FileRevision& revision,
                                           ResponseCompletion completion) const;
  // An empty JSON text sends nothing and answers nothing at once.
  void checkFilesDLPStateWithJsonString(const Text& json, const std::string& rootFilePath,
                                        ResponseCompletion completion) const;
  // The data-loss-prevention check of a download: the neids as a JSON list
  // of texts, posted as "neids". An empty text sends nothing and answers the
  // missing-parameter error at once.
  void checkDLPStateWithNeidJson(const Text& neidJson, ResponseCompletion completion) const;
  void requestUserODCManagedWithCompletion(ODCCompletion completion) const;
  void requestUserODCManagedWithNeidJson(const Text& neidJson, ODCCompletion completion) const;

  void pkgRouter(const Text& neid, const Text& pathType, ResponseCompletion completion) const;
  // The absolute listing URL, with the wanted offset written once. A
  // password never goes into a URL: with one this answers nothing, and the
  // listing goes by extractFilesFromPackageWithNeid, which posts it.
  std::optional<std::string> generatePackageMetaUrlStringWithNeid(const Text& neid,
                                                                  const Text& nsid,
                                                                  const Text& pathType,
                                                                  const Text& password,
                                                                  int64_t offset = 0) const;
  // On status 0 the result is the reply's "info". The package's "neid",
  // "nsid" and "path_type" are required.
  struct PackageListing {
    QKFileRef package{};
    Text password{};
    int64_t offset = 0;
    int64_t length = 0;
    Text parentPath{};
  };
  void extractFilesFromPackageWithNeid(const PackageListing& listing,
                                       PackageTaskCompletion completion) const;
  void extractFilesWithTaskId(const Text& taskId, PackageResultCompletion completion) const;
  // The package's "neid", "nsid" and "path_type" when given, its
  // "prefix_neid" only into a folder shared in.
  struct PackageEntryPreview {
    Text packageId{};
    QKFileRef package{};
    Text fileId{};
    Text password{};
  };
  void previewFileInPackage(const PackageEntryPreview& preview,
                            PackageTaskCompletion completion) const;
  void previewFileInPackageWithTaskId(const Text& taskId, PackageResultCompletion completion) const;
  // "paths": the entries as pretty-printed JSON, left out for none. The
  // destination's "neid" and "nsid" are required, its "path_type" and
  // "prefix_neid" go when given.
  struct PackageExtraction {
    std::vector<Json> files{};
    Text packageId{};
    QKFileRef destination{};
    Text password{};
  };
  void onlineUnzipFiles(const PackageExtraction& extraction,
                        PackageTaskCompletion completion) const;
  void onlineUnzipWithTaskId(const Text& taskId, PackageResultCompletion completion) const;
  // The entry ids as the caller joined them. The package's "neid", "nsid"
  // and "path_type" are required, its "from" and "prefix_neid" go when
  // given.
  struct PackageDownload {
    Text fileIds{};
    Text packageId{};
    QKFileRef package{};
    Text password{};
  };
  void unzipAndDownloadWithFileIds(const PackageDownload& download,
                                   PackageTaskCompletion completion) const;
  void unzipAndDownloadWithTaskId(const Text& taskId, PackageResultCompletion completion) const;
  // The generic task creation at a full URL (QKNewSeverApiQueries.h).
  using PackageTask = QKPackageTask;
  void pkgTaskCreate(const PackageTask& task, ResponseCompletion completion) const;
  void pkgTaskInfo(const Text& taskId, ResponseCompletion completion) const;
  // Blocks a background calling thread.
  std::shared_ptr<HttpResponse> requestUnzipTaskInfo(const Text& taskId) const;


  // Authorisation and teams (QKNewSeverApiTeam.cpp). -----------------------
  using UserListCompletion = std::function<void(const std::shared_ptr<QKUserListResponse>&)>;
  // The fields of one grant that the older batch reads (the grant record
  // itself belongs to the folder authorisation above this layer).
  struct AuthGrant {
    Text agent_id;
    Text agent_type;  // "user", "team" or "all"
    Json privilege_id;  // a number
    Text allowed_mask;
    Text denied_mask;
    Text is_subteam_inheritable;
    Text authId;
  };
  // The offset is not sent.
  void listPrivilegeOffset(const Text& offset, const Text& limit, ResponseCompletion result) const;
  // Only the file's "neid" and "path_type" and "with_profile" are sent; its
  // path goes into the URL path.
  struct ResourceGrants {
    QKFileRef file{};
    Text team_id{};
    Text agent_type{};
    bool with_parent = false;
    bool with_profile = false;
  };
  void listByResource(const ResourceGrants& grants, ResponseCompletion result) const;
  // "entry_infos" is made here from the grants; the file's "path_type" and
  // "neid" when not empty.
  struct GrantBatch {
    QKFileRef file{};
    std::vector<AuthGrant> entry_infos{};
  };
  void batchCreate(const GrantBatch& batch, ResponseCompletion result) const;
  // The page number is not sent.
  void userTeamSearch(const Text& keyword, const Text& num_each_page, const Text& page_num,
                      const Text& type, ResponseCompletion result) const;
  // The private edition's grants: the file's path in the URL path, its
  // "path_type", "neid", "from", "prefix_neid" and "nsid" each when not
  // empty.
  struct FileGrants {
    QKFileRef file{};
    Text teamId{};
    Text agentType{};
    bool includeParent = false;
  };
  void listAuthWithFilPath(const FileGrants& grants, ResponseCompletion completion) const;
  // Both JSON texts are the caller's.
  struct FileGrantChanges {
    QKFileRef file{};
    Text entryInfoJson{};
    Text deleteInfoJson{};
  };
  void batchCreateAuthWithFilPath(const FileGrantChanges& changes,
                                  ResponseCompletion completion) const;
  // "type": 0 "user", 1 "team", 2 "all", anything else "".
  struct TeamUserSearch {
    Text keywords{};
    int64_t pageIndex = 0;
    int64_t pageSize = 0;
    int64_t type = 0;
    bool filterMaster = false;
    bool containsSafety = false;
    bool containsBusiness = false;
    bool containsAdmin = false;
    bool allowSelfCloud = false;
    bool allowEntCloud = false;
  };
  void searchUserOfTeamWithKeywords(const TeamUserSearch& search,
                                    UserListCompletion completion) const;
  // The screening condition is not sent.
  struct TeamUserPage {
    int64_t pageIndex = 0;
    int64_t pageSize = 0;
    Text keywords{};
    bool sortByName = false;
    bool sortByEmail = false;
    bool sortByCtime = false;
    bool allowSelfCloud = false;
    bool allowEntCloud = false;
    int64_t screeningCondition = 0;
  };
  void allUsersOfTeamWithPageIndex(const TeamUserPage& page, UserListCompletion completion) const;
  // Every reply that arrives goes to `resutl`, error replies included; the
  // failure block gets only a transport failure.
  void userListCheckWhetherAuth(const Text& pushId, const Text& neid, const Text& nsid,
                                ResponseCompletion resutl, QKHttpClient::Failure failure) const;

  // Share links (QKNewSeverApiShareLinks.cpp). -----------------------------
  // Three generations side by side: by file path (replies of link
  // dictionaries), by neid and link code, and the private edition's. A
  // completion may be empty. A request whose key input is empty or unusable
  // sends nothing and calls its completion at once with nothing; a path or
  // id that would leave its segment is refused by the frame, with the
  // invalid-parameter error.
  template <class Reply>
  using ReplyCompletion = std::function<void(const std::shared_ptr<Reply>&)>;
  using DeliveryCompletion = ReplyCompletion<DeliveryResponse>;
  using DeliveryRecordCompletion = ReplyCompletion<QKDeliveryResponse>;
  using DeliverySecurityCompletion = ReplyCompletion<QKDeliverySecurityInfoResponse>;
  using DeliveryStatusCompletion = ReplyCompletion<QKDeliveryStatusResponse>;
  using DeliveryHistoryCompletion = ReplyCompletion<QKDeliveryHistoryListResponse>;
  using DeliveryRuleCompletion = ReplyCompletion<QKDeliveryRuleDetailResponse>;
  using DeliveryPreconditionCompletion = ReplyCompletion<QKDeliveryPreconditionResponse>;
  using DeliveryListCompletion = ReplyCompletion<QKDeliveryListResponse>;
  using CreateDeliveryCompletion = ReplyCompletion<QKCreateDeliveryResponse>;
  using DeliveryInfoCompletion = ReplyCompletion<QKDeliveryInfoResponse>;

  // First generation. The create answers an error at once, sending nothing,
  // without a mode; "expiration" goes only when not empty. The file's path
  // goes into the URL path, its "path_type" ("self" when absent), "from"
  // and "prefix_neid" beside the link's pairs.
  struct FileLinkCreation {
    QKFileRef file{};
    Text expired{};
    Text description{};
    Text mode{};
    Text password{};
  };
  void createDeliveryPathType(const FileLinkCreation& link, DeliveryCompletion result) const;
  void deleteDeliveryPathType(const Text& pathType, const std::string& path, const Text& from,
                              const Text& prefixNeid, DeliveryCompletion result) const;
  void getDeliveryInfo(const std::string& path, const Text& pathType, const Text& from,
                       const Text& prefixNeid, DeliveryCompletion result) const;
  // One "codes[]" of the codes joined by ",".
  void batchDeleteDelivery(const std::optional<std::vector<std::string>>& codes,
                           ResponseCompletion result) const;
  // Every pair of the mail is sent, an absent text empty.
  void sendMailWithPathName(const Text& name, bool isfolder, const Text& link, const Text& email,
                            const Text& message, ResponseCompletion result) const;
  // Unversioned; blocks a background calling thread.
  std::shared_ptr<HttpResponse> sendMailWithPathName(const Text& name, bool isfolder,
                                                     const Text& link, const Text& email,
                                                     const Text& message) const;

  // Second generation. Expiry and start time are ISO texts, the expiry "-1"
  // for never; the texts but mode and receiver setting go only when not
  // empty.
  struct LinkSettings {
    Text mode{};
    Text password{};
    Text expiration{};
    Text description{};
    Text name{};
    Text startTime{};
    long downloadLimit = 0;
    bool mirrorVersion = false;
    bool staffOnly = false;
    bool security = false;
    Text securitySetting{};
    Text applicantReason{};
    bool requestApproval = false;
    bool isRedazevude = false;
    Text receiverSetting{};
  };
  // "neid" always, empty when absent.
  struct LinkCreation {
    Text neid{};
    LinkSettings settings{};
  };
  void createAnDeliveryWithFileNeid(const LinkCreation& link,
                                    DeliveryRecordCompletion completion) const;
  // "delivery_code" always, empty when absent.
  struct LinkUpdate {
    Text code{};
    LinkSettings settings{};
  };
  void updateTheDeliveryWithCode(const LinkUpdate& link, DeliveryRecordCompletion completion) const;
  void securityInfoOfDeliveryWithCode(const Text& code,
                                      DeliverySecurityCompletion completion) const;
  // The codes already joined by ",".
  void deleteDeliveriesWithCodes(const Text& codes, ResponseCompletion completion) const;
  void statusOfDeliveryForFileModelWithNeid(const Text& neid,
                                            DeliveryStatusCompletion completion) const;
  // A text neid goes as it is, a number as its decimal text, none as 0.
  void deliveryHistoryListOfFileModelWithNeid(const std::optional<Json>& neid,
                                              unsigned long offset, unsigned long limit,
                                              DeliveryHistoryCompletion completion) const;
  void deliveryRuleDetailWithNeid(const Text& neid, bool security,
                                  DeliveryRuleCompletion completion) const;
  void deliverySmartListTotal(const Text& code, ResponseCompletion completion) const;

  // Private edition.
  void preconditionOfDeliveryForFileModelWithNeid(const Text& neid, bool isCreate,
                                                  DeliveryPreconditionCompletion completion) const;
  // By neid, or without one by path type and source; "prefix_neid" only for
  // "share_in". The path goes into the URL path, "nsid" when not empty.
  void deliveryListOfFileModelWithNeid(const QKFileRef& file,
                                       DeliveryListCompletion completion) const;
  // Makes a new link, or saves the one whose code and id are given. The
  // expiry is written as its day, "yyyy-MM-dd". The file's path goes into
  // the URL path, its "path_type", "prefix_neid", "from", "neid" and
  // "nsid" empty when absent.
  struct PrivateLinkForm {
    QKFileRef file{};
    Text mode{};
    bool waterMarkEnable = false;
    Text password{};
    std::optional<platform::NSDate> expiration{};
    Text description{};
    bool needLoginVerify = false;
    bool snapshotEnable = false;
    long downloadTimesLimit = 0;
    Text eodJson{};
    Text name{};
    Text deliveryCode{};
    Text deliveryId{};
    Text approveDescription{};
    bool needApproval = false;
  };
  void createAnDeliveryWithFilePath(const PrivateLinkForm& link,
                                    CreateDeliveryCompletion compltion) const;
  // The id is the last path segment and "id".
  void deliveryInfoWithDeliveryId(const Text& deliveryId, const Text& accountId,
                                  const Text& userId, DeliveryInfoCompletion completion) const;
  // Nothing sent unless the path and the neid are given.
  void deliveryExistWithFilePath(const Text& filePath, const Text& neid, const Text& nsid,
                                 ResponseCompletion completion) const;

  // File references: the short address of a file, and the file of a
  // (perhaps pasted) code, the last path segment.
  void fileRefCreate(const Text& neid, const Text& nsid, ResponseCompletion completion) const;
  void fileRefCode(const Text& code, ResponseCompletion completion) const;

  // The first generation's parsers: the link dictionaries of a reply (see
  // DeliveryResponse), and the items of a dictionary's "result" list.
  static std::optional<std::vector<Json>> getDelivery(const std::optional<Json>& reply);
  static std::vector<Json> getEmailArray(const std::optional<Json>& reply);

  // Messages and announcements (QKNewSeverApiMessages.cpp). ----------------
  // The pairs give `result` every completed request's response and
  // `failure` only a transport failure's error. An announcement id that
  // would leave its path segment sends nothing and answers the
  // invalid-parameter error as the result.
  void gongGaoCreate(const std::string& title, const std::string& body,
                     QKHttpClient::Completion result, CommentFailure failure);
  void gongGaoDelete(const Text& noticeId, QKHttpClient::Completion result,
                     CommentFailure failure);
  void gongGaoUpdate(const Text& noticeId, QKHttpClient::Completion result,
                     CommentFailure failure);
  void gongGaoTop(const Text& noticeId, const std::string& top_index,
                  QKHttpClient::Completion result, CommentFailure failure);
  void gongGaoViewed(const Text& noticeId, QKHttpClient::Completion result,
                     CommentFailure failure);
  // `offset` is a page index: "offset" is offset x limit.
  void gongGaoList(long limit, long offset, const std::string& orderby, const std::string& sort,
                   QKHttpClient::Completion result, CommentFailure failure);
  // `offset` is sent as it is.
  void gongGaoPull(long limit, long offset, const std::string& orderby, const std::string& sort,
                   QKHttpClient::Completion result, CommentFailure failure);
  void noticeBatchModify(const Text& latestId, QKHttpClient::Completion result,
                         CommentFailure failure);
  void noticeForceResult(QKHttpClient::Completion completion);
  void msgList(const std::string& limit, const std::string& offset,
               QKHttpClient::Completion completion);
  void msgUnreadResult(QKHttpClient::Completion completion);
  void setMessageStatus(const Text& logId, QKHttpClient::Completion result,
                        CommentFailure failure);
  void dongTaiListPageNumber(long pageNumber, long pageSize, QKHttpClient::Completion result,
                             CommentFailure failure);
  void dongTaiClear(const Text& uid, QKHttpClient::Completion result, CommentFailure failure);


  // Approvals and exchange (QKNewSeverApiApprovals.cpp). -------------------
  // The typed replies are in QKApprovalResponses.h. An empty key input (the
  // list of neids, the neid, the task id; both the space id and the path)
  // sends nothing and answers nothing at once.
  using ApprovalExistCompletion =
      std::function<void(const std::shared_ptr<class QKApprovalExistResponse>&)>;
  using ApproversCompletion =
      std::function<void(const std::shared_ptr<class QKApproversResponse>&)>;
  using ApprovalDetailCompletion =
      std::function<void(const std::shared_ptr<class QKApprovalDetailInfoResponse>&)>;
  using UploadApprovalCompletion =
      std::function<void(const std::shared_ptr<class QKUploadApprovalCreateResponse>&)>;
  using ApprovalKindCompletion = std::function<void(bool, const std::shared_ptr<ErrorInfo>&)>;
  static constexpr const char* kNoSignedInUserCode = "no signed-in user";

  void approvalExistForFileModelWithNsid(const Text& nsid, const Text& filePath,
                                         ApprovalExistCompletion completion);
  // `actionType` 4 for downloads, 64 for deletions.
  void hasDifferentApprovalWithFileModelIds(const std::vector<std::string>& neids, long actionType,
                                            const Text& nsid, QKHttpClient::Completion completion);
  void approversOfApprovalPolicyWithPolicyId(const Text& policyId, long taskType,
                                             ApproversCompletion completion);
  void createDownloadApprovalWithNeids(const std::vector<std::string>& neids, const Text& reversion,
                                       const Text& description, const Text& nsid,
                                       QKHttpClient::Completion completion);
  void createDeleteApprovalWithNeids(const std::vector<std::string>& neids,
                                     const Text& description, const Text& nsid,
                                     QKHttpClient::Completion completion);
  // "apply_desc" only when there is a description.
  void createUploadApprovalWithNeid(const Text& neid, const Text& description, const Text& nsid,
                                    UploadApprovalCompletion completion);
  void commitUploadApprovalWithTaskId(const Text& taskId, const Text& description,
                                      QKHttpClient::Completion completion);
  void approvalDetailInfoWithTaskId(const Text& taskId, ApprovalDetailCompletion completion);
  // Whether approvals run in another system: "result" of the reply. For the
  // signed-in user only; without one nothing is sent and the block gets
  // false and kNoSignedInUserCode.
  void getApprovalKind(ApprovalKindCompletion completion);

  // (QKNewSeverApiQueries.h.)
  using ExchangeTaskQuery = QKExchangeTaskQuery;
  void exchangeTasksList(const ExchangeTaskQuery& query, QKHttpClient::Completion completion);
  void exchangeLaunchWithSendId(const Text& sendId, const Text& neid, const Text& nsid,
                                const Text& receiver, const Text& approveDesc,
                                QKHttpClient::Completion completion);
  // `content`: the JSON text of a list of {"nsid", "neid"}, one per file.
  void exchangeLaunchBatch(const Text& sendId, const Text& content, const Text& receiver,
                           const Text& approveDesc, QKHttpClient::Completion completion);
  void exchangeTimerCancel(const Text& sendId, const Text& nsid, const Text& neid,
                           QKHttpClient::Completion completion);
  // Both values go into the path; a serial number that would leave its
  // segment sends nothing and answers the invalid-parameter error.
  void exchangeTask(long type, const Text& serialNumber, QKHttpClient::Completion completion);
  void metadataPage(const Text& neid, const Text& nsid, const Text& page, const Text& pageSize,
                    QKHttpClient::Completion completion);
  void exchangeTasksBatchDelete(const Text& type, const std::vector<std::string>& serialNumbers,
                                QKHttpClient::Completion completion);
  // The task id follows the path directly; the same segment rule.
  void exchangeTaskSendRetry(const Text& taskId, const Text& accountId,
                             QKHttpClient::Completion completion);
  void exchangeRuleReceivesList(const Text& member, QKHttpClient::Completion completion);
  // The path goes percent-encoded into the form, which encodes it again.
  void expandedMenusWithPath(const Text& path, const Text& neid, const Text& nsid,
                             const Text& type, QKHttpClient::Completion completion);


  // ------------------------------------------------------------------------
 private:
  // The block and whole-file requests: pairs in the query, the bytes the body.
  std::shared_ptr<QKHttpClient> blockClient(const std::string& uploadId, const std::string& hash,
                                            const std::vector<uint8_t>* block,
                                            const std::string& serverPath) const;
  std::shared_ptr<QKHttpClient> putClient(const FilePut& put) const;

  std::optional<std::string> host_;
  std::optional<std::string> fileHost_;
  std::optional<std::string> sessionid_;
  std::shared_ptr<QKSession> signedIn_;
  std::shared_ptr<QKHttpClient::Environment> environment_;
  std::shared_ptr<DeviceTokenSource> deviceTokenSource_;
  std::shared_ptr<QKReplyMakers> replyMakers_;
};
