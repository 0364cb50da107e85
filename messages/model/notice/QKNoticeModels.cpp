#include "messages/model/notice/QKNoticeModels.h"

#include "files/model/QKEntry.h"
#include "foundation/util/QKUnity.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "platform/foundation/Json.h"

std::shared_ptr<QKNoticeModels> QKNoticeModels::noticeModelWithDict(const Json& dictionary) {
  auto notice = std::make_shared<QKNoticeModels>();
  if (!dictionary.is_object()) return notice;
  notice->category = qk_stringValueForKey(dictionary, "category");
  notice->content = qk_stringValueForKey(dictionary, "content");
  notice->ctime = QKUnity::dateFormat(qk_stringValueForKey(dictionary, "ctime")).value_or("");
  notice->operator_name = qk_stringValueForKey(dictionary, "operator_name");
  notice->url = qk_stringValueForKey(dictionary, "url");
  return notice;
}

std::shared_ptr<QKEntry> QKNoticeModels::respondeToFileListModel(const Json& value) {
  if (!value.is_string()) return nullptr;
  // The reply is the server's; one that does not parse is no entry.
  const Json object = Json::parse(value.get_ref<const std::string&>(), nullptr, false);
  if (!object.is_object()) return nullptr;
  return QKEntry::initWithDictionary(object);
}
