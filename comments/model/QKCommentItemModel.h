#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "comments/model/QKComment.h"
#include "comments/model/QKCommentUserModel.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Object.h"

class Entry;

// A row of the public-cloud comment list: a top-level comment or one of its
// replies. Plain value; the list owns it and marks its thread state.
class QKCommentItemModel : public platform::Object {
  QK_OBJECT(QKCommentItemModel)

 public:
  std::optional<std::string> commentId;
  std::optional<std::string> createId;
  std::optional<std::string> neid;
  std::optional<std::string> pathType;
  std::optional<std::string> commentIcon;
  // Ids of the users a comment being sent mentions, joined by ",".
  std::optional<std::string> userUids;
  // The top-level comment a reply belongs to, as received: empty, absent
  // or 0 for a top-level comment.
  Json replyId;
  // "ctime" as received; "YYYY-MM-dd HH:mm:ss" for one written here.
  Json createTime;
  std::optional<std::string> state;
  std::shared_ptr<QKCommentUserModel> commentUser;
  std::shared_ptr<QKCommentContent> content;
  int32_t commentSendType = 0;
  std::shared_ptr<Entry> entry;
  Json replyNum;
  Json a_list;
  Json reply_name;
  bool isLastComment = false;
  bool isPackComment = false;
  int64_t commentType = 0;

  // Whether the row is a reply: its replyId reads as a non-zero integer.
  bool isReply() const;
  // The key of a thread: the id's text.
  static std::string threadKey(const Json& id);
  int64_t replyCount() const;

  static std::shared_ptr<QKCommentItemModel> convertModelWithDic(const Json& dic);
  static std::shared_ptr<QKCommentItemModel> convertModelWithDicVersionPublic(const Json& dic);
  static std::shared_ptr<QKCommentItemModel> convertModelWithDicVersionPrivate(const Json& dic);
};
