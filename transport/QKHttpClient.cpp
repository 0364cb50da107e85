#include "transport/QKHttpClient.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <utility>

#include "app/framework/QKMEdition.h"
#include "foundation/values/QKFormEncoding.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "foundation/values/QKURLHelper.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/PercentEncoding.h"
#include "platform/net/NSURLSession.h"
#include "transport/QKSession.h"
#include "transport/QKShareCookie.h"
#include "transport/QKUserAgentHelper.h"
#include "transport/QKUtilErrorInfo.h"

using platform::NSURLRequest;

namespace {

// The private deployment's pairs: text values only, lists left out, and
// "S" last, which its server asks of every request.
std::string privateFormPairs(const std::optional<Json>& params, const std::string& csrf) {
  std::string body = qk_formPairs(params.value_or(Json()), QKFormLists::Skip);
  qk_appendFormPair(body, "S", csrf);
  return body;
}

// "(null)", nothing and "" count as empty.
bool isEmptyBodyText(const std::optional<std::string>& text) { return qk_isEmptyWithString(text); }

std::vector<uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

std::shared_ptr<NSURLRequest> requestFor(const std::string& urlText) {
  return NSURLRequest::requestWithURL(platform::NSURL::URLWithString(urlText),
                                      NSURLRequest::kUseProtocolCachePolicy,
                                      QKHttpClient::kDefaultTimeout);
}

bool isTextOrJSONType(const std::optional<std::string>& mime) {
  if (!mime) return false;
  return mime->starts_with("text/") || mime->find("json") != std::string::npos ||
         mime->find("xml") != std::string::npos;
}

// A file endpoint's 200 or 206 that declares itself neither text nor JSON:
// its bytes are the answer, never parsed, and take no length limit. An
// endpoint that answers JSON is read as JSON whatever its reply calls
// itself: servers send it as octet-stream, script or with no type at all.
bool isFileReplyHeader(const platform::NSHTTPURLResponse& response, QKHttpClient::ReplyKind kind) {
  if (kind != QKHttpClient::ReplyKind::File) return false;
  const long status = response.statusCode();
  if (status != 200 && status != 206) return false;
  return !isTextOrJSONType(response.MIMEType());
}

std::shared_ptr<ErrorInfo> noJSONError() {
  return ErrorInfo::errorInfoWithType(
      "error", ErrorInfo::kNoJSONCode,
      QKUnity::getLocalizedString(HttpResponse::kOriginalServerErrorKey));
}

std::shared_ptr<ErrorInfo> transportError(const QKHttpOperation& operation) {
  const platform::Error error =
      operation.error.value_or(platform::NSURLError(platform::NSURLErrorUnknown));
  return ErrorInfo::errorInfoWithType(ErrorInfo::kNetworkErrorType, std::to_string(error.code),
                                      error.message);
}

// The fields both editions take, moved out of the operation: a large body
// is never copied. Answers the server's error, if the reply is one.
std::shared_ptr<ErrorInfo> takeReply(QKHttpOperation& operation, HttpResponse& response) {
  const long status = operation.response->statusCode();
  response.status_code = std::to_string(status);
  response.httpURLResponse = operation.response;
  response.response = std::move(operation.responseString);
  if (status == 200 || status == 206) response.responseData = std::move(operation.responseData);
  response.responseObject = std::move(operation.responseObject);
  const auto& object = response.responseObject;
  if (!object || !ErrorInfo::isErrorReply(*object)) return nullptr;
  return ErrorInfo::initWithAttributes(*object);
}

bool isInvalidSession(const std::shared_ptr<ErrorInfo>& error) {
  return error && error->code == std::string(ErrorInfo::kInvalidSessionCode);
}

void post(const char* name, const std::shared_ptr<ErrorInfo>& error) {
  platform::NSNotificationCenter::defaultCenter().postNotificationName(name, error);
}

QKHttpOperation offlineOperation(const std::shared_ptr<NSURLRequest>& request, long code) {
  QKHttpOperation operation;
  operation.request = request;
  operation.error = platform::NSURLError(code);
  return operation;
}

}  // namespace

QKHttpClient::QKHttpClient() = default;

// A running task keeps its session until it ends, so a client dropped right
// after a send still completes.
QKHttpClient::~QKHttpClient() = default;

// Constructors --------------------------------------------------------------------

std::shared_ptr<QKHttpClient> QKHttpClient::initWithHost(const std::string& host,
                                                         int32_t version,
                                                         const std::optional<std::string>& path,
                                                         const std::string& method,
                                                         const std::optional<Json>& params,
                                                         const std::optional<std::string>& session,
                                                         std::shared_ptr<QKSession> signedIn,
                                                         std::shared_ptr<Environment> environment) {
  auto client = std::make_shared<QKHttpClient>();
  client->environment_ = std::move(environment);
  const std::string segment = version == 0 ? "" : "v" + std::to_string(version);
  client->sessionId_ = session;
  client->signedIn_ = std::move(signedIn);
  std::string url;
  if (!session) {
    url = host + "/" + segment + path.value_or("");
  } else if (path) {
    url = host + "/" + segment + qk_formEncodedValue(*path);
  } else {
    url = host;
  }
  const std::string body = client->HTTPBodyWithParameters(params, url);
  if (method == "GET") {
    // An address handed out with a query of its own takes the pairs after it.
    if (!isEmptyBodyText(body)) url += (url.find('?') == std::string::npos ? "?" : "&") + qk_formPairsAsQuery(body);
    client->request_ = requestFor(url);
  } else {
    client->request_ = requestFor(url);
    if (client->request_) {
      client->request_->setHTTPBody(bytesOf(body));
      client->request_->setValue(std::string(kFormContentType), "Content-Type");
    }
  }
  if (client->request_) setUserAgent(*client->request_);
  client->setRequestMethod(method);
  client->setCookieWithSession(session);
  return client;
}

std::shared_ptr<QKHttpClient> QKHttpClient::initWithUrl(const std::string& url,
                                                        const std::string& method,
                                                        const std::optional<std::string>& session,
                                                        std::shared_ptr<QKSession> signedIn,
                                                        std::shared_ptr<Environment> environment) {
  auto client = std::make_shared<QKHttpClient>();
  client->environment_ = std::move(environment);
  client->request_ = requestFor(url);
  client->sessionId_ = session;
  client->signedIn_ = std::move(signedIn);
  if (client->request_) setUserAgent(*client->request_);
  client->setRequestMethod(method);
  client->setCookieWithSession(session);
  return client;
}

std::shared_ptr<QKHttpClient> QKHttpClient::initWithURLString(
    const std::string& url,
    const std::string& method,
    bool urlEncode,
    std::shared_ptr<QKSession> signedIn,
    std::shared_ptr<Environment> environment) {
  auto client = std::make_shared<QKHttpClient>();
  client->environment_ = std::move(environment);
  client->signedIn_ = std::move(signedIn);
  client->request_ = requestFor(urlEncode ? qk_encodedURLWithURLString(url) : url);
  if (client->request_) setUserAgent(*client->request_);
  client->setRequestMethod(method);
  client->setCookieWithSession(std::nullopt);
  return client;
}

void QKHttpClient::setUserAgent(NSURLRequest& request) {
  request.setValue(QKUserAgentHelper::userAgentString(), "User-Agent");
}

// Parameters ----------------------------------------------------------------------

std::string QKHttpClient::HTTPBodyWithParameters(const std::optional<Json>& params,
                                                 const std::string& target) const {
  if (qkm_edition() == QKMEdition::VersionPrivate) {
    const bool own = QKShareCookie::isSessionOrigin(signedIn_.get(),
                                                    platform::NSURL::URLWithString(target).get());
    return HTTPBodyWithParametersVersionPrivate(params,
                                                own ? signedIn_->csrfString() : std::nullopt);
  }
  if (qkm_edition() == QKMEdition::VersionPublic)
    return HTTPBodyWithParametersVersionPublic(params);
  return qk_formPairs(params.value_or(Json()));
}

std::string QKHttpClient::HTTPBodyWithParametersVersionPrivate(
    const std::optional<Json>& params,
    const std::optional<std::string>& csrf) {
  return privateFormPairs(params, csrf.value_or(""));
}

std::string QKHttpClient::HTTPBodyWithParametersVersionPublic(const std::optional<Json>& params) {
  return qk_formPairs(params.value_or(Json()), QKFormLists::Repeat);
}

// Adjusting -----------------------------------------------------------------------

void QKHttpClient::setRequestMethod(const std::string& method) {
  sequence_.check("QKHttpClient::setRequestMethod");
  if (request_) request_->setHTTPMethod(method);
}

void QKHttpClient::setRequestPostBody(std::vector<uint8_t> body) {
  sequence_.check("QKHttpClient::setRequestPostBody");
  if (!request_) return;
  const std::string length = std::to_string(body.size());
  request_->setHTTPBody(std::move(body));
  request_->setValue(length, "Content-Length");
}

void QKHttpClient::setRequestHeadersWithfileOffset(int64_t offset, int64_t size) {
  sequence_.check("QKHttpClient::setRequestHeadersWithfileOffset");
  if (!request_) return;
  const std::string range =
      "bytes=" + std::to_string(offset) + "-" + std::to_string(offset + size - 1);
  request_->setValue(range, "Range");
  request_->setValue(range, "x-vantorws-range");
}

void QKHttpClient::setRequestTimeoutInterval(double seconds) {
  sequence_.check("QKHttpClient::setRequestTimeoutInterval");
  if (request_) request_->setTimeoutInterval(seconds);
}

void QKHttpClient::setTimeoutInterval(double seconds) { setRequestTimeoutInterval(seconds); }

double QKHttpClient::timeoutInterval() const {
  return request_ ? request_->timeoutInterval() : kDefaultTimeout;
}

void QKHttpClient::setCookieWithSession(const std::optional<std::string>& session) {
  sequence_.check("QKHttpClient::setCookieWithSession");
  if (session) QKShareCookie::addShareCookieWithValue(session, QKShareCookie::kSessionIdKey);
  if (environment_) {
    QKShareCookie::addShareCookieWithValue(environment_->currentLanguageShortening(),
                                           QKShareCookie::kLanguageKey);
  }
  if (!request_) return;
  const std::string cookie =
      QKShareCookie::shareCookieStringForURL(signedIn_.get(), request_->URL().get());
  request_->setValue(cookie.empty() ? std::nullopt : std::optional<std::string>(cookie), "Cookie");
}

void QKHttpClient::cancel() {
  sequence_.check("QKHttpClient::cancel");
  if (operation_) operation_->cancel();
}

// The reply mapping -------------------------------------------------------------------

QKHttpOperation QKHttpClient::operationWith(
    const std::shared_ptr<NSURLRequest>& request,
    std::vector<uint8_t> data,
    const std::shared_ptr<platform::NSHTTPURLResponse>& response,
    const std::optional<platform::Error>& error,
    ReplyKind kind) {
  QKHttpOperation operation;
  operation.request = request;
  operation.response = response;
  operation.error = error;
  if (error) {
    // A reply cut short is no reply: what came is not handed on as one.
    operation.response = nullptr;
    return operation;
  }
  operation.responseData = std::move(data);
  if (!response) {
    operation.error = platform::NSURLError(platform::NSURLErrorBadServerResponse);
    return operation;
  }
  operation.responseString = response->textWithData(operation.responseData);
  // An empty body is no file's answer.
  operation.fileBytes = !operation.responseData.empty() && isFileReplyHeader(*response, kind);
  if (!operation.responseData.empty() && !operation.fileBytes) {
    operation.responseObject = qk_jsonObject(*operation.responseString);
  }
  const long status = response->statusCode();
  if (status < 200 || status > 299) {
    operation.error = platform::NSURLError(
        platform::NSURLErrorBadServerResponse,
        "Request failed: " + platform::NSHTTPURLResponse::localizedStringForStatusCode(status) +
            " (" + std::to_string(status) + ")");
  } else if (!operation.responseObject && !operation.fileBytes) {
    operation.error = platform::Error{"NSCocoaErrorDomain", 3840,
                                      "The data couldn't be read because it isn't in the correct format."};
  }
  return operation;
}

std::shared_ptr<HttpResponse> QKHttpClient::httpResponseWithOperation(
    const QKHttpOperation& operation,
    QKSession* session) {
  return httpResponseWithOperation(QKHttpOperation(operation), session);
}

std::shared_ptr<HttpResponse> QKHttpClient::httpResponseWithOperation(QKHttpOperation&& operation,
                                                                      QKSession* session) {
  auto response = qkm_callEdition(&QKHttpClient::httpResponseWithOperationVersionPrivate,
                                  &QKHttpClient::httpResponseWithOperationVersionPublic,
                                  std::move(operation), session);
  // No edition called a twin, so the operation is still whole.
  return response ? *response
                  : httpResponseWithOperationVersionPrivate(std::move(operation), session);
}

namespace {

// What both editions map alike: no reply is a transport error; a JSON reply
// is a success unless it is the server's error, a refused session being
// handed to `invalidSession`; any other reply but a file's bytes is "1001",
// whatever its status: a captive portal's sign-in page is no answer.
std::shared_ptr<HttpResponse> mapped(
    QKHttpOperation& operation,
    const std::function<void(const std::shared_ptr<ErrorInfo>&)>& invalidSession) {
  auto response = std::make_shared<HttpResponse>();
  if (!operation.response) {
    response->errorInfo = transportError(operation);
    return response;
  }
  const bool fileReply = operation.fileBytes;
  auto serverError = takeReply(operation, *response);
  if (response->responseObject) {
    response->errorInfo = serverError;
    if (isInvalidSession(serverError)) invalidSession(serverError);
  } else if (!fileReply) {
    response->errorInfo = noJSONError();
  }
  return response;
}

}  // namespace

std::shared_ptr<HttpResponse> QKHttpClient::httpResponseWithOperationVersionPrivate(
    QKHttpOperation&& operation,
    QKSession* /*session*/) {
  return mapped(operation, [](const std::shared_ptr<ErrorInfo>& error) {
    post(kInvalidSessionNotification, error);
  });
}

std::shared_ptr<HttpResponse> QKHttpClient::httpResponseWithOperationVersionPublic(
    QKHttpOperation&& operation,
    QKSession* session) {
  auto invalidSession = [session](const std::shared_ptr<ErrorInfo>& error) {
    const int64_t state = session ? session->loginState() : QKSession::kLoginStateNone;
    if (state == QKSession::kLoginStateUser || state == QKSession::kLoginStateOffline) {
      session->setLoginState(QKSession::kLoginStateRefused);
      if (state == QKSession::kLoginStateUser) error->message.reset();
      post(kOfflineInvalidSessionNotification, error);
    } else if (state == QKSession::kLoginStateGuest) {
      error->message.reset();
    }
  };
  return mapped(operation, invalidSession);
}

// Sending -----------------------------------------------------------------------------

std::shared_ptr<platform::NSURLSession> QKHttpClient::httpRequestManager() {
  const double wholeExchange = kWholeExchangeTimeouts * timeoutInterval();
  if (!httpRequestManager_ ||
      httpRequestManager_->configuration()->timeoutIntervalForResource != wholeExchange) {
    auto configuration = platform::NSURLSessionConfiguration::defaultSessionConfiguration();
    // The shared cookies are the one store; the platform's would send its
    // own copies on.
    configuration->HTTPShouldSetCookies = false;
    configuration->credentialHeaderFields = {QKShareCookie::kSessionIdKey,
                                             QKShareCookie::kTwoFactorIdKey};
    configuration->timeoutIntervalForResource = wholeExchange;
    httpRequestManager_ = platform::NSURLSession::sessionWithConfiguration(
        configuration, nullptr, platform::NSURLSession::mainQueue());
  }
  return httpRequestManager_;
}

std::optional<int64_t> QKHttpClient::maximumReplyLength(
    const platform::NSHTTPURLResponse& response,
    ReplyKind kind) {
  if (isFileReplyHeader(response, kind)) return kMaximumFileReplyLength;
  return kMaximumReplyLength;
}

void QKHttpClient::start(
    Finished finished,
    Progress uploadProgress,
    Progress downloadProgress,
    std::function<std::shared_ptr<NSURLRequest>(const platform::NSHTTPURLResponse&,
                                                std::shared_ptr<NSURLRequest>)> redirect) {
  auto request = request_;
  if (!request) {
    platform::DispatchQueue::main().async([finished = std::move(finished)] {
      finished(offlineOperation(nullptr, platform::NSURLErrorBadURL));
    });
    return;
  }
  auto task = httpRequestManager()->dataTaskWithRequest(
      request,
      [request, kind = replyKind_, finished = std::move(finished)](
          std::vector<uint8_t> data, const std::shared_ptr<platform::NSHTTPURLResponse>& response,
          const std::optional<platform::Error>& error) {
        finished(operationWith(request, std::move(data), response, error, kind));
      });
  task->setBodyLimitHandler([kind = replyKind_](const platform::NSHTTPURLResponse& response) {
    return maximumReplyLength(response, kind);
  });
  auto adapt = [](Progress progress) -> platform::NSURLSessionTask::ProgressHandler {
    if (!progress) return {};
    return [progress = std::move(progress)](int64_t now, int64_t total, int64_t expected) {
      progress(static_cast<uint64_t>(now), total, expected);
    };
  };
  if (uploadProgress) task->setUploadProgressHandler(adapt(std::move(uploadProgress)));
  if (downloadProgress) task->setDownloadProgressHandler(adapt(std::move(downloadProgress)));
  if (redirect) task->setRedirectHandler(std::move(redirect));
  operation_ = task;
  task->resume();
}

void QKHttpClient::sendRequestWithCompletion(Completion completion) {
  sequence_.check("QKHttpClient::sendRequestWithCompletion");
  sendWithCompletion(std::move(completion));
}

void QKHttpClient::sendWithCompletion(Completion completion) {
  if (environment_ && !environment_->connectedToNetwork()) {
    if (completion) completion(HttpResponse::responseWithNotReachable());
    return;
  }
  start([signedIn = signedIn_, completion = std::move(completion)](QKHttpOperation&& operation) {
    if (!operation.error && operation.response) {
      QKShareCookie::addShareCookieWithResponse(signedIn.get(), *operation.response);
    }
    if (completion) completion(httpResponseWithOperation(std::move(operation), signedIn.get()));
  });
}

void QKHttpClient::sendRequestWithResendTimes(unsigned times, Completion completion) {
  sequence_.check("QKHttpClient::sendRequestWithResendTimes");
  if (times == 0) {
    if (completion) completion(nullptr);
    return;
  }
  resend(times, std::move(completion));
}

void QKHttpClient::resend(unsigned times, Completion completion) {
  std::weak_ptr<QKHttpClient> weakSelf = sharedAs<QKHttpClient>();
  sendWithCompletion([weakSelf, times, completion](const std::shared_ptr<HttpResponse>& response) {
    auto self = weakSelf.lock();
    if (!response->errorInfo || times <= 1 || !self) {
      if (completion) completion(response);
      return;
    }
    self->resend(times - 1, completion);
  });
}

std::shared_ptr<HttpResponse> QKHttpClient::sendSyncRequest() {
  sequence_.check("QKHttpClient::sendSyncRequest");
  if (platform::isMainThread()) {
    // Waiting here would stop every completion and timer of the app.
    return httpResponseWithOperation(offlineOperation(request_, platform::NSURLErrorUnknown),
                                     signedIn_.get());
  }
  if (!request_) {
    return httpResponseWithOperation(offlineOperation(nullptr, platform::NSURLErrorBadURL),
                                     signedIn_.get());
  }
  auto result = httpRequestManager()->sendSynchronousRequest(
      request_, [this](const std::shared_ptr<platform::NSURLSessionTask>& task) {
        task->setBodyLimitHandler([kind = replyKind_](const platform::NSHTTPURLResponse& response) {
          return maximumReplyLength(response, kind);
        });
        operation_ = task;
      });
  if (result.response) QKShareCookie::addShareCookieWithResponse(signedIn_.get(), *result.response);
  return httpResponseWithOperation(
      operationWith(request_, std::move(result.data), result.response, result.error, replyKind_),
      signedIn_.get());
}

void QKHttpClient::sendRequestofSuccess(Completion success, Failure failure) {
  sequence_.check("QKHttpClient::sendRequestofSuccess");
  start([signedIn = signedIn_, success = std::move(success),
         failure = std::move(failure)](QKHttpOperation&& operation) {
    const bool succeeded = !operation.error && operation.response;
    if (succeeded) QKShareCookie::addShareCookieWithResponse(signedIn.get(), *operation.response);
    auto response = httpResponseWithOperation(std::move(operation), signedIn.get());
    if (succeeded) {
      if (success) success(response);
    } else if (failure) {
      failure(response->errorInfo);
    }
  });
}

namespace {

// The raw outcome of a progress variant: the operation as it is.
std::function<void(QKHttpOperation&&)> rawOutcome(QKHttpClient::RawSuccess success,
                                                  QKHttpClient::RawFailure failure) {
  return [success = std::move(success), failure = std::move(failure)](QKHttpOperation&& operation) {
    if (!operation.error) {
      if (success) success(operation, operation.responseObject);
    } else if (failure) {
      failure(operation, *operation.error);
    }
  };
}

}  // namespace

void QKHttpClient::sendAsyncRequestProgress(Progress uploadProgress,
                                            RawSuccess success,
                                            RawFailure failure) {
  sequence_.check("QKHttpClient::sendAsyncRequestProgress");
  start(rawOutcome(std::move(success), std::move(failure)), std::move(uploadProgress), {});
}

void QKHttpClient::downloadProgress(Progress progress, RawSuccess success, RawFailure failure) {
  sequence_.check("QKHttpClient::downloadProgress");
  replyKind_ = ReplyKind::File;
  start(rawOutcome(std::move(success), std::move(failure)), {}, std::move(progress));
}

void QKHttpClient::sendRedirectRequestWithCompletion(
    std::function<void(const std::shared_ptr<platform::NSURL>&)> completion) {
  sequence_.check("QKHttpClient::sendRedirectRequestWithCompletion");
  auto redirected = std::make_shared<std::atomic<bool>>(false);
  auto shared = std::make_shared<decltype(completion)>(std::move(completion));
  // Runs on the network thread: the redirect is reported, never followed.
  auto capture = [redirected, shared](const platform::NSHTTPURLResponse& response,
                                      std::shared_ptr<NSURLRequest>) -> std::shared_ptr<NSURLRequest> {
    if (redirected->exchange(true)) return nullptr;
    std::shared_ptr<platform::NSURL> target;
    if (auto location = response.valueForHTTPHeaderField("Location")) {
      target = platform::NSURL::URLWithString(*location);
    }
    platform::runOnMain([shared, target] {
      if (*shared) (*shared)(target);
    });
    return nullptr;
  };
  start(
      [redirected, shared](QKHttpOperation&&) {
        if (!redirected->load() && *shared) (*shared)(nullptr);
      },
      {}, {}, std::move(capture));
}

std::shared_ptr<NSURLRequest> QKHttpClient::sendRequest(Completion completion) {
  sequence_.check("QKHttpClient::sendRequest");
  std::weak_ptr<QKHttpClient> weakSelf = sharedAs<QKHttpClient>();
  start([weakSelf, completion = std::move(completion)](QKHttpOperation&& operation) {
    auto response = std::make_shared<HttpResponse>();
    if (auto self = weakSelf.lock()) {
      if (!operation.error) {
        if (self->environment_ && self->environment_->isWriteLogAll()) self->logResult();
        response->request = self->request_;
      }
      self->getHttpResponse(*response, operation);
    }
    if (completion) completion(response);
  });
  return request_;
}

void QKHttpClient::logResult(std::FILE* console) const {
  if (!request_ || request_->HTTPMethod() != "POST" || !request_->URL()) return;
  const std::string path = request_->URL()->path().value_or("");
  if (path.find("metadata") != std::string::npos ||
      path.find("/user/info/get") != std::string::npos) {
    return;
  }
  std::fputs("\n\n", console);
  std::fflush(console);
}

void QKHttpClient::getHttpResponse(HttpResponse& response, const QKHttpOperation& operation) {
  if (!operation.response) {
    response.errorInfo = transportError(operation);
    return;
  }
  response.response = operation.responseString;
  response.httpURLResponse = operation.response;
  parseResponse(response, operation);
}

void QKHttpClient::parseResponse(HttpResponse& response, const QKHttpOperation& operation) {
  response.status_code = std::to_string(operation.response->statusCode());
  if (!operation.responseObject) {
    if (!operation.fileBytes) response.errorInfo = noJSONError();
    return;
  }
  parseResponseDic_ = operation.responseObject;
  if (!ErrorInfo::isErrorReply(*operation.responseObject)) return;
  response.errorInfo = ErrorInfo::initWithAttributes(*operation.responseObject);
  if (isInvalidSession(response.errorInfo)) post(kInvalidSessionNotification, response.errorInfo);
}

std::shared_ptr<ErrorInfo> QKHttpClient::getErrorInfo(const QKHttpOperation& operation) {
  return QKUtil::getErrorInfo(operation.responseString, operation.error);
}

void QKHttpClient::postRequestWithUrl(
    const std::string& url,
    const std::optional<std::string>& sessionId,
    std::vector<uint8_t> data,
    Progress progress,
    std::function<void(const QKHttpOperation&, const std::vector<uint8_t>&)> success,
    RawFailure failure) {
  auto request = NSURLRequest::requestWithURL(platform::NSURL::URLWithString(url));
  auto client = std::make_shared<QKHttpClient>();
  client->request_ = request;
  client->replyKind_ = ReplyKind::File;
  if (request) {
    request->setHTTPMethod("POST");
    request->setValue(std::string(kFormContentType), "Content-Type");
    request->setValue(sessionId, "X-VANTOR-SESS-ID");
    client->setRequestPostBody(std::move(data));
  }
  client->start(
      [success = std::move(success), failure = std::move(failure)](QKHttpOperation&& operation) {
        // Raw bytes: any body of a 2xx reply is the answer.
        if (operation.response && operation.response->statusCode() >= 200 &&
            operation.response->statusCode() <= 299) {
          if (success) success(operation, operation.responseData);
        } else if (failure) {
          failure(operation, operation.error.value_or(platform::NSURLError(platform::NSURLErrorUnknown)));
        }
      },
      std::move(progress), {});
}
