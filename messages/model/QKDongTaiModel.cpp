#include "messages/model/QKDongTaiModel.h"

#include "foundation/values/QKDictionaryHelper.h"
#include "platform/foundation/Json.h"
#include "transport/Entry.h"

std::shared_ptr<QKDongTaiModel> QKDongTaiModel::convertDongTaiByDic(const Json& dictionary) {
  auto model = std::make_shared<QKDongTaiModel>();
  if (!dictionary.is_object()) return model;
  model->dongTaiId = qk_stringValueForKey(dictionary, "id");
  model->userId = qk_stringValueForKey(dictionary, "user_id");
  model->userName = qk_stringValueForKey(dictionary, "user_name");
  model->action = qk_stringValueForKey(dictionary, "action");
  model->createTime = qk_stringValueForKey(dictionary, "ctime");
  model->content = qk_stringValueForKey(dictionary, "content");
  if (const Json* metaData = qk_dictionaryValueForKey(dictionary, "meta_data")) {
    model->entry = Entry::initWithAttributes(*metaData);
  }
  return model;
}
