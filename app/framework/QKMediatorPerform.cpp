/*
 * Sends messages to receivers known only by name, boxing whatever comes back. Both functions check
 * that the receiver responds before sending, but one reports a missing method and the other
 * quietly answers nil.
 */
#include "app/framework/QKMediatorPerform.h"

#include "app/framework/QKMContext.h"
#include "app/framework/QKMediatorObject.h"
#include "app/framework/QKMediatorString.h"

platform::Value qkm_performVersionSelector(const platform::Receiver& receiver,
                                           std::string_view selector,
                                           platform::Arguments arguments) {
  if (!platform::Runtime::respondsTo(receiver, selector)) {
    platform::Runtime::doesNotRecognizeSelector(receiver, selector);
    return platform::Value();
  }
  // Without a configured edition the suffix is empty, and every selector ends with an empty
  // suffix, so the check below answers nil and nothing is sent.
  const std::string& suffix = QKMContext::sharedInstance()->versionString.value_or("");
  if (!platform::Runtime::conformsTo(receiver, QKMediatorRedirectMethodEnable::kProtocolName) ||
      qkm_selectorStringHasSuffix(selector, suffix)) {
    return platform::Value();
  }
  // With suffix "VersionPrivate", "bar:" is sent as "barVersionPrivate:".
  auto result =
      platform::Runtime::send(receiver, qkm_selectorStringWithSuffix(selector, suffix), arguments);
  return result ? *result : platform::Value();
}

platform::Value qkm_performSelector(const platform::Receiver& receiver,
                                    std::string_view selector,
                                    const platform::Value& object) {
  if (!platform::Runtime::respondsTo(receiver, selector)) return platform::Value();
  auto result = platform::Runtime::send(receiver, selector, platform::Arguments(&object, 1));
  return result ? *result : platform::Value();
}
