#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"

class QKFileListModel;
class QKLoginModel;

// Asks the server whether the signed-in user may handle files before a
// preview, a delete or an online editor. Main queue; every block runs once,
// on the main queue.
class QKSecurityLevelInspector : public platform::Object {
  QK_OBJECT(QKSecurityLevelInspector)

 public:
  QKSecurityLevelInspector() = delete;

  using Files = std::vector<std::shared_ptr<QKFileListModel>>;
  using Completion = std::function<void(bool pass, const std::optional<std::string>& message)>;

  // With the tenant's security levels off, passes at once (before
  // returning); otherwise asks for the current login.
  static void inspectFiles(const Files& files, Completion completion);
  // Asks the installed question; an empty selection is refused with "No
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
  static std::shared_ptr<GroupQuestion> setGroupQuestion(std::shared_ptr<GroupQuestion> question);
};
