#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

class SessionResponse;

// What the login screens ask of the login service and the login user
// manager, which sit above this folder (they use its helpers): each screen
// or page that signs in holds one, and whoever makes it sets the service the
// app's wiring gives (and hands a copy to what it makes in turn).
// Completions run once, on the main queue. Without a service a call does
// nothing. Main thread only.
class QKLoginSignIn {
 public:
  using LoginCompletion =
      std::function<void(bool success, const std::shared_ptr<SessionResponse>& response)>;
  using SessionCompletion = std::function<void(const std::shared_ptr<SessionResponse>& response)>;

  // Each login answers whether it took the call.
  class Service {
   public:
    virtual ~Service() = default;
    // The private edition's password login (domain user or not).
    virtual bool loginWithLoginKey(const std::string& loginKey, const std::string& password,
                                   bool domainLogin, const std::string& domainTimeSid,
                                   LoginCompletion completion) = 0;
    // An outside app's code under its configuration id.
    virtual bool ssoLoginWithToken(const std::optional<std::string>& code,
                                   const std::string& configId, LoginCompletion completion) = 0;
    // A session issued elsewhere (the sign-on page).
    virtual bool LoginWithSessionId(const std::optional<std::string>& sessionId,
                                    SessionCompletion completion) = 0;
    // Stores the current login for the next launch under the login type.
    virtual void saveUserInfo(long loginType) = 0;
  };

  void setService(std::shared_ptr<Service> service) { service_ = std::move(service); }
  const std::shared_ptr<Service>& service() const { return service_; }

  // Each answers whether a login service took the call.
  bool loginWithLoginKey(const std::string& loginKey, const std::string& password, bool domainLogin,
                         const std::string& domainTimeSid, LoginCompletion completion) const;
  bool ssoLoginWithToken(const std::optional<std::string>& code, const std::string& configId,
                         LoginCompletion completion) const;
  bool LoginWithSessionId(const std::optional<std::string>& sessionId,
                          SessionCompletion completion) const;
  void saveUserInfo(long loginType) const;

 private:
  std::shared_ptr<Service> service_;
};
