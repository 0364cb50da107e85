#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "testing/LocalHTTPServer.h"

namespace qktest {

// A local server that answers as broken and hostile hosts do, for the
// transport's tests. Start two (two ports are two origins) to have a second
// origin; give it a certificate for https. Every route answers GET and POST:
//
//   "/json"       200 {"type":"ok"}.
//   "/echo"       200 {"type":"ok"}; what came is in requests().
//   "/redirect"   "status" (302 unless given) with "Location" = "to".
//   "/cookie"     200 {"type":"ok"} with "Set-Cookie: <name>=<value>; Path=/".
//   "/portal"     "status" (200 unless given), an HTML sign-in page: what a
//                 captive portal answers in place of the server.
//   "/text"       the bytes of the hexadecimal "hex" with "Content-Type"
//                 "type" (application/json unless given) and "charset".
//   "/trickle"    {"pad":"xxx..."} of "bytes" bytes (64 unless given), one
//                 byte every "every" milliseconds (20 unless given), chunked.
//   "/oversized"  declares "Content-Length" = "declared" and sends JSON-ish
//                 bytes until the client leaves.
//   "/endless"    a JSON array without a length, until the client leaves.
//
// The slow routes end when the client leaves or the server stops.
class HostileHTTPServer : public LocalHTTPServer {
 public:
  HostileHTTPServer();
  HostileHTTPServer(const std::string& certificatePath, const std::string& privateKeyPath);
  ~HostileHTTPServer();

  // Ends the slow replies, then stops as LocalHTTPServer does.
  void stop();

  // The address of a redirect of this server with that status to `target`.
  std::string redirectURL(int status, const std::string& target) const;

 private:
  void addRoutes();
  // Waits the pause between two trickled bytes; false once stopping.
  bool pause(std::chrono::milliseconds pause);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::atomic<bool> stopping_{false};
};

// The three hosts of a hostile-host test: home (the session's origin),
// other (a second origin: another port) and secure (https, its self-signed
// certificate for 127.0.0.1 in certificateFile(), for a client to trust).
class HostileHosts {
 public:
  HostileHosts();
  // Answers whether all three listen.
  bool start();

  HostileHTTPServer& home() { return home_; }
  HostileHTTPServer& other() { return other_; }
  HostileHTTPServer& secure() { return *secure_; }
  const std::string& certificateFile() const { return certificateFile_; }

  void clearRequests();

 private:
  std::string certificateFile_;
  HostileHTTPServer home_;
  HostileHTTPServer other_;
  std::unique_ptr<HostileHTTPServer> secure_;
};

}  // namespace qktest
