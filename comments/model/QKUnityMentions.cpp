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

constexpr std::string_view kMentionEnd = "\u2005";
constexpr char16_t kMentionEnd16 = u'\u2005';

UIColor linkBlue() {
  return UIColor::colorWithRed(44 / 255.0, 125 / 255.0, 241 / 255.0);
}

// The signed-in user's own mentions in comment texts.
UIColor ownMentionRed() {
  return UIColor::colorWithRed(185 / 255.0, 74 / 255.0, 72 / 255.0);
}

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
bool isOwnMention(std::string_view text, std::string_view ending) {
  const std::optional<std::string>& name = QKLoginModel::shardStance().createrName;
  if (qk_isEmptyWithString(name)) return false;
  return text == "@" + *name + std::string(ending);
}

}  // namespace

std::shared_ptr<platform::NSAttributedString> QKUnity::commentAttributedContentWithContent(
    const std::string& content) {
  auto attributed = qk_toAttributeString(content)->mutableCopy();
  const auto& expression = qk_regexAt();
  // Each search starts after the previous match; the pattern looks neither
  // behind nor at the text's ends, so a search of the rest finds what a
  // search of the whole would.
  for (size_t from = 0; from < attributed->length();) {
    std::string_view rest = std::string_view(content).substr(attributed->byteOffsetOfIndex(from));
    auto found = expression->rangeOfFirstMatchInString(rest);
    if (!found || found->length == 0) break;
    NSRange range{from + found->location, found->length};
    UIColor color =
        isOwnMention(attributed->substring(range), kMentionEnd) ? ownMentionRed() : linkBlue();
    attributed->addAttributes(foreground(color), range);
    from = range.end();
  }
  return attributed->copy();
}

std::optional<UIColor> QKUnity::colorForUserNameWithUser(const platform::ObjectPtr& user) {
  if (!user) return std::nullopt;
  UIColor color = linkBlue();
  const std::string signedIn = qk_safeStringWithAnyValue(QKLoginModel::shardStance().userId);
  if (auto model = std::dynamic_pointer_cast<QKCommentUserModel>(user)) {
    if (qk_safeStringWithAnyValue(model->currentUid) == signedIn) color = platformRed();
  }
  if (auto commentUser = std::dynamic_pointer_cast<QKCommentUser>(user)) {
    if (commentUser->userId == signedIn) color = platformRed();
  }
  return color;
}

std::shared_ptr<platform::NSMutableAttributedString> QKUnity::markWorks(const std::string& text) {
  if (text.empty()) return nullptr;
  auto attributed = platform::NSMutableAttributedString::make(text);
  const std::u16string units = qk_utf8ToUTF16(text);
  // Where the open mention starts; npos while none is open.
  size_t start = std::u16string::npos;
  for (size_t i = 0; i < units.size(); ++i) {
    if (units[i] == u'@') {
      start = i;
    } else if (units[i] == kMentionEnd16 && start != std::u16string::npos) {
      NSRange run{start, i - start};
      UIColor color = isOwnMention(attributed->substring(run), "") ? platformRed() : platformBlue();
      attributed->addAttributes(foreground(color), run);
      start = std::u16string::npos;
    }
  }
  // The last character, a pair of surrogates taken whole.
  size_t last = units.size() - 1;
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
    size_t at = piece.find('@');
    if (!QKUtil::IsEmpty(std::string(piece)) && at != std::string_view::npos) {
      std::string user = "@";
      user += piece.substr(at + 1);
      user += kMentionEnd;
      users.push_back(std::move(user));
    }
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + kMentionEnd.size());
  }
  return users;
}
