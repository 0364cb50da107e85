#include "platform/net/URLTransferEngine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <stdlib.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/SCNetworkReachability.h"
#include "platform/net/HTTPText.h"
#include "platform/net/NSHTTPCookie.h"
#include "platform/net/NSHTTPCookieStorage.h"
#include "platform/net/SecIdentityNative.h"

namespace platform {

using http::lower;
using http::trim;

namespace {

constexpr int kMaximumRedirects = 16;
// A redirect's own body is kept in memory up to this size.
constexpr size_t kMaximumRedirectBody = 64 * 1024;
// A data task's body is reserved from "Content-Length" up to this size, so
// that a false length costs little; a larger body grows as it comes.
constexpr size_t kMaximumBodyReservation = 64 << 20;

using SteadyClock = std::chrono::steady_clock;

bool isRedirectStatus(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The fields a redirect to another origin drops.
bool isCredentialField(const std::string& lowered, const NSURLSessionConfiguration& configuration) {
  if (lowered == "cookie" || lowered == "authorization" || lowered == "proxy-authorization") {
    return true;
  }
  for (const auto& name : configuration.credentialHeaderFields) {
    if (lower(name) == lowered) return true;
  }
  return false;
}

SteadyClock::duration secondsOf(double seconds) {
  // Far enough for "no limit", near enough not to overflow the clock.
  constexpr double kLongest = 100.0 * 365 * 24 * 60 * 60;
  return std::chrono::duration_cast<SteadyClock::duration>(
      std::chrono::duration<double>(std::clamp(seconds, 0.0, kLongest)));
}

std::string originOf(const NSURL& url) {
  auto port = url.port();
  std::string scheme = lower(url.scheme());
  int effective = port ? *port : (scheme == "https" ? 443 : 80);
  return scheme + "://" + lower(url.host().value_or("")) + ":" + std::to_string(effective);
}

int sslExIndex() {
  static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
  return index;
}

bool offlineByDevice() {
  std::optional<SCNetworkReachability::Flags> flags;
  if (!SCNetworkReachability::deviceFlagsForced(&flags)) return false;
  return !flags || !(*flags & SCNetworkReachability::kReachable);
}

bool offlineByMachine() {
  if (offlineByDevice()) return true;
  sockaddr_in zero{};
  zero.sin_family = AF_INET;
  auto flags = SCNetworkReachability::machineFlags(reinterpret_cast<const sockaddr*>(&zero));
  return flags && !(*flags & SCNetworkReachability::kReachable);
}

std::filesystem::path downloadFolder() {
  std::error_code error;
  auto folder = AppDirectories::tmp();
  std::filesystem::create_directories(folder, error);
  if (!error) return folder;
  return std::filesystem::temp_directory_path();
}

// Pools no session uses any more kept for the next session of their trust
// and identity (a client is made for each request); the longest unused go
// beyond this many, with their connections.
constexpr size_t kMostUnusedPools = 8;
// Trust files whose certificates are kept for the next session; more are
// read again.
constexpr size_t kMostTrustFiles = 16;
// Reset handles a pool keeps for its next transfers.
constexpr size_t kMostIdleHandles = 4;

std::atomic<uint64_t> gConnectionsOpened{0};
std::atomic<uint64_t> gFullHandshakes{0};
std::atomic<uint64_t> gResumedHandshakes{0};

using X509Pointer = std::unique_ptr<X509, decltype(&X509_free)>;

// A running SHA-256 of DER encodings: what a pool's key is made of.
class KeyDigest {
 public:
  KeyDigest() : context_(EVP_MD_CTX_new(), &EVP_MD_CTX_free) {
    EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr);
  }
  void add(const X509* certificate) {
    unsigned char* der = nullptr;
    int length = i2d_X509(certificate, &der);
    addBytes(der, length);
  }
  void add(const EVP_PKEY* key) {
    unsigned char* der = nullptr;
    int length = i2d_PrivateKey(key, &der);
    addBytes(der, length);
  }
  std::string hex() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context_.get(), digest, &length);
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
      out += kDigits[digest[i] >> 4];
      out += kDigits[digest[i] & 15];
    }
    return out;
  }

 private:
  void addBytes(unsigned char* der, int length) {
    // The length first, so that no two lists of encodings run together.
    const std::string framing = std::to_string(length) + ":";
    EVP_DigestUpdate(context_.get(), framing.data(), framing.size());
    if (length <= 0) return;
    EVP_DigestUpdate(context_.get(), der, static_cast<size_t>(length));
    // A private key's encoding leaves no copy behind.
    OPENSSL_clear_free(der, static_cast<size_t>(length));
  }
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context_;
};

void onTLSInfo(const SSL* ssl, int where, int) {
  if (!(where & SSL_CB_HANDSHAKE_DONE)) return;
  (SSL_session_reused(ssl) ? gResumedHandshakes : gFullHandshakes)++;
}

}  // namespace

// The extra certificates a configuration trusts, in the file's order, with
// the digest of their encodings.
struct URLTransferEngine::TrustedCertificates {
  std::vector<X509Pointer> certificates;
  std::string digest;

  // The certificates of a PEM file; none when it cannot be read.
  static std::shared_ptr<const TrustedCertificates> read(const std::optional<std::string>& path) {
    auto trusted = std::make_shared<TrustedCertificates>();
    if (FILE* file = path ? std::fopen(path->c_str(), "r") : nullptr) {
      while (X509* certificate = PEM_read_X509(file, nullptr, nullptr, nullptr)) {
        trusted->certificates.emplace_back(certificate, &X509_free);
      }
      std::fclose(file);
    }
    ERR_clear_error();
    KeyDigest digest;
    for (const auto& certificate : trusted->certificates) digest.add(certificate.get());
    trusted->digest = digest.hex();
    return trusted;
  }
};

struct URLTransferEngine::TrustFile {
  // What the file was when it was read: it is read again when any of it
  // differs.
  struct Signature {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified{};

    static Signature of(const std::string& path) {
      Signature signature;
      struct stat info {};
      if (::stat(path.c_str(), &info) != 0) return signature;
      signature.device = info.st_dev;
      signature.inode = info.st_ino;
      signature.size = info.st_size;
      signature.modified = info.st_mtim;
      return signature;
    }
    bool operator==(const Signature& other) const {
      return device == other.device && inode == other.inode && size == other.size &&
             modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
    }
  };

  Signature signature;
  std::shared_ptr<const TrustedCertificates> certificates;
};

// A connection, and a TLS session it may be resumed from, carry the trust
// the server was verified under and the client identity that was
// presented: sessions of the same trust (the extra certificates, by their
// content; peers are always verified) and the same identity share them,
// and no other session ever does. A session with a delegate may answer a
// client-certificate challenge its own way, so it has a pool of its own.
// Network thread only, so the share needs no lock callbacks.
struct URLTransferEngine::ConnectionPool {
  ConnectionPool(std::string key, std::shared_ptr<const TrustedCertificates> trusted)
      : key(std::move(key)), trusted(std::move(trusted)), share(curl_share_init()) {
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
  }
  ~ConnectionPool() {
    // A handle holds the share until it is cleaned up.
    for (CURL* easy : idle) curl_easy_cleanup(easy);
    curl_share_cleanup(share);
  }
  ConnectionPool(const ConnectionPool&) = delete;
  ConnectionPool& operator=(const ConnectionPool&) = delete;

  CURL* takeHandle() {
    if (idle.empty()) return curl_easy_init();
    CURL* easy = idle.back();
    idle.pop_back();
    return easy;
  }
  // The handle's transfer has ended and left the multi handle. Reset, it
  // keeps nothing of that transfer (options, pointers to it, counters)
  // but its allocations.
  void putBack(CURL* easy) {
    if (idle.size() >= kMostIdleHandles) {
      curl_easy_cleanup(easy);
      return;
    }
    curl_easy_reset(easy);
    idle.push_back(easy);
  }

  const std::string key;  // empty for a session's own pool
  // Added to the system's store at each handshake: read once, so that
  // what the key says is what is trusted.
  const std::shared_ptr<const TrustedCertificates> trusted;
  CURLSH* const share;
  // Handles of ended transfers for the next ones of this pool, never of
  // another: setting a handle up costs more than resetting one.
  std::vector<CURL*> idle;
  size_t sessions = 0;
  uint64_t lastUsed = 0;
};

struct URLTransferEngine::Transfer {
  std::shared_ptr<NSURLSessionTask> task;
  std::shared_ptr<NSURLSession> session;
  std::shared_ptr<NSURLSessionTask::Plan> plan;
  std::shared_ptr<NSURLRequest> request;  // the hop under way
  URLTransferEngine* engine = nullptr;
  uint64_t identifier = 0;
  NSURLSessionTask::ProgressHandler uploadProgress;
  NSURLSessionTask::ProgressHandler downloadProgress;
  NSURLSessionTask::RedirectHandler redirectHandler;
  NSURLSessionTask::BodyLimitHandler bodyLimitHandler;
  // The session was invalidated before the task was resumed.
  bool refused = false;

  std::shared_ptr<URLTransferEngine::ConnectionPool> pool;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  // libcurl has ended this hop: no callback of it comes any more.
  bool hopEnded = false;
  bool connectionsCounted = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  // The body of this hop: the task's own (upload tasks), else the request's.
  bool planBody = false;
  const std::vector<uint8_t>* uploadData = nullptr;
  FILE* uploadFile = nullptr;
  int64_t uploadSize = 0;
  // What this hop read of the file so far.
  int64_t uploadRead = 0;
  int64_t uploadReported = 0;

  // The reply of this hop.
  long status = 0;
  std::vector<HTTPHeaderFields::Field> fieldLines;
  std::shared_ptr<NSHTTPURLResponse> response;
  bool redirectReply = false;
  std::vector<uint8_t> body;
  FILE* downloadFile = nullptr;
  std::string downloadPath;
  bool writeFailed = false;
  int64_t received = 0;
  // The most body this hop's reply may bring, and whether it brought more.
  std::optional<int64_t> bodyLimit;
  bool tooLarge = false;

  double timeoutSeconds = 60;
  SteadyClock::time_point lastActivity = SteadyClock::now();
  // The end of the whole exchange (timeoutIntervalForResource).
  SteadyClock::time_point deadline = SteadyClock::time_point::max();
  int redirects = 0;
  bool awaitingRedirect = false;
  bool challengeCancelled = false;
  bool certificateRequested = false;
  bool certificateOffered = false;
  bool finished = false;

  ~Transfer() {
    if (uploadFile) std::fclose(uploadFile);
    if (downloadFile) std::fclose(downloadFile);
    if (!downloadPath.empty()) std::remove(downloadPath.c_str());
  }

  bool synchronous() const { return static_cast<bool>(plan->synchronousDone); }
  bool isDownload() const { return task->kind_ == NSURLSessionTask::Kind::Download; }
  bool hasCompletion() const {
    return isDownload() ? static_cast<bool>(plan->downloadCompletion)
                        : static_cast<bool>(plan->dataCompletion);
  }

  // Delegate calls and progress: never for a synchronous send.
  void post(std::function<void()> work) const {
    if (synchronous()) return;
    session->delegateQueue()->async(std::move(work));
  }

  void touch() { lastActivity = SteadyClock::now(); }
};

namespace {

using Transfer = URLTransferEngine::Transfer;

size_t onHeader(char* data, size_t size, size_t count, void* context) {
  auto* transfer = static_cast<Transfer*>(context);
  return transfer->engine->header(*transfer, data, size * count);
}

size_t onWrite(char* data, size_t size, size_t count, void* context) {
  auto* transfer = static_cast<Transfer*>(context);
  return transfer->engine->write(*transfer, data, size * count);
}

size_t onRead(char* buffer, size_t size, size_t count, void* context) {
  auto* transfer = static_cast<Transfer*>(context);
  return transfer->engine->read(*transfer, buffer, size * count);
}

int onProgress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded) {
  auto* transfer = static_cast<Transfer*>(context);
  return transfer->engine->progress(*transfer, uploaded) ? 0 : 1;
}

CURLcode onSSLContext(CURL*, void* sslContext, void* context) {
  auto* transfer = static_cast<Transfer*>(context);
  return static_cast<CURLcode>(transfer->engine->prepareTLS(*transfer, sslContext));
}

int onClientCertificate(SSL* ssl, X509** certificate, EVP_PKEY** key) {
  SSL_CTX* context = SSL_get_SSL_CTX(ssl);
  auto identifier = static_cast<uint64_t>(
      reinterpret_cast<uintptr_t>(SSL_CTX_get_ex_data(context, sslExIndex())));
  auto identity = URLTransferEngine::shared().clientIdentity(identifier);
  if (!identity) return 0;
  const auto& native = identity->native();
  X509* own = native.certificate->native().certificate.get();
  X509_up_ref(own);
  EVP_PKEY_up_ref(native.key.get());
  *certificate = own;
  *key = native.key.get();
  for (const auto& extra : native.chain)
    SSL_add1_chain_cert(ssl, extra->native().certificate.get());
  return 1;
}

}  // namespace

URLTransferEngine& URLTransferEngine::shared() {
  // Never destroyed: sessions may be released during the process's exit.
  static URLTransferEngine* engine = new URLTransferEngine();
  return *engine;
}

URLTransferEngine::URLTransferEngine() {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  multi_ = curl_multi_init();
  wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  worker_ = std::thread([this] { run(); });
  worker_.detach();
}

// Every request wakes the thread: a counter costs less to signal than
// libcurl's own socket pair, which it keeps as the fallback.
void URLTransferEngine::wake() {
  const uint64_t one = 1;
  if (wakeFd_ < 0 || ::write(wakeFd_, &one, sizeof one) != sizeof one) {
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
  }
}

void URLTransferEngine::push(std::function<void()> command, bool wakeNow) {
  {
    std::lock_guard lock(mutex_);
    commands_.push_back(std::move(command));
  }
  if (wakeNow) wake();
}

void URLTransferEngine::start(const std::shared_ptr<NSURLSessionTask>& task) {
  auto transfer = std::make_shared<Transfer>();
  transfer->task = task;
  transfer->session = task->keepSession_;
  transfer->plan = task->plan_;
  transfer->request = task->original_;
  transfer->engine = this;
  transfer->identifier = task->identifier_;
  {
    std::lock_guard lock(task->mutex_);
    transfer->uploadProgress = task->uploadProgress_;
    transfer->downloadProgress = task->downloadProgress_;
    transfer->redirectHandler = task->redirect_;
    transfer->bodyLimitHandler = task->bodyLimit_;
  }
  {
    // Judged at resume, not when the network thread gets to it: a task
    // resumed before finishTasksAndInvalidate() runs to its end.
    std::lock_guard lock(transfer->session->mutex_);
    transfer->refused = transfer->session->invalidated_;
  }
  push([this, transfer] { begin(transfer); });
}

void URLTransferEngine::cancel(uint64_t taskIdentifier) {
  push([this, taskIdentifier] {
    if (auto transfer = byIdentifier(taskIdentifier))
      finish(transfer, NSURLError(NSURLErrorCancelled));
  });
}

// A session goes after each request: its release waits for the thread's
// next turn (the next transfer, or a second at most) rather than waking it.
void URLTransferEngine::releaseSession(const NSURLSession* session) {
  push(
      [this, session] {
        auto found = sessionPools_.find(session);
        if (found == sessionPools_.end()) return;
        auto pool = found->second;
        sessionPools_.erase(found);
        if (--pool->sessions == 0) {
          pool->lastUsed = ++poolTick_;
          dropUnusedPools();
        }
      },
      /*wakeNow=*/false);
}

std::shared_ptr<Transfer> URLTransferEngine::byIdentifier(uint64_t identifier) const {
  auto found = running_.find(identifier);
  return found == running_.end() ? nullptr : found->second;
}

std::shared_ptr<URLTransferEngine::ConnectionPool> URLTransferEngine::poolFor(
    const NSURLSession& session) {
  auto found = sessionPools_.find(&session);
  if (found != sessionPools_.end()) return found->second;

  const auto& configuration = *session.configuration();
  auto trusted = trustedCertificates(configuration.additionalTrustedCertificatesFile);
  std::shared_ptr<ConnectionPool> pool;
  if (session.delegate()) {
    pool = std::make_shared<ConnectionPool>(std::string(), std::move(trusted));
  } else {
    std::string key = "trust " + trusted->digest;
    if (const auto& identity = configuration.clientIdentity) {
      key += " identity " + identityDigest(*identity);
    }
    auto& shared = pools_[key];
    if (!shared) shared = std::make_shared<ConnectionPool>(key, std::move(trusted));
    pool = shared;
  }
  ++pool->sessions;
  sessionPools_[&session] = pool;
  return pool;
}

// A session is made for each request: the file is read again only when it
// changed, and an identity, which never changes, is digested once.
std::shared_ptr<const URLTransferEngine::TrustedCertificates>
URLTransferEngine::trustedCertificates(const std::optional<std::string>& path) {
  static const auto none = TrustedCertificates::read(std::nullopt);
  if (!path) return none;
  const auto signature = TrustFile::Signature::of(*path);
  auto found = trustFiles_.find(*path);
  if (found != trustFiles_.end() && found->second->signature == signature) {
    return found->second->certificates;
  }
  if (trustFiles_.size() >= kMostTrustFiles) trustFiles_.clear();
  auto certificates = TrustedCertificates::read(path);
  trustFiles_[*path] = std::make_shared<TrustFile>(TrustFile{signature, certificates});
  return certificates;
}

std::string URLTransferEngine::identityDigest(const SecIdentity& identity) {
  const auto& native = identity.native();
  if (native.poolDigest.empty()) {
    KeyDigest digest;
    digest.add(native.key.get());
    digest.add(native.certificate->native().certificate.get());
    for (const auto& extra : native.chain) digest.add(extra->native().certificate.get());
    native.poolDigest = digest.hex();
  }
  return native.poolDigest;
}

void URLTransferEngine::dropUnusedPools() {
  std::vector<std::shared_ptr<ConnectionPool>> unused;
  for (const auto& [key, pool] : pools_) {
    if (pool->sessions == 0) unused.push_back(pool);
  }
  if (unused.size() <= kMostUnusedPools) return;
  std::sort(unused.begin(), unused.end(),
            [](const auto& a, const auto& b) { return a->lastUsed < b->lastUsed; });
  for (size_t i = 0; i + kMostUnusedPools < unused.size(); ++i) pools_.erase(unused[i]->key);
}

void URLTransferEngine::run() {
  auto* multi = static_cast<CURLM*>(multi_);
  for (;;) {
    std::deque<std::function<void()>> commands;
    {
      std::lock_guard lock(mutex_);
      commands.swap(commands_);
    }
    for (auto& command : commands) command();

    int stillRunning = 0;
    curl_multi_perform(multi, &stillRunning);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      Transfer* raw = nullptr;
      curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &raw);
      const CURLcode result = message->data.result;
      if (!raw) continue;
      if (auto transfer = byIdentifier(raw->identifier)) done(transfer, result);
    }
    checkTimeouts();
    curl_waitfd woken{wakeFd_, CURL_WAIT_POLLIN, 0};
    curl_multi_poll(multi, wakeFd_ < 0 ? nullptr : &woken, wakeFd_ < 0 ? 0 : 1,
                    static_cast<int>(nextTimeoutMs()), nullptr);
    if (woken.revents) {
      uint64_t count = 0;
      [[maybe_unused]] const auto drained = ::read(wakeFd_, &count, sizeof count);
    }
  }
}

namespace {

// When the transfer times out: its idle time-out while bytes may move (not
// while the delegate decides a redirect), and its whole exchange's end.
SteadyClock::time_point expiryOf(const Transfer& transfer) {
  SteadyClock::time_point expiry = transfer.deadline;
  if (!transfer.awaitingRedirect && transfer.easy) {
    expiry = std::min(expiry, transfer.lastActivity + secondsOf(transfer.timeoutSeconds));
  }
  return expiry;
}

}  // namespace

void URLTransferEngine::checkTimeouts() {
  const auto now = SteadyClock::now();
  std::vector<std::shared_ptr<Transfer>> expired;
  for (const auto& [id, transfer] : running_) {
    if (now >= expiryOf(*transfer)) expired.push_back(transfer);
  }
  for (const auto& transfer : expired) finish(transfer, NSURLError(NSURLErrorTimedOut));
}

long URLTransferEngine::nextTimeoutMs() const {
  long wait = 1000;
  const auto now = SteadyClock::now();
  for (const auto& [id, transfer] : running_) {
    const auto expiry = expiryOf(*transfer);
    if (expiry == SteadyClock::time_point::max()) continue;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(expiry - now).count() + 1;
    wait = std::clamp<long>(left, 0, wait);
  }
  return wait;
}

void URLTransferEngine::begin(const std::shared_ptr<Transfer>& transfer) {
  auto& task = *transfer->task;
  running_[transfer->identifier] = transfer;
  bool cancelled = false;
  {
    std::lock_guard lock(task.mutex_);
    cancelled = task.state_ == NSURLSessionTask::State::Canceling;
  }
  const auto& request = transfer->request;
  if (cancelled || transfer->refused) return finish(transfer, NSURLError(NSURLErrorCancelled));
  if (!request || !request->URL()) return finish(transfer, NSURLError(NSURLErrorBadURL));
  const std::string scheme = lower(request->URL()->scheme());
  if (scheme != "http" && scheme != "https") {
    return finish(transfer, NSURLError(NSURLErrorUnsupportedURL));
  }
  if (!request->URL()->host()) return finish(transfer, NSURLError(NSURLErrorBadURL));
  if (offlineByDevice()) return finish(transfer, NSURLError(NSURLErrorNotConnectedToInternet));
  transfer->deadline = SteadyClock::now() +
                       secondsOf(transfer->session->configuration()->timeoutIntervalForResource);

  auto& plan = *transfer->plan;
  transfer->planBody = plan.body != NSURLSessionTask::Plan::Body::Request;
  if (plan.body == NSURLSessionTask::Plan::Body::File) {
    transfer->uploadFile = std::fopen(plan.file.c_str(), "rb");
    std::error_code error;
    auto size = std::filesystem::file_size(plan.file, error);
    if (!transfer->uploadFile || error) {
      return finish(transfer, NSURLError(NSURLErrorCannotOpenFile, plan.file));
    }
    const int64_t after = std::max<int64_t>(0, static_cast<int64_t>(size) - plan.fileOffset);
    transfer->uploadSize = plan.fileLength ? std::min(after, *plan.fileLength) : after;
  }
  attach(transfer);
}

void URLTransferEngine::attach(const std::shared_ptr<Transfer>& transfer) {
  auto& t = *transfer;
  const auto& request = *t.request;
  const auto& configuration = *t.session->configuration();

  t.status = 0;
  t.fieldLines.clear();
  t.response.reset();
  t.redirectReply = false;
  t.body.clear();
  t.received = 0;
  t.bodyLimit.reset();
  t.tooLarge = false;
  t.uploadReported = 0;
  t.errorBuffer[0] = '\0';
  t.hopEnded = false;
  t.uploadRead = 0;
  if (t.uploadFile) ::fseeko(t.uploadFile, static_cast<off_t>(t.plan->fileOffset), SEEK_SET);

  // The body of this hop.
  t.uploadData = nullptr;
  if (t.planBody) {
    if (t.plan->body == NSURLSessionTask::Plan::Body::Data) {
      t.uploadData = t.plan->sharedData ? t.plan->sharedData.get() : &t.plan->data;
      t.uploadSize = static_cast<int64_t>(t.uploadData->size());
    }
  } else {
    t.uploadData = &request.HTTPBody();
    t.uploadSize = static_cast<int64_t>(request.HTTPBody().size());
  }
  t.task->bytesExpectedToSend_ = t.uploadSize;

  if (!t.pool) t.pool = poolFor(*t.session);
  CURL* easy = t.pool->takeHandle();
  t.easy = easy;
  curl_easy_setopt(easy, CURLOPT_PRIVATE, &t);
  curl_easy_setopt(easy, CURLOPT_URL, request.URL()->absoluteString().c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorBuffer);
  curl_easy_setopt(easy, CURLOPT_SHARE, t.pool->share);

  // TLS: always verified; the extra trust and the client identity go in
  // through the handshake's context.
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  // Resumed only within the pool, which holds the trust and identity the
  // session was made under.
  curl_easy_setopt(easy, CURLOPT_SSL_SESSIONID_CACHE, 1L);
  // The system's store as OpenSSL's hashed folder, read certificate by
  // certificate as a chain needs them rather than as one bundle per
  // connection.
  curl_easy_setopt(easy, CURLOPT_CAINFO, nullptr);
  curl_easy_setopt(easy, CURLOPT_CAPATH, X509_get_default_cert_dir());
  curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &onSSLContext);
  curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, &t);

  double timeout = request.timeoutInterval();
  if (timeout == NSURLRequest::kDefaultTimeoutInterval)
    timeout = configuration.timeoutIntervalForRequest;
  if (!(timeout > 0)) timeout = NSURLRequest::kDefaultTimeoutInterval;
  t.timeoutSeconds = timeout;
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeout * 1000) + 1);

  const std::string& method = request.HTTPMethod();
  const bool bodiless = (method == "GET" || method == "HEAD") && t.uploadSize == 0;
  if (method == "HEAD") {
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
  } else if (bodiless) {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  } else {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    if (t.uploadData) {
      // A body in memory goes out from where it is, in the same write as
      // the header when it is small: one record and one segment, so the
      // server reads the request in one turn.
      static const char kEmpty[] = "";
      const void* bytes = t.uploadData->empty() ? static_cast<const void*>(kEmpty)
                                                : t.uploadData->data();
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, bytes);
    } else {
      curl_easy_setopt(easy, CURLOPT_READFUNCTION, &onRead);
      curl_easy_setopt(easy, CURLOPT_READDATA, &t);
    }
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.uploadSize));
    if (method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
  }

  bool hasContentType = false;
  bool hasCookie = false;
  for (const auto& [name, value] : request.allHTTPHeaderFields()) {
    const std::string field = lower(name);
    // The transfer frames the message itself, as the platform does: a
    // length or framing field of the caller's could only contradict it.
    if (field == "content-length" || field == "transfer-encoding" || field == "connection" ||
        field == "host") {
      continue;
    }
    if (field == "content-type") hasContentType = true;
    if (field == "cookie") hasCookie = true;
    // "Name;" sends a field with an empty value; "Name:" would remove it.
    std::string line = value.empty() ? name + ";" : name + ": " + value;
    t.headers = curl_slist_append(t.headers, line.c_str());
  }
  if (!bodiless && !hasContentType) {
    // libcurl would add a form content type of its own.
    t.headers = curl_slist_append(t.headers, "Content-Type:");
  }
  t.headers = curl_slist_append(t.headers, "Expect:");
  if (configuration.HTTPShouldSetCookies && !hasCookie) {
    auto cookies = NSHTTPCookieStorage::sharedHTTPCookieStorage().cookiesForURL(*request.URL());
    if (!cookies.empty()) {
      t.headers = curl_slist_append(
          t.headers, ("Cookie: " + NSHTTPCookie::requestHeaderValue(cookies)).c_str());
    }
  }
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t.headers);

  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &onHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &onWrite);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &onProgress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &t);

  t.touch();
  if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
    finish(transfer, NSURLError(NSURLErrorUnknown, "the transfer could not start"));
  }
}

void URLTransferEngine::countConnections(Transfer& transfer) {
  if (!transfer.easy || transfer.connectionsCounted) return;
  transfer.connectionsCounted = true;
  long connects = 0;
  curl_easy_getinfo(transfer.easy, CURLINFO_NUM_CONNECTS, &connects);
  gConnectionsOpened += static_cast<uint64_t>(connects);
}

void URLTransferEngine::detach(Transfer& transfer) {
  countConnections(transfer);
  if (transfer.easy) {
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), transfer.easy);
    if (transfer.pool) {
      transfer.pool->putBack(transfer.easy);
    } else {
      curl_easy_cleanup(transfer.easy);
    }
    transfer.easy = nullptr;
    transfer.connectionsCounted = false;
  }
  if (transfer.headers) {
    curl_slist_free_all(transfer.headers);
    transfer.headers = nullptr;
  }
}

size_t URLTransferEngine::header(Transfer& t, const char* data, size_t size) {
  t.touch();
  std::string_view line(data, size);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.starts_with("HTTP/")) {
    // A new reply: an interim one (100) or the one of this hop.
    t.fieldLines.clear();
    size_t space = line.find(' ');
    t.status = space == std::string_view::npos
                   ? 0
                   : std::atol(std::string(line.substr(space + 1, 3)).c_str());
    return size;
  }
  if (!line.empty()) {
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) return size;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
      value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    t.fieldLines.emplace_back(std::string(line.substr(0, colon)), std::string(value));
    return size;
  }
  if (t.status < 200) return size;  // the end of an interim reply
  t.response = std::make_shared<NSHTTPURLResponse>(t.request->URL(), t.status, t.fieldLines);
  t.redirectReply = isRedirectStatus(t.status) && t.response->valueForHTTPHeaderField("Location");
  {
    std::lock_guard lock(t.task->mutex_);
    t.task->response_ = t.response;
  }
  if (!t.redirectReply) {
    const int64_t expected = t.response->expectedContentLength();
    t.task->bytesExpectedToReceive_ = expected;
    const bool bodyComes = t.request->HTTPMethod() != "HEAD" && t.status != 204 && t.status != 304;
    if (!t.isDownload() && t.bodyLimitHandler) t.bodyLimit = t.bodyLimitHandler(*t.response);
    if (bodyComes && t.bodyLimit && expected > *t.bodyLimit) {
      // Refused before a byte of it is read.
      t.tooLarge = true;
      return 0;
    }
    // Once, rather than doubling as the bytes come: a range is megabytes.
    // Within a limit the declared length is reserved whole, so a large body
    // is never moved as it grows; without one a false length costs at most
    // kMaximumBodyReservation.
    // A body that a sink takes is never collected.
    if (!t.isDownload() && bodyComes && expected > 0 && !t.plan->bodySink) {
      const auto most = t.bodyLimit ? static_cast<size_t>(*t.bodyLimit) : kMaximumBodyReservation;
      t.body.reserve(std::min(static_cast<size_t>(expected), most));
    }
  }
  if (t.session->configuration()->HTTPShouldSetCookies) {
    NSHTTPCookieStorage::sharedHTTPCookieStorage().setCookies(
        NSHTTPCookie::cookiesWithResponse(*t.response));
  }
  return size;
}

size_t URLTransferEngine::write(Transfer& t, const char* data, size_t size) {
  t.touch();
  if (t.redirectReply) {
    size_t room = kMaximumRedirectBody - std::min(kMaximumRedirectBody, t.body.size());
    t.body.insert(t.body.end(), data, data + std::min(room, size));
    return size;
  }
  if (t.bodyLimit && t.received + static_cast<int64_t>(size) > *t.bodyLimit) {
    t.tooLarge = true;
    return 0;
  }
  if (t.isDownload()) {
    if (!t.downloadFile) {
      std::string pattern = (downloadFolder() / "NSURLSessionDownload-XXXXXX").string();
      int fd = mkstemp(pattern.data());
      if (fd >= 0) {
        t.downloadPath = pattern;
        t.downloadFile = fdopen(fd, "wb");
      }
      if (!t.downloadFile) {
        t.writeFailed = true;
        return 0;
      }
    }
    if (std::fwrite(data, 1, size, t.downloadFile) != size) {
      t.writeFailed = true;
      return 0;
    }
  } else {
    auto piece = NSURLSession::BodyPiece::kKeep;
    if (t.plan->bodySink && t.response) {
      piece = t.plan->bodySink(*t.response, reinterpret_cast<const uint8_t*>(data), size);
    }
    if (piece == NSURLSession::BodyPiece::kFailed) {
      t.writeFailed = true;
      return 0;
    }
    if (piece == NSURLSession::BodyPiece::kKeep) t.body.insert(t.body.end(), data, data + size);
  }
  t.received += static_cast<int64_t>(size);
  t.task->bytesReceived_ = t.received;

  const int64_t now = static_cast<int64_t>(size);
  const int64_t total = t.received;
  const int64_t expected = t.task->bytesExpectedToReceive_;
  if (t.downloadProgress) {
    t.post([handler = t.downloadProgress, now, total, expected] { handler(now, total, expected); });
  }
  auto delegate = t.session->delegate();
  if (delegate) {
    auto session = t.session;
    auto task = t.task;
    if (t.isDownload()) {
      t.post([delegate, session, task, now, total, expected] {
        delegate->didWriteData(*session, static_cast<NSURLSessionDownloadTask&>(*task), now, total,
                               expected);
      });
    } else if (!t.hasCompletion()) {
      t.post([delegate, session, task, chunk = std::vector<uint8_t>(data, data + size)] {
        delegate->didReceiveData(*session, static_cast<NSURLSessionDataTask&>(*task), chunk);
      });
    }
  }
  return size;
}

size_t URLTransferEngine::read(Transfer& t, char* buffer, size_t size) {
  t.touch();
  // Bodies in memory are handed to libcurl whole; only a file is read here.
  if (!t.uploadFile || !t.planBody) return 0;
  // Never past the part sent, however the file grew meanwhile.
  const auto left = static_cast<size_t>(std::max<int64_t>(0, t.uploadSize - t.uploadRead));
  size_t got = std::fread(buffer, 1, std::min(size, left), t.uploadFile);
  if (got == 0 && left > 0 && std::ferror(t.uploadFile)) return CURL_READFUNC_ABORT;
  t.uploadRead += static_cast<int64_t>(got);
  return got;
}

bool URLTransferEngine::progress(Transfer& t, int64_t uploaded) {
  if (t.challengeCancelled) return false;
  if (uploaded <= t.uploadReported) return true;
  t.touch();
  const int64_t now = uploaded - t.uploadReported;
  t.uploadReported = uploaded;
  t.task->bytesSent_ = uploaded;
  const int64_t expected = t.uploadSize;
  if (t.uploadProgress) {
    t.post([handler = t.uploadProgress, now, uploaded, expected] {
      handler(now, uploaded, expected);
    });
  }
  if (auto delegate = t.session->delegate()) {
    t.post([delegate, session = t.session, task = t.task, now, uploaded, expected] {
      delegate->didSendBodyData(*session, *task, now, uploaded, expected);
    });
  }
  return true;
}

int URLTransferEngine::prepareTLS(Transfer& t, void* sslContext) {
  auto* context = static_cast<SSL_CTX*>(sslContext);
  X509_STORE* store = SSL_CTX_get_cert_store(context);
  for (const auto& certificate : t.pool->trusted->certificates) {
    X509_STORE_add_cert(store, certificate.get());
  }
  ERR_clear_error();
  SSL_CTX_set_ex_data(context, sslExIndex(),
                      reinterpret_cast<void*>(static_cast<uintptr_t>(t.identifier)));
  SSL_CTX_set_client_cert_cb(context, &onClientCertificate);
  SSL_CTX_set_info_callback(context, &onTLSInfo);
  return CURLE_OK;
}

NSURLSession::ConnectionStatistics URLTransferEngine::statistics() {
  return {gConnectionsOpened.load(), gFullHandshakes.load(), gResumedHandshakes.load()};
}

std::shared_ptr<SecIdentity> URLTransferEngine::clientIdentity(uint64_t taskIdentifier) {
  auto transfer = byIdentifier(taskIdentifier);
  if (!transfer) return nullptr;
  auto& t = *transfer;
  t.certificateRequested = true;
  std::shared_ptr<SecIdentity> identity = t.session->configuration()->clientIdentity;
  auto delegate = t.session->delegate();
  if (delegate && !t.synchronous()) {
    struct Answer {
      std::mutex mutex;
      bool given = false;
      std::promise<
          std::pair<NSURLSessionAuthChallengeDisposition, std::shared_ptr<NSURLCredential>>>
          promise;
    };
    auto answer = std::make_shared<Answer>();
    auto future = answer->promise.get_future();
    const NSURL& url = *t.request->URL();
    auto challenge =
        std::make_shared<NSURLAuthenticationChallenge>(std::make_shared<NSURLProtectionSpace>(
            url.host().value_or(""), url.port().value_or(443), "https",
            NSURLAuthenticationMethodClientCertificate));
    t.post([delegate, session = t.session, challenge, answer] {
      delegate->didReceiveChallenge(
          *session, *challenge,
          [answer](NSURLSessionAuthChallengeDisposition disposition,
                   std::shared_ptr<NSURLCredential> credential) {
            std::lock_guard lock(answer->mutex);
            if (answer->given) return;
            answer->given = true;
            answer->promise.set_value({disposition, std::move(credential)});
          });
    });
    // The handshake waits for the answer, on this thread.
    if (future.wait_for(std::chrono::duration<double>(t.timeoutSeconds)) !=
        std::future_status::ready) {
      t.challengeCancelled = true;
      return nullptr;
    }
    auto [disposition, credential] = future.get();
    switch (disposition) {
      case NSURLSessionAuthChallengeDisposition::UseCredential:
        identity = credential ? credential->identity() : nullptr;
        break;
      case NSURLSessionAuthChallengeDisposition::PerformDefaultHandling:
        break;
      case NSURLSessionAuthChallengeDisposition::CancelAuthenticationChallenge:
        t.challengeCancelled = true;
        identity = nullptr;
        break;
      case NSURLSessionAuthChallengeDisposition::RejectProtectionSpace:
        identity = nullptr;
        break;
    }
  }
  t.certificateOffered = identity != nullptr;
  return identity;
}

Error URLTransferEngine::errorFor(const Transfer& t, int curlCode) const {
  const std::string detail =
      t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(static_cast<CURLcode>(curlCode));
  const bool tlsFailure = curlCode == CURLE_SSL_CONNECT_ERROR || curlCode == CURLE_RECV_ERROR ||
                          curlCode == CURLE_SEND_ERROR || curlCode == CURLE_GOT_NOTHING;
  if (t.challengeCancelled) return NSURLError(NSURLErrorCancelled, detail);
  if (t.tooLarge) {
    return NSURLError(NSURLErrorDataLengthExceedsMaximum,
                      "more than " + std::to_string(t.bodyLimit.value_or(0)) + " bytes");
  }
  if (t.certificateRequested && tlsFailure && t.received == 0) {
    return NSURLError(t.certificateOffered ? NSURLErrorClientCertificateRejected
                                           : NSURLErrorClientCertificateRequired,
                      detail);
  }
  switch (curlCode) {
    case CURLE_OPERATION_TIMEDOUT:
      return NSURLError(NSURLErrorTimedOut, detail);
    case CURLE_COULDNT_RESOLVE_HOST:
      return NSURLError(
          offlineByMachine() ? NSURLErrorNotConnectedToInternet : NSURLErrorCannotFindHost, detail);
    case CURLE_COULDNT_CONNECT:
      return NSURLError(
          offlineByMachine() ? NSURLErrorNotConnectedToInternet : NSURLErrorCannotConnectToHost,
          detail);
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
      return NSURLError(NSURLErrorNetworkConnectionLost, detail);
    case CURLE_PEER_FAILED_VERIFICATION:
      return NSURLError(NSURLErrorServerCertificateUntrusted, detail);
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
      return NSURLError(NSURLErrorSecureConnectionFailed, detail);
    case CURLE_URL_MALFORMAT:
      return NSURLError(NSURLErrorBadURL, detail);
    case CURLE_UNSUPPORTED_PROTOCOL:
      return NSURLError(NSURLErrorUnsupportedURL, detail);
    case CURLE_WEIRD_SERVER_REPLY:
      return NSURLError(NSURLErrorBadServerResponse, detail);
    case CURLE_BAD_CONTENT_ENCODING:
      return NSURLError(NSURLErrorCannotDecodeContentData, detail);
    case CURLE_WRITE_ERROR:
      return NSURLError(t.writeFailed ? NSURLErrorCannotWriteToFile : NSURLErrorUnknown, detail);
    case CURLE_READ_ERROR:
    case CURLE_ABORTED_BY_CALLBACK:
      return NSURLError(t.uploadFile ? NSURLErrorCannotOpenFile : NSURLErrorUnknown, detail);
    default:
      return NSURLError(NSURLErrorUnknown, detail);
  }
}

void URLTransferEngine::done(const std::shared_ptr<Transfer>& transfer, int curlCode) {
  auto& t = *transfer;
  std::string location;
  if (curlCode == CURLE_OK && t.redirectReply) {
    char* target = nullptr;
    curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &target);
    if (target) location = target;
  }
  // libcurl has ended the hop: none of its callbacks comes any more, so
  // the handle may go after the completion is on its way. A redirect needs
  // a new one at once.
  t.hopEnded = true;
  if (curlCode != CURLE_OK) return finish(transfer, errorFor(t, curlCode));
  if (!t.response) return finish(transfer, NSURLError(NSURLErrorBadServerResponse));
  if (!location.empty()) {
    detach(t);
    return redirect(transfer, location);
  }
  finish(transfer, std::nullopt);
}

void URLTransferEngine::redirect(const std::shared_ptr<Transfer>& transfer,
                                 const std::string& location) {
  auto& t = *transfer;
  auto url = NSURL::URLWithString(location);
  if (!url) return finish(transfer, std::nullopt);  // ends with the redirect reply
  if (++t.redirects > kMaximumRedirects) {
    return finish(transfer, NSURLError(NSURLErrorHTTPTooManyRedirects));
  }
  const auto& previous = *t.request;
  auto next = NSURLRequest::requestWithURL(url, previous.cachePolicy(), previous.timeoutInterval());
  const bool toGET = t.status == 303
                         ? previous.HTTPMethod() != "HEAD"
                         : (t.status == 301 || t.status == 302) && previous.HTTPMethod() == "POST";
  next->setHTTPMethod(toGET ? "GET" : previous.HTTPMethod());
  const bool sameOrigin = originOf(*previous.URL()) == originOf(*url);
  const auto& configuration = *t.session->configuration();
  for (const auto& [name, value] : previous.allHTTPHeaderFields()) {
    const std::string field = lower(name);
    if (toGET && (field == "content-type" || field == "content-length")) continue;
    // Credentials stay with the server they were meant for.
    if (!sameOrigin && isCredentialField(field, configuration)) continue;
    next->setValue(value, name);
  }
  if (!toGET) next->setHTTPBody(previous.HTTPBody());
  std::shared_ptr<NSURLRequest> proposed = next;

  if (t.redirectHandler)
    return continueRedirect(transfer, t.redirectHandler(*t.response, proposed));
  auto delegate = t.session->delegate();
  if (!delegate || t.synchronous()) return continueRedirect(transfer, proposed);
  t.awaitingRedirect = true;
  const uint64_t identifier = t.identifier;
  auto answered = std::make_shared<std::atomic<bool>>(false);
  t.post([this, delegate, session = t.session, task = t.task, response = t.response, proposed,
          identifier, answered] {
    delegate->willPerformHTTPRedirection(
        *session, *task, *response, proposed,
        [this, identifier, answered](std::shared_ptr<NSURLRequest> answer) {
          if (answered->exchange(true)) return;
          push([this, identifier, answer] {
            auto transfer = byIdentifier(identifier);
            if (!transfer || !transfer->awaitingRedirect) return;
            transfer->awaitingRedirect = false;
            continueRedirect(transfer, answer);
          });
        });
  });
}

void URLTransferEngine::continueRedirect(const std::shared_ptr<Transfer>& transfer,
                                         std::shared_ptr<NSURLRequest> next) {
  auto& t = *transfer;
  if (!next || !next->URL()) return finish(transfer, std::nullopt);
  const std::string scheme = lower(next->URL()->scheme());
  if (scheme != "http" && scheme != "https") {
    return finish(transfer, NSURLError(NSURLErrorUnsupportedURL));
  }
  const NSURL& from = *t.request->URL();
  const std::string target = next->URL()->absoluteString();
  if (lower(from.scheme()) == "https" && scheme == "http") {
    return finish(transfer,
                  NSURLError(NSURLErrorAppTransportSecurityRequiresSecureConnection, target));
  }
  const bool bodiless = next->HTTPMethod() == "GET" || next->HTTPMethod() == "HEAD";
  const bool sendsBody = !next->HTTPBody().empty() || (t.planBody && !bodiless && t.uploadSize > 0);
  if (sendsBody && originOf(from) != originOf(*next->URL())) {
    // A password or a form's token is meant for the server it was sent to.
    return finish(transfer, NSURLError(NSURLErrorRequestBodyStreamExhausted, target));
  }
  // 303 and the POST of 301 and 302 go on as GET, without the task's body.
  if (bodiless) t.planBody = false;
  t.request = next;
  {
    std::lock_guard lock(t.task->mutex_);
    t.task->current_ = next;
  }
  attach(transfer);
}

void URLTransferEngine::finish(const std::shared_ptr<Transfer>& transfer,
                               std::optional<Error> error) {
  auto& t = *transfer;
  if (t.finished) return;
  t.finished = true;
  // A hop libcurl has not ended stops before its completion can run; the
  // connections are counted before, so that a completion reads them.
  if (t.hopEnded) {
    countConnections(t);
  } else {
    detach(t);
  }
  running_.erase(t.identifier);
  if (t.downloadFile) {
    std::fclose(t.downloadFile);
    t.downloadFile = nullptr;
  }
  if (!error && t.isDownload() && t.downloadPath.empty()) {
    // An empty body still makes a file.
    std::string pattern = (downloadFolder() / "NSURLSessionDownload-XXXXXX").string();
    int fd = mkstemp(pattern.data());
    if (fd >= 0) {
      close(fd);
      t.downloadPath = pattern;
    } else {
      error = NSURLError(NSURLErrorCannotCreateFile);
    }
  }
  {
    std::lock_guard lock(t.task->mutex_);
    t.task->state_ = NSURLSessionTask::State::Completed;
    t.task->error_ = error;
    if (error) t.body.clear();
  }
  auto session = t.session;
  auto task = t.task;
  auto delegate = session->delegate();
  session->taskEnded(t.identifier);

  if (t.synchronous()) {
    NSURLSession::SynchronousResult result{std::move(t.body), error ? nullptr : t.response, error};
    task->keepSession_.reset();
    t.plan->synchronousDone(std::move(result));
    release(t);
    return;
  }
  auto delivery = [transfer, delegate, error] {
    auto& t = *transfer;
    auto& session = *t.session;
    if (t.isDownload()) {
      std::optional<std::string> location;
      if (!error) location = t.downloadPath;
      if (t.plan->downloadCompletion) {
        t.plan->downloadCompletion(location, error ? nullptr : t.response, error);
      } else if (delegate && location) {
        delegate->didFinishDownloadingToURL(
            session, static_cast<NSURLSessionDownloadTask&>(*t.task), *location);
      }
      if (!t.downloadPath.empty()) {
        std::remove(t.downloadPath.c_str());
        t.downloadPath.clear();
      }
    } else if (t.plan->dataCompletion) {
      t.plan->dataCompletion(std::move(t.body), error ? nullptr : t.response, error);
    }
    if (delegate) delegate->didCompleteWithError(session, *t.task, error);
    // Drops the completion's captures here, on the delegate queue.
    t.plan->dataCompletion = nullptr;
    t.plan->downloadCompletion = nullptr;
    t.task->keepSession_.reset();
  };
  session->delegateQueue()->async(std::move(delivery));
  release(t);
}

// After the completion is posted: the delegate queue need not wait for the
// handle's clean-up. The pool is let go here, so that it ends on this
// thread, never where the completion runs.
void URLTransferEngine::release(Transfer& transfer) {
  detach(transfer);
  transfer.pool.reset();
}

}  // namespace platform
