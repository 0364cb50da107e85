#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/Object.h"
#include "platform/runtime/ModelMapper.h"
#include "transport/QKCommentUser.h"

class QKFileListModel;
class QKSpaceNode;
namespace platform {
class NSAttributedString;
}

// What a comment says, in both editions. Plain value.
class QKCommentContent : public platform::Object {
  QK_OBJECT(QKCommentContent)

 public:
  static constexpr int64_t kReplyType = 1;
  static constexpr int64_t kCommentType = 2;

  std::optional<std::string> userId;
  Json uid;  // public rows: the creator's "uid" as received
  std::optional<std::string> words;
  Json neid;
  std::optional<std::string> type;
  // 1 a reply, 2 a plain comment.
  int64_t commentType = 0;
  std::optional<std::string> icon;

  // From a "content" dictionary, under the configured edition's keys: the
  // private deployment's "uid", "commType" and "commIcon", the public
  // cloud's "userId", "commentType" and "icon".
  static std::shared_ptr<QKCommentContent> contentWithDictionary(const Json& dictionary);
  static std::shared_ptr<QKCommentContent> contentWithDictionaryVersionPrivate(
      const Json& dictionary);
  static std::shared_ptr<QKCommentContent> contentWithDictionaryVersionPublic(
      const Json& dictionary);
};

// A comment of the private deployment: as listed, as created, or written
// here and not yet accepted. Plain value; the screens own it.
class QKComment : public platform::Object {
  QK_OBJECT(QKComment)

 public:
  static constexpr int64_t kSent = 0;
  static constexpr int64_t kSending = 1;
  static constexpr int64_t kFailed = 2;

  std::optional<std::string> commentId;     // "id"
  std::optional<std::string> fileNeid;      // "neid"
  std::optional<std::string> type;          // "type"
  std::optional<std::string> docsId;        // "docsId"
  std::optional<std::string> createUserId;  // "createId"
  // "ctime" arrives in milliseconds; kept in whole seconds.
  std::optional<platform::NSDate> createTime;
  std::shared_ptr<QKCommentContent> content;
  std::shared_ptr<QKCommentUser> currentUser;
  int64_t sendState = kSent;
  // Ids of the mentioned users joined by ","; sent with the comment.
  std::optional<std::string> atUserIdString;
  // The comment this one answers; empty for none.
  std::optional<std::string> replyCommentId;

  const std::shared_ptr<QKFileListModel>& fileModel() const { return fileModel_; }

  // The words with their mentions coloured, made once the words exist and
  // kept from then on.
  std::shared_ptr<platform::NSAttributedString> attributedContent();
  // The line of the user's messages: "<author>,in <space><path>,...", the
  // space named by the node whose id is the file's path type.
  std::string notificationContent(
      const std::optional<std::vector<std::shared_ptr<QKSpaceNode>>>& spaceNodes) const;

  // Any dictionary makes a comment; anything else none.
  static std::shared_ptr<QKComment> commentWithDictionary(const Json& dictionary);
  static std::vector<std::shared_ptr<QKComment>> commentsWithArray(const std::vector<Json>& items);

 private:
  std::shared_ptr<QKFileListModel> fileModel_;
  std::shared_ptr<platform::NSAttributedString> attributedContent_;
};

// A whole format with the texts put in place of its "%@" (or full-width
// "％@") placeholders, in order; placeholders beyond the texts are left out.
std::string qk_commentFormat(std::string_view format, const std::vector<std::string>& texts);

// Whether two user ids name the same user: the same text; an empty id
// matches nobody.
bool qk_isSameUserId(const std::string& one, const std::string& other);
// Whether the id is the signed-in user's (QKLoginModel). Main thread.
bool qk_isSignedInUserId(const std::string& id);
