#include "app/framework/QKMMessageProxy.h"

#include "app/framework/QKMContext.h"
#include "app/framework/QKMediatorObject.h"
#include "app/framework/QKMediatorString.h"
#include "platform/foundation/Check.h"

namespace {

// The forwarding-target hook of the runtime, replaced once at load: messages
// to receivers that adopt the redirect marker go to a proxy, unless they
// already carry the edition suffix (so a missing variant cannot loop).
struct RedirectInstaller {
  RedirectInstaller() {
    auto previous = std::make_shared<platform::Runtime::ForwardingTargetHook>();
    *previous = platform::Runtime::exchangeForwardingTargetHook(
        [previous](const platform::Receiver& receiver,
                   std::string_view selector) -> std::optional<platform::Receiver> {
          const std::string& suffix = QKMContext::sharedInstance()->versionString.value_or("");
          if (platform::Runtime::conformsTo(receiver,
                                            QKMediatorRedirectMethodEnable::kProtocolName) &&
              !qkm_selectorStringHasSuffix(selector, suffix)) {
            return platform::Receiver(std::make_shared<QKMMessageProxy>(receiver, selector));
          }
          if (*previous) return (*previous)(receiver, selector);
          return std::nullopt;
        });
  }
};
RedirectInstaller gRedirectInstaller __attribute__((init_priority(101)));

}  // namespace

QKMMessageProxy::QKMMessageProxy(platform::Receiver target, std::string_view selector)
    : target_(std::move(target)) {
  const auto& suffix = QKMContext::sharedInstance()->versionString.value_or("");
  std::string edition = qkm_selectorStringWithSuffix(selector, suffix);
  selector_ = platform::Runtime::respondsTo(target_, edition) ? edition : std::string(selector);
}

void QKMMessageProxy::forwardInvocation(platform::Invocation& invocation) {
  // Neither the edition method nor the plain one: every plain name callers use
  // needs one of them in each edition that reaches it.
  if (!platform::Runtime::respondsTo(target_, selector_)) {
    platform::programmingError(target_.description() + " has neither " + invocation.selector +
                               " nor its edition variant " + selector_);
    return;
  }
  invocation.target = target_;
  invocation.selector = selector_;
  invocation.invoke();
}
