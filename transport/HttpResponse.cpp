/*
 * Fills and copies HttpResponse values. Both setHttpResponse overloads name the fields one by one,
 * so a field added to the class must be added to each; responseWithHttpResponse relies on the
 * copying one.
 */
#include "transport/HttpResponse.h"

#include "foundation/values/QKLocalizedString.h"

std::shared_ptr<HttpResponse> HttpResponse::responseWithHttpResponse(const HttpResponse& response) {
  auto copy = std::make_shared<HttpResponse>();
  copy->setHttpResponse(response);
  return copy;
}

std::shared_ptr<HttpResponse> HttpResponse::responseWithNotReachable() {
  auto response = std::make_shared<HttpResponse>();
  response->errorInfo = ErrorInfo::errorInfoWithType(
      "error", ErrorInfo::kOfflineCode, QKUnity::getLocalizedString(kNotReachableMessageKey));
  return response;
}

void HttpResponse::setHttpResponse(const HttpResponse& other) {
  response = other.response;
  status_code = other.status_code;
  // The copy is shallow here: afterwards both responses point to the same ErrorInfo, and likewise
  // to the same request and httpURLResponse, while the optionals are duplicated.
  errorInfo = other.errorInfo;
  responseObject = other.responseObject;
  responseData = other.responseData;
  request = other.request;
  httpURLResponse = other.httpURLResponse;
}

void HttpResponse::setHttpResponse(HttpResponse&& other) {
  // A moved-from optional still has a value, so has_value() on the source says nothing afterwards.
  response = std::move(other.response);
  status_code = std::move(other.status_code);
  errorInfo = std::move(other.errorInfo);
  responseObject = std::move(other.responseObject);
  responseData = std::move(other.responseData);
  request = std::move(other.request);
  httpURLResponse = std::move(other.httpURLResponse);
}

std::vector<std::pair<std::string, std::string>> HttpResponse::attributeMapDictionary() {
  return {{"response", "response"}, {"status_code", "status_code"}};
}
