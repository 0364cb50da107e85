#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"

class QKFileListModel;
class QKLoginModel;
class QKSession;
class QKTenantCapability;

// Asks the server whether the signed-in user may handle files before a
// preview, a delete or an online editor. Main queue; every block runs once,
// on the main queue. The class operations are what callers use; the one
// inspector behind them holds how the server is asked.
class QKSecurityLevelInspector : public platform::Object {
  QK_OBJECT(QKSecurityLevelInspector)

 public:
  // The one the app's root made with its hooks and installed, else one
  // made on first use with none (a test that makes no object of its own).
  static QKSecurityLevelInspector& sharedInspector();
  // Answers the one it replaced (nullptr: none was made yet).
  static std::shared_ptr<QKSecurityLevelInspector> installShared(std::shared_ptr<QKSecurityLevelInspector> made);

  using Files = std::vector<std::shared_ptr<QKFileListModel>>;
  using Completion = std::function<void(bool pass, const std::optional<std::string>& message)>;

  // Each way of asking reads the tenant's switch of the user's session:
  // with security levels off it passes at once (before returning); with
  // them on it asks the inspector's question for the session's login, and
  // an empty selection is refused with "No file to delete." unasked.
  // The process's signed-in session.
  static void inspectFiles(const Files& files, Completion completion);
  // The session the caller was handed.
  static void inspectFiles(const Files& files, QKSession& session, Completion completion);

  // The facade sits above this layer: it installs how a selection is asked.
  // It must ask once for each nsid the files lie in and pass only when
  // every one passes (the server checks one nsid per request), and call its
  // block once, on the main queue, with the answer and the message of its
  // error.
  class GroupQuestion {
   public:
    virtual ~GroupQuestion() = default;
    virtual void ask(const QKLoginModel& user, const Files& group, Completion answer) = 0;
  };
  // Answers the question installed before (nullptr: none).
  std::shared_ptr<GroupQuestion> setGroupQuestion(std::shared_ptr<GroupQuestion> question);
  std::shared_ptr<GroupQuestion> groupQuestion();

 private:
  // The user's tenant and login, both of one session.
  static void ask(const QKTenantCapability& tenant, const QKLoginModel& user, const Files& files,
                  Completion completion);

  std::mutex questionMutex_;
  std::shared_ptr<GroupQuestion> groupQuestion_;
};
