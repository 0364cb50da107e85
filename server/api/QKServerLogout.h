#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

class HttpResponse;

// Tells the server that a session ended, until it has heard it. A logout
// removes every local session item before it asks the server, so that a
// kill while the server is slow leaves nothing on the device that resumes
// the session; what the server still has to hear is kept in the secret
// store meanwhile and sent again at the next start.
class QKServerLogout {
 public:
  // The keychain item of the session the server has not yet heard ended.
  static constexpr const char* kPendingItem = "KPendingServerLogout";

  struct Ended {
    std::string host;
    std::string sessionId;
    std::optional<std::string> csrf;  // the private deployment's "S"
    std::string accountId;
    std::string userId;
    std::string userName;
  };
  using Completion = std::function<void(const std::shared_ptr<HttpResponse>&)>;

  // The session given as it stands; none without a server or an id.
  static std::optional<Ended> current(const QKSession& session);

  // Keeps the ended session, then asks its server to end it; forgotten once
  // the server answered, whatever its status (a session it no longer knows
  // is ended too). The completion gets the reply, or none when the server
  // was not reached.
  static void tell(const Ended& ended, Completion completion);

  // The kept session, if any: what the next start sends again.
  static std::optional<Ended> pending();
  // Sends the kept session's logout again; nothing without one.
  static void tellPending();
};
