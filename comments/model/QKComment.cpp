/*
 * Turns reply dictionaries into comment records and derives from them the coloured words, the line
 * of the user's messages and the user id comparisons. commentWithDictionary reads the comment's
 * own keys and hands the nested dictionaries on: "content" to the configured edition's reader,
 * "currentUser" to the model mapper and "meta_data" through an Entry to a file model.
 * notificationContent later joins that file model, the content's type and the user into one line.
 */
#include "comments/model/QKComment.h"

#include "account/session/QKLoginModel.h"
#include "app/framework/QKMEdition.h"
#include "comments/model/QKCommentReading.h"
#include "comments/model/QKUnityMentions.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKSpaceNode.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/runtime/ClassBuilder.h"
#include "transport/Entry.h"

QK_CLASS(QKCommentContent, platform::Object);
QK_CLASS(QKComment, platform::Object);

using namespace qk_comment_reading;  // NOLINT: the records' own readers

namespace {

// The editions differ in three keys, which the callers pass in; the other keys are common to both.
// With {"commType": "1", "commentType": 2} the private keys give type 1 and the public ones 2.
std::shared_ptr<QKCommentContent> contentUnderKeys(const Json& d,
                                                   const char* userIdKey,
                                                   const char* typeKey,
                                                   const char* iconKey) {
  if (!d.is_object()) return nullptr;
  auto content = std::make_shared<QKCommentContent>();
  content->userId = textIfPresent(d, userIdKey);
  content->uid = valueOrNull(d, "uid");
  content->words = textIfPresent(d, "words");
  content->neid = valueOrNull(d, "neid");
  content->type = textIfPresent(d, "type");
  content->commentType = qk_integerValueForKey(d, typeKey);
  content->icon = textIfPresent(d, iconKey);
  return content;
}

}  // namespace

std::shared_ptr<QKCommentContent> QKCommentContent::contentWithDictionary(const Json& dictionary) {
  // Any edition but the public one reads the private keys.
  return qkm_edition() == QKMEdition::VersionPublic
             ? contentWithDictionaryVersionPublic(dictionary)
             : contentWithDictionaryVersionPrivate(dictionary);
}

std::shared_ptr<QKCommentContent> QKCommentContent::contentWithDictionaryVersionPrivate(
    const Json& dictionary) {
  return contentUnderKeys(dictionary, "uid", "commType", "commIcon");
}

std::shared_ptr<QKCommentContent> QKCommentContent::contentWithDictionaryVersionPublic(
    const Json& dictionary) {
  return contentUnderKeys(dictionary, "userId", "commentType", "icon");
}

std::shared_ptr<QKComment> QKComment::commentWithDictionary(const Json& d) {
  if (!d.is_object()) return nullptr;
  auto comment = std::make_shared<QKComment>();
  comment->commentId = textIfPresent(d, "id");
  comment->fileNeid = textIfPresent(d, "neid");
  comment->type = textIfPresent(d, "type");
  comment->docsId = textIfPresent(d, "docsId");
  comment->createUserId = textIfPresent(d, "createId");
  // Without "ctime" the time stays unset instead of becoming the epoch, so readers must test it
  // before use.
  if (qk_containsObjectForKey(d, "ctime")) {
    // Whole seconds, the fraction dropped toward zero: -1500 ms is -1 s.
    const int64_t milliseconds = qk_integerValueForKey(d, "ctime");
    comment->createTime = platform::dateByAddingSeconds(platform::NSDate(), milliseconds / 1000);
  }
  if (const Json* content = qk_dictionaryValueForKey(d, "content")) {
    comment->content = QKCommentContent::contentWithDictionary(*content);
  }
  if (const Json* user = qk_dictionaryValueForKey(d, "currentUser")) {
    comment->currentUser = platform::ModelMapper::modelWithJson<QKCommentUser>(*user);
  }
  // A "meta_data" that is present but no dictionary still gives an entry, made from an empty
  // object. Only a missing key skips this step and leaves the file out of notificationContent.
  if (qk_containsObjectForKey(d, "meta_data")) {
    const Json* meta = qk_dictionaryValueForKey(d, "meta_data");
    auto entry = Entry::initWithAttributes(meta ? *meta : Json::object());
    comment->fileModel_ = QKFileListModel::convertFileListModelByEntry(entry);
  }
  return comment;
}

std::vector<std::shared_ptr<QKComment>> QKComment::commentsWithArray(
    const std::vector<Json>& items) {
  std::vector<std::shared_ptr<QKComment>> comments;
  for (const Json& item : items) {
    // Items that are no dictionaries are dropped, so the result can be shorter than the input and
    // positions need not match.
    if (auto comment = commentWithDictionary(item)) comments.push_back(std::move(comment));
  }
  return comments;
}

std::shared_ptr<platform::NSAttributedString> QKComment::attributedContent() {
  // Nothing is kept while the words are missing, so an early call does not block a later one. Once
  // made, the text is not rebuilt when the words change.
  if (!attributedContent_ && content && content->words) {
    attributedContent_ = QKUnity::commentAttributedContentWithContent(*content->words);
  }
  return attributedContent_;
}

std::string QKComment::notificationContent(
    const std::optional<std::vector<std::shared_ptr<QKSpaceNode>>>& spaceNodes) const {
  std::string spaceName;
  if (fileModel_ && spaceNodes) {
    for (const auto& node : *spaceNodes) {
      // The id must be set before it is compared, so a node without one never names the space. The
      // first match wins; with no match the line shows the path alone.
      if (node && node->spaceId && node->spaceId == fileModel_->pathType) {
        spaceName = node->spaceName.value_or("");
        break;
      }
    }
  }
  const std::string location =
      spaceName + (fileModel_ ? fileModel_->filePath.value_or("") : std::string());
  // Every type but 1, and a comment without content, takes the mention wording.
  const bool reply = content && content->commentType == QKCommentContent::kReplyType;
  const std::string format = QKUnity::getLocalizedString(
      std::string(reply ? "％@,in %@,reply you" : "%@,in %@,@ to you"));
  const std::string author =
      currentUser && currentUser->userName ? *currentUser->userName : std::string();
  return qk_commentFormat(format, {author, location});
}

// Works on bytes: the plain placeholder is two bytes long and the full-width one four. Inserted
// texts go straight to the output and are not scanned again, so a "%@" inside a user name stays as
// it is.
std::string qk_commentFormat(std::string_view format, const std::vector<std::string>& texts) {
  static constexpr std::string_view kPlain = "%@";
  static constexpr std::string_view kFullWidth = "\xEF\xBC\x85@";  // "％@"
  std::string out;
  size_t next = 0;
  size_t i = 0;
  while (i < format.size()) {
    size_t width = 0;
    // Near the end substr returns a shorter piece instead of reading past it, so a lone "%" as the
    // last byte matches nothing and is copied.
    if (format.substr(i, kPlain.size()) == kPlain) width = kPlain.size();
    if (format.substr(i, kFullWidth.size()) == kFullWidth) width = kFullWidth.size();
    if (width == 0) {
      out.push_back(format[i++]);
      continue;
    }
    if (next < texts.size()) out += texts[next];
    // Counts placeholders even after the texts have run out; those are dropped. "%@ and %@ and %@"
    // with "a" and "b" gives "a and b and ".
    ++next;
    i += width;
  }
  return out;
}

bool qk_isSameUserId(const std::string& one, const std::string& other) {
  // As texts: read as numbers, every id that is no number would be 0, the
  // id that mentions everyone.
  if (one.empty() || other.empty()) return false;
  return one == other;
}

bool qk_isSignedInUserId(const std::string& id) {
  // With no user id stored the comparison is against an empty text, which matches nobody.
  return qk_isSameUserId(id, QKLoginModel::shardStance().userId.value_or(""));
}
