#pragma once

#include <chrono>
#include <cstdint>
#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "testing/refserver/RefEndpoints.h"
#include "testing/refserver/RefReplyForms.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace qktest {

// An account of the reference server.
struct RefAccount {
  std::string user;  // "user_slug", also the login key
  std::string password;
  std::string userId;
  std::string accountId = "1";
  std::string userName;
};

// An open session.
struct RefSession {
  std::string id;    // the cookie "X-VANTOR-SESS-ID"
  std::string csrf;  // the cookie "S" (private edition)
  std::string user;
};

// The code of the service error a fault answers with.
inline constexpr const char* kRefServiceErrorCode = "server error";

// A fault for the next matching requests.
struct RefFault {
  enum class Body {
    Normal,
    Truncated,  // "Content-Length" promises more than is sent
    NotJSON,    // an HTML page
    Empty,
    // The endpoint's JSON with every value of its dictionary (or the list
    // itself) of another kind: texts as objects, numbers as lists, flags as
    // texts, objects and lists as numbers.
    WrongTypes,
    // The service's error instead of the endpoint's reply (status 500
    // unless the fault names one): {"type": "error", "code": "server
    // error"}.
    ServiceError,
    // The endpoint's reply with its middle byte changed, all else as it
    // was (a block damaged on the way).
    FlippedByte,
  };
  std::optional<int> status;  // replaces the endpoint's status
  // Before the reply; cut short when the server stops.
  std::chrono::milliseconds delay{0};
  Body body = Body::Normal;
  // Closes the connection without a reply.
  bool dropConnection = false;
  // Header fields added to the reply ("Retry-After").
  std::vector<std::pair<std::string, std::string>> headers;
  // Moves the byte range a request asks for (its "Range" and
  // "x-vantorws-range" alike) by this many bytes before the endpoint sees
  // it (the other way where it would begin before byte 0): a 206 that
  // carries another range's bytes, its "Content-Range" naming them.
  long long rangeShift = 0;

  static RefFault withStatus(int status, Body body = Body::Normal) {
    RefFault fault;
    fault.status = status;
    fault.body = body;
    return fault;
  }
  static RefFault withBody(Body body) {
    RefFault fault;
    fault.body = body;
    return fault;
  }
  static RefFault delayedBy(std::chrono::milliseconds delay) {
    RefFault fault;
    fault.delay = delay;
    return fault;
  }
  static RefFault withStatusAndHeader(int status, std::string name, std::string value) {
    RefFault fault = withStatus(status, Body::ServiceError);
    fault.headers.emplace_back(std::move(name), std::move(value));
    return fault;
  }
  static RefFault shiftingRange(long long bytes) {
    RefFault fault;
    fault.rangeShift = bytes;
    return fault;
  }
  static RefFault dropped() {
    RefFault fault;
    fault.dropConnection = true;
    return fault;
  }
};

class RefBlobFile;

// Bytes the server keeps (a block of an upload), held in the page cache of
// a file of the server's own rather than in fresh heap memory, which the
// kernel zeroes page by page before an upload fills it. Read back in
// pieces; its pages are given back when the last holder lets go.
class RefBlob {
 public:
  RefBlob(std::shared_ptr<RefBlobFile> file, size_t size);
  ~RefBlob();
  RefBlob(const RefBlob&) = delete;
  RefBlob& operator=(const RefBlob&) = delete;

  size_t size() const { return size_; }
  // Appends the bytes [from, from + length) (cut at the end) to `out`.
  // Answers whether they could be read.
  [[nodiscard]] bool appendTo(std::string& out, size_t from = 0,
                              size_t length = std::string::npos) const;
  // All of it; empty when it cannot be read.
  std::string bytes() const;
  // While it is filled: writes the bytes at `at`, which with them must fit.
  [[nodiscard]] bool write(size_t at, const char* data, size_t length);
  // While it is filled: where the bytes [at, at + length) can be written in
  // place; null when they must go through write().
  char* place(size_t at, size_t length);

 private:
  std::shared_ptr<RefBlobFile> file_;
  size_t offset_ = 0;
  size_t size_ = 0;
  size_t extent_ = 0;
};

// The service's REST API, in memory, for tests and for people trying the
// client: a real HTTP(S) server on cpp-httplib. It routes by the endpoint
// table (RefEndpoints.h), checks each request's session, CSRF pair and
// parameters against it, records what every request carried, and can be
// told to fail chosen requests.
//
// Errors are the service's: {"type": "error", "code": ...}; status 401 with
// "Invalid session" for a missing or unknown session, 403 "csrf" for a
// private-edition request whose last pair is not "S" with the session's
// CSRF text, 400 "invalid parameter" naming the first parameter that is
// unknown to the row, breaks its presence rule or has a value not of its
// kind (RefValue.h).
//
// Handlers run on the server's threads. Thread-safe.
class RefServer {
 public:
  struct Options {
    RefEdition edition = RefEdition::Private;
    std::string host = "127.0.0.1";
    int port = 0;  // 0: one the system picks
    // HTTPS with a self-signed certificate for 127.0.0.1 and localhost,
    // made at start in `tlsFolder` (a temporary folder when empty).
    bool tls = false;
    // Also demand a client certificate issued by the server's client CA.
    bool requireClientCertificate = false;
    std::filesystem::path tlsFolder;
    // Passwords are encrypted under a key all servers of the process
    // share, made once; set this for a key of the server's own.
    bool ownPasswordKey = false;
    // A request body longer than this is recorded without its bytes: its
    // `body` is empty and its "content-length" field tells its size. The
    // handlers get every body whole.
    size_t recordedBodyLimit = 1 << 20;
    // Each connection holds one of the server's workers while it is open,
    // so that idle and stalled ones must end soon for the others to be
    // answered: a connection waiting for its next request (or its first)
    // closes after `idleTimeout` (whole seconds, at least one), one whose
    // request stops coming in (its head or its body) after `readTimeout`.
    std::chrono::seconds idleTimeout{1};
    std::chrono::milliseconds readTimeout{1000};
    // The account a login succeeds with.
    RefAccount demo{"demo", "demo-password", "10001", "1", "Demo"};
    // The form every JSON reply is written in (RefReplyForms.h).
    RefReplyForm replyForm = RefReplyForm::Plain;
  };

  RefServer();
  explicit RefServer(Options options);
  ~RefServer();
  RefServer(const RefServer&) = delete;
  RefServer& operator=(const RefServer&) = delete;

  // Answers whether it listens.
  bool start();
  // Cuts delays short and waits for the running handlers. Safe twice.
  void stop();
  // Blocks until stop() is called from another thread.
  void wait();

  const Options& options() const { return options_; }
  // The form of the replies from now on; starts as the options'.
  RefReplyForm replyForm() const { return replyForm_.load(); }
  void setReplyForm(RefReplyForm form) { replyForm_.store(form); }
  RefEdition edition() const { return options_.edition; }
  int port() const { return port_; }
  // "http://127.0.0.1:<port>" ("https" with TLS).
  std::string baseURL(const std::string& host = "127.0.0.1") const;
  // The base URL followed by the path, which starts with "/".
  std::string url(const std::string& path, const std::string& host = "127.0.0.1") const;

  // TLS: the server's certificate (PEM), the file a client trusts it by.
  std::string certificateFile() const;
  // TLS with client certificates: writes a PKCS#12 file of a new client
  // key and a certificate from the server's client CA, under the
  // passphrase. Answers whether it could.
  bool writeClientIdentity(const std::filesystem::path& file, const std::string& passphrase) const;
  // The same for a certificate of a CA the server does not know.
  bool writeForeignClientIdentity(const std::filesystem::path& file,
                                  const std::string& passphrase) const;

  // Accounts and sessions.
  void addAccount(RefAccount account);
  std::optional<RefAccount> account(const std::string& user) const;
  // Opens a session for the user as a login does.
  RefSession openSession(const std::string& user);
  std::optional<RefSession> session(const std::string& id) const;
  void closeSession(const std::string& id);

  // The RSA key passwords are encrypted under: "public_key" of
  // "/system/get_publickey" (PEM).
  std::string publicKeyPem() const;
  // PKCS#1 v1.5 decryption of the Base64 text, in pieces of the key's size;
  // none when it does not decrypt.
  std::optional<std::string> decryptPassword(const std::string& base64) const;

  // The next `times` requests to the path (as sent: "/v2/user/login"; ""
  // for any) fail so.
  void injectFault(const std::string& path, RefFault fault, int times = 1);
  void clearFaults();

  // Extra routes outside the API (for the HTTP client's own tests): the
  // handler answers the path exactly; it is recorded like any request.
  using RawHandler = std::function<void(const httplib::Request&, httplib::Response&)>;
  void route(const std::string& method, const std::string& path, RawHandler handler);
  // The same for every path under the prefix ("/v/preview/view/"); an
  // exact route wins, then the longest prefix.
  void routePrefix(const std::string& method, const std::string& prefix, RawHandler handler);

  std::vector<RefRequest> requests() const;
  std::vector<RefRequest> requestsTo(const std::string& path) const;
  std::optional<RefRequest> lastRequest() const;
  size_t requestCount() const;
  // Requests recorded whose replies are still being made (a delayed one
  // among them).
  size_t runningHandlers() const;
  void clearRequests();

  // State the endpoint handlers keep, by name, as JSON.
  nlohmann::json state(const std::string& key) const;
  void setState(const std::string& key, nlohmann::json value);
  // Changes the state of the key under the server's lock, so that two
  // handlers never lose each other's change; answers what `change` does.
  nlohmann::json updateState(const std::string& key,
                             const std::function<nlohmann::json(nlohmann::json&)>& change);
  // Bytes the handlers keep by name beside the JSON state (blocks of
  // uploads); none for an unknown name. `blob` answers a copy of them,
  // `storedBlob` the kept bytes themselves, read in pieces. Setting none
  // forgets the name.
  std::shared_ptr<const std::string> blob(const std::string& key) const;
  void setBlob(const std::string& key, std::shared_ptr<const std::string> bytes);
  std::shared_ptr<const RefBlob> storedBlob(const std::string& key) const;
  void keepBlob(const std::string& key, std::shared_ptr<const RefBlob> bytes);
  // A new blob of `size` bytes to fill with RefBlob::write.
  std::shared_ptr<RefBlob> newBlob(size_t size);

 private:
  struct Impl;
  void dispatch(const httplib::Request& request,
                httplib::Response& response,
                std::string body,
                std::string bodySha256 = {},
                std::shared_ptr<const RefBlob> storedBody = nullptr);

  Options options_;
  std::atomic<RefReplyForm> replyForm_{options_.replyForm};
  std::unique_ptr<Impl> impl_;
  int port_ = -1;
};

}  // namespace qktest
