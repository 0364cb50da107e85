/*
 * Both helpers start work in the web engine and finish in its callbacks, which carry copies of
 * what they still need.
 */
#include "messages/web/WKWebViewQKHelper.h"

#include <memory>

#include "app/config/settings/QKSettingsStore.h"
#include "platform/web/WKWebView.h"

namespace WKWebViewQKHelper {

void qk_appendUserAgent(const std::string& agent,
                        std::function<void(const std::optional<std::string>& registered)> done) {
  auto view = std::make_shared<platform::WKWebView>(platform::CGRect{});
  // The answer holds the view: it must live until the page has answered.
  view->evaluateJavaScript("navigator.userAgent", [view, agent, done](const std::string& value,
                                                                      const std::optional<platform::Error>& error) {
    // An error or an empty agent registers nothing, so the agent already in use stays.
    if (error || value.empty()) {
      if (done) done(std::nullopt);
      return;
    }
    // "Base" with "App" gives "Base App"; if the page already answered "Base App", it is
    // registered unchanged.
    const std::string registered = value.find(agent) != std::string::npos ? value : value + " " + agent;
    QKSettingsStore::shared().registerUserAgent(registered);
    view->setCustomUserAgent(registered);
    if (done) done(registered);
  });
}

void cleanCache(std::function<void()> done) {
  platform::WKWebView::cleanCache();
  const auto& store = platform::WKWebsiteDataStore::defaultDataStore();
  const auto types = platform::allWebsiteDataTypes();
  store->fetchDataRecordsOfTypes(types, [store, done](std::vector<platform::WKWebsiteDataRecord> records) {
    platform::WKWebsiteDataTypes all;
    // Gathers the union of the types found, so one removal call covers all records. With no
    // records it is still made, with both arguments empty, and `done` hangs on its completion.
    for (const auto& record : records) all.insert(record.dataTypes.begin(), record.dataTypes.end());
    store->removeDataOfTypes(all, records, [done] {
      if (done) done();
    });
  });
}

}  // namespace WKWebViewQKHelper
