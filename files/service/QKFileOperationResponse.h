#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/foundation/Object.h"

class ErrorInfo;
class HttpResponse;

// Why a batch operation failed: the server's reply (type 0, or another
// type given) or the transport's ErrorInfo (type 2).
class QKFileOperationRequestError : public platform::Object {
  QK_OBJECT(QKFileOperationRequestError)

 public:
  static constexpr long kReplyError = 0;
  static constexpr long kErrorInfoError = 2;

  // No dictionary leaves the texts none.
  static std::shared_ptr<QKFileOperationRequestError> errorWithResponseDictionay(
      const std::optional<Json>& dictionary, long type);
  static std::shared_ptr<QKFileOperationRequestError> errorFromErrorInfo(const ErrorInfo& info);

  long errorType = kReplyError;
  std::optional<std::string> code;
  std::optional<std::string> message;
  std::optional<std::string> requestId;
  std::optional<std::string> msgCode;
};

// A reply to a batch request or to a poll of its task, read once.
class QKFileOperationResponse : public platform::Object {
  QK_OBJECT(QKFileOperationResponse)

 public:
  template <class R>
  static std::shared_ptr<R> fileOperationWithHttpResponse(const std::shared_ptr<HttpResponse>& reply) {
    auto response = std::make_shared<R>();
    response->initializeWithHttpResponse(reply);
    return response;
  }

  virtual void initializeWithHttpResponse(const std::shared_ptr<HttpResponse>& reply);
  virtual std::string description() const override;

  const std::shared_ptr<QKFileOperationRequestError>& responseError() const { return responseError_; }
  bool isSucceed() const { return succeed_; }
  const std::optional<Json>& result() const { return result_; }

  std::shared_ptr<HttpResponse> httpResponse;
  long responseStateCode = 0;
  std::optional<std::string> responseString;
  std::optional<Json> responseDictionay;
  long responseState = 0;
  std::string responseType;

 protected:
  // The reply read so far settles it (a transport failure, a body that is
  // no JSON): the subclass reads nothing more.
  bool settled() const { return settled_; }
  // Success with the reply's "result" as a list, or failure with an error
  // made from the reply.
  void decide(bool succeed);

  std::shared_ptr<QKFileOperationRequestError> responseError_;
  bool succeed_ = false;
  std::optional<Json> result_;

 private:
  bool settled_ = false;
};

// The answer to the first request: done at once, or a task to follow.
class QKFileOperationManageResponse : public QKFileOperationResponse {
  QK_OBJECT(QKFileOperationManageResponse)

 public:
  void initializeWithHttpResponse(const std::shared_ptr<HttpResponse>& reply) override;
  void initializeWithHttpResponseVersionPrivate(const std::shared_ptr<HttpResponse>& reply);
  void initializeWithHttpResponseVersionPublic(const std::shared_ptr<HttpResponse>& reply);
  std::string description() const override;

  bool isAsync() const { return async_; }
  std::string taskId;

 private:
  void readTask(bool async);
  bool async_ = false;
};

// The answer to one poll of a task.
class QKFileOperationProgressResponse : public QKFileOperationResponse {
  QK_OBJECT(QKFileOperationProgressResponse)

 public:
  void initializeWithHttpResponse(const std::shared_ptr<HttpResponse>& reply) override;
  std::string description() const override;

  bool isFinish() const { return finish_; }
  // Percent.
  double progress = 0;

 private:
  bool finish_ = false;
};
