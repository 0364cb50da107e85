/*
 * Reads the older comment records from dictionaries and writes them back under the same keys. In
 * each class modelProperties and setModelProperties form a pair: a field left out of either would
 * be lost on the way through a dictionary and back.
 */
#include "comments/model/QKCommentModel.h"

#include "comments/model/QKCommentReading.h"
#include "platform/runtime/ClassBuilder.h"

QK_CLASS(QKCommetCreatorModel, platform::Object);
QK_CLASS(QKCommentModel, platform::Object);

using namespace qk_comment_reading;  // NOLINT: the records' own readers

std::shared_ptr<QKCommetCreatorModel> QKCommetCreatorModel::initWithDict(const Json& dict) {
  auto creator = std::make_shared<QKCommetCreatorModel>();
  creator->setModelProperties(dict);
  return creator;
}

void QKCommetCreatorModel::createImageWithText(const std::string&, const platform::UIColor&) {}

Json QKCommetCreatorModel::modelProperties() const {
  Json properties = Json::object();
  const std::pair<const char*, const std::optional<std::string>*> fields[] = {
      {"email", &email}, {"profile_color", &profile_color}, {"uid", &uid}, {"user_name", &user_name}};
  for (const auto& [key, value] : fields) {
    // Unset texts are left out instead of written as null, so they are still unset when the
    // dictionary is read again.
    if (*value) properties[key] = **value;
  }
  return properties;
}

void QKCommetCreatorModel::setModelProperties(const Json& properties) {
  const std::pair<const char*, std::optional<std::string>*> fields[] = {
      {"email", &email}, {"profile_color", &profile_color}, {"uid", &uid}, {"user_name", &user_name}};
  for (const auto& [key, value] : fields) {
    // A missing key keeps the present value, so a partial dictionary changes just the fields it
    // names.
    if (auto text = textIfPresent(properties, key)) *value = text;
  }
}

std::shared_ptr<QKCommentModel> QKCommentModel::initWithDict(const Json& dict) {
  auto comment = std::make_shared<QKCommentModel>();
  comment->a_list = valueOrNull(dict, "a_list");
  if (const Json info = valueOrNull(dict, "creatorInfo"); info.is_object()) {
    comment->creator = QKCommetCreatorModel::initWithDict(info);
  }
  comment->ctime = valueOrNull(dict, "ctime");
  comment->commentId = valueOrNull(dict, "id");
  comment->neid = valueOrNull(dict, "neid");
  comment->reply_id = valueOrNull(dict, "reply_id");
  return comment;
}

Json QKCommentModel::modelProperties() const {
  Json properties = {{"a_list", a_list}, {"ctime", ctime}, {"id", commentId}, {"neid", neid}, {"reply_id", reply_id}};
  // The creator goes out as a nested dictionary, so reading it back makes a separate object
  // instead of sharing this one.
  if (creator) properties["creatorInfo"] = creator->modelProperties();
  return properties;
}

void QKCommentModel::setModelProperties(const Json& properties) {
  if (!properties.is_object()) return;
  // Reading through initWithDict keeps the key names in one place. Unlike the creator's setter
  // this replaces all six fields: a missing key resets its field to null. `content` is left as it
  // was.
  const auto copy = initWithDict(properties);
  a_list = copy->a_list;
  creator = copy->creator;
  ctime = copy->ctime;
  commentId = copy->commentId;
  neid = copy->neid;
  reply_id = copy->reply_id;
}
