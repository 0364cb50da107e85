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

  // With the tenant's security levels off, passes at once (before
  // returning); otherwise asks for the current login.
  static void inspectFiles(const Files& files, Completion completion);
  // Asks the inspector's question; an empty selection is refused with "No
  // file to delete." and nothing is asked.
  static void inspectFiles(const Files& files, const QKLoginModel& user, Completion completion);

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
  std::mutex questionMutex_;
  std::shared_ptr<GroupQuestion> groupQuestion_;
};
