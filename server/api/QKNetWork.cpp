/*
 * Implements the core of the server facade: its construction, the one instance of the process, the
 * session accessors, logout, the connectivity gate and the general request forms. The session
 * object owns the host, the ids and the CSRF text; the facade forwards to it and itself keeps only
 * the last login error and the replaceable hooks. A request starts with getNewSeverApi(), which
 * builds a fresh request object from the current session and hooks, and its completion is wrapped
 * with the session before it is handed on. The static preview forms go through the process's
 * facade, the instance forms use their own session.
 */
#include "server/api/QKNetWork.h"

#include <atomic>
#include <mutex>
#include <utility>

#include "account/session/QKLoginModel.h"
#include "account/session/QKLoginUserState.h"
#include "account/session/QKSignedInUser.h"
#include "app/config/QKUtilNetworkLanguage.h"
#include "app/config/settings/QKSettingsStore.h"
#include "app/framework/QKMEdition.h"
#include "files/model/QKFileIconHelper.h"
#include "files/model/QKFileModelHelper.h"
#include "files/model/QKRolePrivilegeHelper.h"
#include "files/model/QKSecurityLevelInspector.h"
#include "foundation/util/QKUnity.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "foundation/values/QKURLHelper.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/InstalledInstance.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSURL.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/KeyValueObserving.h"
#include "platform/ui/UIApplication.h"
#include "server/api/QKNetWorkFileModelRequests.h"
#include "server/requests/QKNewSeverApi.h"
#include "server/requests/QKReplyMakers.h"
#include "transport/QKHttpClient.h"
#include "transport/QKPasswordHelper.h"
#include "transport/QKServerAddressSetting.h"
#include "transport/QKShareCookie.h"
#include "ui/screens/QKHUDHelper.h"

namespace {

// The name by which the preview address is called through the module framework. The edition twins
// registered below put their suffix after "previewImage" and keep the rest, so a change to the
// argument part must be made in all three names.
constexpr const char* kPreviewImageSelector =
    "previewImage:path_type:from:prefix_neid:neid:andHash:andRev:andWith:andHeight:";

using PreviewImage = std::string (*)(const QKPreviewImageParts&);

// The public cloud has none of the private deployment's twins; a message of
// a plain name sent by name finds the empty answer there instead of ending
// the process.
std::string noPreviewImage(const QKPreviewImageParts&) {
  return "";
}

}  // namespace

// Makes the static methods reachable by name. The cast is needed because previewImage is
// overloaded and its bare address would be ambiguous. The public twin is bound to noPreviewImage,
// so that edition answers "".
QK_CLASS(QKNetWork, platform::Object, QKMediatorRedirectMethodEnable)
    .classMethod(kPreviewImageSelector, static_cast<PreviewImage>(&QKNetWork::previewImage))
    .classMethod(
        "previewImageVersionPrivate:path_type:from:prefix_neid:neid:andHash:andRev:andWith:"
        "andHeight:",
        &QKNetWork::previewImageVersionPrivate)
    .classMethod(
        "previewImageVersionPublic:path_type:from:prefix_neid:neid:andHash:andRev:andWith:"
        "andHeight:",
        &noPreviewImage);

QKNetWork::QKNetWork() : QKNetWork(std::make_shared<QKSession>()) {}

QKNetWork::QKNetWork(std::shared_ptr<QKSession> session)
    : QKNetWork(std::move(session), QKSettingsStore::shared()) {}

// The other constructors end here. The session must not be null, since the body dereferences it.
// The parameter has been moved from by then, which is why the body uses the member.
QKNetWork::QKNetWork(std::shared_ptr<QKSession> session, QKSettingsStore& settings)
    : session_(std::move(session)),
      settings_(settings),
      replyMakers_(std::make_shared<QKReplyMakers>()) {
  // The user's search history in the preferences handed ends with the
  // session's user.
  settings_.endSearchKeywordsWith(*session_);
}

QKLoginModel& QKNetWork::loginRecord() const { return QKLoginModel::of(*session_); }

QKLoginUserState& QKNetWork::userState() const { return QKLoginUserState::of(*session_); }

// Read at exit by requests still ending: its slot is never destroyed.
std::shared_ptr<QKNetWork> QKNetWork::shardstance() {
  // The maker also installs the facade's session as the shared signed-in user, so code that asks
  // QKSignedInUser and code that asks the facade see the same session.
  return platform::installedInstanceOf<QKNetWork>().get([] {
    auto facade = std::make_shared<QKNetWork>();
    QKSignedInUser::installShared(facade->signedIn());
    return facade;
  });
}

std::shared_ptr<QKNetWork> QKNetWork::makeShardstance(std::shared_ptr<QKSession> session,
                                                      QKSettingsStore& settings) {
  // If a facade already exists the maker does not run: the session and settings given here are
  // then not used, and the caller gets the earlier facade with its own session. This call must
  // therefore come before anything that reaches shardstance().
  return platform::installedInstanceOf<QKNetWork>().get([&] {
    auto facade = std::make_shared<QKNetWork>(std::move(session), settings);
    QKSignedInUser::installShared(facade->signedIn());
    return facade;
  });
}

namespace {

// Returns a copy made under the lock; a reference would let the caller read the text while another
// thread replaces it.
std::optional<std::string> readField(std::mutex& mutex, const std::optional<std::string>& field) {
  std::lock_guard lock(mutex);
  return field;
}

void writeField(std::mutex& mutex,
                std::optional<std::string>& field,
                std::optional<std::string> value) {
  std::lock_guard lock(mutex);
  field = std::move(value);
}

}  // namespace

// This accessor and those that follow for the host, file host and user id cache nothing. Reading
// the host and then the session id takes two separate calls, which may straddle a change made on
// another thread.
std::optional<std::string> QKNetWork::sessionid() const {
  return session().sessionId();
}

void QKNetWork::setSessionid(std::optional<std::string> sessionid) {
  session().setSessionId(std::move(sessionid));
}

std::optional<std::string> QKNetWork::hostUrl() const {
  return session().serverHost();
}

void QKNetWork::setHostUrl(std::optional<std::string> hostUrl) {
  session().setServerHost(std::move(hostUrl));
}

std::optional<std::string> QKNetWork::fileHostUrl() const {
  return session().fileHost();
}

void QKNetWork::setFileHostUrl(std::optional<std::string> fileHostUrl) {
  session().setFileHost(std::move(fileHostUrl));
}

std::optional<std::string> QKNetWork::userid() const {
  return session().userId();
}

void QKNetWork::setUserid(std::optional<std::string> userid) {
  session().setUserId(std::move(userid));
}

// The message lives in the facade and not in the session, so it needs the facade's own mutex, and
// clearing the session does not clear it.
std::optional<std::string> QKNetWork::getLoginError() const {
  return readField(mutex_, loginErrorMessage_);
}

void QKNetWork::setLoginErrorMessage(std::optional<std::string> message) {
  writeField(mutex_, loginErrorMessage_, std::move(message));
}

void QKNetWork::isSetSeverInfo() {
  setHostUrl(QKServerAddressSetting::settingServerAddress());
}

std::optional<std::string> QKNetWork::csrfString() const {
  return session().csrfString();
}

void QKNetWork::setCsrfString(std::optional<std::string> csrfString) {
  // Observers run outside the lock: they may well read the text back.
  if (!platform::isObserved(*this, kCsrfStringKey)) {
    session().setCsrfString(std::move(csrfString));
    return;
  }
  // The old value is taken before anything changes, because both notifications need it. The
  // "this->" is required, as the parameter hides the method of the same name.
  platform::Value oldValue = platform::observedValue(this->csrfString());
  platform::willChangeValueForKey(*this, kCsrfStringKey, oldValue);
  // Must be made before the next line, which moves the text out of the parameter.
  platform::Value newValue = platform::observedValue(csrfString);
  session().setCsrfString(std::move(csrfString));
  // Sent after the session holds the new text, so an observer that reads it back gets the new
  // value and not the old one.
  platform::didChangeValueForKey(*this, kCsrfStringKey, oldValue, newValue);
}

// The CSRF text is cleared through the facade's setter because that is what notifies its
// observers. The login error is cleared on its own, being kept outside the session.
void QKNetWork::dispose() {
  setCsrfString(std::nullopt);
  session().clearCredentials();
  // The ended user's last login failure is not the next one's.
  setLoginErrorMessage(std::nullopt);
  // Earlier versions mirrored the CSRF text in the clear here.
  settings_.removeMirroredCsrfString();
  // What is still under way for the ended user answers nobody.
  session().end();
}

void QKNetWork::alertViewClickedButtonAtIndex(const std::shared_ptr<platform::UIAlertView>&, long) {
  std::optional<Json> page =
      platform::NSBundle::mainBundle()->objectForInfoDictionaryKey(kAppStorePageInfoKey);
  // The type is checked first because get<std::string>() throws on a JSON value that is not a
  // text. With a missing entry, a wrong type or an address that cannot be parsed, the button does
  // nothing.
  if (!page || !page->is_string()) return;
  auto url = platform::NSURL::URLWithString(page->get<std::string>());
  if (url) platform::UIApplication::sharedApplication().openURL(url);
}

bool QKNetWork::isConnectionAvailable() {
  if (QKUtil::connectedToNetwork()) return true;
  // Callers may be on any thread, while the toast is user interface and belongs on the main one.
  platform::runOnMain([] {
    QKHUDHelper::showToastWithMessage(QKUnity::getLocalizedString(kNotReachableMessageKey));
  });
  return false;
}

// The host, file host and session id are copied as they stand now, so an object kept across a
// login or logout would still carry the old ones; make a new one for each call. The hooks are also
// read here, so a source or environment set later reaches only objects made afterwards.
std::shared_ptr<QKNewSeverApi> QKNetWork::getNewSeverApi() const {
  auto api = QKNewSeverApi::initWithServer(hostUrl(), fileHostUrl(), sessionid(), session_,
                                           transportEnvironment());
  // The load takes its own reference, so a source replaced by another thread at this moment stays
  // alive for the call.
  api->setDeviceTokenSource(deviceTokenSource_.load());
  api->setReplyMakers(replyMakers_);
  return api;
}

std::shared_ptr<QKNewSeverApi::DeviceTokenSource> QKNetWork::setDeviceTokenSource(
    std::shared_ptr<QKNewSeverApi::DeviceTokenSource> source) {
  // Swapping in one atomic step means each earlier source is returned to exactly one caller, even
  // when two threads set one at once. The caller can keep it and put it back later.
  return deviceTokenSource_.exchange(std::move(source));
}

std::shared_ptr<QKHttpClient::Environment> QKNetWork::setTransportEnvironment(
    std::shared_ptr<QKHttpClient::Environment> environment) {
  return transportEnvironment_.exchange(std::move(environment));
}

std::shared_ptr<QKHttpClient> QKNetWork::httpClientWithRequestMethod(
    const std::string& method,
    int32_t apiVersion,
    const QKRequestPath& requestPath,
    const std::optional<Json>& requestParams) const {
  // An unset host is passed as the empty text. Unlike in GET and POST, the parameters go on as
  // given, without the conversion to texts.
  return QKNewSeverApi::endpointClient({.host = hostUrl().value_or(""),
                                        .sessionId = sessionid(),
                                        .signedIn = session_,
                                        .environment = transportEnvironment()},
                                       requestPath, method, requestParams, apiVersion);
}

void QKNetWork::requestWithUrlString(const std::string& url,
                                     const std::string& method,
                                     QKHttpClient::Completion completion) const {
  // The caller's block is wrapped together with the session instead of being passed on directly;
  // the wrapper is what brings the outcome to the main queue once.
  getNewSeverApi()->requestWithUrlString(
      url, method, QKNetWorkCompletion::response(session(), std::move(completion)));
}

namespace {

// A value as the server takes it: a text. Null is the empty text, a number
// its decimal text (a flag "1" or "0"), a dictionary its JSON text; a list
// keeps its items, each a text.
Json textValue(const Json& value) {
  // Texts are returned first because dump() would put quotes around them: abc would go out as
  // "abc" with the quotes included.
  if (value.is_string()) return value;
  if (value.is_null()) return "";
  if (value.is_object()) return value.dump();
  if (value.is_array()) {
    Json items = Json::array();
    // Items are converted by the same rules, nested lists too: [1, null, true] becomes ["1", "",
    // "1"].
    for (const Json& item : value) items.push_back(textValue(item));
    return items;
  }
  // Only numbers and flags are left here, since the cases above have returned for the other kinds.
  return qk_safeStringWithAnyValue(value);
}

// Every value of the parameters a text, so that the form writers, which take
// texts only, leave none out. A list of one-pair dictionaries (pairs in their
// order) keeps its form.
std::optional<Json> textParameters(const std::optional<Json>& params) {
  // No parameters stay none and do not turn into an empty object.
  if (!params) return params;
  if (params->is_object()) {
    Json texts = Json::object();
    // Keys stay and only values change: {"limit": 20, "list": true, "sort": null} becomes
    // {"limit": "20", "list": "1", "sort": ""}.
    for (const auto& [key, value] : params->items()) texts[key] = textValue(value);
    return texts;
  }
  if (params->is_array()) {
    Json pairs = Json::array();
    for (const Json& pair : *params) {
      // Each dictionary goes through the object branch above, which returns a value, so the
      // dereference is valid. An element that is no dictionary is passed on unchanged.
      pairs.push_back(pair.is_object() ? *textParameters(pair) : pair);
    }
    return pairs;
  }
  // A lone text, number, flag or JSON null is neither a dictionary nor a list of pairs and is left
  // as it is.
  return params;
}

}  // namespace

void QKNetWork::GET(const std::string& url,
                    const std::optional<Json>& params,
                    QKHttpClient::Completion completion) const {
  getNewSeverApi()->GET(url, textParameters(params),
                        QKNetWorkCompletion::response(session(), std::move(completion)));
}

void QKNetWork::POST(const std::string& url,
                     const std::optional<Json>& params,
                     QKHttpClient::Completion completion) const {
  getNewSeverApi()->POST(url, textParameters(params),
                         QKNetWorkCompletion::response(session(), std::move(completion)));
}

void QKNetWork::normalRequestWithUrlString(const std::string& url,
                                           const std::string& method,
                                           QKHttpClient::Completion completion) const {
  getNewSeverApi()->normalRequestWithUrlString(
      url, method, QKNetWorkCompletion::response(session(), std::move(completion)));
}

std::string QKNetWork::previewImage(const QKPreviewImageParts& parts) {
  // A call by name has no facade of its own, so the process's facade supplies the session; if
  // there is none yet, this creates it.
  return shardstance()->previewImageAddress(parts);
}

std::string QKNetWork::previewImageVersionPrivate(const QKPreviewImageParts& parts) {
  return shardstance()->previewRouterAddress(parts, "", /*isThumbImage=*/false, /*uploadRev=*/true);
}

std::string QKNetWork::previewImage(const QKPreviewImageParts& parts,
                                    const std::string& nsid,
                                    bool isThumbImage,
                                    bool uploadRev) {
  // All the parts are passed through unchanged here, whereas the private twin above fixes the last
  // three arguments itself.
  return shardstance()->previewRouterAddress(parts, nsid, isThumbImage, uploadRev);
}

std::string QKNetWork::previewImageAddress(const QKPreviewImageParts& parts) const {
  return QKUtil::previewImageAddress(session(), parts);
}

std::string QKNetWork::previewRouterAddress(const QKPreviewImageParts& parts,
                                            const std::string& nsid,
                                            bool isThumbImage,
                                            bool uploadRev) const {
  return QKUtil::previewRouterAddress(session(), parts, nsid, isThumbImage, uploadRev);
}
