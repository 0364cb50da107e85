#include "transport/QKComment.h"

#include "foundation/values/QKDictionaryHelper.h"

namespace {

std::optional<std::string> textIfPresent(const Json& dictionary, const char* key) {
  if (!qk_containsObjectForKey(dictionary, key)) return std::nullopt;
  return qk_stringValueForKey(dictionary, key);
}

}  // namespace

std::shared_ptr<QKComment> QKComment::commentWithDictionary(const Json& dictionary) {
  if (!dictionary.is_object()) return nullptr;
  auto comment = std::make_shared<QKComment>();
  comment->commentId = textIfPresent(dictionary, "id");
  comment->atUserIdString = textIfPresent(dictionary, "atUserIdString");
  comment->replyCommentId = textIfPresent(dictionary, "replyCommentId");
  if (const Json* content = qk_dictionaryValueForKey(dictionary, "content")) {
    comment->content = std::make_shared<QKCommentContent>();
    comment->content->commentType = qk_integerValueForKey(*content, "commentType");
    comment->content->icon = textIfPresent(*content, "icon");
    comment->content->words = textIfPresent(*content, "words");
  }
  return comment;
}
