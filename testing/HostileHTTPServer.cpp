/*
 * Serves HTTP replies that a client must cope with: redirects, sign-in pages, odd encodings, slow
 * bodies and bodies that do not end properly. Query parameters shape most replies, so a test picks
 * the behaviour by the URL it asks for. The streaming routes watch a shared stopping flag, which
 * stop() raises before it stops the base server, so that a long reply does not hold up the
 * shutdown. HostileHosts groups two servers with a third one that uses a self-signed certificate.
 */
#include "testing/HostileHTTPServer.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/foundation/AppDirectories.h"
#include "testing/TLS.h"

namespace qktest {

namespace {

constexpr const char* kOK = R"({"type":"ok"})";
constexpr size_t kChunk = 64 * 1024;
// Bounds a stream whose client never leaves.
constexpr size_t kLongestStream = size_t{1} << 30;

std::string param(const httplib::Request& request, const char* name, std::string fallback) {
  return request.has_param(name) ? request.get_param_value(name) : fallback;
}

// The fallback covers a missing parameter only: std::stoull throws on a value that does not start
// with a number.
size_t number(const httplib::Request& request, const char* name, size_t fallback) {
  return request.has_param(name) ? std::stoull(request.get_param_value(name)) : fallback;
}

// Two digits make one byte, so "7b7d" gives "{}". An odd last digit is dropped, and a pair that is
// not hex becomes a zero byte.
std::string fromHex(const std::string& hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes += static_cast<char>(std::strtoul(hex.substr(i, 2).c_str(), nullptr, 16));
  }
  return bytes;
}

}  // namespace

HostileHTTPServer::HostileHTTPServer() {
  addRoutes();
}

HostileHTTPServer::HostileHTTPServer(const std::string& certificatePath,
                                     const std::string& privateKeyPath)
    : LocalHTTPServer(certificatePath, privateKeyPath) {
  addRoutes();
}

// Stops while mutex_, wake_ and stopping_ still exist, since the streaming handlers use them.
HostileHTTPServer::~HostileHTTPServer() {
  stop();
}

void HostileHTTPServer::stop() {
  {
    // Although the flag is atomic, it is set under the lock: otherwise a pause() that has just
    // tested it and is about to sleep could miss the wake-up.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  LocalHTTPServer::stop();
}

// The target is encoded so that an "&" in its own query becomes "%26" and stays part of "to".
std::string HostileHTTPServer::redirectURL(int status, const std::string& target) const {
  return url("/redirect?status=" + std::to_string(status) +
             "&to=" + httplib::detail::encode_query_param(target));
}

// True when the whole pause went by, false as soon as the server is stopping, even if that was so
// before the call.
bool HostileHTTPServer::pause(std::chrono::milliseconds pause) {
  std::unique_lock lock(mutex_);
  return !wake_.wait_for(lock, pause, [this] { return stopping_.load(); });
}

void HostileHTTPServer::addRoutes() {
  // Registers the handler for GET and POST alike, so a test can use either method on a route.
  auto both = [this](const std::string& path, Handler handler) {
    get(path, handler);
    post(path, handler);
  };
  both("/json", [](const httplib::Request&, httplib::Response& reply) {
    reply.set_content(kOK, "application/json");
  });
  // The reply is the same fixed body as for /json; nothing of the request is sent back.
  both("/echo", [](const httplib::Request&, httplib::Response& reply) {
    reply.set_content(kOK, "application/json");
  });
  both("/redirect", [](const httplib::Request& request, httplib::Response& reply) {
    reply.status = static_cast<int>(number(request, "status", 302));
    reply.set_header("Location", param(request, "to", "/"));
  });
  both("/cookie", [](const httplib::Request& request, httplib::Response& reply) {
    reply.set_header("Set-Cookie",
                     param(request, "name", "") + "=" + param(request, "value", "") + "; Path=/");
    reply.set_content(kOK, "application/json");
  });
  both("/portal", [](const httplib::Request& request, httplib::Response& reply) {
    reply.status = static_cast<int>(number(request, "status", 200));
    reply.set_content(
        "<!DOCTYPE html><html><body><form action=\"/login\">Sign in to use this "
        "network</form></body></html>",
        "text/html");
  });
  // The bytes go out exactly as the hex spells them, so a body can contradict the charset it
  // declares.
  both("/text", [](const httplib::Request& request, httplib::Response& reply) {
    std::string type = param(request, "type", "application/json");
    if (request.has_param("charset")) type += "; charset=" + request.get_param_value("charset");
    reply.set_content(fromHex(param(request, "hex", "")), type);
  });
  both("/trickle", [this](const httplib::Request& request, httplib::Response& reply) {
    // The JSON around the padding takes 10 bytes, so the minimum of 11 leaves one "x" and keeps
    // size - 10 from wrapping below zero. The default of 64 gives 54 of them.
    const size_t size = std::max<size_t>(number(request, "bytes", 64), 11);
    const auto every = std::chrono::milliseconds(number(request, "every", 20));
    std::string body = R"({"pad":")" + std::string(size - 10, 'x') + R"("})";
    // The provider runs after this handler has returned, so it holds its own copy of body. It
    // sends one byte a call, the first at once: 64 bytes at 20 ms take 63 pauses, about 1.3
    // seconds.
    reply.set_chunked_content_provider("application/json",
                                       [this, body, every](size_t offset, httplib::DataSink& sink) {
                                         if (offset >= body.size()) {
                                           sink.done();
                                           return true;
                                         }
                                         // Returning false breaks off the reply, which lets stop()
                                         // cut a pause short.
                                         if (offset > 0 && !pause(every)) return false;
                                         return sink.write(body.data() + offset, 1);
                                       });
  });
  both("/oversized", [this](const httplib::Request& request, httplib::Response& reply) {
    const size_t declared = number(request, "declared", 0);
    // "type" names another content type ("" for none: an untyped reply).
    const std::string type =
        request.has_param("type") ? request.get_param_value("type") : "application/json";
    reply.set_content_provider(declared, type,
                               [this](size_t offset, size_t length, httplib::DataSink& sink) {
                                 if (stopping_ || offset >= kLongestStream) return false;
                                 // length is what remains of the declared size. With
                                 // declared=100000 the first write is 65536 "[" characters and the
                                 // second 34464 spaces, so the brackets are never closed.
                                 const std::string chunk(std::min(length, kChunk),
                                                         offset == 0 ? '[' : ' ');
                                 return sink.write(chunk.data(), chunk.size());
                               });
  });
  both("/endless", [this](const httplib::Request&, httplib::Response& reply) {
    reply.set_chunked_content_provider("application/json",
                                       [this](size_t offset, httplib::DataSink& sink) {
                                         // sink.done() is never called here: the stream ends when
                                         // the client leaves, the server stops or the limit is
                                         // reached.
                                         if (stopping_ || offset >= kLongestStream) return false;
                                         std::string chunk;
                                         chunk.reserve(kChunk);
                                         if (offset == 0) chunk += '[';
                                         while (chunk.size() + 2 <= kChunk) chunk += "0,";
                                         return sink.write(chunk.data(), chunk.size());
                                       });
  });
}

namespace {

// Made once per process: a key costs more than the tests that use it.
std::optional<CertificateFiles> certificateFiles() {
  static std::mutex mutex;
  static std::optional<CertificateFiles> files;
  std::lock_guard lock(mutex);
  // The files are made again if either has gone from the temporary folder since. A failed attempt
  // leaves files empty, so the next call tries once more.
  if (!files || !std::filesystem::exists(files->certificate) ||
      !std::filesystem::exists(files->privateKey)) {
    files = writeSelfSignedCertificate(platform::AppDirectories::tmp() / "hostile-hosts-tls");
  }
  return files;
}

}  // namespace

// Without a certificate secure_ stays null, and start() then answers false.
HostileHosts::HostileHosts() {
  auto files = certificateFiles();
  if (files) {
    certificateFile_ = files->certificate;
    secure_ = std::make_unique<HostileHTTPServer>(files->certificate, files->privateKey);
  }
}

// Stops at the first failure, so the servers after it are not started.
bool HostileHosts::start() {
  return secure_ && home_.start() && other_.start() && secure_->start();
}

void HostileHosts::clearRequests() {
  home_.clearRequests();
  other_.clearRequests();
  if (secure_) secure_->clearRequests();
}

}  // namespace qktest
