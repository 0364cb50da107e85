/*
 * Colours mentions in texts, picks the colour of a user in a list, and cuts mention tokens out of
 * a text. Comment texts are searched with the shared pattern from qk_regexAt(), while markWorks
 * and usersFromContent scan by hand for "@" and the separator, so they accept names the pattern
 * refuses: "@Zhang san" with its separator is a run for markWorks but no mention in a comment
 * text. Attribute ranges count UTF-16 units and std::string counts bytes, so each function has to
 * keep to one count or convert between them.
 */
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "account/session/QKLoginModel.h"
#include "comments/model/QKCommentUserModel.h"
#include "comments/model/QKUnityMentions.h"
#include "foundation/ui/QKStringDrawingHelper.h"
#include "foundation/util/QKRegularExpressionHelper.h"
#include "foundation/util/QKUtil.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/graphics/NSAttributedString.h"
#include "transport/QKCommentUser.h"

namespace {

using platform::NSAttributes;
using platform::NSRange;
using platform::UIColor;

// The separator is three bytes in UTF-8 but a single unit in UTF-16, hence one form for byte
// searches and one for comparing units.
constexpr std::string_view kMentionEnd = "\u2005";
constexpr char16_t kMentionEnd16 = u'\u2005';

UIColor linkBlue() {
  return UIColor::colorWithRed(44 / 255.0, 125 / 255.0, 241 / 255.0);
}

// The signed-in user's own mentions in comment texts.
UIColor ownMentionRed() {
  return UIColor::colorWithRed(185 / 255.0, 74 / 255.0, 72 / 255.0);
}

// Marks the signed-in user in markWorks and in user lists; comment texts use ownMentionRed
// instead.
UIColor platformRed() {
  return UIColor::colorWithRed(1, 0, 0);
}

UIColor platformBlue() {
  return UIColor::colorWithRed(0, 0, 1);
}

NSAttributes foreground(const UIColor& color) {
  NSAttributes attributes;
  attributes.foregroundColor = color;
  return attributes;
}

// Whether the text is "@", the signed-in user's display name and the ending;
// a user without a name has no mentions of their own.
bool isOwnMention(const QKLoginModel& signedIn, std::string_view text, std::string_view ending) {
  const std::optional<std::string>& name = signedIn.createrName;
  // Without this test an empty name would make a bare "@" count as the user's own mention.
  if (qk_isEmptyWithString(name)) return false;
  return text == "@" + *name + std::string(ending);
}

}  // namespace

std::shared_ptr<platform::NSAttributedString> QKUnity::commentAttributedContentWithContent(
    const std::string& content) {
  // One search of the whole text, and the text rebuilt piece by piece in
  // order: appending keeps the runs linear, and each range's byte offset is
  // walked on from the previous one. The search reads the text as the
  // attributed string counts it, so that malformed bytes keep every index.
  const auto plain = qk_toAttributeString(content);
  const auto ranges =
      qk_regexAt()->rangesOfMatchesInString(platform::replacingMalformedUTF8(content));
  if (ranges.empty()) return plain;
  const std::optional<std::string>& name = QKLoginModel::shardStance().createrName;
  // Built once for the whole text, with the separator because every match ends in it. The
  // comparison is of whole mentions, so for the name "张三" the mention of "张三丰" stays blue.
  const std::optional<std::string> own =
      qk_isEmptyWithString(name) ? std::nullopt
                                 : std::optional("@" + *name + std::string(kMentionEnd));
  auto attributed = platform::NSMutableAttributedString::make("");
  size_t walkedIndex = 0;
  size_t walkedByte = 0;
  size_t doneByte = 0;
  for (const auto& found : ranges) {
    if (found.length == 0) continue;
    // For "😀@李四" and its separator the match is at index 2 with length 4, which becomes bytes 4 to
    // 14. The ranges must be taken in ascending order, as the walk starts from where the last one
    // stopped.
    const size_t from = plain->byteOffsetOfIndex(found.location, walkedIndex, walkedByte);
    const size_t to =
        plain->byteOffsetOfIndex(found.location + found.length, walkedIndex, walkedByte);
    // Text between two mentions is added without a colour; mentions that touch leave no gap to
    // add.
    if (from > doneByte)
      attributed->appendAttributedString(
          *platform::NSAttributedString::make(content.substr(doneByte, from - doneByte)));
    std::string mention = content.substr(from, to - from);
    const UIColor color = own && mention == *own ? ownMentionRed() : linkBlue();
    attributed->appendAttributedString(
        *platform::NSAttributedString::make(std::move(mention), foreground(color)));
    doneByte = to;
  }
  if (doneByte < content.size())
    attributed->appendAttributedString(
        *platform::NSAttributedString::make(content.substr(doneByte)));
  // The copy is immutable, so a caller can't change the text through a cast.
  return attributed->copy();
}

std::optional<UIColor> QKUnity::colorForUserNameWithUser(const platform::ObjectPtr& user,
                                                         const QKLoginModel& signedInUser) {
  if (!user) return std::nullopt;
  UIColor color = linkBlue();
  const std::string signedIn = qk_safeStringWithAnyValue(signedInUser.userId);
  // The object may be of either user class. An object that is neither matches no cast and keeps
  // the link blue.
  if (auto model = std::dynamic_pointer_cast<QKCommentUserModel>(user)) {
    if (qk_safeStringWithAnyValue(model->currentUid) == signedIn) color = platformRed();
  }
  if (auto commentUser = std::dynamic_pointer_cast<QKCommentUser>(user)) {
    if (commentUser->userId == signedIn) color = platformRed();
  }
  return color;
}

std::shared_ptr<platform::NSMutableAttributedString> QKUnity::markWorks(
    const std::string& text,
    const QKLoginModel& signedIn) {
  // Leaving here also protects the last-character step below, where size() - 1 would wrap around
  // for no units.
  if (text.empty()) return nullptr;
  auto attributed = platform::NSMutableAttributedString::make(text);
  const std::u16string units = qk_utf8ToUTF16(text);
  // Where the open mention starts; npos while none is open.
  size_t start = std::u16string::npos;
  for (size_t i = 0; i < units.size(); ++i) {
    if (units[i] == u'@') {
      // A later "@" moves the start: in "@a @b" plus separator the start goes from 0 to 3, and
      // only {3, 2}, "@b", is coloured.
      start = i;
    } else if (units[i] == kMentionEnd16 && start != std::u16string::npos) {
      // The run stops before the separator, which is why isOwnMention is asked with an empty
      // ending.
      NSRange run{start, i - start};
      UIColor color =
          isOwnMention(signedIn, attributed->substring(run), "") ? platformRed() : platformBlue();
      attributed->addAttributes(foreground(color), run);
      // Closes the run, so a second separator without a new "@" colours nothing.
      start = std::u16string::npos;
    }
  }
  // The last character, a pair of surrogates taken whole.
  size_t last = units.size() - 1;
  // "@Li", separator and "😀" make six units; the last one, 5, is a low surrogate, so the range
  // becomes {4, 2}.
  if (last > 0 && units[last] >= 0xDC00 && units[last] <= 0xDFFF && units[last - 1] >= 0xD800 &&
      units[last - 1] <= 0xDBFF) {
    --last;
  }
  attributed->addAttributes(foreground(UIColor::blackColor()), {last, units.size() - last});
  return attributed;
}

std::vector<std::string> QKUnity::usersFromContent(const std::string& content) {
  std::vector<std::string> users;
  std::string_view rest = content;
  for (;;) {
    size_t end = rest.find(kMentionEnd);
    std::string_view piece = rest.substr(0, end);
    // The first "@" of a piece starts the token, so "a@b@c" yields "@b@c", where markWorks would
    // colour just "@c".
    size_t at = piece.find('@');
    if (!QKUtil::IsEmpty(std::string(piece)) && at != std::string_view::npos) {
      std::string user = "@";
      user += piece.substr(at + 1);
      // The separator is added to the last piece too, even if the text ended without one: a final
      // "@x" comes back as "@x" plus U+2005.
      user += kMentionEnd;
      users.push_back(std::move(user));
    }
    // Tested after the piece is handled, so the text behind the last separator is still looked at.
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + kMentionEnd.size());
  }
  return users;
}
