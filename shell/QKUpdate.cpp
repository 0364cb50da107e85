/*
 * Looks for a newer build of the app on an update host, offers it in an alert and, once the user
 * agrees, opens an install link and ends the process. The host comes from a bundled property list.
 * The path parts come from there too, until the server's answer replaces them. The version file at
 * that address is compared with the app's own identifier and version, and the install manifest is
 * then taken from the same folder. If no address can be built, the check or the install stops
 * there.
 */
#include "shell/QKUpdate.h"

#include <charconv>
#include <vector>

#include "app/framework/QKMNavigator.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringDigest.h"
#include "logging/QKLoggerManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSPropertyListSerialization.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/NSURLRequest.h"
#include "platform/net/NSHTTPURLResponse.h"
#include "platform/net/NSURLSession.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIAlertAction.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "server/api/QKNetWork.h"

QK_CLASS(QKUpdate, platform::Object);

namespace {

using platform::NSURL;

// Time between finding a newer version and showing the alert.
constexpr auto kPromptDelay = std::chrono::seconds(2);

// Gives a value only when it is text; a missing key, another type or a value that is no dictionary
// gives nullopt. The contains test must stay ahead of the lookup, because a const Json cannot add
// a missing key.
std::optional<std::string> updateTextOf(const Json& dictionary, const char* key) {
  if (!dictionary.is_object() || !dictionary.contains(key) || !dictionary[key].is_string()) {
    return std::nullopt;
  }
  return dictionary[key].get<std::string>();
}

// One element of the update path: never empty, never a step up or aside,
// never more than one element; encoded so that nothing else changes the path.
std::optional<std::string> pathPart(const std::optional<std::string>& part) {
  // The raw text is tested before it is encoded, while a slash can still be seen as one: a/b is
  // refused for its slash, and two dots alone are refused by name.
  if (!part || part->empty() || *part == "." || *part == ".." ||
      part->find_first_of("/\\") != std::string::npos || part->find('\0') != std::string::npos) {
    return std::nullopt;
  }
  return qk_stringByURLEncode(*part);
}

// The update host's scheme and host (and port); https only, and nothing
// after the host that would move the path.
std::optional<std::string> secureHost(const std::optional<std::string>& host) {
  if (!host) return std::nullopt;
  auto url = NSURL::URLWithString(*host);
  // The caller extends this text by plain appending. After a query or a fragment, the appended
  // path would become part of that and no longer be a path.
  if (!url || url->scheme() != "https" || !url->host() || url->host()->empty() || url->user() ||
      url->query() || url->fragment()) {
    return std::nullopt;
  }
  // Even a single slash after the host counts as a path and is refused, since the caller adds its
  // own.
  std::optional<std::string> path = url->path();
  if (path && !path->empty()) return std::nullopt;
  return *host;
}

// Joins the host, the fixed client folder and the encoded parts. With the parts g and t and the
// last name ios.plist, the path is /client/g/t/ios.plist. The last name is appended unchecked and
// unencoded, so it must be a constant.
std::shared_ptr<NSURL> addressOf(const std::optional<std::string>& host,
                                 const std::vector<std::optional<std::string>>& parts,
                                 const char* last = nullptr) {
  std::optional<std::string> base = secureHost(host);
  if (!base) return nullptr;
  std::string address = *base + "/client";
  for (const auto& part : parts) {
    std::optional<std::string> encoded = pathPart(part);
    // One unfit part fails the whole address. Leaving it out would move the later parts up a level
    // and point to another place.
    if (!encoded) return nullptr;
    address += "/" + *encoded;
  }
  if (last) address += std::string("/") + last;
  return NSURL::URLWithString(address);
}

// Splits "1.10.2" into its parts.
std::vector<std::string> versionParts(const std::string& version) {
  // The result has at least one element: empty text gives one empty part, and a dot at the end
  // adds an empty part after it.
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t dot = version.find('.', start);
    // Without a further dot the count is larger than what is left, and substr cuts it to the rest
    // of the text.
    parts.push_back(version.substr(start, dot - start));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return parts;
}

// Accepts a part only if it is digits to its end: 10 gives 10, while 1b, an empty part and a
// number too large for the type give nullopt.
std::optional<unsigned long long> numberOf(const std::string& part) {
  unsigned long long value = 0;
  auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
  if (error != std::errc() || end != part.data() + part.size() || part.empty()) return std::nullopt;
  return value;
}

// <0, 0 or >0 as a orders before, with or after b.
int compareVersions(const std::string& a, const std::string& b) {
  std::vector<std::string> left = versionParts(a), right = versionParts(b);
  const size_t n = std::max(left.size(), right.size());
  // The shorter version is filled up with zeros, so 1.2 and 1.2.0 compare as equal.
  left.resize(n, "0");
  right.resize(n, "0");
  for (size_t i = 0; i < n; ++i) {
    // Two numbers compare by value, so 1.10 comes after 1.9, and 01 equals 1. If either part is
    // not a plain number, both compare as text.
    auto l = numberOf(left[i]), r = numberOf(right[i]);
    if (l && r) {
      if (*l != *r) return *l < *r ? -1 : 1;
    } else if (int c = left[i].compare(right[i]); c != 0) {
      return c;
    }
  }
  return 0;
}

// Reads the app's own Info.plist; a missing bundle, a missing key and a value that is not text all
// give nullopt.
std::optional<std::string> infoText(const char* key) {
  auto bundle = platform::NSBundle::mainBundle();
  std::optional<Json> value = bundle ? bundle->objectForInfoDictionaryKey(key) : std::nullopt;
  if (!value || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

}  // namespace

// Reads the configuration once, on the first call. The instance is held by a shared pointer
// because its methods share ownership of it with their callbacks.
QKUpdate& QKUpdate::sharedInstance() {
  static const std::shared_ptr<QKUpdate> instance = initWithCustom();
  return *instance;
}

// Each step runs only if the one before gave a result. The object is made in either case; with no
// host set no address can be built, and the check ends with a log entry.
std::shared_ptr<QKUpdate> QKUpdate::initWithCustom() {
  auto update = std::make_shared<QKUpdate>();
  auto bundle = platform::NSBundle::mainBundle();
  std::optional<std::string> path =
      bundle ? bundle->pathForResource(kConfigResource, "plist") : std::nullopt;
  auto data = path ? platform::NSFileManager::defaultManager().contentsAtPath(*path) : std::nullopt;
  std::optional<Json> config =
      data ? platform::NSPropertyListSerialization::propertyListWithData(*data) : std::nullopt;
  if (config && config->is_object()) {
    // Set here alone: checkNewVersion replaces the three parts below but leaves the host.
    update->host_ = updateTextOf(*config, "remote_host");
    update->versionGroup_ = updateTextOf(*config, "version_group");
    update->tenantAlias_ = updateTextOf(*config, "tenant_alias");
    update->versionInfoName_ = updateTextOf(*config, "file_name");
  }
  return update;
}

std::shared_ptr<NSURL> QKUpdate::versionInfoURL() const {
  return addressOf(host_, {versionGroup_, tenantAlias_, versionInfoName_});
}

// Uses the same folder as the version file, so both follow the parts the server gave last.
std::shared_ptr<NSURL> QKUpdate::manifestURL() const {
  return addressOf(host_, {versionGroup_, tenantAlias_}, "ios.plist");
}

// Equal versions give false, so a published 1.2.0 is not offered to an installed 1.2.
bool QKUpdate::isNewerVersion(const std::string& published, const std::string& current) {
  return compareVersions(current, published) < 0;
}

void QKUpdate::checkNewVersion(QKNetWork& facade) {
  auto self = sharedAs<QKUpdate>();
  facade.requestVersionUpdateConfigWithCompletion(
      [self](const auto& versionPath, const auto& tenantAlias, const auto& configFile,
             const QKNetWork::Error& error) {
        // After an error the parts already held stay in use, and the version file is requested all
        // the same. On success the three are replaced together, so one address does not mix parts
        // from two sources.
        if (error) {
          QKLoggerManager::sharedInstance()->logWithLevel(
              1, "Get version config failed !! ErrorInfo: %s", error->description().c_str());
        } else {
          self->versionGroup_ = versionPath;
          self->tenantAlias_ = tenantAlias;
          self->versionInfoName_ = configFile;
        }
        self->requestLatestVersionInfo();
      });
}

void QKUpdate::requestLatestVersionInfo() {
  auto url = versionInfoURL();
  if (!url) {
    QKLoggerManager::sharedInstance()->logWithLevel(
        1, "Get latest version info failed: %s", "no https update address");
    return;
  }
  // Nothing of the check is kept, and it answers on the main queue.
  auto configuration = platform::NSURLSessionConfiguration::defaultSessionConfiguration();
  configuration->HTTPShouldSetCookies = false;
  auto session = platform::NSURLSession::sessionWithConfiguration(
      configuration, nullptr, platform::NSURLSession::mainQueue());
  // The closure shares ownership, so the object lasts until the answer has come.
  auto self = sharedAs<QKUpdate>();
  auto task = session->dataTaskWithRequest(
      platform::NSURLRequest::requestWithURL(url),
      [self](std::vector<uint8_t> data, const auto&, const std::optional<platform::Error>& error) {
        if (error) {
          const std::string said =
              error->domain + " " + std::to_string(error->code) + " " + error->message;
          QKLoggerManager::sharedInstance()->logWithLevel(1, "Get latest version info failed: %s",
                                                          said.c_str());
          return;
        }
        // An answer that does not parse to a dictionary is dropped, and no alert follows.
        std::optional<Json> info = platform::NSPropertyListSerialization::propertyListWithData(data);
        if (info && info->is_object()) self->handleVersionInfo(*info);
      });
  task->resume();
  // Lets the started task finish and then releases the session. It has to follow the task's
  // creation, since an invalidated session takes no new tasks.
  session->finishTasksAndInvalidate();
}

void QKUpdate::handleVersionInfo(const Json& info) {
  std::optional<std::string> identifier = updateTextOf(info, "bundleIdentifier");
  // The first test is needed because two empty optionals compare as equal, which would let through
  // a file without an identifier when the app's own is missing too.
  if (!identifier || identifier != infoText("CFBundleIdentifier")) return;
  std::optional<std::string> published = updateTextOf(info, "bundleVersion");
  if (!published) return;
  // A missing own version is compared as empty text, which orders before any published number.
  if (!isNewerVersion(*published, infoText("CFBundleVersion").value_or(""))) return;
  const bool forced = qk_boolValueForKey(info, "forceUpdate");
  showNewVersionAvailable(*published, forced);
}

void QKUpdate::showNewVersionAvailable(const std::string& version, bool forceUpdate) {
  auto self = sharedAs<QKUpdate>();
  platform::DispatchQueue::main().after(kPromptDelay, [self, version, forceUpdate] {
    // Looked up after the delay and not before it, since the window or its root may change in
    // between. Without a root controller the prompt is dropped.
    auto window = platform::UIApplication::sharedApplication().keyWindow();
    auto root = window ? window->rootViewController() : nullptr;
    if (!root) return;
    std::string message =
        QKUnity::getLocalizedString("Current version has expired, please update to version %@");
    // Puts the version in place of the placeholder; a translation without one is shown as it
    // stands.
    if (size_t at = message.find("%@"); at != std::string::npos) message.replace(at, 2, version);
    auto alert = platform::UIAlertController::alertControllerWithTitle(
        QKUnity::getLocalizedString("Message"), message,
        platform::UIAlertControllerStyle::Alert);
    alert->addAction(platform::UIAlertAction::actionWithTitle(
        QKUnity::getLocalizedString("determine"), platform::UIAlertActionStyle::Default,
        [self](const auto&) { self->executeVersionUpdate(); }));
    // A forced update leaves the confirming button as the only choice.
    if (!forceUpdate) {
      alert->addAction(platform::UIAlertAction::actionWithTitle(
          QKUnity::getLocalizedString("cancel"), platform::UIAlertActionStyle::Cancel, nullptr));
    }
    root->presentViewController(alert, true, nullptr);
  });
}

void QKUpdate::executeVersionUpdate() {
  auto manifest = manifestURL();
  if (!manifest) return;
  // The manifest's address is one query value of the link.
  auto link = NSURL::URLWithString(std::string(kInstallLinkPrefix) +
                                   qk_stringByURLEncode(manifest->absoluteString()));
  auto& application = platform::UIApplication::sharedApplication();
  // Asked before the animation starts, so that the app stays open and unchanged when the system
  // cannot open the link.
  if (!link || !application.canOpenURL(link)) return;
  // The process ends in the completion of openURL and not right after the call, so the system has
  // dealt with the link first. std::_Exit runs no destructors and no exit handlers.
  _exitApplicationWithCompletion([link] {
    platform::UIApplication::sharedApplication().openURL(link, [](bool) { std::_Exit(0); });
  });
}

// Plays a short closing animation and then runs the completion. With no window to animate, the
// completion runs at once, so the update still goes ahead.
void QKUpdate::_exitApplicationWithCompletion(std::function<void()> completion) {
  auto window = QKMNavigator::sharedInstance().appWindow();
  if (!window) window = platform::UIApplication::sharedApplication().keyWindow();
  if (!window) {
    if (completion) completion();
    return;
  }
  // The closures own the window and the completion, because the animation goes on after this
  // method has returned.
  platform::UIView::animateWithDuration(
      0.2, 0, platform::UIViewAnimationOptionCurveEaseOut,
      [window] {
        window->setAlpha(0.5);
        // Widens the window to 1.2 times its width and flattens it to a hundredth of its height.
        window->setTransform({1.2, 0, 0, 0.01, 0, 0});
      },
      [completion = std::move(completion)](bool) {
        if (completion) completion();
      });
}
