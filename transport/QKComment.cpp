/*
 * Builds a QKComment from a reply's dictionary, with a QKCommentContent inside when the dictionary
 * has one.
 */
#include "transport/QKComment.h"

#include "foundation/values/QKDictionaryHelper.h"

namespace {

// Keeps a missing key apart from a present one: the first gives nothing, the second whatever text
// the helper reads.
std::optional<std::string> commentTextIfPresent(const Json& dictionary, const char* key) {
  if (!qk_containsObjectForKey(dictionary, key)) return std::nullopt;
  return qk_stringValueForKey(dictionary, key);
}

}  // namespace

std::shared_ptr<QKComment> QKComment::commentWithDictionary(const Json& dictionary) {
  if (!dictionary.is_object()) return nullptr;
  auto comment = std::make_shared<QKComment>();
  comment->commentId = commentTextIfPresent(dictionary, "id");
  comment->atUserIdString = commentTextIfPresent(dictionary, "atUserIdString");
  comment->replyCommentId = commentTextIfPresent(dictionary, "replyCommentId");
  // Without a content dictionary the pointer stays null, so readers must check it first.
  if (const Json* content = qk_dictionaryValueForKey(dictionary, "content")) {
    comment->content = std::make_shared<QKCommentContent>();
    comment->content->commentType = qk_integerValueForKey(*content, "commentType");
    comment->content->icon = commentTextIfPresent(*content, "icon");
    comment->content->words = commentTextIfPresent(*content, "words");
  }
  return comment;
}
