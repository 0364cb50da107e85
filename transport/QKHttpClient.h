#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/JsonFwd.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/NSURLRequest.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/SequenceChecker.h"
#include "transport/HttpResponse.h"
#include "transport/QKHttpOperation.h"
#include "transport/QKSession.h"

namespace platform {
class NSHTTPURLResponse;
class NSURLSession;
class NSURLSessionTask;
}  // namespace platform

// One HTTP request to the service: made, adjusted, sent once and dropped.
// It forms the URL, the query or form body (each edition its own way), the
// user agent, the cookie header and the time-out, runs the request on a
// URL session of its own, keeps the shared cookies up to date and maps the
// reply to an HttpResponse. It never throws; every outcome reaches the
// caller.
//
// What a send takes from the network: the time-out bounds the time no byte
// moves, and the whole exchange, redirects included, ends within
// kWholeExchangeTimeouts time-outs, so a reply that trickles in still ends.
// Every reply is held in memory and capped: an endpoint's answer (JSON) at
// kMaximumReplyLength bytes whatever it calls itself, a file endpoint's
// bytes (setReplyKind, downloadProgress) at kMaximumFileReplyLength; what
// must not be held streams to a file (NSURLSession's download tasks). An
// endpoint answered by anything but JSON fails with the parse error
// ("1001"), in both editions. Redirects never take the session's cookies or
// "X-VANTOR-SESS-ID" to another origin, nor a body (the send fails instead),
// and never lead from https to http (see NSURLSessionTask). Replies bring
// the shared cookies; the session's credentials only from its own origins
// (QKShareCookie::addShareCookieWithResponse).
//
// Build and send a client on one thread (a debug build stops at a call
// from another); the sends again of sendRequestWithResendTimes are its own.
// Completions and progress run on the main queue; the offline answer runs
// at once on the caller's thread; sendSyncRequest blocks its (background)
// calling thread only. A client dropped right after an asynchronous send
// still completes.
class QKHttpClient : public platform::Object {
  QK_OBJECT(QKHttpClient)

 public:
  static constexpr double kDefaultTimeout = 30;
  // The whole exchange ends within this many time-outs: two minutes at the
  // default, room for a 4 MiB block at about 35 KB/s.
  static constexpr double kWholeExchangeTimeouts = 4;
  // The most body of a reply read as text and JSON (128 MiB): the largest
  // listing, the 100,000 entries of the synchronous listing, at about
  // 1.3 KB each. A longer reply ends as a "networkeError" of
  // NSURLErrorDataLengthExceedsMaximum before it is held.
  static constexpr int64_t kMaximumReplyLength = int64_t{128} << 20;
  // The most bytes of a file endpoint's reply held in memory (256 MiB):
  // pictures, blocks and the app's package; larger files are downloaded to
  // disk by the transfers.
  static constexpr int64_t kMaximumFileReplyLength = int64_t{256} << 20;
  // What the request's endpoint answers: JSON, or a file's bytes.
  enum class ReplyKind { JSON, File };
  static constexpr const char* kFormContentType = "application/x-www-form-urlencoded";
  static constexpr const char* kInvalidSessionNotification = "kQKNotificationInvalidSession";
  static constexpr const char* kOfflineInvalidSessionNotification =
      "kQKNotificationOfflineInvalidSession";

  using Completion = std::function<void(const std::shared_ptr<HttpResponse>&)>;
  using Failure = std::function<void(const std::shared_ptr<ErrorInfo>&)>;
  using RawSuccess = std::function<void(const QKHttpOperation&, const std::optional<Json>&)>;
  using RawFailure = std::function<void(const QKHttpOperation&, const platform::Error&)>;
  // (bytes now, total so far, total expected)
  using Progress = std::function<void(uint64_t, int64_t, int64_t)>;

  // What the transport reads from the layers above it: the configuration
  // makes one, and the composition root sets it on the facade, which hands
  // it to every client it and its request objects make; any thread. The
  // CSRF text and the login state the public edition's mapping reads are
  // the session's (QKSession).
  class Environment {
   public:
    virtual ~Environment() = default;
    // Whether the device is online; yes without an environment.
    virtual bool connectedToNetwork() = 0;
    // The language's short code; none without an environment.
    virtual std::optional<std::string> currentLanguageShortening() = 0;
    // The configuration's "write_log_all"; off without an environment.
    virtual bool isWriteLogAll() = 0;
  };

  QKHttpClient();
  ~QKHttpClient() override;

  // Host + "/" + "v<version>" (nothing for version 0) + path, the path
  // percent-encoded when there is a session id, the host alone with a
  // session id and no path. Parameters: a dictionary, a list of
  // dictionaries (pairs in that order) or nothing; a GET puts them in the
  // query, any other method in a form body.
  // `signedIn` is the session the request is sent in, handed by its maker:
  // its CSRF text, the origins its credentials may go to and the login
  // state the public edition's mapping turns to refused. None for a request
  // of no session. `environment` is what the client reads of the device and
  // the configuration (Environment), handed by its maker as well.
  static std::shared_ptr<QKHttpClient> initWithHost(
      const std::string& host,
      int32_t version,
      const std::optional<std::string>& path,
      const std::string& method,
      const std::optional<Json>& params,
      const std::optional<std::string>& session,
      std::shared_ptr<QKSession> signedIn = nullptr,
      std::shared_ptr<Environment> environment = nullptr);
  // The URL as it stands.
  static std::shared_ptr<QKHttpClient> initWithUrl(
      const std::string& url,
      const std::string& method,
      const std::optional<std::string>& session,
      std::shared_ptr<QKSession> signedIn = nullptr,
      std::shared_ptr<Environment> environment = nullptr);
  // The URL, percent-encoded for a query first when asked; no session id.
  static std::shared_ptr<QKHttpClient> initWithURLString(
      const std::string& url,
      const std::string& method,
      bool urlEncode,
      std::shared_ptr<QKSession> signedIn = nullptr,
      std::shared_ptr<Environment> environment = nullptr);

  // The query or form text of the parameters, in the running edition's way,
  // for a request to `target`: the CSRF text is the client's session's, so a
  // host the session does not name gets "S" empty.
  std::string HTTPBodyWithParameters(const std::optional<Json>& params,
                                     const std::string& target) const;
  // "S" with the CSRF text last; only text values.
  static std::string HTTPBodyWithParametersVersionPrivate(const std::optional<Json>& params,
                                                          const std::optional<std::string>& csrf);
  // No "S"; a list under a key gives one pair per text item.
  static std::string HTTPBodyWithParametersVersionPublic(const std::optional<Json>& params);

  // The reply mapping of the running edition: a JSON reply is a success
  // unless it is the server's error; any other reply but a file's bytes (a
  // 200 or 206 that is neither text nor JSON) is "1001", in both editions.
  // A refused session is the one given (none: nothing's state changes).
  [[nodiscard]] static std::shared_ptr<HttpResponse> httpResponseWithOperation(
      const QKHttpOperation& operation,
      QKSession* session = nullptr);
  // The same, moving the body, its text and its JSON into the response.
  [[nodiscard]] static std::shared_ptr<HttpResponse> httpResponseWithOperation(
      QKHttpOperation&& operation,
      QKSession* session = nullptr);
  [[nodiscard]] static std::shared_ptr<HttpResponse> httpResponseWithOperationVersionPrivate(
      QKHttpOperation&& operation,
      QKSession* session);
  [[nodiscard]] static std::shared_ptr<HttpResponse> httpResponseWithOperationVersionPublic(
      QKHttpOperation&& operation,
      QKSession* session);
  // The most body the reply may bring: kMaximumReplyLength, or
  // kMaximumFileReplyLength for a file endpoint's 200 or 206 that declares
  // itself neither text nor JSON.
  static std::optional<int64_t> maximumReplyLength(const platform::NSHTTPURLResponse& response,
                                                   ReplyKind kind);

  // JSON unless set; downloadProgress and postRequestWithUrl take files.
  void setReplyKind(ReplyKind kind) { replyKind_ = kind; }
  ReplyKind replyKind() const { return replyKind_; }

  const std::shared_ptr<platform::NSURLRequest>& request() const { return request_; }
  const std::optional<std::string>& sessionId() const { return sessionId_; }
  // The session the request is sent in; none for a request of no session.
  const std::shared_ptr<QKSession>& signedIn() const { return signedIn_; }
  // What the client reads of the device and the configuration; none: online,
  // no language, no full log.
  const std::shared_ptr<Environment>& environment() const { return environment_; }

  void setRequestMethod(const std::string& method);
  // Sets the body and "Content-Length".
  void setRequestPostBody(std::vector<uint8_t> body);
  // "Range" and "x-vantorws-range": "bytes=<offset>-<offset + size - 1>".
  void setRequestHeadersWithfileOffset(int64_t offset, int64_t size);
  void setRequestTimeoutInterval(double seconds);
  void setTimeoutInterval(double seconds);
  // The request's time-out, 30 without a request.
  double timeoutInterval() const;
  // Stores the session id and the language in the shared cookies, then
  // sets "Cookie" for the request's URL (the credentials only to a session
  // origin).
  void setCookieWithSession(const std::optional<std::string>& session);
  // Ends the running send; its failure path runs as for any failure.
  void cancel();

  void sendRequestWithCompletion(Completion completion);
  // Sends again at once while the reply carries an error, `times` sends in
  // all; 0 answers nothing at once.
  void sendRequestWithResendTimes(unsigned times, Completion completion);
  // Blocks the calling thread until the reply is there, on a background
  // thread; on the main thread it sends nothing and answers a
  // "networkeError", since the main queue must never wait.
  [[nodiscard]] std::shared_ptr<HttpResponse> sendSyncRequest();
  void sendRequestofSuccess(Completion success, Failure failure);
  void sendRequest(Completion success, Failure failure) {
    sendRequestofSuccess(std::move(success), std::move(failure));
  }
  void sendAsyncRequestProgress(Progress uploadProgress, RawSuccess success, RawFailure failure);
  void downloadProgress(Progress downloadProgress, RawSuccess success, RawFailure failure);
  // Answers where the request is redirected to (not followed), or nothing.
  void sendRedirectRequestWithCompletion(
      std::function<void(const std::shared_ptr<platform::NSURL>&)> completion);

  // The older send path, which maps the reply itself: the response's
  // request is the client's on success (after logResult when the
  // configuration says isWriteLogAll); a client dropped before the reply
  // gives an empty response. Answers the request.
  std::shared_ptr<platform::NSURLRequest> sendRequest(Completion completion);
  // Two empty lines on the console for a POST whose path holds neither
  // "metadata" nor "/user/info/get"; requests and replies are not logged.
  void logResult(std::FILE* console = stderr) const;
  // Fills the response from the operation: the reply's text and fields,
  // or a "networkeError" without a reply.
  void getHttpResponse(HttpResponse& response, const QKHttpOperation& operation);
  // The status, then the server's error of a JSON reply (posting
  // "kQKNotificationInvalidSession" for "Invalid session") or "1001"
  // without a JSON object; keeps the parsed reply in parseResponseDic.
  void parseResponse(HttpResponse& response, const QKHttpOperation& operation);
  // The server's error of a JSON text reply, a "networkeError" without a
  // text, else the empty error.
  [[nodiscard]] static std::shared_ptr<ErrorInfo> getErrorInfo(const QKHttpOperation& operation);
  // Records nothing: requests and replies are not logged.
  static void logWithOperation(const QKHttpOperation&) {}
  const std::optional<Json>& parseResponseDic() const { return parseResponseDic_; }

  // A stand-alone form POST: "X-VANTOR-SESS-ID" as a header, no user agent
  // or cookie of its own, the platform's default time-out.
  static void postRequestWithUrl(const std::string& url,
                                 const std::optional<std::string>& sessionId,
                                 std::vector<uint8_t> data,
                                 Progress progress,
                                 std::function<void(const QKHttpOperation&, const std::vector<uint8_t>&)> success,
                                 RawFailure failure);

  // The session the client's sends run on; made on first use, and again
  // when the request's time-out changed, since its deadline follows it.
  std::shared_ptr<platform::NSURLSession> httpRequestManager();

  // The finished operation of a task's outcome: the body, its text in
  // UTF-8 (converted from the charset the reply declares) and its JSON
  // whatever the reply's content type (none for a file endpoint's bytes),
  // and the error of a transport failure, a status outside 200 to 299 or a
  // body that is not JSON. The one place a reply's content type is read.
  [[nodiscard]] static QKHttpOperation operationWith(
      const std::shared_ptr<platform::NSURLRequest>& request,
      std::vector<uint8_t> data,
      const std::shared_ptr<platform::NSHTTPURLResponse>& response,
      const std::optional<platform::Error>& error,
      ReplyKind kind = ReplyKind::JSON);

 private:
  ReplyKind replyKind_ = ReplyKind::JSON;
  using Finished = std::function<void(QKHttpOperation&&)>;
  // Runs the request on the session; `finished` on the main queue.
  void start(Finished finished,
             Progress uploadProgress = {},
             Progress downloadProgress = {},
             std::function<std::shared_ptr<platform::NSURLRequest>(
                 const platform::NSHTTPURLResponse&, std::shared_ptr<platform::NSURLRequest>)>
                 redirect = {});
  void resend(unsigned times, Completion completion);
  void sendWithCompletion(Completion completion);
  static void setUserAgent(platform::NSURLRequest& request);

  std::shared_ptr<platform::NSURLRequest> request_;
  std::shared_ptr<platform::NSURLSessionTask> operation_;
  std::shared_ptr<platform::NSURLSession> httpRequestManager_;
  std::optional<std::string> sessionId_;
  std::shared_ptr<QKSession> signedIn_;
  std::shared_ptr<Environment> environment_;
  std::optional<Json> parseResponseDic_;
  platform::SequenceChecker sequence_;
};
