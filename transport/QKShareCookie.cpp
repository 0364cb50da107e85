#include "transport/QKShareCookie.h"

#include "foundation/values/QKDictionaryHelper.h"
#include "platform/foundation/NSUserDefaults.h"

std::string QKShareCookie::shareCookieString() {
  auto cookies =
      platform::NSUserDefaults::standardUserDefaults()->dictionaryForKey(kShareCookieKeyValuesKey);
  if (!cookies) return "";
  std::string out;
  for (const auto& [name, value] : cookies->items()) {
    if (!out.empty()) out += ';';
    out += name + "=" + qk_stringValueForKey(*cookies, name);
  }
  return out;
}
