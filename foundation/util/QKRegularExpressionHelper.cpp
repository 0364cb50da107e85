#include "foundation/util/QKRegularExpressionHelper.h"

#include "app/framework/QKMEdition.h"
#include "platform/foundation/Check.h"

namespace {

// U+2005 FOUR-PER-EM SPACE ends a mention.
constexpr const char* kMentionPattern = "@[-_a-zA-Z0-9\u4e00-\u9fa5]+\u2005";

}  // namespace

std::shared_ptr<platform::NSRegularExpression> qk_regexAt() {
  static const std::shared_ptr<platform::NSRegularExpression> expression = [] {
    auto made = platform::NSRegularExpression::regularExpressionWithPattern(kMentionPattern);
    if (!made) platform::programmingError("the mention pattern does not compile");
    return made;
  }();
  return expression;
}

std::string qk_fileNameRegularString() {
  return qkm_callEdition(&qk_fileNameRegularStringVersionPrivate,
                         &qk_fileNameRegularStringVersionPublic)
      .value_or("");
}

std::string qk_fileNameRegularStringVersionPrivate() {
  return "\\\uFF0F:*?,\"<>|";
}

std::string qk_fileNameRegularStringVersionPublic() {
  return "\\\uFF3C/\uFF0F:\uFF1A*\uFF0A?\uFF1F,\uFF0C\"\uFF02<\uFF1C>\uFF1E|\uFF5C";
}
