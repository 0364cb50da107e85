// The upgrade configuration, the launch screen's countdown and frames, the
// outside sign-in configurations and click tracking.
#include <cmath>
#include <string_view>
#include <utility>

#include "app/config/QKUtilNetworkLanguage.h"
#include "foundation/ui/QKDeviceHelper.h"
#include "logging/QKLoggerManager.h"
#include "platform/ui/UIDevice.h"
#include "server/api/QKNetWork.h"
#include "server/api/QKNetWorkSupport.h"
#include "server/requests/QKSessionResponses.h"

using namespace qk_common_use_ops;

namespace {

constexpr const char* kUpgradeWrongFormat = "Wrong response format";

// Reads a member as text whether the configuration wrote it as a string or as a number, so 12
// becomes "12". An absent member, null, true or a nested object gives nullopt, which the caller
// passes on as a missing value.
std::optional<std::string> upgradeText(const Json& object, const char* key) {
  // The lookup below depends on this test: operator[] on a const JSON object must not be given an
  // absent key.
  if (!object.contains(key)) return std::nullopt;
  const Json& value = object[key];
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number()) return value.dump();
  return std::nullopt;
}

// The bundle image for the countdown: none for 0 and from 16 on.
std::optional<std::string> countdownImageName(int64_t countdown) {
  // The suffixes are appended in a fixed order, language, then screen, then digit, and the
  // bundle's image names have to follow it. With language 1 on an X-series screen, a countdown of
  // 5 gives "qk_pre_launch_en_xseries_5".
  std::string base = "qk_pre_launch";
  const long language = QKUtil::currentSystemLanguage();
  if (language != 0 && language != 2) base += "_en";
  if (isIphoneXSeries(platform::UIDevice::currentDevice())) base += "_xseries";
  // 8 to 15 share the picture without a digit. A negative countdown such as -3 gets "_0", while
  // exactly 0 matches none of the tests and falls through to nullopt.
  if (countdown >= 8 && countdown <= 15) return base;
  if (countdown >= 1 && countdown <= 7) return base + "_" + std::to_string(countdown);
  if (countdown < 0) return base + "_0";
  return std::nullopt;
}

}  // namespace

// The completion receives version_path, tenant_alias and config_file, in that order, then the
// error. A reply that is no array is an error, but an array whose first entry holds no usable
// value completes with three absent texts and no error, so a caller has to test the texts as well.
void QKNetWork::requestVersionUpdateConfigWithCompletion(
    std::function<void(const Text&, const Text&, const Text&, const Error&)> completion) {
  const Json params = {{"config_id", "0"}, {"config_type", "0"}, {"name", "ios_upgrade_config"}};
  getNewSeverApi()->requestConfigWithParams(
      params, [completion, session = signedIn()](const std::shared_ptr<HttpResponse>& response) {
        const Text none;
        // Tested before the shape of the reply, so that the reply's own error reaches the caller
        // instead of the wrong-format one.
        if (response && response->errorInfo) {
          return completeOnce(*session, completion, none, none, none, response->errorInfo);
        }
        if (!response || !response->responseObject || !response->responseObject->is_array()) {
          QKLoggerManager::sharedInstance()->logWithLevel(1, "%s", kUpgradeWrongFormat);
          return completeOnce(
              *session, completion, none, none, none,
              ErrorInfo::errorInfoWithType("", "", std::string(kUpgradeWrongFormat)));
        }
        const Json& items = *response->responseObject;
        // The tests build on each other: items[0] needs a non-empty array, and the "value" lookup
        // needs an object that has the key.
        if (items.empty() || !items[0].is_object() || !items[0].contains("value") ||
            !items[0]["value"].is_string()) {
          return completeOnce(*session, completion, none, none, none, Error());
        }
        // The value is itself JSON held in a string, hence a second parse. With exceptions
        // switched off, malformed text yields a discarded value, which is no object and ends in
        // the branch below.
        const Json value = Json::parse(items[0]["value"].get<std::string>(), nullptr, false);
        if (!value.is_object())
          return completeOnce(*session, completion, none, none, none, Error());
        completeOnce(*session, completion, upgradeText(value, "version_path"),
                     upgradeText(value, "tenant_alias"), upgradeText(value, "config_file"),
                     Error());
      });
}

void QKNetWork::requestCountDown(Result completion) {
  getNewSeverApi()->requestCountDown(
      QKNetWorkCompletion::response<HttpResponse>(session(), std::move(completion)));
}

// The flag says that a countdown number was read, not that there is an image: 0 or 20 completes
// with true, no error and no image.
void QKNetWork::requestCountDownLaunchImageWithCompletion(
    std::function<void(bool, const Error&, const Text&, const std::optional<Json>&)> completion) {
  getNewSeverApi()->requestCountDown([completion, session = signedIn()](
                                         const std::shared_ptr<HttpResponse>& response) {
    const Text noImage;
    if (!response || response->errorInfo || !response->responseObject ||
        !response->responseObject->is_object() ||
        !response->responseObject->contains("countdown")) {
      return completeOnce(*session, completion, false, response ? response->errorInfo : Error(),
                          noImage, std::nullopt);
    }
    const Json& countdown = (*response->responseObject)["countdown"];
    if (!countdown.is_number())
      return completeOnce(*session, completion, false, Error(), noImage, std::nullopt);
    // A fraction is dropped; a number beyond the integers shows no image.
    const double value = countdown.get<double>();
    // Casting a double outside the range of int64_t is undefined, so the bound is tested before
    // the cast. 7.9 becomes 7 and picks the "_7" image; -0.5 becomes 0 and shows none.
    const Text image = std::isfinite(value) && std::fabs(value) < 1e15
                           ? countdownImageName(static_cast<int64_t>(value))
                           : noImage;
    // The number is handed over as the server sent it, so 7.9 arrives as 7.9 beside the image for
    // 7.
    completeOnce(*session, completion, true, Error(), image, std::optional<Json>(countdown));
  });
}

void QKNetWork::customLaunchShowSys(const Text& sys,
                                    const Text& feature,
                                    const Text& language,
                                    const Text& resolution,
                                    Result completion) {
  getNewSeverApi()->customLaunchShowSys(
      sys, feature, language, resolution,
      QKNetWorkCompletion::response<HttpResponse>(session(), std::move(completion)));
}

void QKNetWork::customLaunchCachesSys(const Text& sys,
                                      const Text& feature,
                                      const Text& language,
                                      const Text& resolution,
                                      Result completion) {
  getNewSeverApi()->customLaunchCachesSys(
      sys, feature, language, resolution,
      QKNetWorkCompletion::response<HttpResponse>(session(), std::move(completion)));
}

std::shared_ptr<QKMorvelQrcodeResultResponse> QKNetWork::morvelQrcodeConfigs() {
  return getNewSeverApi()->morvelQrcodeConfigs();
}

void QKNetWork::action(const Text& userInfo,
                       const Text& featureInfo,
                       const Text& deviceInfo,
                       Result completion) {
  // The records describe the user and the device: they go encrypted, to a
  // collector whose certificate is checked, or not at all.
  constexpr std::string_view kSecureScheme = "https://";
  const std::string collector = QKNewSeverApi::clickCollectorAddress();
  // A bare scheme names no host and is refused like any other scheme; the completion then gets an
  // invalid-parameter response and no record is sent.
  if (collector.compare(0, kSecureScheme.size(), kSecureScheme) != 0 ||
      collector.size() == kSecureScheme.size()) {
    return completeOnce(session(), completion,
                        QKNewSeverApi::invalidParameterResponse("collector"));
  }
  getNewSeverApi()->action(
      userInfo, featureInfo, deviceInfo,
      QKNetWorkCompletion::response<HttpResponse>(session(), std::move(completion)));
}
