#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

namespace qktest {

// One request as the server received it.
struct RecordedRequest {
  std::string method;
  std::string path;
  httplib::Params params;    // the query's parameters
  httplib::Headers headers;  // names compare without regard to case
  std::string body;

  // The header's value, the first when it came more than once.
  std::optional<std::string> header(const std::string& name) const;
  size_t headerCount(const std::string& name) const;
};

// An HTTP server inside the test process, on 127.0.0.1 and a port the system
// picks. Tests register handlers by method and path pattern (a regular
// expression matched against the whole path; the latest registration that
// matches wins; none answers 404) and read back every request received, in
// order. Each request is recorded as it arrives, before its handler runs, so
// a test can wait for a request whose handler is still busy.
//
// Handlers run on the server's own threads. Thread-safe. Connections are
// closed after each reply, so that stopping never waits on an idle client.
class LocalHTTPServer {
 public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  LocalHTTPServer();
  // Speaks HTTPS with the certificate and key of those PEM files.
  LocalHTTPServer(const std::string& certificatePath, const std::string& privateKeyPath);
  ~LocalHTTPServer();
  LocalHTTPServer(const LocalHTTPServer&) = delete;
  LocalHTTPServer& operator=(const LocalHTTPServer&) = delete;

  // Answers whether it listens; false when no port could be bound.
  bool start();
  // Waits for the handlers that are running. Safe to call twice.
  void stop();
  bool isRunning() const;

  int port() const { return port_; }
  // "http://127.0.0.1:<port>" ("https" for a TLS server), or with another
  // host name for the same server ("localhost").
  std::string baseURL(const std::string& host = "127.0.0.1") const;
  // The base URL followed by the path (which starts with "/").
  std::string url(const std::string& path, const std::string& host = "127.0.0.1") const;

  void handle(const std::string& method, const std::string& pathPattern, Handler handler);
  void get(const std::string& pathPattern, Handler handler) {
    handle("GET", pathPattern, std::move(handler));
  }
  void post(const std::string& pathPattern, Handler handler) {
    handle("POST", pathPattern, std::move(handler));
  }

  std::vector<RecordedRequest> requests() const;
  // The requests whose path is exactly the given one.
  std::vector<RecordedRequest> requestsTo(const std::string& path) const;
  size_t requestCount() const;
  void clearRequests();

 private:
  struct Route {
    std::string method;
    std::regex pattern;
    Handler handler;
  };

  void setUp();
  void dispatch(const httplib::Request& request, httplib::Response& response);

  std::unique_ptr<httplib::Server> server_;
  const bool tls_;
  std::thread thread_;
  int port_ = -1;

  mutable std::mutex mutex_;
  std::vector<Route> routes_;
  std::vector<RecordedRequest> requests_;
};

}  // namespace qktest
