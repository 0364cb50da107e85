/*
 * Feeds the activity list from the server and opens what a tapped entry points to. The base list
 * page asks for a page of entries, the reply becomes records here, and the completion hands them
 * back to the base, which holds them. Marking read, clearing and tapping then work on those held
 * entries, not on a second list. Network callbacks that touch the screen keep the page alive until
 * they answer, except the one after clearing, which lets it go.
 */
#include "messages/QKDynamicsViewController.h"

#include "account/session/QKLoginModel.h"
#include "app/framework/QKMediator.h"
#include "comments/QKUserMessagesClearing.h"
#include "files/model/QKFileListModel.h"
#include "foundation/ui/QKAttributedStringHelper.h"
#include "foundation/util/QKUtil.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKURLHelper.h"
#include "messages/QKUserMessageRows.h"
#include "messages/model/QKDongTaiModel.h"
#include "messages/web/QKBaseWebViewHandler.h"
#include "messages/web/QKWebViewControllerProtocol.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Runtime.h"
#include "preview/QKPreviewRequest.h"
#include "preview/QKPreviewServiceProtocol.h"
#include "server/api/QKNetWork.h"
#include "transport/ErrorInfo.h"
#include "transport/HttpResponse.h"
#include "transport/QKServerAddressSetting.h"
#include "ui/screens/QKHUDHelper.h"

QK_CLASS(QKDynamicsViewController, QKUserMessagesListPage);

namespace dynamics_page {
namespace {

std::string dynamicsText(const char* key) { return QKUnity::getLocalizedString(std::string(key)); }

}  // namespace
}  // namespace dynamics_page

using dynamics_page::dynamicsText;

// Only a reply that is no object gives none. An object without a "content" list gives an empty
// list, so {} reads as a page with no entries and not as a failure.
std::optional<std::vector<std::shared_ptr<QKDongTaiModel>>> QKDynamicsViewController::dynamicsWithReply(
    const Json& reply) {
  if (!reply.is_object()) return std::nullopt;
  std::vector<std::shared_ptr<QKDongTaiModel>> list;
  if (const Json* content = qk_arrayValueForKey(reply, "content")) {
    for (const auto& item : *content) list.push_back(QKDongTaiModel::convertDongTaiByDic(item));
  }
  return list;
}

// The text form goes through the same conversion as a parsed reply, so none comes either from the
// parsing or from dynamicsWithReply.
std::optional<std::vector<std::shared_ptr<QKDongTaiModel>>> QKDynamicsViewController::dynamicsWithResponse(
    const std::optional<std::string>& response) {
  auto parsed = QKUtil::stringToDictionary(response);
  if (!parsed) return std::nullopt;
  return dynamicsWithReply(*parsed);
}

// Entries of another type are left out, so a position in this list need not be a row number. The
// tap handler therefore indexes entries() itself.
std::vector<std::shared_ptr<QKDongTaiModel>> QKDynamicsViewController::dynamics() const {
  std::vector<std::shared_ptr<QKDongTaiModel>> list;
  for (const auto& entry : entries()) {
    if (auto dongTai = std::dynamic_pointer_cast<QKDongTaiModel>(entry)) list.push_back(dongTai);
  }
  return list;
}

std::string QKDynamicsViewController::rowReuseIdentifier() const {
  return QKUserMessageDynamicTableViewCell::reuseIdentifier();
}

// The identifier must be the one rowReuseIdentifier() answers, since the table finds the row class
// by it.
void QKDynamicsViewController::registerRowClass() {
  tableView()->registerClassForCellReuseIdentifier<QKUserMessageDynamicTableViewCell>(
      QKUserMessageDynamicTableViewCell::reuseIdentifier());
}

std::shared_ptr<platform::UIImage> QKDynamicsViewController::imageWhenNoData() {
  return platform::UIImage::imageNamed("qk_placeholder_empty_comment");
}

QKDynamicsViewController::Text QKDynamicsViewController::buttonTitleWhenNoData() {
  return qk_noDataStyleTipWithString(
      dynamicsText("Daynamic messages of your favorite files will be displayed here"));
}

// Each way out of the two callbacks calls the completion once. A failure passes no entries, which
// differs from a success with an empty list.
void QKDynamicsViewController::requestPage(int64_t page, PageCompletion completion) {
  userFacade()->dongTaiListPageNumber(
      page, kPageSize,
      [completion](const std::shared_ptr<HttpResponse>& response) {
        // A response can arrive here and still carry an error. A null response fails too, with no
        // error to pass on.
        if (!response || response->errorInfo)
          return completion(false, response ? response->errorInfo : nullptr, std::nullopt);
        auto reply = replyObject(response);
        auto list = reply ? dynamicsWithReply(*reply) : std::nullopt;
        // An unreadable body has no server error of its own, so one is supplied. A readable reply
        // with nothing in it goes on as a success.
        if (!list) {
          return completion(false, unreadableReplyError(), std::nullopt);
        }
        completion(true, nullptr, Entries(list->begin(), list->end()));
      },
      [completion](const std::shared_ptr<ErrorInfo>& error) { completion(false, error, std::nullopt); });
}

// Sends the id of the first record; an empty feed has no id to send and asks nothing. A failed
// request is dropped silently and leaves the unread state untold.
void QKDynamicsViewController::markRead() {
  auto list = dynamics();
  if (list.empty()) return;
  auto self = sharedAs<QKDynamicsViewController>();
  userFacade()->setMessageStatus(
      list.front()->dongTaiId,
      [self](const std::shared_ptr<HttpResponse>& response) {
        if (response && !response->errorInfo) self->tellUnreadUpdated();
      },
      [](const std::shared_ptr<ErrorInfo>&) {});
}

void QKDynamicsViewController::deleteAllDynamics() {
  // The completion below holds the page weakly, so a page closed in the meantime is neither kept
  // alive nor reloaded.
  std::weak_ptr<QKDynamicsViewController> weak = sharedAs<QKDynamicsViewController>();
  qk_clearMessagesAfterAsking(
      sharedAs<platform::UIViewController>(),
      [facade = userFacade()](QKNetWork::Result result, QKNetWork::Failure failure) {
        // The user id is read when the request is sent, not when the question is asked.
        facade->dongTaiClear(facade->loginRecord().userId.value_or(""), std::move(result),
                                               std::move(failure));
      },
      [weak] {
        if (auto self = weak.lock()) {
          // The held entries go first, because the reload would otherwise draw the old rows again.
          self->mutableEntries().clear();
          self->reloadEntries();
        }
      });
}

void QKDynamicsViewController::tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                                                const platform::NSIndexPath& path) {
  // Comes before the early returns, so a row that opens nothing does not stay highlighted.
  table.deselectRowAtIndexPath(path, true);
  // A negative row turns into a huge unsigned number, so one comparison bounds both ends: with
  // three entries, rows 3 and -1 are both refused.
  const auto row = static_cast<size_t>(path.row);
  if (row >= entries().size()) return;
  auto dongTai = std::dynamic_pointer_cast<QKDongTaiModel>(entries()[row]);
  // A greyed row takes no touches; a selection from elsewhere is refused too.
  if (!dongTai || !dongTai->isInteractable()) return;
  // The two special kinds are asked first; whatever remains is taken for a file, and openFile
  // gives up when the entry carries none.
  if (dongTai->isApprovalMessage()) return openApprovals();
  if (dongTai->isExchangeMessage()) return openExchangeSpace();
  openFile(dongTai);
}

// The web page gets its address, cookies, bar style and handler before it is pushed.
void QKDynamicsViewController::openApprovals() {
  auto web = QKMediator::sharedInstance().service<QKWebViewControllerProtocol>();
  if (!web) return;
  web->setRequestURL(qk_URLWithBaseServer(QKServerAddressSetting::settingServerAddress(), kApprovalPath,
                                          Json::object()));
  web->setShareUserCookies(true);
  web->setNavBarStyle(1);
  // The handler is found by class name at run time, so this file needs no header of it. If the
  // class is not found or makes something else, the page opens without a handler.
  if (auto handlerClass = platform::Runtime::classNamed(kApprovalHandlerClass)) {
    if (auto handler = std::dynamic_pointer_cast<QKBaseWebViewHandler>(
            handlerClass->instantiate(userContext())))
      web->addHandler(handler);
  }
  if (auto object = std::dynamic_pointer_cast<platform::Object>(web))
    QKMediator::sharedInstance().navigator().pushServiceWithAnimated(object, true);
}

void QKDynamicsViewController::openExchangeSpace() {
  auto screen = QKMediator::sharedInstance().serviceWithProtocolString(kExchangeSpaceProtocol);
  if (screen) QKMediator::sharedInstance().navigator().pushServiceWithAnimated(screen, true);
}

void QKDynamicsViewController::openFile(const std::shared_ptr<QKDongTaiModel>& dongTai) {
  if (!dongTai->entry) return;
  auto file = QKFileListModel::convertFileListModelByEntry(dongTai->entry);
  if (!file) return;
  // Shown only after both early returns, so neither can leave the loading sign up. The callback
  // takes it down before anything else.
  QKHUDHelper::showHUDLoading();
  auto self = sharedAs<QKDynamicsViewController>();
  userFacade()->requestMetaDataOfFileModel(
      file, [self, file](bool success, const QKNetWork::FileRecord& fresh,
                         const std::shared_ptr<ErrorInfo>& error) {
        QKHUDHelper::hideHUDLoading();
        // Success alone is not enough, the record must be there as well. State "404" is told as a
        // lack of permission; other failures go to toastError, even with a null error.
        if (!success || !fresh) {
          if (error && error->state == "404")
            return QKHUDHelper::showToastWithMessage(dynamicsText("No permission to access this path"),
                                                     self->view());
          return toastError(error, self->view());
        }
        // The request is made from the fresh record, while its file list holds the one converted
        // from the feed entry.
        auto request = QKPreviewRequest::previewRequestWithPreviewFileModel(fresh);
        request->fileModels = {file};
        request->editable = false;
        auto preview = QKMediator::sharedInstance().service<QKPreviewServiceProtocol>();
        if (!preview) return;
        preview->previewFileWithRequest(request, [self](const std::shared_ptr<QKPreviewResponse>& r) {
          // Only a response that reports failure is shown; a null one passes silently.
          if (r && !r->isSucceed) toastError(r->error, self->view());
        });
      });
}
