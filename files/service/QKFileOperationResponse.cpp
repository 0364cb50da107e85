/*
 * Turns the HTTP reply of a batch request, or of one poll of its task, into a success flag, a
 * result list or an error. The base class reads the status, body, state and type, and settles the
 * response itself on a missing reply or a transport failure. Otherwise the subclass reads its own
 * fields and calls decide(), which sets the result or the error. Each subclass therefore has to
 * run the base initializer first and stop if settled() is true.
 */
#include "files/service/QKFileOperationResponse.h"

#include "app/framework/QKMEdition.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "platform/runtime/ClassBuilder.h"
#include "transport/ErrorInfo.h"
#include "transport/HttpResponse.h"

QK_CLASS(QKFileOperationRequestError, platform::Object);
QK_CLASS(QKFileOperationResponse, platform::Object);
QK_CLASS(QKFileOperationManageResponse, QKFileOperationResponse);
QK_CLASS(QKFileOperationProgressResponse, QKFileOperationResponse);

namespace {

// Compared character for character with the type in ErrorInfo, so the spelling is part of the
// match.
constexpr const char* kNetworkErrorType = "networkeError";
constexpr const char* kNotJSONCode = "1001";

// Gives 0 for a status that is missing, not numeric or too large for a long, because std::stol
// throws on the last two. 0 is not 200, so such a reply counts as a failure.
long statusOf(const HttpResponse& reply) {
  if (!reply.status_code) return 0;
  try {
    return std::stol(*reply.status_code);
  } catch (...) {
    return 0;
  }
}

}  // namespace

std::shared_ptr<QKFileOperationRequestError> QKFileOperationRequestError::errorWithResponseDictionay(
    const std::optional<Json>& dictionary, long type) {
  auto error = std::make_shared<QKFileOperationRequestError>();
  error->errorType = type;
  if (!dictionary || !dictionary->is_object()) return error;
  error->code = qk_stringValueForKey(*dictionary, "code");
  error->message = qk_stringValueForKey(*dictionary, "message");
  if (type == kReplyError) {
    // The explicit nullopt default keeps a missing id as none.
    error->requestId = qk_stringValueForKey(*dictionary, "request_id", std::nullopt);
  } else {
    error->msgCode = qk_stringValueForKey(*dictionary, "msgcode");
  }
  return error;
}

std::shared_ptr<QKFileOperationRequestError> QKFileOperationRequestError::errorFromErrorInfo(
    const ErrorInfo& info) {
  auto error = std::make_shared<QKFileOperationRequestError>();
  error->errorType = kErrorInfoError;
  error->code = info.code;
  error->message = info.message;
  error->requestId = info.requestId;
  // ErrorInfo has one code for both fields, so readers of either see the same text.
  error->msgCode = info.code;
  return error;
}

// Order matters: the status is the default for the state and the type, and the transport check
// comes last so that it can overrule both.
void QKFileOperationResponse::initializeWithHttpResponse(const std::shared_ptr<HttpResponse>& reply) {
  httpResponse = reply;
  if (!reply) {
    settled_ = true;
    responseType = "error";
    responseError_ = QKFileOperationRequestError::errorWithResponseDictionay(std::nullopt,
                                                                             QKFileOperationRequestError::kReplyError);
    return;
  }
  responseStateCode = statusOf(*reply);
  responseString = reply->response;
  if (reply->responseObject && reply->responseObject->is_object()) {
    responseDictionay = reply->responseObject;
  } else if (reply->response) {
    // Parsing without exceptions yields a discarded value for bad JSON; that is no object, so the
    // dictionary stays none.
    Json parsed = Json::parse(*reply->response, nullptr, false);
    if (parsed.is_object()) responseDictionay = std::move(parsed);
  }
  const Json* dictionary = responseDictionay ? &*responseDictionay : nullptr;
  // The body wins over the HTTP status. With status 200, an empty object gives state 200 and type
  // "succeed", while {"state":500} gives state 500 and still "succeed", as the type's default
  // looks at the HTTP status.
  responseState = qk_integerValueForKey(dictionary, "state", responseStateCode);
  responseType = qk_stringValueForKey(dictionary, "type", std::string(responseStateCode == 200 ? "succeed" : "error"))
                     .value_or("");
  // Other transport errors do not settle the response; the subclass goes on to read the body.
  if (reply->errorInfo &&
      (reply->errorInfo->type == kNetworkErrorType || reply->errorInfo->code == kNotJSONCode)) {
    settled_ = true;
    succeed_ = false;
    responseType = "error";
    responseError_ = QKFileOperationRequestError::errorFromErrorInfo(*reply->errorInfo);
  }
}

void QKFileOperationResponse::decide(bool succeed) {
  succeed_ = succeed;
  if (!succeed) {
    result_.reset();
    responseError_ = QKFileOperationRequestError::errorWithResponseDictionay(
        responseDictionay, QKFileOperationRequestError::kReplyError);
    return;
  }
  responseError_.reset();
  const Json* dictionary = responseDictionay ? &*responseDictionay : nullptr;
  if (const Json* list = qk_arrayValueForKey(dictionary, "result")) {
    result_ = *list;
  } else if (const Json* one = qk_dictionaryValueForKey(dictionary, "result")) {
    // A single object becomes a list of one, so readers handle one shape: {"result":{"a":1}} gives
    // [{"a":1}]. With neither shape the result stays none.
    result_ = Json::array({*one});
  }
}

std::string QKFileOperationResponse::description() const {
  std::string text = std::string("succeed: ") + (succeed_ ? "YES" : "NO") + "\n";
  text += "response: " + responseString.value_or("") + "\n";
  if (responseError_) {
    text += "error: " + responseError_->code.value_or("") + " " + responseError_->message.value_or("") + "\n";
  }
  return text;
}

void QKFileOperationManageResponse::initializeWithHttpResponse(const std::shared_ptr<HttpResponse>& reply) {
  QKFileOperationResponse::initializeWithHttpResponse(reply);
  if (settled()) return;
  switch (qkm_edition()) {
    case QKMEdition::VersionPrivate:
      initializeWithHttpResponseVersionPrivate(reply);
      break;
    case QKMEdition::VersionPublic:
      initializeWithHttpResponseVersionPublic(reply);
      break;
    // Nothing is decided here: isSucceed() stays false and no error is set.
    case QKMEdition::None:
      break;
  }
}

void QKFileOperationManageResponse::initializeWithHttpResponseVersionPrivate(
    const std::shared_ptr<HttpResponse>&) {
  const Json* dictionary = responseDictionay ? &*responseDictionay : nullptr;
  // Only task_type 2 means a task to follow; a missing value counts as 1, done at once.
  readTask(qk_integerValueForKey(dictionary, "task_type", 1) == 2);
}

void QKFileOperationManageResponse::initializeWithHttpResponseVersionPublic(
    const std::shared_ptr<HttpResponse>&) {
  const Json* dictionary = responseDictionay ? &*responseDictionay : nullptr;
  readTask(qk_boolValueForKey(dictionary, "is_async", false));
}

void QKFileOperationManageResponse::readTask(bool async) {
  const Json* dictionary = responseDictionay ? &*responseDictionay : nullptr;
  async_ = async;
  taskId = qk_stringValueForKey(dictionary, "task_id");
  // Judged by the HTTP status alone, unlike a poll, which goes by the body's state.
  decide(responseStateCode == 200);
}

std::string QKFileOperationManageResponse::description() const {
  return QKFileOperationResponse::description() + "async: " + (async_ ? "YES" : "NO") +
         "\ntask: " + taskId + "\n";
}

void QKFileOperationProgressResponse::initializeWithHttpResponse(
    const std::shared_ptr<HttpResponse>& reply) {
  QKFileOperationResponse::initializeWithHttpResponse(reply);
  if (settled()) return;
  const Json* dictionary = responseDictionay ? &*responseDictionay : nullptr;
  finish_ = qk_boolValueForKey(dictionary, "is_finish", false);
  progress = static_cast<double>(qk_floatValueForKey(dictionary, "progress", 0.0f));
  // A cancelled task can report state 200, so the type is checked too;
  // {"state":200,"type":"cancel"} ends as a failure.
  decide(responseState == 200 && responseType != "cancel");
}

std::string QKFileOperationProgressResponse::description() const {
  return QKFileOperationResponse::description() + "finish: " + (finish_ ? "YES" : "NO") +
         "\nprogress: " + std::to_string(progress) + "\n";
}
