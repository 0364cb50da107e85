#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/foundation/Object.h"

// The signed-in session: the server it talks to, the file host a region
// move hands out, its id, its CSRF text, the user, the login record and
// where the sign-in stands. The app's composition root makes the one of the
// process and hands it to the facade, which writes it and hands it to every
// request object and client it makes; the layers below read the session
// they were given, never one they look up.
//
// Each field is observable under its own key: observers hear every setting
// on the setting thread, after the value is in place.
//
// It also keeps the session's lifetime. Whatever is begun (a login, a
// request, a handed-out address) belongs to the generation current at its
// start; dispose, every logout and a forced offline end that generation,
// and a reply or login step of an ended generation changes nothing and
// reports nothing. Per-user state kept outside the session registers a
// clearer, which every end runs, so that nothing of one user reaches the
// next. Any thread.
class QKSession : public platform::Object {
  QK_OBJECT(QKSession)

 public:
  using Generation = uint64_t;
  using Clearer = std::function<void()>;
  using Text = std::optional<std::string>;

  static constexpr const char* kServerHostKey = "serverHost";
  static constexpr const char* kFileHostKey = "fileHost";
  static constexpr const char* kSessionIdKey = "sessionId";
  static constexpr const char* kCsrfStringKey = "csrfString";
  static constexpr const char* kUserIdKey = "userId";
  static constexpr const char* kLoginRecordKey = "loginRecord";
  static constexpr const char* kLoginStateKey = "loginState";

  // Where the sign-in stands; the public edition's reply mapping reads it
  // and turns a refused session into kLoginStateRefused.
  enum LoginState : int64_t {
    kLoginStateNone = 0,
    kLoginStateUser = 1,
    kLoginStateGuest = 2,
    kLoginStateOffline = 3,
    kLoginStateRefused = 4,
  };

  // A record of the user's that ends with the user says so by deriving
  // from this: every end of its session runs userEnded() on the main
  // queue, so that each per-user cache clears itself where it is made and
  // nobody else needs to know it.
  class UserRecord {
   public:
    virtual ~UserRecord() = default;
    virtual void userEnded() = 0;
  };

  // Who is signed in, as the statistics name them.
  struct LoginRecord {
    std::string userId;
    std::string accountId;
    friend bool operator==(const LoginRecord&, const LoginRecord&) = default;
  };

  Text serverHost() const;
  void setServerHost(Text host);
  // The region's file server of block transfers and file contents.
  Text fileHost() const;
  void setFileHost(Text host);
  Text sessionId() const;
  void setSessionId(Text sessionId);
  // The private deployment's "S".
  Text csrfString() const;
  void setCsrfString(Text csrf);
  Text userId() const;
  void setUserId(Text userId);
  // None while nobody is signed in.
  std::optional<LoginRecord> loginRecord() const;
  void setLoginRecord(std::optional<LoginRecord> record);
  int64_t loginState() const { return loginState_.load(); }
  void setLoginState(int64_t state);
  // Where the session's credentials may go: the server and the file host,
  // those that are set.
  std::vector<std::string> cookieOrigins() const;
  // Forgets the id, the CSRF text, the user, the login record and the file
  // host; the server stays, so that the next sign-in goes there.
  void clearCredentials();

  Generation generation() const { return generation_.load(); }
  bool isCurrent(Generation generation) const { return generation == generation_.load(); }
  // Ends the current generation and runs every clearer (outside the lock,
  // in the order added); what comes next belongs to a new one.
  void end();
  void addClearer(Clearer clearer);

  // What the layers above keep of the signed-in user (the login record,
  // the user's configuration, a cache of the user's): one object of each
  // type per session, made on first use and held as long as the session.
  // A record made before the session was handed out is taken over with
  // adoptUserState, unless the session already holds one of that type.
  // A UserRecord ends with the user; a record of another type is only held.
  // Any thread; the object's own fields are its owner's to guard.
  template <class State>
  std::shared_ptr<State> userState() const {
    std::lock_guard lock(mutex_);
    std::shared_ptr<void>& held = userStates_[std::type_index(typeid(State))];
    if (!held) held = registerEnd(std::make_shared<State>());
    return std::static_pointer_cast<State>(held);
  }
  template <class State>
  std::shared_ptr<State> adoptUserState(std::shared_ptr<State> state) const {
    std::lock_guard lock(mutex_);
    std::shared_ptr<void>& held = userStates_[std::type_index(typeid(State))];
    if (!held) held = registerEnd(std::move(state));
    return std::static_pointer_cast<State>(held);
  }

 private:
  void setText(std::string_view key, Text QKSession::*field, Text value);
  // Under mutex_.
  template <class State>
  std::shared_ptr<State> registerEnd(std::shared_ptr<State> state) const {
    if constexpr (std::is_base_of_v<UserRecord, State>) {
      if (state) clearers_.push_back(endOnMain([weak = std::weak_ptr<UserRecord>(state)] {
          if (const std::shared_ptr<UserRecord> record = weak.lock()) record->userEnded();
        }));
    } else {
      // An end the session would never run.
      static_assert(!requires(State& record) { record.userEnded(); },
                    "a record that ends with the user derives from QKSession::UserRecord");
    }
    return state;
  }
  static Clearer endOnMain(Clearer end);

  mutable std::mutex fieldsMutex_;
  Text serverHost_;
  Text fileHost_;
  Text sessionId_;
  Text csrfString_;
  Text userId_;
  std::optional<LoginRecord> loginRecord_;
  std::atomic<int64_t> loginState_{kLoginStateNone};

  std::atomic<Generation> generation_{1};
  // The records are made on first use, a const session's too.
  mutable std::mutex mutex_;
  mutable std::vector<Clearer> clearers_;
  mutable std::unordered_map<std::type_index, std::shared_ptr<void>> userStates_;
};
