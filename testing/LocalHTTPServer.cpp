/*
 * Funnels requests of six HTTP methods through one catch-all into dispatch(), which records each
 * and then picks a handler from the server's own route table. Test threads and server threads
 * share that table and the record under mutex_. The server's thread exists between start() and
 * stop(), and URLs are meaningful only once start() has bound a port.
 */
#include "testing/LocalHTTPServer.h"

#include <chrono>

namespace qktest {

std::optional<std::string> RecordedRequest::header(const std::string& name) const {
  auto found = headers.find(name);
  if (found == headers.end()) return std::nullopt;
  return found->second;
}

size_t RecordedRequest::headerCount(const std::string& name) const {
  return headers.count(name);
}

LocalHTTPServer::LocalHTTPServer() : server_(std::make_unique<httplib::Server>()), tls_(false) {
  setUp();
}

LocalHTTPServer::LocalHTTPServer(const std::string& certificatePath,
                                 const std::string& privateKeyPath)
    : server_(
          std::make_unique<httplib::SSLServer>(certificatePath.c_str(), privateKeyPath.c_str())),
      tls_(true) {
  setUp();
}

void LocalHTTPServer::setUp() {
  server_->set_keep_alive_max_count(1);
  auto route = [this](const httplib::Request& request, httplib::Response& response) {
    dispatch(request, response);
  };
  server_->Get(".*", route);
  server_->Post(".*", route);
  server_->Put(".*", route);
  server_->Patch(".*", route);
  server_->Delete(".*", route);
  server_->Options(".*", route);
}

LocalHTTPServer::~LocalHTTPServer() {
  stop();
}

bool LocalHTTPServer::start() {
  // A joinable thread_ marks a server already started, so a repeated call binds no second port.
  if (thread_.joinable()) return true;
  // An HTTPS server whose certificate or key did not load is invalid and fails here, before any
  // thread exists.
  if (!server_->is_valid()) return false;
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ < 0) return false;
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // stop() is lost on a server that has not begun its accept loop; the
  // socket already listens, so clients may connect meanwhile.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!server_->is_running() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::yield();
  }
  return server_->is_running();
}

void LocalHTTPServer::stop() {
  if (!thread_.joinable()) return;
  server_->stop();
  thread_.join();
}

bool LocalHTTPServer::isRunning() const {
  return server_->is_running();
}

std::string LocalHTTPServer::baseURL(const std::string& host) const {
  // Before start() port_ is -1, so the result would end in ":-1".
  return (tls_ ? "https://" : "http://") + host + ":" + std::to_string(port_);
}

std::string LocalHTTPServer::url(const std::string& path, const std::string& host) const {
  return baseURL(host) + path;
}

void LocalHTTPServer::handle(const std::string& method,
                             const std::string& pathPattern,
                             Handler handler) {
  std::lock_guard lock(mutex_);
  // A malformed pattern throws std::regex_error here and leaves routes_ as it was.
  routes_.push_back({method, std::regex(pathPattern), std::move(handler)});
}

std::vector<RecordedRequest> LocalHTTPServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::vector<RecordedRequest> LocalHTTPServer::requestsTo(const std::string& path) const {
  std::lock_guard lock(mutex_);
  std::vector<RecordedRequest> out;
  for (const auto& request : requests_) {
    // The recorded path excludes the query: "/list?page=2" is found as "/list", with page in
    // params.
    if (request.path == path) out.push_back(request);
  }
  return out;
}

size_t LocalHTTPServer::requestCount() const {
  std::lock_guard lock(mutex_);
  return requests_.size();
}

void LocalHTTPServer::clearRequests() {
  std::lock_guard lock(mutex_);
  requests_.clear();
}

void LocalHTTPServer::dispatch(const httplib::Request& request, httplib::Response& response) {
  // The handler is copied out and run after the lock is released. Run under the lock, a slow one
  // would block requests() and other requests, and one that calls requests() would deadlock on the
  // non-recursive mutex.
  Handler handler;
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(
        {request.method, request.path, request.params, request.headers, request.body});
    // Searched from the newest: with GET "/a.*" registered before GET "/ab", "/ab" reaches the
    // second and "/ac" the first.
    for (auto it = routes_.rbegin(); it != routes_.rend(); ++it) {
      if (it->method == request.method && std::regex_match(request.path, it->pattern)) {
        handler = it->handler;
        break;
      }
    }
  }
  if (handler) {
    handler(request, response);
  } else {
    response.status = 404;
  }
}

}  // namespace qktest
