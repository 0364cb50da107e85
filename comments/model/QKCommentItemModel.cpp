/*
 * Builds the rows of the comment list from either edition's dictionary and answers questions about
 * their threads. The two converters fill the same fields from differently shaped replies: the
 * public one has its words directly under "content", the private one has a dictionary there. Reply
 * ids and counts stay as received and are read as integers only when isReply or replyCount asks.
 */
#include "comments/model/QKCommentItemModel.h"

#include "app/framework/QKMEdition.h"
#include "comments/model/QKCommentReading.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/runtime/ClassBuilder.h"
#include "transport/Entry.h"

QK_CLASS(QKCommentItemModel, platform::Object);

using namespace qk_comment_reading;  // NOLINT: the records' own readers

namespace {



int64_t integerOf(const Json& value) {
  // Integers are taken before the general number case, because a double cannot hold every integer
  // above 2^53 exactly.
  if (value.is_number_integer()) return value.get<int64_t>();
  if (value.is_number()) return static_cast<int64_t>(value.get<double>());
  // Base 10 is fixed, so a leading zero does not mean octal: "010" is 10. Reading stops at the
  // first character that is no digit.
  if (value.is_string()) return std::strtoll(value.get<std::string>().c_str(), nullptr, 10);
  return 0;
}

}  // namespace

bool QKCommentItemModel::isReply() const {
  return integerOf(replyId) != 0;
}

std::string QKCommentItemModel::threadKey(const Json& id) {
  // A reply_id of "5" gives the key "5", the same text that a public row with the numeric id 5
  // holds in commentId.
  return qk_safeStringWithAnyValue(id);
}

int64_t QKCommentItemModel::replyCount() const {
  return integerOf(replyNum);
}

std::shared_ptr<QKCommentItemModel> QKCommentItemModel::convertModelWithDic(const Json& dic) {
  return qkm_edition() == QKMEdition::VersionPrivate ? convertModelWithDicVersionPrivate(dic)
                                                      : convertModelWithDicVersionPublic(dic);
}

std::shared_ptr<QKCommentItemModel> QKCommentItemModel::convertModelWithDicVersionPublic(
    const Json& d) {
  const Json* creator = d.is_object() ? qk_dictionaryValueForKey(d, "creatorInfo") : nullptr;
  auto row = std::make_shared<QKCommentItemModel>();
  // Set here for every public row, whereas private rows take "state" from the reply.
  row->state = "1";
  row->commentId = qk_stringValueForKey(d, "id");
  row->neid = qk_stringValueForKey(d, "neid");
  row->createTime = valueOrNull(d, "ctime");
  // Without a creator this is an empty text, not an unset one; qk_isSameUserId matches an empty id
  // with nobody.
  row->createId = creator ? qk_stringValueForKey(*creator, "uid") : std::string();
  row->replyNum = valueOrNull(d, "replyNum");
  row->replyId = valueOrNull(d, "reply_id");
  row->a_list = valueOrNull(d, "a_list");
  row->content = std::make_shared<QKCommentContent>();
  if (creator) row->content->uid = valueOrNull(*creator, "uid");
  row->content->neid = valueOrNull(d, "neid");
  row->content->words = textOf(valueOrNull(d, "content"));
  row->reply_name = valueOrNull(d, "reply_name");
  // An empty "creatorInfo" counts as no author, so commentUser can be null and must be tested.
  if (creator && !creator->empty()) {
    auto user = std::make_shared<QKCommentUserModel>();
    user->currentUid = valueOrNull(*creator, "uid");
    user->photoColor = textOf(valueOrNull(*creator, "profile_color"));
    user->userName = textOf(valueOrNull(*creator, "user_name"));
    user->email = textOf(valueOrNull(*creator, "email"));
    row->commentUser = user;
  }
  return row;
}

std::shared_ptr<QKCommentItemModel> QKCommentItemModel::convertModelWithDicVersionPrivate(
    const Json& d) {
  // This converter sets neither replyId nor replyNum, so its rows answer false to isReply and 0 to
  // replyCount.
  auto row = std::make_shared<QKCommentItemModel>();
  row->commentId = textOf(valueOrNull(d, "id"));
  row->createId = textOf(valueOrNull(d, "createId"));
  row->neid = textOf(valueOrNull(d, "neid"));
  row->createTime = valueOrNull(d, "ctime");
  row->state = textOf(valueOrNull(d, "state"));
  // When "content" is missing this is null, and valueOrNull then gives null for each key below,
  // leaving those texts unset. The type goes through another helper and so has its own dictionary
  // check.
  const Json c = valueOrNull(d, "content");
  row->content = std::make_shared<QKCommentContent>();
  row->content->userId = textOf(valueOrNull(c, "uid"));
  row->content->neid = valueOrNull(c, "neid");
  row->content->words = textOf(valueOrNull(c, "words"));
  row->content->icon = textOf(valueOrNull(c, "commIcon"));
  row->content->commentType = c.is_object() ? qk_integerValueForKey(c, "commType") : 0;
  const Json user = valueOrNull(d, "currentUser");
  if (user.is_object() && !user.empty()) {
    auto author = std::make_shared<QKCommentUserModel>();
    author->currentUid = valueOrNull(user, "currentUid");
    author->photoColor = textOf(valueOrNull(user, "color"));
    author->userName = textOf(valueOrNull(user, "user_name"));
    author->email = textOf(valueOrNull(user, "email"));
    author->slug = textOf(valueOrNull(user, "slug"));
    row->commentUser = author;
  }
  row->entry = Entry::initWithAttributes(valueOrNull(d, "meta_data"));
  return row;
}
