#include "preview/online/QKPreviewWebNavigation.h"

#include <algorithm>
#include <cctype>

#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/NSURLRequest.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIViewController.h"

namespace {

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string formatted(const std::string& format, const std::string& argument) {
  std::string out = format;
  const size_t at = out.find("%@");
  if (at != std::string::npos) out.replace(at, 2, argument);
  return out;
}

}  // namespace

QKPreviewWebNavigation::Kind QKPreviewWebNavigation::kindOfURL(const platform::NSURL* url) {
  if (!url) return Kind::Refused;
  const std::string scheme = lower(url->scheme());
  if (scheme == "tel" || scheme == "sms" || scheme == "mailto") return Kind::Outside;
  if (scheme == "http" || scheme == "https" || scheme == "about") return Kind::InPage;
  return Kind::Refused;
}

platform::WKNavigationActionPolicy QKPreviewWebNavigation::policyForAction(
    const platform::WKNavigationAction& action, const std::shared_ptr<platform::UIViewController>& screen) {
  const auto& url = action.request ? action.request->URL() : nullptr;
  switch (kindOfURL(url.get())) {
    case Kind::InPage:
      return platform::WKNavigationActionPolicy::Allow;
    case Kind::Outside:
      askToOpenOutside(url, screen);
      return platform::WKNavigationActionPolicy::Cancel;
    case Kind::Refused:
      return platform::WKNavigationActionPolicy::Cancel;
  }
  return platform::WKNavigationActionPolicy::Cancel;
}

void QKPreviewWebNavigation::askToOpenOutside(const std::shared_ptr<platform::NSURL>& url,
                                              const std::shared_ptr<platform::UIViewController>& screen) {
  if (!url || !screen) return;
  auto alert = platform::UIAlertController::alertControllerWithTitle(
      formatted(QKUnity::getLocalizedString(kOpenOutsideKey), url->absoluteString()), "", platform::UIAlertControllerStyle::Alert);
  alert->addAction(platform::UIAlertAction::actionWithTitle(QKUnity::getLocalizedString("Cancel"),
                                                            platform::UIAlertActionStyle::Cancel, nullptr));
  alert->addAction(platform::UIAlertAction::actionWithTitle(
      QKUnity::getLocalizedString("Open"), platform::UIAlertActionStyle::Default,
      [url](const std::shared_ptr<platform::UIAlertAction>&) { platform::UIApplication::sharedApplication().openURL(url); }));
  screen->presentViewController(alert, true);
}
