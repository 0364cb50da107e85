#include "app/framework/QKMRoute.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "app/framework/QKMLog.h"
#include "platform/foundation/PercentEncoding.h"
#include "platform/runtime/ClassBuilder.h"

namespace {

// A path component appended the way the platform's paths do it: one "/"
// between, doubled "/" collapsed, no trailing "/" (except for the root).
std::string appendingPathComponent(const std::string& base, const std::string& component) {
  std::string joined = base.empty() ? component : component.empty() ? base : base + "/" + component;
  std::string path;
  for (char c : joined) {
    if (c == '/' && !path.empty() && path.back() == '/') continue;
    path += c;
  }
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

// The host becomes the first path component when it is a plain name (not
// "localhost", no "."), or always for requests with the host option. Answers
// the percent-encoded path that results.
std::string pathAfterHostRule(const platform::NSURLComponents& components,
                              bool isRequest,
                              int64_t options) {
  const std::string& host = components.percentEncodedHost().value_or("");
  bool plainName = host != "localhost" && host.find('.') == std::string::npos;
  bool hostOption = isRequest && (options & QKMRouteOptionTreatHostAsPathComponent);
  if (host.empty() || !(plainName || hostOption)) return components.percentEncodedPath();
  return appendingPathComponent(host, components.percentEncodedPath());
}

// Drops one trailing "#" from a text of at least two characters.
std::string withoutTrailingHash(const std::string& text) {
  if (text.size() >= 2 && text.back() == '#') return text.substr(0, text.size() - 1);
  return text;
}

// The values of a name given once are a text, of one given more often an
// array of the texts in order. The values are gathered per name first: a
// boxed array cannot grow in place, and copying it for each value made a
// query of one name repeated ten thousand times take minutes.
void addQueryItems(platform::Dictionary& params,
                   const std::vector<platform::NSURLQueryItem>& items) {
  std::map<std::string, std::vector<const std::string*>> values;
  for (const auto& item : items) {
    if (item.value) values[item.name].push_back(&*item.value);
  }
  for (auto& [name, texts] : values) {
    auto found = params.find(name);
    if (found == params.end() && texts.size() == 1) {
      params[name] = *texts.front();
      continue;
    }
    platform::Array array;
    if (found != params.end()) {
      if (auto existing = found->second.get<platform::Array>()) {
        array = std::move(*existing);
      } else {
        array.push_back(found->second);
      }
    }
    array.reserve(array.size() + texts.size());
    for (const std::string* text : texts) array.emplace_back(*text);
    params[name] = std::move(array);
  }
}

platform::Value nameOrNil(const std::optional<std::string>& text) {
  return text ? platform::Value(*text) : platform::Value();
}

}  // namespace

QK_CLASS(QKMRouteRequest, platform::Object);
QK_CLASS(QKMRouteDefinition, platform::Object);

std::string QKMRouteUtils::variableValueFrom(const std::string& value, bool decodePlusSymbols) {
  if (!decodePlusSymbols) return value;
  std::string decoded = value;
  std::replace(decoded.begin(), decoded.end(), '+', ' ');
  return decoded;
}

platform::Dictionary QKMRouteUtils::queryParams(const platform::Dictionary& params,
                                                bool decodePlusSymbols) {
  if (!decodePlusSymbols) return params;
  platform::Dictionary decoded;
  for (const auto& [name, value] : params) {
    if (auto text = value.string()) {
      decoded[name] = variableValueFrom(*text, true);
    } else if (auto array = value.get<platform::Array>()) {
      platform::Array texts;
      for (const auto& element : *array) {
        if (auto t = element.string()) texts.emplace_back(variableValueFrom(*t, true));
      }
      decoded[name] = texts;
    }
  }
  return decoded;
}

std::shared_ptr<QKMRouteRequest> QKMRouteRequest::requestWithURL(
    std::shared_ptr<platform::NSURL> url,
    int64_t options,
    std::optional<platform::Dictionary> additionalParameters) {
  return std::make_shared<QKMRouteRequest>(std::move(url), options,
                                           std::move(additionalParameters));
}

QKMRouteRequest::QKMRouteRequest(std::shared_ptr<platform::NSURL> url,
                                 int64_t options,
                                 std::optional<platform::Dictionary> additionalParameters)
    : url_(std::move(url)),
      options_(options),
      additionalParameters_(std::move(additionalParameters)) {
  auto components =
      url_ ? platform::NSURLComponents::componentsWithString(url_->absoluteString()) : nullptr;
  if (!components) return;
  scheme_ = components->scheme();
  std::string path = pathAfterHostRule(*components, true, options_);
  std::vector<platform::NSURLQueryItem> items =
      components->queryItems().value_or(std::vector<platform::NSURLQueryItem>{});

  // A fragment may carry query parameters of its own ("#a=1"), or a path
  // ("#/tab") that becomes part of the path.
  if (const auto& fragment = components->percentEncodedFragment()) {
    if (auto inner = platform::NSURLComponents::componentsWithString(*fragment)) {
      if (!inner->percentEncodedQuery() && !inner->percentEncodedPath().empty()) {
        inner->setPercentEncodedQuery(inner->percentEncodedPath());
      }
      bool holdsParameters = false;
      if (auto innerItems = inner->queryItems(); innerItems && !innerItems->empty() &&
                                                 innerItems->front().value &&
                                                 !innerItems->front().value->empty()) {
        holdsParameters = true;
        items.insert(items.end(), innerItems->begin(), innerItems->end());
      }
      const std::string& innerPath = inner->percentEncodedPath();
      if (!innerPath.empty() &&
          (!holdsParameters || innerPath != inner->percentEncodedQuery().value_or(""))) {
        path += "#" + innerPath;
      }
    }
  }

  if (!path.empty() && path.front() == '/') path.erase(0, 1);
  if (!path.empty() && path.back() == '/') path.pop_back();
  pathComponents_ = split(path, '/');
  addQueryItems(queryParams_, items);
}

std::string QKMRouteRequest::description() const {
  char address[32];
  std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
  return std::string("<") + className() + " " + address +
         "> - URL: " + (url_ ? url_->absoluteString() : "(null)");
}

std::shared_ptr<QKMRouteDefinition> QKMRouteDefinition::definitionWithRoutePattern(
    const std::string& routePattern,
    const std::string& serviceProtocolString) {
  return std::make_shared<QKMRouteDefinition>(routePattern, serviceProtocolString);
}

QKMRouteDefinition::QKMRouteDefinition(const std::string& routePattern,
                                       const std::string& serviceProtocolString) {
  auto components = platform::NSURLComponents::componentsWithString(routePattern);
  if (!components) return;  // never matches
  scheme_ = components->scheme();
  serviceProtocolString_ = serviceProtocolString;
  routePattern_ = pathAfterHostRule(*components, false, 0);
  std::string path = routePattern_;
  if (!path.empty() && path.front() == '/') path.erase(0, 1);
  patternPathComponents_ = split(path, '/');
}

std::shared_ptr<QKMRouteDefinition> QKMRouteDefinition::copy() const {
  // Every field, the scheme included: a copy made from the path alone would
  // never match again.
  auto made = std::shared_ptr<QKMRouteDefinition>(new QKMRouteDefinition());
  made->scheme_ = scheme_;
  made->routePattern_ = routePattern_;
  made->patternPathComponents_ = patternPathComponents_;
  made->serviceProtocolString_ = serviceProtocolString_;
  return made;
}

QKMRouteResponse QKMRouteDefinition::routeResponseForRequest(const QKMRouteRequest& request) const {
  if (!scheme_ || !request.scheme() || *scheme_ != *request.scheme()) {
    return QKMRouteResponse::invalidMatchResponse();
  }
  bool wildcard = std::find(patternPathComponents_.begin(), patternPathComponents_.end(), "*") !=
                  patternPathComponents_.end();
  if (!wildcard && patternPathComponents_.size() != request.pathComponents().size()) {
    return QKMRouteResponse::invalidMatchResponse();
  }
  auto variables = routeVariablesForRequest(request);
  if (!variables) return QKMRouteResponse::invalidMatchResponse();
  return QKMRouteResponse::validMatchResponseWithParams(
      matchParametersForRequest(request, *variables));
}

std::optional<platform::Dictionary> QKMRouteDefinition::routeVariablesForRequest(
    const QKMRouteRequest& request) const {
  const auto& components = request.pathComponents();
  platform::Dictionary variables;
  for (size_t i = 0; i < patternPathComponents_.size(); ++i) {
    const std::string& pattern = patternPathComponents_[i];
    if (pattern == "*") {
      platform::Array rest;
      for (size_t k = i; k < components.size(); ++k) rest.emplace_back(components[k]);
      variables[QKMRouteConstant::kRouteWildcardComponents] = rest;
      return variables;
    }
    if (i >= components.size()) return std::nullopt;
    if (!pattern.empty() && pattern.front() == ':') {
      variables[routeVariableNameForValue(pattern)] =
          routeVariableValueForValue(components[i], request.options());
    } else if (pattern != components[i]) {
      return std::nullopt;
    }
  }
  return variables;
}

std::string QKMRouteDefinition::routeVariableNameForValue(const std::string& value) {
  std::string name = value;
  if (name.size() >= 2 && name.front() == ':') name.erase(0, 1);
  return withoutTrailingHash(name);
}

std::string QKMRouteDefinition::routeVariableValueForValue(const std::string& value,
                                                           int64_t options) const {
  // A component whose escapes do not decode stays as written rather than
  // becoming nothing.
  std::string decoded = platform::stringByRemovingPercentEncoding(value).value_or(value);
  return QKMRouteUtils::variableValueFrom(withoutTrailingHash(decoded),
                                          options & QKMRouteOptionDecodePlusSymbols);
}

platform::Dictionary QKMRouteDefinition::defaultMatchParametersForRequest(
    const QKMRouteRequest& request) const {
  platform::Dictionary params;
  params[QKMRouteConstant::kRoutePattern] =
      routePattern_.empty() ? platform::Value() : platform::Value(routePattern_);
  params[QKMRouteConstant::kRouteURL] = platform::Value(request.URL());
  params[QKMRouteConstant::kRouteScheme] = nameOrNil(scheme_);
  return params;
}

platform::Dictionary QKMRouteDefinition::matchParametersForRequest(
    const QKMRouteRequest& request,
    const platform::Dictionary& routeVariables) const {
  platform::Dictionary params = QKMRouteUtils::queryParams(
      request.queryParams(), request.options() & QKMRouteOptionDecodePlusSymbols);
  auto overlay = [&](const platform::Dictionary& later) {
    for (const auto& [key, value] : later) params[key] = value;
  };
  overlay(routeVariables);
  if (request.additionalParameters()) overlay(*request.additionalParameters());
  overlay(defaultMatchParametersForRequest(request));
  return params;
}

QKMRouteManager& QKMRouteManager::sharedManager() {
  static auto* manager = new QKMRouteManager();
  return *manager;
}

void QKMRouteManager::registerRouteWithURLPattern(const std::string& pattern,
                                                  platform::Protocol protocol) {
  if (pattern.empty() || !protocol || protocol->name().empty()) {
    QKMLog::logWarningWithFormat("注册路由失败 = %@,%@",
                                 protocol ? platform::Value(protocol->name()) : platform::Value(),
                                 pattern);
    return;
  }
  if (routeDefinitionForURLDictionary_.objectForKey(pattern)) {
    QKMLog::logWarningWithFormat("重复注册路由 = %@,%@", protocol->name(), pattern);
    return;
  }
  QKMLog::logDebugWithFormat("注册路由 = %@,%@", protocol->name(), pattern);
  routeDefinitionForURLDictionary_.setObject(
      QKMRouteDefinition::definitionWithRoutePattern(pattern, protocol->name()), pattern);
}

void QKMRouteManager::removeRouteWithURLPattern(const std::string& pattern) {
  if (pattern.empty()) return;
  QKMLog::logDebugWithFormat("删除路由 = %@", pattern);
  routeDefinitionForURLDictionary_.removeObjectForKey(pattern);
}

void QKMRouteManager::removeAllRoutes() {
  QKMLog::logDebugWithFormat("清空所有路由");
  routeDefinitionForURLDictionary_.removeAllObjects();
}

bool QKMRouteManager::routeWithURL(const std::shared_ptr<platform::NSURL>& url,
                                   const std::optional<platform::Dictionary>& params,
                                   const Completion& completion) {
  if (!url) {
    QKMLog::logWarningWithFormat("路由地址为空");
    if (completion) completion(nullptr, {});
    return false;
  }
  auto request = QKMRouteRequest::requestWithURL(url, options_, params);
  // The routes in pattern order: a fixed order for several matching routes.
  auto definitions = routeDefinitionForURLDictionary_.allValues();
  for (const auto& definition : definitions) {
    auto response = definition->routeResponseForRequest(*request);
    if (!response.isMatched()) continue;
    platform::Protocol protocol =
        platform::Runtime::protocolNamed(definition->serviceProtocolString());
    if (!protocol) continue;
    if (completion) {
      QKMLog::logDebugWithFormat("路由匹配成功 = %@,%@", protocol->name(), url->absoluteString());
      completion(protocol, response.params);
    }
    return true;
  }
  return false;
}
