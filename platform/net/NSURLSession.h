#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/NSURLRequest.h"
#include "platform/foundation/Object.h"
#include "platform/net/NSHTTPURLResponse.h"
#include "platform/net/NSURLAuthenticationChallenge.h"
#include "platform/net/NSURLError.h"
#include "platform/net/SecIdentity.h"

namespace platform {

class NSURLSession;
class NSURLSessionTask;
class NSURLSessionDataTask;
class NSURLSessionDownloadTask;
class URLTransferEngine;

// How a session's transfers behave. A session keeps a copy of the
// configuration it was made with.
//
// TLS: peers are always verified against the system's trust store and host
// names always checked; there is no switch to turn that off. The extra
// trusted certificates are added to the system's store, not put in its place.
class NSURLSessionConfiguration : public Object {
  QK_OBJECT(NSURLSessionConfiguration)

 public:
  // A fresh configuration with the process-wide defaults below.
  static std::shared_ptr<NSURLSessionConfiguration> defaultSessionConfiguration();
  std::shared_ptr<NSURLSessionConfiguration> copy() const;

  // The idle time-out, in seconds, of a request that keeps the default
  // time-out of NSURLRequest; a request's own time-out wins otherwise. A
  // transfer ends with NSURLErrorTimedOut when no byte moved for so long.
  double timeoutIntervalForRequest = 60;
  // The most a task may take as a whole, in seconds, from resume() to its
  // end, redirects and the delegate's answers included: a reply that
  // trickles in never ends its idle time-out. NSURLErrorTimedOut past it.
  double timeoutIntervalForResource = 7 * 24 * 60 * 60;
  // Nothing is cached here, so every policy loads afresh.
  uint32_t requestCachePolicy = NSURLRequest::kUseProtocolCachePolicy;
  bool allowsCellularAccess = true;
  // Stores the cookies replies set in the shared cookie storage and sends
  // the matching ones with requests that have no "Cookie" field of their own.
  bool HTTPShouldSetCookies = true;
  // Header fields that carry credentials besides "Cookie", "Authorization"
  // and "Proxy-Authorization": a redirect to another origin (scheme, host
  // and port) drops them all.
  std::vector<std::string> credentialHeaderFields;

  // PEM file of certificates trusted beside the system's (a private CA, or
  // a server's own self-signed certificate).
  std::optional<std::string> additionalTrustedCertificatesFile;
  // Presented when a server asks for a client certificate and the delegate
  // leaves the challenge to the default handling (or there is no delegate).
  // Without one no certificate is offered.
  std::shared_ptr<SecIdentity> clientIdentity;

  // Process-wide defaults that defaultSessionConfiguration() starts from.
  static void setDefaultAdditionalTrustedCertificatesFile(std::optional<std::string> path);
  static void setDefaultClientIdentity(std::shared_ptr<SecIdentity> identity);
};

// A session's delegate; every operation is optional. Called on the session's
// delegate queue, never on the network thread.
class NSURLSessionDelegate {
 public:
  virtual ~NSURLSessionDelegate();

  // A server asks for a client certificate (server trust is always the
  // platform's own check and is not offered). The default answers
  // PerformDefaultHandling. The handshake waits for the answer; an answer
  // not given within the request's time-out cancels the challenge.
  virtual void didReceiveChallenge(NSURLSession& session,
                                   const NSURLAuthenticationChallenge& challenge,
                                   NSURLSessionChallengeCompletion completion);
  // The reply is a redirect to `newRequest`. Answer the request to send
  // (that one or another) or nothing, which ends the task with the redirect
  // reply itself. The default follows.
  virtual void willPerformHTTPRedirection(
      NSURLSession& session,
      NSURLSessionTask& task,
      const NSHTTPURLResponse& response,
      std::shared_ptr<NSURLRequest> newRequest,
      std::function<void(std::shared_ptr<NSURLRequest>)> completion);
  virtual void didSendBodyData(NSURLSession& session,
                               NSURLSessionTask& task,
                               int64_t bytesSent,
                               int64_t totalBytesSent,
                               int64_t totalBytesExpectedToSend);
  // Tasks made without a completion handler only.
  virtual void didReceiveData(NSURLSession& session,
                              NSURLSessionDataTask& task,
                              const std::vector<uint8_t>& data);
  virtual void didWriteData(NSURLSession& session,
                            NSURLSessionDownloadTask& task,
                            int64_t bytesWritten,
                            int64_t totalBytesWritten,
                            int64_t totalBytesExpectedToWrite);
  // Tasks made without a completion handler only. The file is removed when
  // this returns: move it to keep it.
  virtual void didFinishDownloadingToURL(NSURLSession& session,
                                         NSURLSessionDownloadTask& task,
                                         const std::string& location);
  virtual void didCompleteWithError(NSURLSession& session,
                                    NSURLSessionTask& task,
                                    const std::optional<Error>& error);
};

// One transfer of a session. Made suspended; resume() starts it. Thread-safe.
//
// Redirects are followed hop by hop (at most 16): 303, and a POST of 301 or
// 302, go on as a GET without body. A redirect from https to http ends the
// task with NSURLErrorAppTransportSecurityRequiresSecureConnection. One to
// another origin drops the credential fields (see credentialHeaderFields)
// and never carries a body: a 307 or 308 that would have to ends the task
// with NSURLErrorRequestBodyStreamExhausted. The checks hold for whatever
// request the redirect handler or the delegate answers.
//
// A task ends exactly once: with the reply (whatever its status: a 404 is a
// reply, not an error) or with an error of NSURLErrorDomain: cancelled
// (-999), timed out (-1001), host not found (-1003), connection refused
// (-1004), connection lost before or during the reply, a body cut short
// included (-1005), offline (-1009), TLS failures (-1200, -1202 untrusted
// server, -1206 client certificate required), too many redirects (-1007).
class NSURLSessionTask : public Object {
  QK_OBJECT(NSURLSessionTask)

 public:
  enum class State { Running, Suspended, Canceling, Completed };
  // (bytes now, total so far, total expected or -1)
  using ProgressHandler = std::function<void(int64_t, int64_t, int64_t)>;
  // Runs on the network thread, so it must be quick and thread-safe; answers
  // the request to send, or nothing to stop at the redirect reply. Takes the
  // place of the delegate's willPerformHTTPRedirection.
  using RedirectHandler =
      std::function<std::shared_ptr<NSURLRequest>(const NSHTTPURLResponse& response,
                                                  std::shared_ptr<NSURLRequest> newRequest)>;
  // Runs on the network thread when the header of the reply (not of a
  // redirect that is followed) has come; answers the most bytes of body the
  // task takes, or nothing for no limit. A reply that declares or sends more
  // ends the task with NSURLErrorDataLengthExceedsMaximum as soon as that
  // shows, so the excess is never held. Data and upload tasks only: a
  // download goes to a file and takes no limit.
  using BodyLimitHandler = std::function<std::optional<int64_t>(const NSHTTPURLResponse& response)>;

  ~NSURLSessionTask() override;

  uint64_t taskIdentifier() const { return identifier_; }
  std::shared_ptr<NSURLRequest> originalRequest() const { return original_; }
  // The request of the last redirect followed, else the original one.
  std::shared_ptr<NSURLRequest> currentRequest() const;
  // None until the reply's header has come.
  std::shared_ptr<NSHTTPURLResponse> response() const;
  std::optional<Error> error() const;
  State state() const;

  int64_t countOfBytesSent() const { return bytesSent_; }
  int64_t countOfBytesExpectedToSend() const { return bytesExpectedToSend_; }
  int64_t countOfBytesReceived() const { return bytesReceived_; }
  // -1 while unknown.
  int64_t countOfBytesExpectedToReceive() const { return bytesExpectedToReceive_; }

  // Starts the transfer; later calls do nothing.
  void resume();
  // Ends the task with NSURLErrorCancelled unless it has ended already; its
  // completion still runs, once.
  void cancel();

  // Set before resume(). Both run on the delegate queue, once for each
  // chunk sent or received, before the completion.
  void setUploadProgressHandler(ProgressHandler handler);
  void setDownloadProgressHandler(ProgressHandler handler);
  void setRedirectHandler(RedirectHandler handler);
  void setBodyLimitHandler(BodyLimitHandler handler);

  const std::weak_ptr<NSURLSession>& session() const { return session_; }

 protected:
  enum class Kind { Data, Upload, Download };
  NSURLSessionTask(Kind kind,
                   std::shared_ptr<NSURLSession> session,
                   std::shared_ptr<NSURLRequest> request);

 private:
  friend class NSURLSession;
  friend class URLTransferEngine;

  const Kind kind_;
  const uint64_t identifier_;
  const std::weak_ptr<NSURLSession> session_;
  // Keeps the session while the task has not ended.
  std::shared_ptr<NSURLSession> keepSession_;
  const std::shared_ptr<NSURLRequest> original_;

  mutable std::mutex mutex_;
  std::shared_ptr<NSURLRequest> current_;
  std::shared_ptr<NSHTTPURLResponse> response_;
  std::optional<Error> error_;
  State state_ = State::Suspended;
  bool started_ = false;
  ProgressHandler uploadProgress_;
  ProgressHandler downloadProgress_;
  RedirectHandler redirect_;
  BodyLimitHandler bodyLimit_;

  std::atomic<int64_t> bytesSent_{0};
  std::atomic<int64_t> bytesExpectedToSend_{0};
  std::atomic<int64_t> bytesReceived_{0};
  std::atomic<int64_t> bytesExpectedToReceive_{-1};

  // What the engine needs to run and end the task; set by the session.
  struct Plan;
  std::shared_ptr<Plan> plan_;
};

class NSURLSessionDataTask : public NSURLSessionTask {
  QK_OBJECT(NSURLSessionDataTask)

 public:
  NSURLSessionDataTask(std::shared_ptr<NSURLSession> session, std::shared_ptr<NSURLRequest> request)
      : NSURLSessionTask(Kind::Data, std::move(session), std::move(request)) {}

 protected:
  NSURLSessionDataTask(Kind kind,
                       std::shared_ptr<NSURLSession> session,
                       std::shared_ptr<NSURLRequest> request)
      : NSURLSessionTask(kind, std::move(session), std::move(request)) {}
};

// Sends a body of its own in place of the request's: bytes in memory or a
// file, which is streamed and never read whole.
class NSURLSessionUploadTask : public NSURLSessionDataTask {
  QK_OBJECT(NSURLSessionUploadTask)

 public:
  NSURLSessionUploadTask(std::shared_ptr<NSURLSession> session,
                         std::shared_ptr<NSURLRequest> request)
      : NSURLSessionDataTask(Kind::Upload, std::move(session), std::move(request)) {}
};

// Writes the body to a temporary file as it arrives.
class NSURLSessionDownloadTask : public NSURLSessionTask {
  QK_OBJECT(NSURLSessionDownloadTask)

 public:
  NSURLSessionDownloadTask(std::shared_ptr<NSURLSession> session,
                           std::shared_ptr<NSURLRequest> request)
      : NSURLSessionTask(Kind::Download, std::move(session), std::move(request)) {}
};

// Makes transfers over HTTP and HTTPS (libcurl). Every session's transfers
// run on one network thread of the process; a session's delegate calls,
// progress handlers and completions run on its delegate queue, in the order
// they happened. Thread-safe.
//
// Sessions without a delegate whose configurations trust the same extra
// certificates (by content) and present the same client identity share
// their idle connections and resume each other's TLS sessions, also after
// the session that opened them is gone; sessions of other trust or identity
// never do. A session with a delegate, which may answer a client-
// certificate challenge its own way, shares with no other.
class NSURLSession : public Object {
  QK_OBJECT(NSURLSession)

  struct Passkey {};

 public:
  // On error there is neither data nor a reply (the task's response() still
  // shows a header that came before the failure). The body is handed over,
  // not copied: a completion that takes it by value owns it.
  using DataCompletion = std::function<void(std::vector<uint8_t> data,
                                            const std::shared_ptr<NSHTTPURLResponse>& response,
                                            const std::optional<Error>& error)>;
  // The file (none on error) is removed when the completion returns: move
  // it to keep it.
  using DownloadCompletion = std::function<void(const std::optional<std::string>& location,
                                                const std::shared_ptr<NSHTTPURLResponse>& response,
                                                const std::optional<Error>& error)>;
  // Takes a reply's body piece by piece on the network thread, as it
  // arrives, in place of the task's collecting it: a body of megabytes is
  // written where it goes while it is still in the cache. Answers kKeep for
  // a piece the task should collect as usual (a reply the caller does not
  // want, say an error's), kTaken for one it took, kFailed to end the task
  // with NSURLErrorCannotWriteToFile. Redirects' bodies never reach it.
  enum class BodyPiece { kKeep, kTaken, kFailed };
  using BodySink =
      std::function<BodyPiece(const NSHTTPURLResponse& response, const uint8_t* data, size_t size)>;
  struct SynchronousResult {
    std::vector<uint8_t> data;
    std::shared_ptr<NSHTTPURLResponse> response;
    std::optional<Error> error;
  };

  NSURLSession(Passkey,
               std::shared_ptr<NSURLSessionConfiguration> configuration,
               std::shared_ptr<NSURLSessionDelegate> delegate,
               std::shared_ptr<DispatchQueue> delegateQueue);
  ~NSURLSession() override;

  // The default configuration, no delegate, completions on a serial queue
  // of its own. Made once.
  static std::shared_ptr<NSURLSession> sharedSession();
  // No delegate queue: a serial background queue of the session's own.
  static std::shared_ptr<NSURLSession> sessionWithConfiguration(
      const std::shared_ptr<NSURLSessionConfiguration>& configuration,
      std::shared_ptr<NSURLSessionDelegate> delegate = nullptr,
      std::shared_ptr<DispatchQueue> delegateQueue = nullptr);
  // The main queue as a delegate queue.
  static std::shared_ptr<DispatchQueue> mainQueue();

  // What the process's sessions did on the wire so far: connections
  // opened, and TLS handshakes made in full or resuming an earlier session.
  struct ConnectionStatistics {
    uint64_t connectionsOpened = 0;
    uint64_t fullHandshakes = 0;
    uint64_t resumedHandshakes = 0;
  };
  static ConnectionStatistics connectionStatistics();

  const std::shared_ptr<NSURLSessionConfiguration>& configuration() const { return configuration_; }
  std::shared_ptr<NSURLSessionDelegate> delegate() const;
  const std::shared_ptr<DispatchQueue>& delegateQueue() const { return delegateQueue_; }

  // Tasks start suspended. No request, a request without URL, or one with a scheme other
  // than http and https, ends at once with NSURLErrorBadURL or
  // NSURLErrorUnsupportedURL when resumed.
  std::shared_ptr<NSURLSessionDataTask> dataTaskWithRequest(
      const std::shared_ptr<NSURLRequest>& request,
      DataCompletion completion = {});
  // The completion's data holds only the pieces the sink kept.
  std::shared_ptr<NSURLSessionDataTask> dataTaskWithRequest(
      const std::shared_ptr<NSURLRequest>& request,
      BodySink sink,
      DataCompletion completion);
  std::shared_ptr<NSURLSessionUploadTask> uploadTaskWithRequest(
      const std::shared_ptr<NSURLRequest>& request,
      std::vector<uint8_t> body,
      DataCompletion completion = {});
  // The same, sending bytes the caller shares rather than a copy of its own
  // (a transfer's block of several MiB); an empty body for none.
  std::shared_ptr<NSURLSessionUploadTask> uploadTaskWithRequest(
      const std::shared_ptr<NSURLRequest>& request,
      std::shared_ptr<const std::vector<uint8_t>> body,
      DataCompletion completion = {});
  // A file that cannot be read ends the task with NSURLErrorCannotOpenFile.
  std::shared_ptr<NSURLSessionUploadTask> uploadTaskWithRequestFromFile(
      const std::shared_ptr<NSURLRequest>& request,
      const std::string& path,
      DataCompletion completion = {});
  // The file's bytes from `offset`, at most `length` of them (fewer where
  // the file ends before), read as they are sent and again for a retry: a
  // block of a large file goes out without a copy in memory.
  std::shared_ptr<NSURLSessionUploadTask> uploadTaskWithRequestFromFile(
      const std::shared_ptr<NSURLRequest>& request,
      const std::string& path,
      int64_t offset,
      int64_t length,
      DataCompletion completion = {});
  std::shared_ptr<NSURLSessionDownloadTask> downloadTaskWithRequest(
      const std::shared_ptr<NSURLRequest>& request,
      DownloadCompletion completion = {});

  // Sends the request and blocks the calling thread until it has ended.
  // Neither the delegate nor any queue is involved, so it never waits on
  // the main queue; a client-certificate challenge gets the default
  // handling. `started`, when given, receives the task before the wait
  // (cancel it from another thread to end the wait). Calling it on the main
  // thread is a programming error.
  SynchronousResult sendSynchronousRequest(
      const std::shared_ptr<NSURLRequest>& request,
      const std::function<void(const std::shared_ptr<NSURLSessionTask>&)>& started = {});

  // Lets the tasks resumed so far end, then drops the delegate; tasks
  // resumed later end at once with NSURLErrorCancelled.
  void finishTasksAndInvalidate();
  // As above, cancelling the running tasks.
  void invalidateAndCancel();

 private:
  friend class NSURLSessionTask;
  friend class URLTransferEngine;

  template <class T>
  std::shared_ptr<T> makeTask(const std::shared_ptr<NSURLRequest>& request);
  void taskEnded(uint64_t identifier);

  const std::shared_ptr<NSURLSessionConfiguration> configuration_;
  const std::shared_ptr<DispatchQueue> delegateQueue_;
  mutable std::mutex mutex_;
  std::shared_ptr<NSURLSessionDelegate> delegate_;
  std::vector<std::weak_ptr<NSURLSessionTask>> running_;
  bool invalidated_ = false;
};

}  // namespace platform
