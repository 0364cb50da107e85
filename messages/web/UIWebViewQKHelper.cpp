/*
 * Reads the agent by running a script in a UIWebView and writes it through QKSettingsStore.
 */
#include "messages/web/UIWebViewQKHelper.h"

#include <memory>

#include "app/config/settings/QKSettingsStore.h"

namespace {

std::string newViewUserAgent() {
  // The view can go at the end of this call, because the script's result is returned directly.
  auto view = std::make_shared<platform::UIWebView>(platform::CGRect{});
  return qk_userAgent(*view);
}

}  // namespace

std::string qk_userAgent(platform::UIWebView& view) {
  return view.stringByEvaluatingJavaScriptFromString("navigator.userAgent");
}

namespace UIWebViewQKHelper {

std::string qk_globalUserAgent() { return newViewUserAgent(); }

void qk_setUserAgent(const std::string& agent) {
  QKSettingsStore::shared().registerUserAgent(agent);
}

void qk_setSharedUserAgent(const std::optional<std::string>& agent) {
  if (!agent) return;
  qk_setUserAgent(newViewUserAgent() + " " + *agent);
}

void qk_appendUserAgent(const std::string& agent) {
  const std::string global = qk_globalUserAgent();
  // A plain substring test: repeating an append registers nothing new, and an empty text always
  // counts as held.
  if (global.find(agent) != std::string::npos) return;
  qk_setUserAgent(global + " " + agent);
}

}  // namespace UIWebViewQKHelper
