/*
 * Supplies the announcement-specific parts of a paged message list: how to request a page, which
 * cell to use, what to show when empty and what a tap opens. requestPage() turns a reply into
 * models and passes them to the base class through its completion; the other methods read them
 * back from entries(). Opening a row and marking as read both work on that loaded list, so they do
 * nothing while it is empty.
 */
#include "messages/QKAnnouncementsViewController.h"

#include "app/framework/QKMediator.h"
#include "foundation/ui/QKAttributedStringHelper.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/util/QKUtil.h"
#include "foundation/values/QKLocalizedString.h"
#include "messages/QKGongGaoDetailViewControllerProtocol.h"
#include "messages/QKUserMessageRows.h"
#include "messages/model/QKGongGaoModel.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "server/api/QKNetWork.h"
#include "transport/ErrorInfo.h"
#include "transport/HttpResponse.h"

QK_CLASS(QKAnnouncementsViewController, QKUserMessagesListPage);

// Keeps two outcomes apart: nullopt means the reply was not an object and counts as an error,
// while an object without a messages array gives an empty list, a valid page with nothing on it.
std::optional<std::vector<std::shared_ptr<QKGongGaoModel>>>
QKAnnouncementsViewController::announcementsWithReply(const Json& reply) {
  if (!reply.is_object()) return std::nullopt;
  std::vector<std::shared_ptr<QKGongGaoModel>> list;
  if (const Json* messages = qk_arrayValueForKey(reply, "messages")) {
    for (const auto& item : *messages) list.push_back(QKGongGaoModel::gongGaoConvertWithDic(item));
  }
  return list;
}

// Takes the reply as text. Text that does not parse gives nullopt, the same result as a reply of
// the wrong shape.
std::optional<std::vector<std::shared_ptr<QKGongGaoModel>>>
QKAnnouncementsViewController::announcementsWithResponse(const std::optional<std::string>& response) {
  auto parsed = QKUtil::stringToDictionary(response);
  if (!parsed) return std::nullopt;
  return announcementsWithReply(*parsed);
}

// The list is requested newest first, but a pinned announcement at the front may be older than the
// one after it, so the second is taken then. Ids 7 (pinned), 12, 11 give 12; 7 alone gives 7,
// pinned or not.
std::optional<std::string> QKAnnouncementsViewController::latestIdOf(
    const std::vector<std::shared_ptr<QKGongGaoModel>>& list) {
  if (list.empty()) return std::nullopt;
  if (list.size() >= 2 && list.front()->isPinned()) return list[1]->idText();
  return list.front()->idText();
}

std::vector<std::shared_ptr<QKGongGaoModel>> QKAnnouncementsViewController::announcements() const {
  std::vector<std::shared_ptr<QKGongGaoModel>> list;
  for (const auto& entry : entries()) {
    // Entries are held by their base type; those that are not announcements are skipped.
    if (auto announcement = std::dynamic_pointer_cast<QKGongGaoModel>(entry)) list.push_back(announcement);
  }
  return list;
}

std::string QKAnnouncementsViewController::rowReuseIdentifier() const {
  return QKUserMessageAnnouncementTableViewCell::reuseIdentifier();
}

// Registers under the same identifier that rowReuseIdentifier() returns. The two must stay in
// step, or the table would be asked for a cell it does not know.
void QKAnnouncementsViewController::registerRowClass() {
  tableView()->registerClassForCellReuseIdentifier<QKUserMessageAnnouncementTableViewCell>(
      QKUserMessageAnnouncementTableViewCell::reuseIdentifier());
}

std::shared_ptr<platform::UIImage> QKAnnouncementsViewController::imageWhenNoData() {
  return platform::UIImage::imageNamed("qk_placeholder_empty_comment");
}

QKAnnouncementsViewController::Text QKAnnouncementsViewController::buttonTitleWhenNoData() {
  return qk_noDataStyleTipWithString(QKUnity::getLocalizedString(std::string("Notices will be displayed here")));
}

// Asks for one page ordered by mtime, descending, the order latestIdOf() relies on. Each path
// through the callbacks calls completion once.
void QKAnnouncementsViewController::requestPage(int64_t page, PageCompletion completion) {
  userFacade()->gongGaoList(
      kPageSize, page, std::string("mtime"), std::string("desc"),
      [completion](const std::shared_ptr<HttpResponse>& response) {
        // A missing response is reported as a failure with a null error, so the receiver has to go
        // by the flag and not by the error.
        if (!response || response->errorInfo)
          return completion(false, response ? response->errorInfo : nullptr, std::nullopt);
        auto reply = replyObject(response);
        auto list = reply ? announcementsWithReply(*reply) : std::nullopt;
        if (!list) return completion(false, unreadableReplyError(), std::nullopt);
        // The models are copied into a list of base pointers, the type the completion takes.
        completion(true, nullptr, Entries(list->begin(), list->end()));
      },
      [completion](const std::shared_ptr<ErrorInfo>& error) { completion(false, error, std::nullopt); });
}

void QKAnnouncementsViewController::markRead() {
  auto latest = latestIdOf(announcements());
  if (!latest) return;
  // The strong pointer keeps the page alive until the request is done, so the unread update is
  // still sent if the user has left by then. A failed request sends no update and shows nothing.
  auto self = sharedAs<QKAnnouncementsViewController>();
  userFacade()->noticeBatchModify(
      *latest,
      [self](const std::shared_ptr<HttpResponse>& response) {
        if (response && !response->errorInfo) self->tellUnreadUpdated();
      },
      [](const std::shared_ptr<ErrorInfo>&) {});
}

void QKAnnouncementsViewController::tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                                                     const platform::NSIndexPath& path) {
  table.deselectRowAtIndexPath(path, true);
  // A negative row becomes a huge number in this cast, so the single comparison below catches both
  // ends of the range.
  const auto row = static_cast<size_t>(path.row);
  if (row >= entries().size()) return;
  auto announcement = std::dynamic_pointer_cast<QKGongGaoModel>(entries()[row]);
  if (!announcement) return;
  auto detail = QKMediator::sharedInstance().service<QKGongGaoDetailViewControllerProtocol>();
  if (!detail) return;
  // The model is handed over before the push, so the detail page has its content when it appears.
  // The navigator is given a platform object, hence the cast; a service that is not one is not
  // pushed.
  detail->setGonggaoModel(announcement);
  if (auto object = std::dynamic_pointer_cast<platform::Object>(detail))
    QKMediator::sharedInstance().navigator().pushServiceWithAnimated(object, true);
}
