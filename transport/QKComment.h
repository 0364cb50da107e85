#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/foundation/Object.h"

// What a comment says: its kind (1 a reply to another comment, 2 a new
// one), its icon and its words.
class QKCommentContent : public platform::Object {
  QK_OBJECT(QKCommentContent)

 public:
  int64_t commentType = 0;
  std::optional<std::string> icon;
  std::optional<std::string> words;
};

// A comment as the comment screens write it, kept with the reply models so
// that the facade can send it; the comment feature above reads it too.
class QKComment : public platform::Object {
  QK_OBJECT(QKComment)

 public:
  std::shared_ptr<QKCommentContent> content;
  // The mentioned users' ids joined by ",".
  std::optional<std::string> atUserIdString;
  // The comment this one answers; empty for a new comment.
  std::optional<std::string> replyCommentId;
  // The server's id of the comment; none for one not yet sent.
  std::optional<std::string> commentId;

  // A comment of a reply's dictionary ("id", "content" with "commentType",
  // "icon" and "words", "atUserIdString", "replyCommentId"); none for
  // anything but a dictionary.
  static std::shared_ptr<QKComment> commentWithDictionary(const Json& dictionary);
};
