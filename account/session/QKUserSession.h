#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/Object.h"

// The session object of the older client core, which the older task and
// browse code still reads. The facade keeps its session id equal to the
// current login's. One per process; read from any thread, so guarded.
class QKUserSession : public platform::Object {
  QK_OBJECT(QKUserSession)

 public:
  static QKUserSession& shareUserSession();

  std::optional<std::string> sessionid() const;
  void setSessionid(std::optional<std::string> sessionid);

 private:
  mutable std::mutex mutex_;
  std::optional<std::string> sessionid_;
};
