#pragma once

// The network thread behind every URL session: one libcurl multi handle on
// one worker thread. Internal to the URL session; callers use NSURLSession.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/NSURLSession.h"

namespace platform {

struct NSURLSessionTask::Plan {
  enum class Body { Request, Data, File };
  Body body = Body::Request;
  std::vector<uint8_t> data;
  // In place of `data` when the caller keeps the bytes too.
  std::shared_ptr<const std::vector<uint8_t>> sharedData;
  std::string file;
  // The part of `file` sent: from the offset, at most the length (none: to
  // its end).
  int64_t fileOffset = 0;
  std::optional<int64_t> fileLength;
  NSURLSession::DataCompletion dataCompletion;
  NSURLSession::BodySink bodySink;
  NSURLSession::DownloadCompletion downloadCompletion;
  // Set for a synchronous send: called on the network thread, no queue.
  std::function<void(NSURLSession::SynchronousResult)> synchronousDone;
};

class URLTransferEngine {
 public:
  static URLTransferEngine& shared();

  void start(const std::shared_ptr<NSURLSessionTask>& task);
  void cancel(uint64_t taskIdentifier);
  // The session is gone: its connections may close.
  void releaseSession(const NSURLSession* session);
  static NSURLSession::ConnectionStatistics statistics();

  // Made once and kept for the process's life.
  ~URLTransferEngine() = delete;

  // One task's transfer; network thread only.
  struct Transfer;
  // The connections and TLS sessions of one trust and client identity;
  // network thread only.
  struct ConnectionPool;

 private:
  URLTransferEngine();
  void run();
  void wake();

  // Network thread only.
  void begin(const std::shared_ptr<Transfer>& transfer);
  void attach(const std::shared_ptr<Transfer>& transfer);
  void detach(Transfer& transfer);
  void countConnections(Transfer& transfer);
  void release(Transfer& transfer);
  void done(const std::shared_ptr<Transfer>& transfer, int curlCode);
  void redirect(const std::shared_ptr<Transfer>& transfer, const std::string& location);
  void continueRedirect(const std::shared_ptr<Transfer>& transfer,
                        std::shared_ptr<NSURLRequest> next);
  void finish(const std::shared_ptr<Transfer>& transfer, std::optional<Error> error);
  void checkTimeouts();
  long nextTimeoutMs() const;
  std::shared_ptr<ConnectionPool> poolFor(const NSURLSession& session);
  void dropUnusedPools();
  struct TrustedCertificates;
  std::shared_ptr<const TrustedCertificates> trustedCertificates(
      const std::optional<std::string>& path);
  static std::string identityDigest(const SecIdentity& identity);
  Error errorFor(const Transfer& transfer, int curlCode) const;
  // Runs the command on the network thread; one that can wait for the
  // thread's next turn does not wake it.
  void push(std::function<void()> command, bool wakeNow = true);
  std::shared_ptr<Transfer> byIdentifier(uint64_t identifier) const;

 public:
  // libcurl's callbacks, on the network thread.
  size_t header(Transfer& transfer, const char* data, size_t size);
  size_t write(Transfer& transfer, const char* data, size_t size);
  size_t read(Transfer& transfer, char* buffer, size_t size);
  bool progress(Transfer& transfer, int64_t uploaded);
  // What to present to a server that asks for a client certificate.
  std::shared_ptr<SecIdentity> clientIdentity(uint64_t taskIdentifier);
  int prepareTLS(Transfer& transfer, void* sslContext);

 private:
  std::mutex mutex_;
  std::deque<std::function<void()>> commands_;

  void* multi_ = nullptr;
  int wakeFd_ = -1;
  std::map<uint64_t, std::shared_ptr<Transfer>> running_;  // by task identifier
  // Shared pools by their key; a session with a delegate has one of its own.
  std::map<std::string, std::shared_ptr<ConnectionPool>> pools_;
  std::map<const NSURLSession*, std::shared_ptr<ConnectionPool>> sessionPools_;
  uint64_t poolTick_ = 0;
  // The trust files read so far, by path.
  struct TrustFile;
  std::map<std::string, std::shared_ptr<const TrustFile>> trustFiles_;
  std::thread worker_;
};

}  // namespace platform
