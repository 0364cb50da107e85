#pragma once

#include <functional>
#include <optional>
#include <string>

// The newer web view's user agent and caches. Main thread only.
namespace WKWebViewQKHelper {

// A new web view's "navigator.userAgent", a blank and the text (unless the
// agent holds the text already) is registered under "UserAgent" and set
// as that view's own agent. It answers later: `done` gets what was
// registered, none when the page gave no agent.
void qk_appendUserAgent(const std::string& agent,
                        std::function<void(const std::optional<std::string>& registered)> done = nullptr);

// Empties the web caches of every view, then removes every site's data of
// every type from the process's shared web context. It returns at once;
// `done` runs once the engine has removed them.
void cleanCache(std::function<void()> done = nullptr);

}  // namespace WKWebViewQKHelper
