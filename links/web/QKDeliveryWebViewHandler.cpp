/*
 * Turns script messages from a web page into downloads, folder screens, shares and a sign-in, and
 * supplies the page's cookies. A message first passes the sender check and is then told apart by
 * name; its body is parsed as JSON just for the names that need one. The handlers take what they
 * need from the body, drop the message silently when something essential is missing, and go to the
 * user facade or to a service found through the mediator. Facade replies arrive in callbacks,
 * which take down the loading indicator before anything else. The sender check and the remembered
 * sign-in address rest on the same origin test.
 */
#include "links/web/QKDeliveryWebViewHandler.h"

#include <algorithm>

#include "account/manager/QKLoginUserManager.h"
#include "account/manager/QKUserContextLoginManager.h"
#include "analytics/QKAnalysis.h"
#include "app/config/settings/QKSettingsStore.h"
#include "app/framework/QKMNavigator.h"
#include "app/framework/QKMediator.h"
#include "files/model/QKFilesViewControllerProtocol.h"
#include "files/model/QKFileListModel.h"
#include "links/model/QKDeliveryServiceProtocol.h"
#include "links/model/QKDelivery.h"
#include "links/model/QKDeliverySettings.h"
#include "messages/QKUserMessageServiceProtocol.h"
#include "messages/model/notice/QKNoticeModels.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Runtime.h"
#include "server/api/QKNetWork.h"
#include "transfer/engine/QKTransmissionServiceProtocol.h"
#include "transport/HttpResponse.h"
#include "transport/QKHttpCookieBuilder.h"
#include "transport/QKShareCookie.h"
#include "ui/screens/QKHUDHelper.h"

// The runtime knows the two setters by these selector strings, so renaming a C++ method does not
// change the name a runtime caller has to use.
QK_CLASS(QKDeliveryWebViewHandler, QKBaseWebViewHandler)
    .method("setDeliveryPassword:", &QKDeliveryWebViewHandler::setDeliveryPassword)
    .method("setDeliveryToken:", &QKDeliveryWebViewHandler::setDeliveryToken);

namespace delivery_web {
namespace {

// With exceptions switched off, a malformed text yields a discarded value, which becomes nullopt
// here. The JSON text "null" is well formed and passes, so each handler still has to check the
// type it gets.
std::optional<Json> parsedBody(const std::string& body) {
  Json parsed = Json::parse(body, nullptr, false);
  if (parsed.is_discarded()) return std::nullopt;
  return parsed;
}

// Pages may send an id as text or as a number: "5" and 5 both give "5". A missing key, a bool, a
// null or a nested value gives an empty string, so callers cannot tell these apart from an empty
// text.
std::string webText(const Json& object, const char* key) {
  // The key must be known to exist first, because operator[] on a const object has no defined
  // result for a missing key.
  if (!object.is_object() || !object.contains(key)) return {};
  const Json& value = object[key];
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number()) return value.dump();
  return {};
}

// Sets name and value and leaves the domain open; nothing here ties the cookie to a host.
std::shared_ptr<platform::NSHTTPCookie> pageCookie(const char* name, const std::string& value) {
  return cookieUseBuildBlock([&](QKHttpCookieBuilder& builder) {
    builder.qk_cookieName = std::string(name);
    builder.qk_cookieValue = value;
  });
}

// Scheme, host and port, the scheme's own port when none is written.
std::string originOf(const platform::NSURL& url) {
  const std::string scheme = url.scheme();
  long port = url.port() ? static_cast<long>(*url.port()) : (scheme == "https" ? 443 : 80);
  return scheme + "://" + url.host().value_or("") + ":" + std::to_string(port);
}

// Called once per accepted message, after the service took the files, so a list of ten files
// counts as one download.
void recordLinkDownload() {
  QKAnalysis::recordDefaultEventWithStatType(std::string("link_to_app"), std::string("download_link"),
                                             std::nullopt);
}

}  // namespace
}  // namespace delivery_web

using namespace delivery_web;

// Each name has its branch in the receive method below. Keep the two in step: a name listed here
// without a branch there is dropped without a trace.
std::vector<std::string> QKDeliveryWebViewHandler::jsListnerStrings() {
  return {"toBack",          "filePreview",        "toShareLink",     "deliveryFileDownload",
          "deliveryMultiFileDownload", "deliveryGotoFolder", "deliveryGotoAuth"};
}

std::vector<std::shared_ptr<platform::NSHTTPCookie>> QKDeliveryWebViewHandler::cookiesWillInjected() {
  std::vector<std::shared_ptr<platform::NSHTTPCookie>> cookies;
  if (!deliveryPassword_.empty()) cookies.push_back(pageCookie(kPasswordCookie, deliveryPassword_));
  if (!deliveryToken_.empty()) cookies.push_back(pageCookie(kTokenCookie, deliveryToken_));
  // Read at each call, so the address is that of whoever is signed in at that moment; with no user
  // or no address the cookie is left out.
  const auto& user = qk_userLoginManager(*this).currentLoginUserInfo;
  if (user && user->email && !user->email->empty()) {
    cookies.push_back(pageCookie(kAccountCookie, *user->email));
  }
  // The builder's result is a pointer; a null one is taken out so that callers can use each entry
  // unchecked.
  cookies.erase(std::remove(cookies.begin(), cookies.end(), nullptr), cookies.end());
  return cookies;
}

// Session hosts pass even when no controller is attached. Otherwise the origin must equal that of
// the controller's own request, not of whatever the web view has since moved to; requestURL stands
// in while there is no request yet.
bool QKDeliveryWebViewHandler::isPageOrSessionURL(const platform::NSURL* url) const {
  if (!url || !url->host() || url->host()->empty()) return false;
  if (QKShareCookie::isSessionOrigin(&userSession(), url)) return true;
  auto controller = webViewController();
  if (!controller) return false;
  auto request = controller->request();
  std::shared_ptr<platform::NSURL> opened = request ? request->URL() : controller->requestURL();
  return opened && opened->host() && originOf(*opened) == originOf(*url);
}

bool QKDeliveryWebViewHandler::acceptsScriptMessageSender(const platform::WKFrameInfo& frame) const {
  // A subframe is refused even when it comes from the page's own origin, and so is a frame without
  // a request.
  return frame.mainFrame && frame.request && isPageOrSessionURL(frame.request.get());
}

// Splits path and name at both kinds of slash and refuses a segment that is exactly "..".
// "/a..b/c" passes, since "a..b" is an ordinary name; "/x/../../y" fails at its third segment,
// even before asking where the path would end up. Absent fields are skipped.
bool QKDeliveryWebViewHandler::isConfinedFile(const QKFileListModel& file) {
  for (const auto& text : {file.filePath, file.fileName}) {
    if (!text) continue;
    // C functions end a string at a NUL, so the path checked here could differ from the one opened
    // later.
    if (text->find('\0') != std::string::npos) return false;
    size_t start = 0;
    while (start <= text->size()) {
      size_t end = text->find_first_of("/\\", start);
      // The end of the text closes the last segment, so "/a/.." is caught too; start then passes
      // the size and the loop ends.
      if (end == std::string::npos) end = text->size();
      if (text->compare(start, end - start, "..") == 0) return false;
      start = end + 1;
    }
  }
  return true;
}

void QKDeliveryWebViewHandler::userContentControllerDidReceiveScriptMessage(
    platform::WKUserContentController&, const platform::WKScriptMessage& message) {
  // The guard of the base has already checked the sender; checked again so
  // that a direct call cannot bypass it.
  if (!acceptsScriptMessageSender(message.frameInfo)) return;
  const std::string& name = message.name;
  if (name == "toBack") {
    if (auto controller = webViewController()) controller->popBack();
    return;
  }
  // Handled before parsing, as "toBack" is, because these two messages come without a JSON body.
  if (name == "deliveryGotoAuth") return handleGotoAuth();
  const std::optional<Json> body = parsedBody(message.body);
  if (!body) return;
  if (name == "filePreview") return handleFilePreview(*body);
  if (name == "toShareLink") return handleShareLink(*body);
  if (name == "deliveryFileDownload") return _gotoDownloadDeliveryFile(*body);
  if (name == "deliveryMultiFileDownload") return _gotoDownloadDeliveryFiles(*body);
  if (name == "deliveryGotoFolder") return handleGotoFolder(*body);
}

void QKDeliveryWebViewHandler::handleFilePreview(const Json& body) {
  if (!body.is_object()) return;
  const std::string category = webText(body, "category");
  const std::string url = webText(body, "url");
  if (category == "change" || url.empty()) return;
  // The callback below holds this pointer, which keeps the handler alive until the reply arrives.
  auto self = sharedAs<QKDeliveryWebViewHandler>();
  QKHUDHelper::showHUDLoading();
  if (category == "notice") {
    userFacade()->pathInfo(url, [body](const std::shared_ptr<HttpResponse>& response) {
      // Hidden before the early returns, or a failed request would leave the indicator on screen.
      QKHUDHelper::hideHUDLoading();
      if (!response) return;
      if (response->errorInfo) {
        QKHUDHelper::showToastWithMessage(response->errorInfo->message);
        return;
      }
      Json reply = Json::parse(response->response.value_or(""), nullptr, false);
      // The notice starts from the page's own message; title and body are then overwritten with
      // the server's reply, and end up empty when the reply is no JSON object.
      auto notice = QKNoticeModels::noticeModelWithDict(body);
      notice->title = reply.is_object() ? webText(reply, "title") : std::string();
      notice->body = reply.is_object() ? webText(reply, "body") : std::string();
      if (auto service = QKMediator::sharedInstance().service<QKUserMessageServiceProtocol>())
        service->showNoticeDetailWithNotice(notice);
    });
    return;
  }
  userFacade()->fileModelWithURL(
      url, [self](const std::shared_ptr<QKFileListModel>& file, const std::shared_ptr<ErrorInfo>& error) {
        QKHUDHelper::hideHUDLoading();
        if (error) {
          QKHUDHelper::showToastWithMessage(error->message);
          return;
        }
        if (file) self->openFolder(file);
      });
}

void QKDeliveryWebViewHandler::handleShareLink(const Json& body) {
  auto delivery = QKDelivery::modelWithDictionary(body);
  if (!delivery) return;
  QKHUDHelper::showHUDLoading();
  // The page names the file by neid alone; its path and other data come from the server. No file
  // in the reply means nothing is shared.
  userFacade()->requestMetadataWithNeid(
      delivery->neid, [delivery](const std::shared_ptr<QKFileListModel>& file) {
        QKHUDHelper::hideHUDLoading();
        if (!file) return;
        if (auto service = QKMediator::sharedInstance().service<QKDeliveryServiceProtocol>()) {
          service->shareDelivery(delivery, file);
        }
      });
}

void QKDeliveryWebViewHandler::_gotoDownloadDeliveryFile(const Json& body) {
  if (!body.is_object()) return;
  auto file = QKFileListModel::fileListModelWithDeliveryDic(body);
  if (!file || !isConfinedFile(*file)) return;
  auto service = QKMediator::sharedInstance().service<QKTransmissionServiceProtocol>();
  if (!service) return;
  service->addDownloadTransmissionWithFileModel(file);
  recordLinkDownload();
}

void QKDeliveryWebViewHandler::_gotoDownloadDeliveryFiles(const Json& body) {
  if (!body.is_array()) return;
  std::vector<std::shared_ptr<QKFileListModel>> files;
  for (const Json& element : body) {
    auto record = QKDeliveryDownloadFile::modelWithDictionary(element);
    // An element that gives no record is skipped and the rest go on, unlike an unconfined file,
    // which ends the whole request.
    if (!record) continue;
    auto file = record->toFileModel();
    // One file that would land outside the download folder spoils the lot.
    if (!file || !isConfinedFile(*file)) return;
    // Set for files of a list; the single download above leaves the state as the model made it.
    file->fileState = kQueuedFileState;
    files.push_back(file);
  }
  if (files.empty()) return;
  auto service = QKMediator::sharedInstance().service<QKTransmissionServiceProtocol>();
  if (!service) return;
  service->addDownloadTransmissionsWithFileModels(files);
  recordLinkDownload();
}

void QKDeliveryWebViewHandler::handleGotoFolder(const Json& body) {
  if (!body.is_object()) return;
  auto folder = std::make_shared<QKFileListModel>();
  folder->pathType = webText(body, "pathType");
  const std::string path = webText(body, "path");
  folder->filePath = path;
  folder->fileName = path;
  folder->isDir = true;
  openFolder(folder);
}

void QKDeliveryWebViewHandler::openFolder(const std::shared_ptr<QKFileListModel>& folder) {
  auto screen = QKMediator::sharedInstance().serviceWithProtocolString(QKFilesViewControllerProtocol::kProtocolName);
  auto files = std::dynamic_pointer_cast<QKFilesViewControllerProtocol>(screen);
  if (!files) return;
  // The folder is set before the push, so the screen already has it when it appears.
  files->setCurrentFileModel(folder);
  QKMediator::sharedInstance().navigator().pushServiceWithAnimated(screen, true);
}

void QKDeliveryWebViewHandler::handleGotoAuth() {
  auto controller = webViewController();
  if (!controller) return;
  const std::string base = controller->baseURLString();
  // Reopened after the next sign-in: only an address of the service.
  auto url = platform::NSURL::URLWithString(base);
  // The notification below goes out even when the address is not stored; storing comes first so
  // that observers already find it.
  if (url && isPageOrSessionURL(url.get())) {
    userSettings().setOpenToDeliveryAddress(base);
  }
  platform::NSNotificationCenter::defaultCenter().postNotificationName(kLoginOutNotification, nullptr);
}
