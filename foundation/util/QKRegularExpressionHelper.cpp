#include "foundation/util/QKRegularExpressionHelper.h"

#include "app/framework/QKMediatorObject.h"
#include "app/framework/QKMediatorPerform.h"
#include "platform/foundation/Check.h"
#include "platform/runtime/ClassBuilder.h"

namespace {

constexpr const char* kFileNameRegularStringSelector = "qk_fileNameRegularString";

// U+2005 FOUR-PER-EM SPACE ends a mention.
constexpr const char* kMentionPattern = "@[-_a-zA-Z0-9\u4e00-\u9fa5]+\u2005";

// The runtime face of the free functions, for the edition dispatch.
class QKRegularExpressionHelper : public platform::Object, public QKMediatorRedirectMethodEnable {
  QK_OBJECT(QKRegularExpressionHelper)
};

QK_CLASS(QKRegularExpressionHelper, platform::Object, QKMediatorRedirectMethodEnable)
    .classMethod(kFileNameRegularStringSelector, &qk_fileNameRegularString)
    .classMethod("qk_fileNameRegularStringVersionPrivate", &qk_fileNameRegularStringVersionPrivate)
    .classMethod("qk_fileNameRegularStringVersionPublic", &qk_fileNameRegularStringVersionPublic);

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
  return qkm_performVersionSelectorForText(
      platform::Runtime::classNamed(QKRegularExpressionHelper::kClassName),
      kFileNameRegularStringSelector);
}

std::string qk_fileNameRegularStringVersionPrivate() {
  return "\\\uFF0F:*?,\"<>|";
}

std::string qk_fileNameRegularStringVersionPublic() {
  return "\\\uFF3C/\uFF0F:\uFF1A*\uFF0A?\uFF1F,\uFF0C\"\uFF02<\uFF1C>\uFF1E|\uFF5C";
}
