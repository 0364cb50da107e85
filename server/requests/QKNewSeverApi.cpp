/*
 * Keeps the state of one API object (hosts, session id, signed-in session, transport environment,
 * reply makers) and turns it into HTTP clients, batch descriptors and parsed replies. Endpoint
 * requests run from clientWithPath, fileClientWithPath or clientOnHost through contextOn to
 * endpointClient, the one place where a refused path stops a request. The full-address requests
 * build their client directly and send it at once. The parsers are static and keep nothing: they
 * take a decoded reply, test its kind before reading it, and build typed objects themselves or
 * through the makers passed in.
 */
#include "server/requests/QKNewSeverApi.h"

#include "foundation/values/QKDictionaryHelper.h"
#include "server/requests/QKReplyMakers.h"

namespace {

// Reads one slot of an optional parallel list. The fallback stands in only for a missing slot, not
// for an empty text: with {"ent", ""} and fallback "self", index 1 gives "" and index 2 gives
// "self".
std::string at(const std::optional<std::vector<std::string>>& list, size_t index,
               const char* fallback) {
  if (!list || index >= list->size()) return fallback;
  return (*list)[index];
}

}  // namespace

// Starts with a registry of its own, so that replyMakers() can be dereferenced even when
// setReplyMakers is never called.
QKNewSeverApi::QKNewSeverApi() : replyMakers_(std::make_shared<QKReplyMakers>()) {}

void QKNewSeverApi::setReplyMakers(std::shared_ptr<QKReplyMakers> makers) {
  // Null is swapped for a new registry rather than stored, because the parsers take the makers by
  // reference and need an object there. Passing null therefore also drops the makers installed
  // before.
  replyMakers_ = makers ? std::move(makers) : std::make_shared<QKReplyMakers>();
}

// Sets the connection fields only. The reply makers stay the default ones from the constructor and
// the device token source stays null until their own setters are called.
std::shared_ptr<QKNewSeverApi> QKNewSeverApi::initWithServer(
    std::optional<std::string> host,
    std::optional<std::string> fileHost,
    std::optional<std::string> session,
    std::shared_ptr<QKSession> signedIn,
    std::shared_ptr<QKHttpClient::Environment> environment) {
  auto api = std::make_shared<QKNewSeverApi>();
  api->environment_ = std::move(environment);
  api->host_ = std::move(host);
  api->fileHost_ = std::move(fileHost);
  api->sessionid_ = std::move(session);
  api->signedIn_ = std::move(signedIn);
  return api;
}

std::shared_ptr<QKNewSeverApi> QKNewSeverApi::initWithServer(std::optional<std::string> host,
                                                             std::optional<std::string> fileHost) {
  return initWithServer(std::move(host), std::move(fileHost), std::nullopt);
}

std::shared_ptr<QKHttpClient> QKNewSeverApi::endpointClient(const EndpointContext& context,
                                                            const QKRequestPath& path,
                                                            const std::string& method,
                                                            const std::optional<Json>& params,
                                                            int32_t version) {
  // The test comes before the path's text is read, so a refused path never reaches a client.
  // Callers get null here and must check for it before sending.
  if (path.refused()) return nullptr;
  // The client encodes the whole path itself when it has a session.
  return QKHttpClient::initWithHost(context.host, version, path.text(context.sessionId.has_value()),
                                    method, params, context.sessionId, context.signedIn,
                                    context.environment);
}

// Takes a snapshot: the session id is copied, so a later setSessionid does not change a context
// already made. The session and the environment are shared pointers, so changes inside those
// objects remain visible through it.
QKNewSeverApi::EndpointContext QKNewSeverApi::contextOn(std::string host) const {
  return {.host = std::move(host),
          .sessionId = sessionid_,
          .signedIn = signedIn_,
          .environment = environment_};
}

std::shared_ptr<QKHttpClient> QKNewSeverApi::clientWithPath(const QKRequestPath& path,
                                                            const std::string& method,
                                                            const std::optional<Json>& params,
                                                            int32_t version) const {
  // An absent host goes on as an empty text and is not refused here; a null client comes from the
  // path alone.
  return endpointClient(contextOn(host_.value_or("")), path, method, params, version);
}

std::shared_ptr<QKHttpClient> QKNewSeverApi::fileClientWithPath(const QKRequestPath& path,
                                                                const std::string& method,
                                                                const std::optional<Json>& params,
                                                                int32_t version) const {
  return endpointClient(contextOn(fileHost_.value_or("")), path, method, params, version);
}

std::shared_ptr<QKHttpClient> QKNewSeverApi::clientOnHost(const std::string& host,
                                                          const QKRequestPath& path,
                                                          const std::string& method,
                                                          const std::optional<Json>& params,
                                                          int32_t version) const {
  return endpointClient(contextOn(host), path, method, params, version);
}

std::shared_ptr<ErrorInfo> QKNewSeverApi::invalidParameterError(const std::string& name) {
  return ErrorInfo::errorInfoWithType("error", kInvalidParameterCode, name);
}

// Only the error is filled in and the other fields keep their defaults, so a caller's completion
// can treat a refused request like any other response that carries an error.
std::shared_ptr<HttpResponse> QKNewSeverApi::invalidParameterResponse(const std::string& name) {
  auto response = std::make_shared<HttpResponse>();
  response->errorInfo = invalidParameterError(name);
  return response;
}

// A list of pairs is used because one JSON object cannot hold the same key twice. For "ids[]" and
// the items a and b the result is [{"ids[]": "a"}, {"ids[]": "b"}]; no items give an empty list,
// not null.
Json QKNewSeverApi::repeatedPairs(const std::string& key, const std::vector<std::string>& items) {
  Json pairs = Json::array();
  for (const auto& item : items) pairs.push_back(Json{{key, item}});
  return pairs;
}

std::string QKNewSeverApi::joinedValue(const std::vector<std::string>& items) {
  std::string joined;
  for (const auto& item : items) {
    // The comma goes in front of an item once there is text, so none is left at the end: a, b and
    // c give "a,b,c", and an empty list gives "".
    if (!joined.empty()) joined += ',';
    joined += item;
  }
  return joined;
}

// No QKRequestPath takes part, so unlike with the endpoint clients there is no refused path to
// test for before sending. The address fills the host argument, and the absent path leaves nothing
// to append.
void QKNewSeverApi::requestWithUrlString(const std::string& url,
                                         const std::string& method,
                                         QKHttpClient::Completion completion) const {
  QKHttpClient::initWithHost(url, 0, std::nullopt, method, std::nullopt, sessionid_, signedIn_,
                             environment_)
      ->sendRequestWithCompletion(std::move(completion));
}

void QKNewSeverApi::normalRequestWithUrlString(const std::string& url,
                                               const std::string& method,
                                               QKHttpClient::Completion completion) const {
  // Uses the other factory, which takes the address with no version, path or parameters at all.
  QKHttpClient::initWithUrl(url, method, sessionid_, signedIn_, environment_)
      ->sendRequestWithCompletion(std::move(completion));
}

void QKNewSeverApi::GET(const std::string& url,
                        const std::optional<Json>& params,
                        QKHttpClient::Completion completion) const {
  QKHttpClient::initWithHost(url, 0, std::nullopt, "GET", params, sessionid_, signedIn_,
                             environment_)
      ->sendRequestWithCompletion(std::move(completion));
}

void QKNewSeverApi::POST(const std::string& url,
                         const std::optional<Json>& params,
                         QKHttpClient::Completion completion) const {
  QKHttpClient::initWithHost(url, 0, std::nullopt, "POST", params, sessionid_, signedIn_,
                             environment_)
      ->sendRequestWithCompletion(std::move(completion));
}

// Hands the response back as the return value instead of through a completion, so the calling
// thread waits for the whole exchange.
std::shared_ptr<HttpResponse> QKNewSeverApi::syncPOST(const std::string& url,
                                                      const std::optional<Json>& params) const {
  return QKHttpClient::initWithHost(url, 0, std::nullopt, "POST", params, sessionid_, signedIn_,
                                    environment_)
      ->sendSyncRequest();
}

// The lists run in parallel by index and the paths alone set the count, so surplus entries in the
// others are ignored. Two paths with the single path type "ent" give descriptors typed "ent" and
// "self".
Json QKNewSeverApi::dictofWithPathType(const std::optional<std::vector<std::string>>& pathTypes,
                                       const std::vector<std::string>& paths,
                                       const std::optional<std::vector<std::string>>& froms,
                                       const std::optional<std::vector<std::string>>& prefixNeids,
                                       const std::optional<std::vector<std::string>>& neids,
                                       const std::optional<std::vector<std::string>>& revs) {
  Json list = Json::array();
  for (size_t i = 0; i < paths.size(); ++i) {
    Json descriptor = {{"path", paths[i]},
                       {"path_type", at(pathTypes, i, "self")},
                       {"from", at(froms, i, "")},
                       {"prefix_neid", at(prefixNeids, i, "")},
                       {"neid", at(neids, i, "")},
                       {"root", kRootSegment}};
    // Whether the key exists depends on the list, not on the item: with one revision for two paths
    // the second descriptor still has "rev", as an empty text, while without a list no descriptor
    // has the key.
    if (revs) descriptor["rev"] = at(revs, i, "");
    list.push_back(std::move(descriptor));
  }
  return list;
}

std::shared_ptr<Entry> QKNewSeverApi::getEntry(const std::optional<Json>& reply) {
  // This test must stay first: it also covers an absent reply, which the dereference below could
  // not survive.
  if (!ErrorInfo::isNonErrorDictionary(reply)) return nullptr;
  return Entry::initWithAttributes(*reply);
}

// The returned entry is only a container, with one child per hit in reply order. Null means an
// error or a reply of another kind; a good reply without a "search_result" list gives an entry to
// which nothing was added.
std::shared_ptr<Entry> QKNewSeverApi::getEntryFromSearchResult(const std::optional<Json>& reply) {
  if (!ErrorInfo::isNonErrorDictionary(reply)) return nullptr;
  auto entry = std::make_shared<Entry>();
  if (const Json* results = qk_arrayValueForKey(*reply, "search_result")) {
    for (const Json& item : *results) entry->entryArray->push_back(Entry::initWithAttributes(item));
  }
  return entry;
}

std::shared_ptr<DeltaResponse> QKNewSeverApi::getDeltaResponse(const std::optional<Json>& reply) {
  if (!ErrorInfo::isNonErrorDictionary(reply)) return nullptr;
  auto delta = std::make_shared<DeltaResponse>();
  delta->updateWithDictionary(*reply);
  return delta;
}

// Expects a list, so the dictionary test of the neighbouring parsers would reject it. The whole
// list goes to the maker as one record, whereas getRevisions makes one record per item.
std::shared_ptr<HttpResponse> QKNewSeverApi::getShareEntry(const std::optional<Json>& reply,
                                                           const QKReplyMakers& makers) {
  if (!reply || !reply->is_array()) return nullptr;
  return makers.makeRecord(kShareEntryRecord, *reply);
}

std::shared_ptr<HttpResponse> QKNewSeverApi::getDelta(const std::optional<Json>& reply,
                                                      const QKReplyMakers& makers) {
  if (!ErrorInfo::isNonErrorDictionary(reply)) return nullptr;
  return makers.makeRecord(kUserInfoRecord, *reply);
}

std::shared_ptr<HttpResponse> QKNewSeverApi::folderInfo(const std::optional<Json>& reply,
                                                        const QKReplyMakers& makers) {
  if (!ErrorInfo::isNonErrorDictionary(reply)) return nullptr;
  return makers.makeRecord(kFolderInfoRecord, *reply);
}

std::vector<std::shared_ptr<HttpResponse>> QKNewSeverApi::getRevisions(
    const std::optional<Json>& reply,
    const QKReplyMakers& makers) {
  std::vector<std::shared_ptr<HttpResponse>> revisions;
  // An unusable reply and an empty list both end as an empty vector, so a caller that must tell
  // them apart has to look at the response's error.
  if (!reply || !reply->is_array()) return revisions;
  for (const Json& item : *reply) revisions.push_back(makers.makeRecord(kRevisionRecord, item));
  return revisions;
}

// Reads the record out of a reply that is not an error, and gives null for one that is. Error
// replies are turned into an ErrorInfo by getErrorHttpResponse.
std::shared_ptr<ErrorInfo> QKNewSeverApi::getErrorInfo(const std::optional<Json>& reply) {
  if (!ErrorInfo::isNonErrorDictionary(reply)) return nullptr;
  return qk_initWithDataDic<ErrorInfo>(*reply);
}

std::vector<std::shared_ptr<ErrorInfo>> QKNewSeverApi::getErrorInfoArr(
    const std::optional<Json>& reply) {
  std::vector<std::shared_ptr<ErrorInfo>> errors;
  if (!ErrorInfo::isNonErrorDictionary(reply)) return errors;
  // A reply that is not itself an error can still list failed items, and each becomes its own
  // ErrorInfo. An empty result thus means either no "failed" list or a reply that was rejected
  // above.
  if (const Json* failed = qk_arrayValueForKey(*reply, "failed")) {
    for (const Json& item : *failed) errors.push_back(qk_initWithDataDic<ErrorInfo>(item));
  }
  return errors;
}

// Parses up to twice, so that the result can carry both the response's error and the version found
// in its data. It works on a copy because the caller's response is const and the second pass needs
// the error removed.
std::shared_ptr<VersionResponse> QKNewSeverApi::getVersionResponse(const HttpResponse& response) {
  HttpResponse copied;
  copied.response = response.response;
  copied.errorInfo = response.errorInfo;
  copied.status_code = response.status_code;
  copied.responseData = response.responseData;
  auto version = VersionResponse::responseWithHttpResponse(copied);
  // The parser reads the data whatever the error, as a reply of its own.
  if (response.errorInfo && response.responseData) {
    // Cleared only after the first parse, which has already passed the error on to the result.
    // From the second parse just the version is taken, so the error in the result stays.
    copied.errorInfo = nullptr;
    version->version = VersionResponse::responseWithHttpResponse(copied)->version;
  }
  return version;
}

std::shared_ptr<ErrorInfo> QKNewSeverApi::invalidResponseFormatError() {
  return ErrorInfo::errorInfoWithType("QKNewSeverApi", "-10001", "Invalid response format");
}

std::shared_ptr<ErrorInfo> QKNewSeverApi::getErrorHttpResponse(const platform::Error& error,
                                                               const std::optional<Json>& userInfo) {
  // The server's own error wins because it is more specific than the transport's. Otherwise the
  // numeric code is turned into text, so that -1001 becomes "-1001", since ErrorInfo is given its
  // codes as texts.
  if (userInfo && ErrorInfo::isErrorReply(*userInfo)) return ErrorInfo::initWithAttributes(*userInfo);
  return ErrorInfo::errorInfoWithType(ErrorInfo::kNetworkErrorType, std::to_string(error.code),
                                      error.message);
}
