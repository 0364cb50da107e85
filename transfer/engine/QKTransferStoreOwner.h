#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "transport/QKSession.h"

// Whose rows the transfer operations write: the name taken on the main
// thread when the managers get their session. A record of the session the
// engine ends with, forgotten at every end of its user, so that nothing
// the engine writes afterwards goes under the last user's name. Any
// thread.
class QKTransferStoreOwner : public QKSession::UserRecord {
 public:
  // The engine's record: the session's from endWithSession on; one taken
  // before (a test, a launch step ahead of the engine) is handed over to
  // the session, so that nothing written to it is lost.
  static QKTransferStoreOwner& engine();
  static void endWithSession(const QKSession& session);

  std::optional<std::string> owner() const;
  void setOwner(std::optional<std::string> owner);

  void userEnded() override { setOwner(std::nullopt); }

 private:
  mutable std::mutex lock_;
  std::optional<std::string> owner_;
};
