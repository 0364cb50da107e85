#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/framework/QKMThreadSafeDictionary.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/NSURLComponents.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/runtime/Runtime.h"

// The keys every route match adds to its parameters.
class QKMRouteConstant {
 public:
  static constexpr const char* kRoutePattern = "QKMRoutePattern";
  static constexpr const char* kRouteURL = "QKMRouteURL";
  static constexpr const char* kRouteScheme = "QKMRouteScheme";
  static constexpr const char* kRouteWildcardComponents = "QKMRouteWildcardComponents";
};

// Bits of QKMRouteManager::options().
enum QKMRouteOptions : int64_t {
  QKMRouteOptionDecodePlusSymbols = 1,         // "+" in values reads as a space
  QKMRouteOptionTreatHostAsPathComponent = 2,  // the host is always the first component
};

class QKMRouteUtils {
 public:
  // The text with every "+" replaced by a space when asked.
  static std::string variableValueFrom(const std::string& value, bool decodePlusSymbols);
  // Without decoding, the parameters themselves; with it, the text values and
  // the texts inside array values with "+" replaced by a space, other values
  // left out.
  static platform::Dictionary queryParams(const platform::Dictionary& params,
                                          bool decodePlusSymbols);
};

// A URL being routed, taken apart: scheme, path components after the host and
// fragment rules, and its query (and fragment query) parameters, a text per
// name or an array of texts for a name given more than once.
class QKMRouteRequest : public platform::Object {
  QK_OBJECT(QKMRouteRequest)

 public:
  static std::shared_ptr<QKMRouteRequest> requestWithURL(
      std::shared_ptr<platform::NSURL> url,
      int64_t options,
      std::optional<platform::Dictionary> additionalParameters);
  QKMRouteRequest(std::shared_ptr<platform::NSURL> url,
                  int64_t options,
                  std::optional<platform::Dictionary> additionalParameters);

  const std::shared_ptr<platform::NSURL>& URL() const { return url_; }
  const std::optional<std::string>& scheme() const { return scheme_; }
  const std::vector<std::string>& pathComponents() const { return pathComponents_; }
  int64_t options() const { return options_; }
  const platform::Dictionary& queryParams() const { return queryParams_; }
  const std::optional<platform::Dictionary>& additionalParameters() const {
    return additionalParameters_;
  }

  std::string description() const override;

 private:
  std::shared_ptr<platform::NSURL> url_;
  std::optional<std::string> scheme_;
  std::vector<std::string> pathComponents_;
  int64_t options_ = 0;
  platform::Dictionary queryParams_;
  std::optional<platform::Dictionary> additionalParameters_;
};

struct QKMRouteResponse {
  static QKMRouteResponse invalidMatchResponse() { return {}; }
  static QKMRouteResponse validMatchResponseWithParams(platform::Dictionary params) {
    return {true, std::move(params)};
  }
  bool isMatched() const { return matched; }

  bool matched = false;
  platform::Dictionary params;
};

// What the container answers for a URL routed without a completion.
struct QKMRouteResult {
  bool isSucced() const { return succed; }

  platform::ObjectPtr serviceInstance;
  platform::Dictionary params;
  bool succed = false;
};

// One route: a URL pattern such as 'app://file/:id' or 'app://share/*' and the
// protocol it leads to.
class QKMRouteDefinition : public platform::Object {
  QK_OBJECT(QKMRouteDefinition)

 public:
  static std::shared_ptr<QKMRouteDefinition> definitionWithRoutePattern(
      const std::string& routePattern,
      const std::string& serviceProtocolString);
  QKMRouteDefinition(const std::string& routePattern, const std::string& serviceProtocolString);

  const std::optional<std::string>& scheme() const { return scheme_; }
  const std::string& routePattern() const { return routePattern_; }
  const std::vector<std::string>& patternPathComponents() const { return patternPathComponents_; }
  const std::string& serviceProtocolString() const { return serviceProtocolString_; }

  QKMRouteResponse routeResponseForRequest(const QKMRouteRequest& request) const;
  // The variables of a match, or none when the path does not match.
  std::optional<platform::Dictionary> routeVariablesForRequest(
      const QKMRouteRequest& request) const;
  platform::Dictionary matchParametersForRequest(const QKMRouteRequest& request,
                                                 const platform::Dictionary& routeVariables) const;
  platform::Dictionary defaultMatchParametersForRequest(const QKMRouteRequest& request) const;
  static std::string routeVariableNameForValue(const std::string& value);
  std::string routeVariableValueForValue(const std::string& value, int64_t options) const;

  // A definition that matches exactly like this one.
  std::shared_ptr<QKMRouteDefinition> copy() const;

 private:
  QKMRouteDefinition() = default;

  std::optional<std::string> scheme_;
  std::string routePattern_;
  std::vector<std::string> patternPathComponents_;
  std::string serviceProtocolString_;
};

// The process's URL routes, by pattern text. Registration, removal and routing
// may come from any thread; routing works on a snapshot of the routes taken at
// its start and calls back on the routing thread before it returns.
class QKMRouteManager {
 public:
  using Completion =
      std::function<void(platform::Protocol protocol, const platform::Dictionary& params)>;

  static QKMRouteManager& sharedManager();
  QKMRouteManager() = default;  // the shared one, or a fresh one in tests

  int64_t options() const { return options_; }
  void setOptions(int64_t options) { options_ = options; }

  void registerRouteWithURLPattern(const std::string& pattern, platform::Protocol protocol);
  void removeRouteWithURLPattern(const std::string& pattern);
  void removeAllRoutes();

  // Answers whether a route matched and leads to an existing protocol; the
  // completion receives that protocol and the match's parameters. No URL
  // calls the completion with nothing.
  bool routeWithURL(const std::shared_ptr<platform::NSURL>& url, const Completion& completion) {
    return routeWithURL(url, std::nullopt, completion);
  }
  bool routeWithURL(const std::shared_ptr<platform::NSURL>& url,
                    const std::optional<platform::Dictionary>& params,
                    const Completion& completion);

  std::vector<std::string> routePatterns() const {
    return routeDefinitionForURLDictionary_.allKeys();
  }

 private:
  int64_t options_ = QKMRouteOptionTreatHostAsPathComponent;
  QKMThreadSafeDictionary<std::string, std::shared_ptr<QKMRouteDefinition>>
      routeDefinitionForURLDictionary_;
};
