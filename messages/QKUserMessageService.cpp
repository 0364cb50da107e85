/*
 * Shows a notice in a new pop-up, called directly with a record or by name with a loosely typed
 * value. The by-name path first turns the value into a record, then joins the direct path.
 */
#include "messages/QKUserMessageService.h"

#include "foundation/values/QKDictionaryHelper.h"
#include "messages/QKAnnouncementView.h"
#include "messages/QKGongGaoDetailViewControllerProtocol.h"
#include "messages/model/notice/QKNoticeModels.h"
#include "platform/foundation/Json.h"
#include "platform/runtime/ClassBuilder.h"

QK_PROTOCOL(QKUserMessageServiceProtocol, QKMServiceProtocol);
QK_PROTOCOL(QKGongGaoDetailViewControllerProtocol, QKMServiceProtocol);
// The received-link pages' bridge hands over the notice it was posted.
QK_CLASS(QKUserMessageService, QKMediatorObject, QKUserMessageServiceProtocol)
    .method("showNoticeDetailWithNotice:", &QKUserMessageService::showNoticeDetailByName);

void QKUserMessageService::showNoticeDetailWithNotice(const std::shared_ptr<QKNoticeModels>& notice) {
  if (!notice) return;
  auto view = std::make_shared<QKAnnouncementView>();
  view->showNotice(notice);
}

// An empty answer means the notice was shown; otherwise the error filled in by noticeWithValue
// comes back and no pop-up is made.
std::optional<platform::Error> QKUserMessageService::showNoticeDetailByName(const platform::Value& notice) {
  platform::Error error;
  auto record = noticeWithValue(notice, error);
  if (!record) return error;
  showNoticeDetailWithNotice(record);
  return std::nullopt;
}

std::shared_ptr<QKNoticeModels> QKUserMessageService::noticeWithValue(const platform::Value& notice,
                                                                      platform::Error& error) {
  // A value that holds a null record does not count and falls through to the dictionary check.
  if (auto record = notice.get<std::shared_ptr<QKNoticeModels>>(); record && *record) return *record;
  const std::optional<Json> dictionary = notice.get<Json>();
  // An array or a plain JSON text is valid JSON but no dictionary, so it is refused too.
  if (!dictionary || !dictionary->is_object()) {
    error = {kErrorDomain, kNotANoticeError,
             "showNoticeDetailWithNotice: takes a notice or a notice's dictionary, not " + notice.description()};
    return nullptr;
  }
  auto record = QKNoticeModels::noticeModelWithDict(*dictionary);
  // Title and body are set from the same dictionary; without them the notice is still shown.
  record->title = qk_stringValueForKey(*dictionary, "title");
  record->body = qk_stringValueForKey(*dictionary, "body");
  return record;
}
