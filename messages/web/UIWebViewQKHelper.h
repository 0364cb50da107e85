#pragma once

#include <optional>
#include <string>

#include "platform/web/UIWebView.h"

// The older web view's user agent: read from a page, registered for the
// process under "UserAgent" in the standard user defaults' registration
// domain, which every web view made afterwards reads. Main thread only.

// What "navigator.userAgent" gives in the view.
std::string qk_userAgent(platform::UIWebView& view);

namespace UIWebViewQKHelper {

// qk_userAgent of a new web view with a zero frame.
std::string qk_globalUserAgent();
void qk_setUserAgent(const std::string& agent);
// The system's agent (a new web view's "navigator.userAgent"), a blank and
// the text; none registers nothing.
void qk_setSharedUserAgent(const std::optional<std::string>& agent);
// The global agent, a blank and the text, unless the agent holds the text
// already: then nothing is registered.
void qk_appendUserAgent(const std::string& agent);

}  // namespace UIWebViewQKHelper
